// Loads the control's messages and raises its errors: number 0x80040000 + message id,
// source "Tarnwick", the message with %1..%9 filled from the arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/variant.h"

namespace bv {

inline constexpr int32_t kUserErrorBase = static_cast<int32_t>(0x80040000u);
inline constexpr int32_t InvalidPropertyValue = kUserErrorBase + 1;
inline constexpr int32_t PropertyValueOutOfRange = kUserErrorBase + 2;
inline constexpr int32_t PropertyCannotChange = kUserErrorBase + 3;
inline constexpr const char* kControlErrorSource = "Tarnwick";

// The text of string-table entry `stringId`; overflow (6) outside 16 bits, the missing-resource
// error for an id without an entry.
BV_EXPORT std::string LoadResString(int32_t stringId);
// Raises `errorId` with its message filled from `params`: for each element in order, the first
// occurrence of its two-character placeholder in the text as it stands is replaced.
[[noreturn]] BV_EXPORT void RaiseUserError(int32_t errorId, const std::vector<Variant>& params);

}  // namespace bv
