#include "option_boxes.h"

#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "host/qt/form_window.h"
#include "host/qt/site_widget.h"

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

// A few fixed dates of every year the grid shows and the 17th of the shown month, as in
// examples/calendar-options: dark red and bold on pale yellow. The boxes mark them again whenever
// another month is shown, so the marks follow the grid. Off unmarks every date, also those marked
// for a month shown before: the demo marks dates only here.
void MarkHolidays(CalendarOptions& options, const Calendar& calendar, const DateServices& dates, bool on)
{
    options.DateLooks.clear();
    if (!on) return;
    DateLook holiday;
    holiday.HasForeground = true;
    holiday.Foreground = Rgb(176, 0, 0);
    holiday.HasBackground = true;
    holiday.Background = Rgb(255, 236, 160);
    holiday.Bold = 1;
    holiday.Description = "Holiday";  // what a screen reader says after the date
    const auto mark = [&](int32_t year, int32_t month, int32_t day) {
        options.DateLooks[static_cast<int32_t>(dates.MakeDate(year, month, day))] = holiday;
    };
    // The grid runs from at most a week before the 1st to six weeks after it.
    const double first = dates.MakeDate(calendar.Year(), calendar.Month(), 1);
    const int32_t firstYear = dates.YearOf(std::max(first - 7, CalendarOptions::kFirstDate));
    const int32_t lastYear = dates.YearOf(std::min(first + 41, CalendarOptions::kLastDate));
    for (int32_t year = firstYear; year <= lastYear; ++year) {
        for (const auto& [month, day] : std::array<std::pair<int32_t, int32_t>, 4>{{{1, 1}, {5, 1}, {12, 25}, {12, 26}}}) {
            mark(year, month, day);
        }
    }
    mark(calendar.Year(), calendar.Month(), 17);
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
    if (form.controls().empty()) return;
    // The host goes with its form, and the listener with it.
    form.controls().front()->addEventListener([this](int32_t dispid, std::vector<Variant>&) {
        if (dispid == kEventDateChange) followShownMonth();
    });
}

void OptionBoxes::followShownMonth()
{
    for (const auto& [box, check] : m_boxes) {
        if (box->edit == MarkHolidays && check->isChecked()) change(*box, true);
    }
}

void OptionBoxes::apply(const OptionBox& box, bool on)
{
    if (!m_form || m_form->controls().empty() || !CalendarOf(*m_form->controls().front())) return;
    m_log(QString::fromUtf8(box.text) + (on ? QStringLiteral(": on") : QStringLiteral(": off")));
    change(box, on);
}

void OptionBoxes::change(const OptionBox& box, bool on)
{
    if (!m_form || m_form->controls().empty()) return;
    Calendar* calendar = CalendarOf(*m_form->controls().front());
    if (!calendar) return;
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
