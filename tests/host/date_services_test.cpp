// The date arithmetic is checked against tables of known days and against QDate, an independent
// proleptic Gregorian calendar; the locale names against what QLocale itself says.
#include <QDate>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "host/date_services.h"
#include "error_of.h"
#include "platform/automation_error.h"

namespace bv {
namespace {

// Checks DateServices and its locale object: building and splitting dates, adding intervals,
// weekdays, number parsing, names and the clock. Dates are doubles that count days from 30
// December 1899, and QtSerial works out the same count from Julian day numbers, so expected values
// don't come from the code under test. Most tests walk a table of rows, with a trace naming the
// row that fails. Tests that need another locale or clock build their own DateServices instead of
// using the fixture's.
double QtSerial(int year, int month, int day)
{
    return static_cast<double>(QDate(year, month, day).toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

// Holds a pinned locale and a fixed clock, so nothing here depends on the machine.
class DateServicesTest : public ::testing::Test {
protected:
    DateServices m_dates{MakeLocale("en_US"), [] { return 0.0; }};
};

using test::ErrorOf;

// ---- MakeDate -------------------------------------------------------------------------------

struct MakeDateRow {
    // The arguments as passed, often outside the calendar on purpose; the expected fields hold the
    // real day they must come to.
    int32_t year, month, day;
    int expectedYear, expectedMonth, expectedDay;
};

TEST_F(DateServicesTest, MakeDateNormalisesMonthDayAndTwoDigitYears)
{
    // Years 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999. Months and days then
    // count on from there in either direction. In the first row year 0 is 2000, month 0 is
    // December 1999, and day 0 is the day before 1 December: 30 November 1999. Year 10000 is
    // accepted with month 0, because only the resulting date has to lie in range.
    const MakeDateRow rows[] = {
        {0, 0, 0, 1999, 11, 30},
        {1997, 13, 1, 1998, 1, 1},
        {1997, 0, 1, 1996, 12, 1},
        {1997, 3, 0, 1997, 2, 28},
        {1996, 3, 0, 1996, 2, 29},
        {1997, 1, 32, 1997, 2, 1},
        {1997, 2, 29, 1997, 3, 1},
        {1997, 1, -1, 1996, 12, 30},
        {1997, -1, 1, 1996, 11, 1},
        {1997, -12, 1, 1995, 12, 1},
        {1997, 25, 1, 1999, 1, 1},
        {2000, 2, 366, 2001, 1, 31},
        {29, 1, 1, 2029, 1, 1},
        {30, 1, 1, 1930, 1, 1},
        {99, 12, 31, 1999, 12, 31},
        {29, 13, 1, 2030, 1, 1},  // the century is chosen before the month moves the year
        {100, 1, 1, 100, 1, 1},
        {10000, 0, 1, 9999, 12, 1},
        {9999, 12, 31, 9999, 12, 31},
        {1899, 12, 30, 1899, 12, 30},
    };
    for (const MakeDateRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.year << "-" << row.month << "-" << row.day);
        const double date = m_dates.MakeDate(row.year, row.month, row.day);
        // Exact comparison is right here: whole day counts of this size have no rounding in a
        // double.
        EXPECT_EQ(date, QtSerial(row.expectedYear, row.expectedMonth, row.expectedDay));
        EXPECT_EQ(m_dates.YearOf(date), row.expectedYear);
        EXPECT_EQ(m_dates.MonthOf(date), row.expectedMonth);
        EXPECT_EQ(m_dates.DayOf(date), row.expectedDay);
    }
}

TEST_F(DateServicesTest, SerialsOfKnownDays)
{
    // Day zero of the count. Earlier dates are negative, down to -657434 for the first day of year
    // 100.
    EXPECT_EQ(m_dates.MakeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(m_dates.MakeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(m_dates.MakeDate(100, 1, 1), -657434.0);
    EXPECT_EQ(m_dates.MakeDate(9999, 12, 31), 2958465.0);
}

// ---- Range errors ---------------------------------------------------------------------------

TEST_F(DateServicesTest, OperationsOutsideTheYears100To9999RaiseError5)
{
    // The two outermost valid days. Many rows below step just past one of them.
    const double first = m_dates.MakeDate(100, 1, 1);
    const double last = m_dates.MakeDate(9999, 12, 31);
    const double some = m_dates.MakeDate(1997, 2, 14);
    // The extreme arguments would overflow plain 32-bit sums. They must end in the range error,
    // not in a date that wrapped round into the valid years.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Some rows depend on exact offsets: last - 16 is 15 December 9999, so one more month lands in
    // the year 10000, and first + 200 still lies in year 100, so one year back lands in 99. The
    // row that starts from last + 5 and goes back 10 days would end in range, yet it must fail,
    // because the starting date is checked too.
    const struct {
        const char* name;
        // A std::function lets rows with different lambdas share one type. They capture by
        // reference, which holds because they run before the locals go.
        std::function<void()> action;
    } rows[] = {
        {"MakeDate(10000, 1, 1)", [&] { m_dates.MakeDate(10000, 1, 1); }},
        {"MakeDate(100, 1, 0)", [&] { m_dates.MakeDate(100, 1, 0); }},
        {"MakeDate(-1, 1, 1)", [&] { m_dates.MakeDate(-1, 1, 1); }},
        {"MakeDate(1997, 1, max)", [&] { m_dates.MakeDate(1997, 1, kMax); }},
        {"MakeDate(max, max, max)", [&] { m_dates.MakeDate(kMax, kMax, kMax); }},
        {"MakeDate(min, min, min)", [&] { m_dates.MakeDate(kMin, kMin, kMin); }},
        {"d past 9999-12-31", [&] { m_dates.AddToDate("d", 1, last); }},
        {"d before 0100-01-01", [&] { m_dates.AddToDate("d", -1, first); }},
        {"m past 9999-12-31", [&] { m_dates.AddToDate("m", 1, last - 16); }},
        {"yyyy before 0100-01-01", [&] { m_dates.AddToDate("yyyy", -1, first + 200); }},
        {"ww by max", [&] { m_dates.AddToDate("ww", kMax, some); }},
        {"m by min", [&] { m_dates.AddToDate("m", kMin, some); }},
        {"yyyy by max", [&] { m_dates.AddToDate("yyyy", kMax, some); }},
        {"unknown interval", [&] { m_dates.AddToDate("q", 1, some); }},
        {"empty interval", [&] { m_dates.AddToDate("", 1, some); }},
        {"AddToDate of a date out of range", [&] { m_dates.AddToDate("d", -10, last + 5); }},
        {"DayOf past the end", [&] { m_dates.DayOf(last + 1); }},
        {"DayOf before the start", [&] { m_dates.DayOf(first - 1); }},
        {"MonthOf(1e300)", [&] { m_dates.MonthOf(1e300); }},
        {"YearOf(NaN)", [&] { m_dates.YearOf(nan); }},
        {"Split(-inf)", [&] { DateServices::Split(-inf); }},
        {"WeekdayOf first day 8", [&] { m_dates.WeekdayOf(some, 8); }},
        {"WeekdayOf first day -1", [&] { m_dates.WeekdayOf(some, -1); }},
        {"WeekdayOf out of range", [&] { m_dates.WeekdayOf(last + 1, 1); }},
        {"LocaleMonthName out of range", [&] { m_dates.LocaleMonthName(first - 1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ErrorOf(row.action), kDateRangeError);
    }
}

TEST_F(DateServicesTest, WholeDayIsTheIntegerPartTowardZero)
{
    // The fraction is a time of day and is cut off toward zero, also for negative dates. So -1.25
    // is day -1, 29 December 1899; rounding down would give -2, a day too early. For the same
    // reason -657434.5 still belongs to the first valid day, and -0.5 belongs to day 0.
    const struct {
        double date;
        int year, month, day;
    } rows[] = {
        {1.75, 1899, 12, 31},
        {-0.5, 1899, 12, 30},
        {-1.25, 1899, 12, 29},  // 06:00 on 29 December
        {2958465.99, 9999, 12, 31},
        {-657434.5, 100, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.date);
        const YearMonthDay parts = DateServices::Split(row.date);
        EXPECT_EQ(parts.year, row.year);
        EXPECT_EQ(parts.month, row.month);
        EXPECT_EQ(parts.day, row.day);
    }
    // Weekdays are cut the same way: day -1 comes just before serial 0, a Saturday.
    EXPECT_EQ(m_dates.WeekdayOf(-1.25, 1), 6);  // a Friday
}

// ---- AddToDate ------------------------------------------------------------------------------

TEST_F(DateServicesTest, AddToDateKeepsTheDayOrTakesTheMonthsLastDay)
{
    // Months and years keep the day number, or fall back to the last day when the target month is
    // shorter: 31 January 1997 plus one month is 28 February. A fallback happens once, on the
    // final month: 31 January 1997 minus 13 months is 31 December 1995, untouched by the shorter
    // months between. Weeks and days are plain counts of days. The upper and mixed case rows show
    // that the interval's case doesn't matter.
    const struct {
        const char* interval;
        int32_t amount;
        int fromYear, fromMonth, fromDay;
        int toYear, toMonth, toDay;
    } rows[] = {
        {"m", 1, 1997, 1, 31, 1997, 2, 28},
        {"m", 1, 1996, 1, 31, 1996, 2, 29},
        {"m", -1, 1997, 3, 31, 1997, 2, 28},
        {"m", 1, 1997, 12, 15, 1998, 1, 15},
        {"m", -13, 1997, 1, 31, 1995, 12, 31},
        {"m", 0, 1997, 5, 15, 1997, 5, 15},
        {"m", 1, 1997, 3, 31, 1997, 4, 30},
        {"yyyy", 1, 1996, 2, 29, 1997, 2, 28},
        {"yyyy", 4, 1996, 2, 29, 2000, 2, 29},
        {"yyyy", -100, 2000, 2, 29, 1900, 2, 28},
        {"ww", 1, 1997, 1, 30, 1997, 2, 6},
        {"ww", -1, 1997, 2, 3, 1997, 1, 27},
        {"d", -1, 1997, 3, 1, 1997, 2, 28},
        {"d", 1, 1997, 2, 28, 1997, 3, 1},
        {"d", 1, 9999, 12, 30, 9999, 12, 31},
        {"D", 365, 1996, 1, 1, 1996, 12, 31},
        {"WW", 2, 1997, 12, 25, 1998, 1, 8},
        {"M", 2, 1997, 12, 31, 1998, 2, 28},
        {"YYYY", 1, 1997, 6, 1, 1998, 6, 1},
        {"Yyyy", -1, 101, 3, 1, 100, 3, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.interval << " " << row.amount << " from " << row.fromYear
                                        << "-" << row.fromMonth << "-" << row.fromDay);
        const double from = m_dates.MakeDate(row.fromYear, row.fromMonth, row.fromDay);
        EXPECT_EQ(m_dates.AddToDate(row.interval, row.amount, from),
                  QtSerial(row.toYear, row.toMonth, row.toDay));
    }
}

// ---- WeekdayOf ------------------------------------------------------------------------------

TEST(DateServicesWeekday, PlaceOfTheWeekdayInAWeekStartingOnFirstDay)
{
    // A first day of 0 asks the locale; 1 to 7 mean Sunday to Saturday. The result is the place in
    // that week, from 1 to 7. A Friday is weekday 6, so with first day 3 it is (6 - 3 + 7) % 7 + 1
    // = 4, and with first day 7 it is (6 - 7 + 7) % 7 + 1 = 7.
    const struct {
        const char* locale;
        int year, month, day;
        int32_t firstDay;
        int32_t expected;
    } rows[] = {
        {"en_US", 1997, 2, 14, 0, 6},  // Friday, Sunday-first locale
        {"de_DE", 1997, 2, 14, 0, 5},  // Friday, Monday-first locale
        {"en_US", 1997, 2, 16, 0, 1},  // Sunday
        {"de_DE", 1997, 2, 16, 0, 7},
        {"de_DE", 1997, 2, 17, 0, 1},  // Monday
        {"en_US", 1997, 2, 14, 1, 6},
        {"en_US", 1997, 2, 14, 2, 5},
        {"en_US", 1997, 2, 14, 3, 4},
        {"en_US", 1997, 2, 14, 4, 3},
        {"en_US", 1997, 2, 14, 5, 2},
        {"en_US", 1997, 2, 14, 6, 1},
        {"en_US", 1997, 2, 14, 7, 7},
        {"de_DE", 1997, 2, 14, 1, 6},  // an explicit first day ignores the locale
        {"en_US", 1899, 12, 30, 1, 7},  // serial 0, a Saturday
        {"en_US", 1899, 12, 29, 1, 6},
        {"en_US", 1996, 8, 4, 1, 1},
        {"en_US", 1996, 8, 10, 1, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " " << row.year << "-" << row.month << "-"
                                        << row.day << " first " << row.firstDay);
        // Built anew for each row, because the locale is fixed at construction.
        const DateServices dates(MakeLocale(row.locale), [] { return 0.0; });
        EXPECT_EQ(dates.WeekdayOf(dates.MakeDate(row.year, row.month, row.day), row.firstDay), row.expected);
    }
}

// ---- The whole range ------------------------------------------------------------------------

TEST_F(DateServicesTest, EveryDayFromYear100To9999RoundTripsAndFollowsItsPredecessor)
{
    // The serial of 1 January 100. It goes up by one per day, so a gap or a repeated serial
    // anywhere in the range shows at once.
    double expected = -657434;
    int64_t counter = 0;
    for (int year = 100; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // The month's length comes from Qt, so the leap year rule isn't taken from the code
            // under test.
            const int length = QDate(year, month, 1).daysInMonth();
            for (int day = 1; day <= length; ++day, ++counter) {
                const double date = m_dates.MakeDate(year, month, day);
                // ASSERT stops at the first wrong day. With EXPECT, one early slip could print
                // millions of failures.
                ASSERT_EQ(date, expected) << year << "-" << month << "-" << day;
                const YearMonthDay parts = DateServices::Split(date);
                ASSERT_TRUE(parts.year == year && parts.month == month && parts.day == day)
                    << year << "-" << month << "-" << day;
                // Only every 997th day is compared with Qt, to keep the sweep quick. 997 leaves 3
                // when divided by 7, so the samples move through all seven weekdays.
                if (counter % 997 == 0) {
                    const QDate qt(year, month, day);
                    ASSERT_EQ(date, QtSerial(year, month, day)) << year << "-" << month << "-" << day;
                    // Qt counts Monday as 1 and Sunday as 7; this turns that into Sunday 1, Monday
                    // 2, up to Saturday 7.
                    ASSERT_EQ(m_dates.WeekdayOf(date, 1), qt.dayOfWeek() % 7 + 1)
                        << year << "-" << month << "-" << day;
                }
                expected += 1;
            }
        }
    }
    // One past the serial of 31 December 9999, since the loop adds one after the last day as well.
    EXPECT_EQ(expected, 2958466.0);
}

// ---- LeadingNumber --------------------------------------------------------------------------

TEST(DateServicesLeadingNumber, ReadsTheNumberAtTheStart)
{
    // Reading skips blanks, tabs and line breaks, even between digits, and stops at the first
    // character that can't continue the number. An exponent may use e or d and counts only if a
    // digit follows, so "1e+" is 1. &H reads hexadecimal and &O octal: &H7D is 7 * 16 + 13 = 125,
    // and &O178 stops at the 8 and gives 15. Eight F digits stay positive. Text with no number at
    // its start gives 0, and so does a value too small for a double.
    const struct {
        const char* text;
        double expected;
    } rows[] = {
        {"1e3", 1000},
        {"99.5", 99.5},
        {"&H7D", 125},
        {"&O17", 15},
        {" 1 9 9 7", 1997},
        {"12abc", 12},
        {"", 0},
        {"-5", -5},
        {"1d2", 100},
        {".5", 0.5},
        {"+7", 7},
        {"1.2.3", 1.2},
        {"1e", 1},
        {"1e+", 1},
        {"1ex", 1},
        {"&HFF", 255},
        {"abc", 0},
        {"\t-\n3", -3},
        {"\r\n42\r\n", 42},
        {"&h7d", 125},
        {"&o17", 15},
        {"& H 7 D", 125},
        {"&H", 0},
        {"&HG", 0},
        {"&O8", 0},
        {"&O178", 15},
        {"&HFFFFFFFF", 4294967295.0},
        {"&X1", 0},
        {"1E-2", 0.01},
        {"2D+3", 2000},
        {"1 e 3", 1000},
        {"-.5", -0.5},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"+-1", 0},
        {"e5", 0},
        {"1,5", 1},
        {"0x10", 0},
        {"1e-400", 0},
        {"0.000e999", 0},
        {"00012", 12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Allows the last few bits to differ, as fractions such as 0.01 have no exact double.
        EXPECT_DOUBLE_EQ(DateServices::LeadingNumber(row.text), row.expected);
    }
}

TEST(DateServicesLeadingNumber, InfiniteResultOverflows)
{
    // Each text goes past the largest double, about 1.8e308, by another route: an exponent, a
    // negative value, sheer digits, and hexadecimal, where 300 F digits come to about 1e361.
    const std::string rows[] = {"1e400", "-1D999", std::string(400, '9'), "&H" + std::string(300, 'F')};
    for (const std::string& text : rows) {
        SCOPED_TRACE(text.substr(0, 12));
        EXPECT_EQ(ErrorOf([&] { DateServices::LeadingNumber(text); }), kErrOverflow);
    }
}

// ---- Locale names ---------------------------------------------------------------------------

TEST(DateServicesLocale, EnglishNames)
{
    const auto locale = MakeLocale("en_US");
    EXPECT_EQ(locale->MonthName(1), "January");
    EXPECT_EQ(locale->MonthName(12), "December");
    // Day 1 is Sunday here and the flag asks for the short name.
    EXPECT_EQ(locale->DayName(1, true), "Sun");
    EXPECT_EQ(locale->DayName(1, false), "Sunday");
    EXPECT_EQ(locale->DayName(7, false), "Saturday");
    EXPECT_EQ(locale->FirstDayOfWeek(), 1);
    EXPECT_EQ(MakeLocale("de_DE")->FirstDayOfWeek(), 2);
}

TEST(DateServicesLocale, NamesAreQtsOwnInUtf8)
{
    for (const char* name : {"en_US", "de_DE", "fr_FR", "ru_RU"}) {
        SCOPED_TRACE(name);
        const QLocale qt{QString::fromLatin1(name)};
        const DateServices dates(MakeLocale(name), [] { return 0.0; });
        for (int month = 1; month <= 12; ++month) {
            // Converting back from UTF-8 is part of the check: French and Russian names would come
            // out garbled in any other encoding. Year 100 shows that month names work down to the
            // first valid year.
            const QString got = QString::fromStdString(dates.LocaleMonthName(dates.MakeDate(100, month, 1)));
            EXPECT_EQ(got, qt.monthName(month, QLocale::LongFormat)) << "month " << month;
        }
        // 4..10 August 1996 run from Sunday to Saturday.
        for (int i = 1; i <= 7; ++i) {
            const double date = dates.MakeDate(1996, 8, i + 3);
            // Qt's own day number, Monday 1 to Sunday 7, because dayName on the Qt side expects
            // it.
            const int qtDay = QDate(1996, 8, i + 3).dayOfWeek();
            EXPECT_EQ(QString::fromStdString(dates.LocaleDayName(date, true)),
                      qt.dayName(qtDay, QLocale::ShortFormat));
            EXPECT_EQ(QString::fromStdString(dates.LocaleDayName(date, false)),
                      qt.dayName(qtDay, QLocale::LongFormat));
        }
        EXPECT_EQ(QString::fromStdString(dates.LocaleShortDate(dates.MakeDate(1997, 2, 14))),
                  qt.toString(QDate(1997, 2, 14), QLocale::ShortFormat));
        EXPECT_EQ(QString::fromStdString(dates.LocaleLongDate(dates.MakeDate(1997, 2, 14))),
                  qt.toString(QDate(1997, 2, 14), QLocale::LongFormat));
        // Sunday is 7 in Qt and becomes 7 % 7 + 1 = 1; Monday becomes 2.
        EXPECT_EQ(dates.Locale().FirstDayOfWeek(), static_cast<int>(qt.firstDayOfWeek()) % 7 + 1);
    }
}

// What a screen reader says for a day: weekday, day, month and year in the locale's order.
TEST(DateServicesLocale, LongDatesSpellTheDateOut)
{
    // Written out in full, so this table holds the wording itself, where the test above only asks
    // for agreement with Qt.
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"en_GB", "Friday, 14 February 1997"},
        {"en_US", "Friday, February 14, 1997"},
        {"de_DE", "Freitag, 14. Februar 1997"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const DateServices dates(MakeLocale(c.locale), [] { return 0.0; });
        EXPECT_EQ(dates.LocaleLongDate(dates.MakeDate(1997, 2, 14)), c.expected);
    }
    // The two layers fail differently. The locale object answers a day that doesn't exist with
    // empty text, while DateServices throws for a serial before year 100, as -700000 is.
    EXPECT_EQ(MakeLocale("en_GB")->LongDate(1997, 2, 30), "");
    const DateServices dates(MakeLocale("en_GB"), [] { return 0.0; });
    EXPECT_THROW(dates.LocaleLongDate(-700000), AutomationError);
}

TEST(DateServicesLocale, ArgumentsOutsideTheirRangeGiveEmptyText)
{
    const auto locale = MakeLocale("en_US");
    // Months are valid from 1 to 12 and days from 1 to 7; the calls here use the numbers just
    // outside.
    EXPECT_EQ(locale->MonthName(0), "");
    EXPECT_EQ(locale->MonthName(13), "");
    EXPECT_EQ(locale->DayName(0, true), "");
    EXPECT_EQ(locale->DayName(8, false), "");
    EXPECT_EQ(locale->ShortDate(1997, 2, 30), "");
}

TEST(DateServicesLocale, EmptyNameIsTheSystemLocale)
{
    EXPECT_EQ(MakeLocale()->MonthName(3), QLocale::system().monthName(3, QLocale::LongFormat).toStdString());
}

// ---- The clock ------------------------------------------------------------------------------

TEST(DateServicesClock, TodayIsTheInjectedClocksDay)
{
    const double valentine = QtSerial(1997, 2, 14);
    // The clock says 18:00 on that day. Today must drop the 0.75, so that it equals the plain
    // date.
    DateServices dates(MakeLocale("en_US"), [valentine] { return valentine + 0.75; });
    EXPECT_EQ(dates.Today(), valentine);
    EXPECT_EQ(dates.YearOf(dates.Today()), 1997);
    EXPECT_EQ(dates.MonthOf(dates.Today()), 2);
    EXPECT_EQ(dates.DayOf(dates.Today()), 14);

    // The new clock counts from the next call, so Today can't keep an earlier answer.
    dates.SetClock([] { return 1.0; });
    EXPECT_EQ(dates.Today(), 1.0);

    // 3e6 lies beyond 2958465, the last valid day. Setting such a clock succeeds; the error comes
    // when Today reads it.
    dates.SetClock([] { return 3e6; });
    EXPECT_EQ(ErrorOf([&] { dates.Today(); }), kDateRangeError);
}

TEST(DateServicesClock, SystemTodayIsQtsCurrentDate)
{
    // Qt's date is taken on both sides of the call, so the test also passes when midnight falls
    // between the two readings.
    const QDate before = QDate::currentDate();
    const double today = SystemToday();
    const QDate after = QDate::currentDate();
    const YearMonthDay parts = DateServices::Split(today);
    const QDate got(parts.year, parts.month, parts.day);
    EXPECT_TRUE(got == before || got == after) << got.toString(Qt::ISODate).toStdString();
    // A whole number: the system's day comes without a time.
    EXPECT_EQ(today, std::trunc(today));
}

}  // namespace
}  // namespace bv
