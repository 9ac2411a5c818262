// The control's string table (US English): the messages of its errors, by id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bv {

// The text of entry `id`, or nothing when the table has no such entry.
std::optional<std::string> StringTableEntry(int16_t id);

}  // namespace bv
