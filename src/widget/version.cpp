/*
 * Hands callers the version string that was compiled into this source.
 */
#include "brookvale/version.h"

namespace brookvale {

const char* version() noexcept { return BROOKVALE_VERSION_STR; }

}  // namespace brookvale
