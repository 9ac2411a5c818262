// Names of table-driven test cases: "the whole, then a part" becomes "TheWholeThenAPart".
#pragma once

#include <cctype>
#include <string>

namespace bv::test {

inline std::string CaseName(const char* what)
{
    std::string name;
    bool isWordStart = true;
    for (const char* c = what; *c != 0; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            isWordStart = true;
            continue;
        }
        name += isWordStart ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
        isWordStart = false;
    }
    return name;
}

}  // namespace bv::test
