// Date and locale services: automation dates (days from 30 December 1899, proleptic Gregorian,
// years 100..9999), the user's locale names and the reading of numbers from text.
// The clock and the locale are injected, so tests and hosts can pin both.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/variant.h"  // kFirstAutomationDate, kLastAutomationDate

namespace bv {

// A date operation outside the years 100..9999 raises this platform error.
inline constexpr int32_t kDateRangeError = 5;

// Names and formats of one locale.
class LocaleInfo {
public:
    virtual ~LocaleInfo() = default;
    virtual std::string MonthName(int month) const = 0;                    // full name, 1..12
    virtual std::string DayName(int weekday, bool abbreviated) const = 0;  // 1 = Sunday .. 7
    virtual std::string ShortDate(int year, int month, int day) const = 0;
    // The full date with weekday and month names, as the locale writes it out.
    virtual std::string LongDate(int year, int month, int day) const = 0;
    virtual int FirstDayOfWeek() const = 0;  // 1 = Sunday .. 7 = Saturday
    // A whole number in the locale's own digits, without group separators; the ASCII digits
    // unless a locale writes others (Arabic, Persian, Bengali...).
    virtual std::string Number(int32_t value) const { return std::to_string(value); }
};

// The locale named like "en_US"; an empty name is the user's locale from the environment.
BV_EXPORT std::shared_ptr<const LocaleInfo> MakeLocale(const std::string& name = {});

// The local date today as an automation date.
BV_EXPORT double SystemToday();

struct YearMonthDay {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

class BV_EXPORT DateServices {
public:
    DateServices();  // the user's locale and the real clock
    DateServices(std::shared_ptr<const LocaleInfo> locale, std::function<double()> clock);

    void SetLocale(std::shared_ptr<const LocaleInfo> locale) { m_locale = std::move(locale); }
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }
    const LocaleInfo& Locale() const { return *m_locale; }

    // Normalising: a month outside 1..12 moves the year, a day outside the month moves the month
    // (day 0 is the previous month's last day). Years 0..29 mean 2000..2029 and 30..99 mean
    // 1930..1999, applied before normalising.
    double MakeDate(int32_t year, int32_t month, int32_t day) const;
    // 1..7, the place of the weekday in a week starting on firstDay (1 = Sunday); 0 takes the
    // locale's first day of the week.
    int32_t WeekdayOf(double date, int32_t firstDay) const;
    // interval "d", "ww", "m" or "yyyy"; month and year steps clamp to the target month's end.
    double AddToDate(std::string_view interval, int32_t amount, double date) const;
    int32_t DayOf(double date) const;
    int32_t MonthOf(double date) const;
    int32_t YearOf(double date) const;
    double Today() const;
    std::string LocaleMonthName(double date) const;
    std::string LocaleDayName(double date, bool abbreviated) const;
    std::string LocaleShortDate(double date) const;
    std::string LocaleLongDate(double date) const;
    std::string LocaleNumber(int32_t value) const { return m_locale->Number(value); }

    // The length of a month by the Gregorian rule for every year, with no range check; a month
    // outside 1..12 counts 31 days.
    static int32_t DaysInMonth(int32_t month, int32_t year);
    // Sunday = 1 .. Saturday = 7 of a day of any year; the day may run past the month's end.
    static int32_t SundayBasedWeekday(int32_t year, int32_t month, int32_t day);

    // The number at the start of the text, blanks dropped wherever they stand (see the .cpp).
    static double LeadingNumber(std::string_view text);
    // Breaks a date into its parts, checking the range.
    static YearMonthDay Split(double date);

private:
    std::shared_ptr<const LocaleInfo> m_locale;
    std::function<double()> m_clock;
};

}  // namespace bv
