// The days a user has picked when the selection mode picks more than the date: a span for Range
// and Week, a set for MultipleDates. Dates are automation dates, whole days.
#pragma once

#include <cstdint>
#include <set>

namespace bv {

struct DaySelection {
    // Range and Week: Start .. End inclusive, Start <= End, while HasRange.
    bool HasRange{};
    double Start{};
    double End{};
    // The day Shift extends from: the range's first pick, the other end being the moving one.
    double Anchor{};
    // A first click made the range; the next click (or the release of a drag) ends it.
    bool IsOpen{};
    // MultipleDates.
    std::set<int32_t> Dates;

    bool IsEmpty() const { return !HasRange && Dates.empty(); }
    bool Contains(double date) const
    {
        return HasRange ? date >= Start && date <= End : Dates.count(static_cast<int32_t>(date)) != 0;
    }
    bool operator==(const DaySelection&) const = default;
};

}  // namespace bv
