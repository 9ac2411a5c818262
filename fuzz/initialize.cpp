// Every target starts the one Qt application of its run before the first input.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    bv::fuzz::StartApplication(argc, argv);
    return 0;
}
