// Automation dates without the C library: a serial is a count of days from 30 December 1899 on the
// proleptic Gregorian calendar. Every operation turns its serial into a whole day number first
// (DayNumber), works in 64-bit integers so no argument can wrap, and checks the years 100..9999 last.
// The locale and the clock are only consulted through the injected objects.
#include "host/date_services.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/automation_error.h"

namespace bv {

namespace {

constexpr auto kFirstSerial = static_cast<int64_t>(kFirstAutomationDate);
constexpr auto kLastSerial = static_cast<int64_t>(kLastAutomationDate);

constexpr int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t FloorMod(int64_t a, int64_t b)
{
    return a - FloorDiv(a, b) * b;
}

bool IsLeapYear(int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int32_t MonthLength(int64_t year, int32_t month)
{
    return month == 2 && IsLeapYear(year) ? 29 : kMonthLengths[month - 1];
}

// Days from 1 March of year 0. Counting years from March puts the leap day at the end of the
// year, so a month's offset within the year needs no leap-year test; 400 years are always
// 146097 days, which makes the count exact for any year, negative ones included.
constexpr int64_t DaysFromMarchZero(int64_t year, int32_t month, int32_t day)
{
    const int64_t marchYear = month <= 2 ? year - 1 : year;
    const int64_t cycle = FloorDiv(marchYear, 400);
    const int64_t yearOfCycle = marchYear - cycle * 400;                    // 0..399
    const int64_t monthFromMarch = (month + 9) % 12;                        // March = 0
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;     // 0..365
    const int64_t dayOfCycle = yearOfCycle * 365 + yearOfCycle / 4 - yearOfCycle / 100 + dayOfYear;
    return cycle * 146097 + dayOfCycle;
}

constexpr int64_t kEpoch = DaysFromMarchZero(1899, 12, 30);
static_assert(DaysFromMarchZero(100, 1, 1) - kEpoch == kFirstSerial);
static_assert(DaysFromMarchZero(9999, 12, 31) - kEpoch == kLastSerial);

int64_t SerialOf(int64_t year, int32_t month, int32_t day)
{
    return DaysFromMarchZero(year, month, day) - kEpoch;
}

// The inverse of SerialOf, for a serial already known to be in range.
YearMonthDay CivilOf(int64_t serial)
{
    const int64_t days = serial + kEpoch;
    const int64_t cycle = FloorDiv(days, 146097);
    const int64_t dayOfCycle = days - cycle * 146097;                                  // 0..146096
    const int64_t yearOfCycle =
        (dayOfCycle - dayOfCycle / 1460 + dayOfCycle / 36524 - dayOfCycle / 146096) / 365;  // 0..399
    const int64_t dayOfYear = dayOfCycle - (yearOfCycle * 365 + yearOfCycle / 4 - yearOfCycle / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                          // 0..11
    const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const int64_t year = cycle * 400 + yearOfCycle + (month <= 2 ? 1 : 0);
    return {static_cast<int32_t>(year), static_cast<int32_t>(month), static_cast<int32_t>(day)};
}

double CheckedSerial(int64_t serial)
{
    if (serial < kFirstSerial || serial > kLastSerial) RaisePlatformError(kErrInvalidCall);
    return static_cast<double>(serial);
}

// The whole day of a serial. A negative serial's fraction is a time counted away from zero,
// so the day is the integer part toward zero, not the floor.
int64_t DayNumber(double date)
{
    if (!std::isfinite(date)) RaisePlatformError(kErrInvalidCall);
    const double whole = std::trunc(date);
    if (whole < static_cast<double>(kFirstSerial) || whole > static_cast<double>(kLastSerial))
        RaisePlatformError(kErrInvalidCall);
    return static_cast<int64_t>(whole);
}

// Sunday = 1 .. Saturday = 7; serial 0 was a Saturday.
int32_t WeekdayOfSerial(int64_t serial)
{
    return static_cast<int32_t>(FloorMod(serial + 6, 7)) + 1;
}

// A month index counted from January of year 0 back into a date, keeping the day unless the
// month is shorter.
double DateOfMonthIndex(int64_t monthIndex, int32_t day)
{
    const int64_t year = FloorDiv(monthIndex, 12);
    const int32_t month = static_cast<int32_t>(FloorMod(monthIndex, 12)) + 1;
    if (year < 100 || year > 9999) RaisePlatformError(kErrInvalidCall);
    return CheckedSerial(SerialOf(year, month, std::min(day, MonthLength(year, month))));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int DigitValue(char c, int radix)
{
    int value = -1;
    if (IsDigit(c)) value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < radix ? value : -1;
}

double CheckedFinite(double value)
{
    if (!std::isfinite(value)) RaisePlatformError(kErrOverflow);
    return value;
}

// "&H1F" or "&O17" after the marker: digits up to the first that does not belong.
double RadixNumber(std::string_view digits, int radix)
{
    double value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c, radix);
        if (digit < 0) break;
        value = value * radix + digit;
    }
    return CheckedFinite(value);
}

// An optional sign, digits with at most one '.', an optional exponent (E or D) that counts only
// with digits. The number is rebuilt in the one form from_chars reads, which ignores the locale.
double DecimalNumber(std::string_view text)
{
    size_t i = 0;
    bool isNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) isNegative = text[i++] == '-';

    std::string number;
    bool hasDigit = false;
    bool hasPoint = false;
    int64_t magnitude = 0;  // significant digits before the point, or minus the zeros after it
    bool isLeadingZero = true;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !hasPoint) {
            hasPoint = true;
        } else if (IsDigit(c)) {
            hasDigit = true;
            if (isLeadingZero && c == '0') {
                if (hasPoint) --magnitude;
            } else {
                isLeadingZero = false;
                if (!hasPoint) ++magnitude;
            }
        } else {
            break;
        }
        number += c;
    }
    if (!hasDigit) return 0;

