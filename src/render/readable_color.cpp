/*
 * Converts colors to relative luminance, compares two by contrast ratio, and moves a color that
 * falls short toward black or white in 64ths until the ratio suffices.
 */
#include "render/readable_color.h"

#include <algorithm>
#include <cmath>

namespace bv {

namespace {

double Linear(uint32_t channel)
{
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF color)
{
    return 0.2126 * Linear(RedOf(color)) + 0.7152 * Linear(GreenOf(color)) + 0.0722 * Linear(BlueOf(color));
}

uint8_t Mixed(uint8_t from, uint8_t to, int step, int steps)
{
    // The difference may be negative: 200 to 0 at step 16 of 64 gives 150.
    return static_cast<uint8_t>(std::lround(from + (double(to) - double(from)) * step / steps));
}

}  // namespace

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double one = Luminance(a);
    const double other = Luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

COLORREF ReadableOn(COLORREF color, COLORREF background, double minimum)
{
    if (ContrastRatio(color, background) >= minimum) return color;
    constexpr COLORREF kBlack = Rgb(0, 0, 0);
    constexpr COLORREF kWhite = Rgb(255, 255, 255);
    const COLORREF extreme = ContrastRatio(kWhite, background) >= ContrastRatio(kBlack, background) ? kWhite : kBlack;
    constexpr int kSteps = 64;
    // Tried in order from the nearest mix, since contrast can first drop while the mix crosses the
    // background's own luminance.
    for (int step = 1; step < kSteps; ++step) {
        const COLORREF mix = Rgb(Mixed(RedOf(color), RedOf(extreme), step, kSteps),
                                 Mixed(GreenOf(color), GreenOf(extreme), step, kSteps),
                                 Mixed(BlueOf(color), BlueOf(extreme), step, kSteps));
        if (ContrastRatio(mix, background) >= minimum) return mix;
    }
    // Step 64 would be this color. The better extreme reaches at least about 4.58, enough for the
    // default; a higher `minimum` may stay unmet.
    return extreme;
}

}  // namespace bv
