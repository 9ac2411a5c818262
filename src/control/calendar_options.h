// What a host may turn on beyond the control's designed behaviour. Every field's default keeps the
// control exactly as designed; the control reads them here and nowhere else.
#pragma once

namespace bv {

struct CalendarOptions {
    // Automation dates of 1 January 100 and 31 December 9999, the years the date model holds.
    static constexpr double kFirstDate = -657434.0;
    static constexpr double kLastDate = 2958465.0;

    // PageUp and PageDown step a month, with Shift a year.
    bool PageKeysMoveMonths{};
    // The dates the user and the date path may reach, inclusive.
    double MinimumDate{kFirstDate};
    double MaximumDate{kLastDate};

    bool operator==(const CalendarOptions&) const = default;
};

}  // namespace bv
