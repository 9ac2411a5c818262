// The locale services over QLocale, and the real clock over QDate. Our weekdays count from
// Sunday = 1, Qt's from Monday = 1; the conversions live here and nowhere else.
#include <QDate>
#include <QLocale>
#include <QString>

#include <array>

#include "host/date_services.h"
#include "host/qt/qt_locale.h"

namespace bv {

namespace {

// Months, weekdays and dates outside the calendar give an empty string instead of an error, so
// callers need no range check of their own before asking for text.
class QtLocaleInfo final : public LocaleInfo {
public:
    explicit QtLocaleInfo(QLocale locale) : m_locale(std::move(locale))
    {
        // Day and week numbers are asked for at every paint: written once here.
        QLocale numbers = m_locale;
        // Without this an English locale would write 2024 as 2,024, which is wrong for a year.
        numbers.setNumberOptions(QLocale::OmitGroupSeparator);
        for (int value = 0; value < int(m_smallNumbers.size()); ++value)
            m_smallNumbers[size_t(value)] = numbers.toString(value).toStdString();
        // Copied with the option already set, so numbers beyond the table are written in the same
        // style as those in it.
        m_numbers = numbers;
    }

    std::string MonthName(int month) const override
    {
        if (month < 1 || month > 12) return {};
        return m_locale.monthName(month, QLocale::LongFormat).toStdString();
    }

    std::string DayName(int weekday, bool abbreviated) const override
    {
        if (weekday < 1 || weekday > 7) return {};
        // Sunday, our 1, becomes Qt's 7 and the others move down by one: Monday 2 gives 1,
        // Saturday 7 gives 6.
        const int qtDay = weekday == 1 ? 7 : weekday - 1;
        return m_locale.dayName(qtDay, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat)
            .toStdString();
    }

    std::string ShortDate(int year, int month, int day) const override
    {
        const QDate date(year, month, day);
        // Catches dates such as 30 February.
        if (!date.isValid()) return {};
        return m_locale.toString(date, QLocale::ShortFormat).toStdString();
    }

    std::string LongDate(int year, int month, int day) const override
    {
        const QDate date(year, month, day);
        if (!date.isValid()) return {};
        return m_locale.toString(date, QLocale::LongFormat).toStdString();
    }

    int FirstDayOfWeek() const override
    {
        // Monday 1 gives 1 % 7 + 1 = 2, Saturday 6 gives 7, and Sunday 7 wraps to 0 + 1 = 1.
        return static_cast<int>(m_locale.firstDayOfWeek()) % 7 + 1;  // Qt's Sunday is 7
    }

    std::string Number(int32_t value) const override
    {
        // Serves 0 to 59 from the table; negative and larger values are formatted at each call.
        if (value >= 0 && value < int32_t(m_smallNumbers.size())) return m_smallNumbers[size_t(value)];
        return m_numbers.toString(value).toStdString();
    }

private:
    QLocale m_locale;
    QLocale m_numbers;
    std::array<std::string, 60> m_smallNumbers;
};

}  // namespace

std::shared_ptr<const LocaleInfo> MakeLocale(const std::string& name)
{
    return LocaleInfoOf(name.empty() ? QLocale::system() : QLocale(QString::fromStdString(name)));
}

std::shared_ptr<const LocaleInfo> LocaleInfoOf(const QLocale& locale) { return std::make_shared<QtLocaleInfo>(locale); }

double SystemToday()
{
    // Whole days since 30 December 1899, the zero of automation dates, with no time of day: 1
    // January 1900 would be 2.
    return static_cast<double>(QDate::currentDate().toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

}  // namespace bv
