#include "option_boxes.h"

#include <QVBoxLayout>

#include <array>
#include <exception>
#include <utility>

#include "control/calendar.h"
#include "host/qt/form_window.h"
#include "host/qt/site_widget.h"
#include "host/qt/sited_calendar.h"

namespace bv::demo {

namespace {

// The shown month's 3rd to the next month's 2nd, as in examples/calendar-options; off, the
// whole range the control holds.
void LimitRange(CalendarOptions& options, const Calendar& calendar, const DateServices& dates, bool on)
{
    if (!on) {
        options.MinimumDate = CalendarOptions::kFirstDate;
        options.MaximumDate = CalendarOptions::kLastDate;
        return;
    }
    const double first = dates.MakeDate(calendar.Year(), calendar.Month(), 1);
    options.MinimumDate = first + 2;
    // Beyond 31 December 9999 SetOptions takes the last date there is.
    options.MaximumDate = first + Calendar::DaysInMonth(calendar.Month(), calendar.Year()) + 1;
}

// A few fixed dates of the shown year and the 17th of the shown month, as in
// examples/calendar-options: dark red and bold on pale yellow. Off unmarks every date, also
// those marked in a year shown before: the demo marks dates only here.
void MarkHolidays(CalendarOptions& options, const Calendar& calendar, const DateServices& dates, bool on)
{
    if (!on) {
        options.DateLooks.clear();
        return;
    }
    DateLook holiday;
    holiday.HasForeground = true;
    holiday.Foreground = Rgb(176, 0, 0);
    holiday.HasBackground = true;
    holiday.Background = Rgb(255, 236, 160);
    holiday.Bold = 1;
    const int32_t year = calendar.Year();
    const std::array<std::pair<int32_t, int32_t>, 5> days{{{1, 1}, {5, 1}, {12, 25}, {12, 26}, {calendar.Month(), 17}}};
    for (const auto& [month, day] : days) {
        options.DateLooks[static_cast<int32_t>(dates.MakeDate(year, month, day))] = holiday;
    }
}

}  // namespace

struct OptionBox {
    const char* name;
    const char* text;
    void (*edit)(CalendarOptions&, const Calendar&, const DateServices&, bool on);
};

namespace {

// One row per option, in the order and with the texts of examples/calendar-options.
constexpr OptionBox kOptionBoxes[] = {
    {"chkPageKeys", "Page keys move months",
     [](CalendarOptions& o, const Calendar&, const DateServices&, bool on) { o.PageKeysMoveMonths = on; }},
    {"chkDateRange", "Date range (3rd to the 2nd of next month)", LimitRange},
    {"chkTodayMarked", "Today marked",
     [](CalendarOptions& o, const Calendar&, const DateServices&, bool on) { o.TodayMarked = on; }},
    {"chkHolidays", "Holidays marked", MarkHolidays},
    {"chkWeekNumbers", "Week numbers (ISO 8601)",
     [](CalendarOptions& o, const Calendar&, const DateServices&, bool on) {
         o.WeekNumbersShown = on;
         o.WeekNumbers = WeekNumberRule::Iso8601;
     }},
    {"chkRightToLeft", "Right to left",
     [](CalendarOptions& o, const Calendar&, const DateServices&, bool on) { o.RightToLeft = on; }},
};

}  // namespace

OptionBoxes::OptionBoxes(std::function<void(const QString&)> log) : QGroupBox(QStringLiteral("Options")), m_log(std::move(log))
{
    setObjectName(QStringLiteral("options"));
    auto* layout = new QVBoxLayout(this);
    for (const OptionBox& box : kOptionBoxes) {
        auto* check = new QCheckBox(QString::fromUtf8(box.text));
        check->setObjectName(QString::fromUtf8(box.name));
        QObject::connect(check, &QCheckBox::toggled, this, [this, &box](bool on) { apply(box, on); });
        layout->addWidget(check);
        m_boxes.emplace_back(&box, check);
    }
    layout->addStretch(1);
}

void OptionBoxes::attach(FormWindow& form)
{
    m_form = &form;
    for (const auto& [box, check] : m_boxes) {
        if (check->isChecked()) apply(*box, true);
    }
}

void OptionBoxes::apply(const OptionBox& box, bool on)
{
    if (!m_form || m_form->controls().empty()) return;
    Calendar* calendar = CalendarOf(*m_form->controls().front());
    if (!calendar) return;
    m_log(QString::fromUtf8(box.text) + (on ? QStringLiteral(": on") : QStringLiteral(": off")));
    try {
        CalendarOptions options = calendar->Options();
        box.edit(options, *calendar, m_form->dates(), on);
        calendar->SetOptions(options);
        // The bar's own widgets mirror with the window they sit in, as inside the widget.
        m_form->controls().front()->siteWidget()->setLayoutDirection(calendar->Options().RightToLeft ? Qt::RightToLeft
                                                                                                    : Qt::LeftToRight);
    } catch (const std::exception& error) {
        m_log(QStringLiteral("Refused: ") + QString::fromStdString(error.what()));
    }
}

}  // namespace bv::demo
