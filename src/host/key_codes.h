// The platform's key codes and shift bits, as the widgets' KeyDown and the control's MouseDown
// carry them: the one table of them that the control, the container and the hosts read.
#pragma once

#include <cstdint>

namespace bv {

// Shift bits of KeyDown and MouseDown.
inline constexpr int16_t kShiftBit = 1;
inline constexpr int16_t kCtrlBit = 2;
inline constexpr int16_t kAltBit = 4;

// Key codes of KeyDown; letters and digits are their capital ASCII codes, F1 .. F12 follow kKeyF1.
inline constexpr int16_t kKeyBack = 8;
inline constexpr int16_t kKeyTab = 9;
inline constexpr int16_t kKeyReturn = 13;  // also the character KeyPress gives for Enter
inline constexpr int16_t kKeyShift = 16;
inline constexpr int16_t kKeyControl = 17;
inline constexpr int16_t kKeyMenu = 18;  // Alt
inline constexpr int16_t kKeyEscape = 27;
inline constexpr int16_t kKeySpace = 32;
inline constexpr int16_t kKeyPageUp = 33;
inline constexpr int16_t kKeyPageDown = 34;
inline constexpr int16_t kKeyEnd = 35;
inline constexpr int16_t kKeyHome = 36;
inline constexpr int16_t kKeyLeft = 37;
inline constexpr int16_t kKeyUp = 38;
inline constexpr int16_t kKeyRight = 39;
inline constexpr int16_t kKeyDown = 40;
inline constexpr int16_t kKeyInsert = 45;
inline constexpr int16_t kKeyDelete = 46;
inline constexpr int16_t kKeyF1 = 112;

}  // namespace bv
