// The rule every host applies to a child widget's place before it moves the widget there.
#pragma once

#include <cmath>

#include "platform/automation_error.h"

namespace bv {

// A negative size, or a coordinate that is no number or beyond any screen, is an invalid
// property value: the caller changes nothing.
inline void CheckWidgetPlace(double left, double top, double width, double height)
{
    constexpr double kLimit = 1'000'000.0;
    const auto isPlace = [](double v) { return std::isfinite(v) && std::fabs(v) <= kLimit; };
    if (!isPlace(left) || !isPlace(top) || !isPlace(width) || !isPlace(height) || width < 0 || height < 0) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

// Pixels as the platform rounds them: halves to even.
inline int WidgetPixel(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace bv
