// 32-bit signed arithmetic that raises the overflow error instead of wrapping,
// as the control's coordinate and date arithmetic requires.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/automation_error.h"

namespace bv {

inline int32_t CheckedAdd(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_add_overflow(a, b, &r)) RaisePlatformError(kErrOverflow);
    return r;
}

inline int32_t CheckedSub(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) RaisePlatformError(kErrOverflow);
    return r;
}

inline int32_t CheckedMul(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) RaisePlatformError(kErrOverflow);
    return r;
}

// Integer division truncating toward zero; INT32_MIN / -1 overflows, a zero divisor is an error.
inline int32_t CheckedDiv(int32_t a, int32_t b)
{
    if (b == 0) RaisePlatformError(kErrInvalidCall);
    if (a == INT32_MIN && b == -1) RaisePlatformError(kErrOverflow);
    return a / b;
}

// Nearest integer, halves to the even neighbour (the platform's rounding).
inline double RoundHalfEven(double value)
{
    return std::nearbyint(value);  // default rounding mode is to-nearest-even
}

// Rounds half to even into a 32-bit integer; out of range (or not a number) overflows.
inline int32_t RoundToLong(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) RaisePlatformError(kErrOverflow);
    return static_cast<int32_t>(r);
}

}  // namespace bv