    int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        bool isNegativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) isNegativeExponent = text[j++] == '-';
        if (j < text.size() && IsDigit(text[j])) {
            std::string exponentText = isNegativeExponent ? "e-" : "e";
            for (; j < text.size() && IsDigit(text[j]); ++j) {
                exponentText += text[j];
                exponent = std::min<int64_t>(exponent * 10 + (text[j] - '0'), 1'000'000'000);
            }
            if (isNegativeExponent) exponent = -exponent;
            number += exponentText;
        }
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large overflows; too small is zero.
        if (!isLeadingZero && magnitude + exponent > 0) RaisePlatformError(kErrOverflow);
        value = 0;
    } else if (error != std::errc() || end != number.data() + number.size()) {
        return 0;
    }
    return CheckedFinite(isNegative ? -value : value);
}

}  // namespace

DateServices::DateServices() : DateServices(MakeLocale(), SystemToday) {}

DateServices::DateServices(std::shared_ptr<const LocaleInfo> locale, std::function<double()> clock)
    : m_locale(locale ? std::move(locale) : MakeLocale()),
      m_clock(clock ? std::move(clock) : std::function<double()>(SystemToday))
{
}

double DateServices::MakeDate(int32_t year, int32_t month, int32_t day) const
{
    int64_t fullYear = year;
    if (fullYear >= 0 && fullYear <= 29) fullYear += 2000;
    else if (fullYear >= 30 && fullYear <= 99) fullYear += 1900;
    const int64_t monthIndex = fullYear * 12 + (static_cast<int64_t>(month) - 1);
    const int64_t normalYear = FloorDiv(monthIndex, 12);
    const int32_t normalMonth = static_cast<int32_t>(FloorMod(monthIndex, 12)) + 1;
    return CheckedSerial(SerialOf(normalYear, normalMonth, 1) + (static_cast<int64_t>(day) - 1));
}

int32_t DateServices::WeekdayOf(double date, int32_t firstDay) const
{
    if (firstDay < 0 || firstDay > 7) RaisePlatformError(kErrInvalidCall);
    const int64_t serial = DayNumber(date);
    if (firstDay == 0) {
        firstDay = Locale().FirstDayOfWeek();
        if (firstDay < 1 || firstDay > 7) firstDay = 1;  // a locale that knows no answer: Sunday
    }
    return static_cast<int32_t>(FloorMod(WeekdayOfSerial(serial) - firstDay, 7)) + 1;
}

double DateServices::AddToDate(std::string_view interval, int32_t amount, double date) const
{
    const int64_t serial = DayNumber(date);
    if (EqualsIgnoringCase(interval, "d")) return CheckedSerial(serial + amount);
    if (EqualsIgnoringCase(interval, "ww")) return CheckedSerial(serial + int64_t{7} * amount);
    const YearMonthDay parts = CivilOf(serial);
    const int64_t monthIndex = int64_t{parts.year} * 12 + (parts.month - 1);
    if (EqualsIgnoringCase(interval, "m")) return DateOfMonthIndex(monthIndex + amount, parts.day);
    if (EqualsIgnoringCase(interval, "yyyy"))
        return DateOfMonthIndex(monthIndex + int64_t{12} * amount, parts.day);
    RaisePlatformError(kErrInvalidCall);
}

int32_t DateServices::DayOf(double date) const
{
    return Split(date).day;
}

int32_t DateServices::MonthOf(double date) const
{
    return Split(date).month;
}

int32_t DateServices::YearOf(double date) const
{
    return Split(date).year;
}

double DateServices::Today() const
{
    return static_cast<double>(DayNumber(m_clock()));
}

std::string DateServices::LocaleMonthName(double date) const
{
    return Locale().MonthName(MonthOf(date));
}

std::string DateServices::LocaleDayName(double date, bool abbreviated) const
{
    return Locale().DayName(WeekdayOfSerial(DayNumber(date)), abbreviated);
}

std::string DateServices::LocaleShortDate(double date) const
{
    const YearMonthDay parts = Split(date);
    return Locale().ShortDate(parts.year, parts.month, parts.day);
}

std::string DateServices::LocaleLongDate(double date) const
{
    const YearMonthDay parts = Split(date);
    return Locale().LongDate(parts.year, parts.month, parts.day);
}

double DateServices::LeadingNumber(std::string_view text)
{
    std::string packed;
    packed.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c)) packed += c;
    const std::string_view rest = packed;

    if (rest.size() >= 2 && rest[0] == '&') {
        if (rest[1] == 'H' || rest[1] == 'h') return RadixNumber(rest.substr(2), 16);
        if (rest[1] == 'O' || rest[1] == 'o') return RadixNumber(rest.substr(2), 8);
    }
    return DecimalNumber(rest);
}

int32_t DateServices::DaysInMonth(int32_t month, int32_t year)
{
    return month >= 1 && month <= 12 ? MonthLength(year, month) : 31;
}

int32_t DateServices::SundayBasedWeekday(int32_t year, int32_t month, int32_t day)
{
    return WeekdayOfSerial(SerialOf(year, month, day));
}

YearMonthDay DateServices::Split(double date)
{
    return CivilOf(DayNumber(date));
}

}  // namespace bv
