#include "resources/string_table.h"

#include <array>
#include <utility>

namespace bv {

std::optional<std::string> StringTableEntry(int16_t id)
{
    // Word for word, with the two blanks after the first full stop of messages 1 and 2.
    static constexpr std::array<std::pair<int16_t, const char*>, 3> kTable{{
        {1, "Invalid Property Value.  The value passed is not a valid value for the %1 property."},
        {2, "Invalid Property Value.  The value for the %1 property must be between %2 and %3."},
        {3, "The %1 property cannot be changed at this time."},
    }};
    for (const auto& [entryId, text] : kTable)
        if (entryId == id) return std::string(text);
    return std::nullopt;
}

}  // namespace bv
