// The locale services over QLocale, and the real clock over QDate. Our weekdays count from
// Sunday = 1, Qt's from Monday = 1; the conversions live here and nowhere else.
#include <QDate>
#include <QLocale>
#include <QString>

#include "host/date_services.h"

namespace bv {

namespace {

class QtLocaleInfo final : public LocaleInfo {
public:
    explicit QtLocaleInfo(QLocale locale) : m_locale(std::move(locale)) {}

    std::string MonthName(int month) const override
    {
        if (month < 1 || month > 12) return {};
        return m_locale.monthName(month, QLocale::LongFormat).toStdString();
    }

    std::string DayName(int weekday, bool abbreviated) const override
    {
        if (weekday < 1 || weekday > 7) return {};
        const int qtDay = weekday == 1 ? 7 : weekday - 1;
        return m_locale.dayName(qtDay, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat)
            .toStdString();
    }

    std::string ShortDate(int year, int month, int day) const override
    {
        const QDate date(year, month, day);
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
        return static_cast<int>(m_locale.firstDayOfWeek()) % 7 + 1;  // Qt's Sunday is 7
    }

private:
    QLocale m_locale;
};

}  // namespace

std::shared_ptr<const LocaleInfo> MakeLocale(const std::string& name)
{
    return std::make_shared<QtLocaleInfo>(name.empty() ? QLocale::system()
                                                       : QLocale(QString::fromStdString(name)));
}

double SystemToday()
{
    return static_cast<double>(QDate::currentDate().toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

}  // namespace bv
