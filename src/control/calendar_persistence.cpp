// Saving to and restoring from the host's property bag. Each step is guarded on its own, so a bad
// entry costs only itself; values a bag can hold but the control never writes are kept in range.
#include "control/calendar.h"

#include "control/guarded.h"
#include "platform/automation_error.h"
#include "platform/dispatchable.h"
#include "platform/gdi.h"

namespace bv {

namespace {

// An entry the control itself never writes out of range (or as garbage) reads as its default:
// painting indexes the day names by it.
// A color the platform cannot translate reads as the default, black, so the control paints.
OLE_COLOR ReadColor(PropertyBag& bag, const char* name)
{
    const auto color = static_cast<OLE_COLOR>(ToI4(bag.Read(name, int32_t{0})));
    return OleTranslateColor(color, nullptr) ? color : 0;
}

int32_t ReadInRange(PropertyBag& bag, const char* name, int32_t defaultValue, int32_t low, int32_t high)
{
    try {
        const int32_t value = ToI4(bag.Read(name, defaultValue));
        return (value >= low && value <= high) ? value : defaultValue;
    } catch (const AutomationError&) {
        return defaultValue;
    }
}

FontRef AsFont(const Variant& value)
{
    auto font = std::dynamic_pointer_cast<StdFont>(ToDispatch(value));
    if (!font) RaisePlatformError(kErrTypeMismatch);
    return font;
}

}  // namespace

void Calendar::WriteProperties(PropertyBag& bag)
{
    // Asking the site is a step too: nothing may reach the host from here.
    Variant ownFont;
    Guarded([&] { ownFont = Variant{std::static_pointer_cast<Dispatchable>(m_site.ControlFont())}; });
    Guarded([&] { bag.Write("Day", m_state.Day); });
    Guarded([&] { bag.Write("Month", m_state.Month); });
    Guarded([&] { bag.Write("Year", m_state.Year); });
    Guarded([&] { bag.Write("StartOfWeek", m_state.StartOfWeek, int32_t{0}); });
    Guarded([&] { bag.Write("DayNameFont", std::static_pointer_cast<Dispatchable>(m_state.DayNameFont), ownFont); });
    Guarded([&] { bag.Write("DayFont", std::static_pointer_cast<Dispatchable>(m_state.DayFont), ownFont); });
    Guarded([&] { bag.Write("DayNameFormat", m_state.DayNameFormat, int32_t{1}); });
    Guarded([&] { bag.Write("DayColor", static_cast<int32_t>(m_state.DayColor), int32_t{0}); });
    Guarded([&] { bag.Write("DayNameColor", static_cast<int32_t>(m_state.DayNameColor), int32_t{0}); });
    Guarded([&] { bag.Write("ShowIterrationButtons", Variant::RawBool(m_state.ShowIterrationButtons), Variant::Bool(true)); });
    Guarded([&] { bag.Write("MonthReadOnly", Variant::RawBool(m_state.MonthReadOnly), Variant::Bool(false)); });
    Guarded([&] { bag.Write("YearReadOnly", Variant::RawBool(m_state.YearReadOnly), Variant::Bool(false)); });
    Guarded([&] { bag.Write("Locked", Variant::RawBool(m_state.Locked), Variant::Bool(false)); });
}

void Calendar::ReadProperties(PropertyBag& bag)
{
    double today = 0;
    Guarded([&] { today = m_dates.Today(); });
    Variant ownFont;
    Guarded([&] { ownFont = Variant{std::static_pointer_cast<Dispatchable>(m_site.ControlFont())}; });

    Guarded([&] { m_state.StartOfWeek = ReadInRange(bag, "StartOfWeek", 0, 0, 7); });
    Guarded([&] {
        const int32_t day = ToI4(bag.Read("Day", m_dates.DayOf(today)));
        const int32_t month = ToI4(bag.Read("Month", m_dates.MonthOf(today)));
        const int32_t year = ToI4(bag.Read("Year", m_dates.YearOf(today)));
        // SetDate keeps only the upper bound of the day; the rest is ours to keep.
        if (day < 1 || month < 1 || month > 12 || year < 100 || year > 9999) RaisePlatformError(kErrInvalidPropertyValue);
        SetDate(day, month, year);
    });
    Guarded([&] { m_state.DayNameFont = AsFont(bag.Read("DayNameFont", ownFont)); });
    Guarded([&] { m_state.DayFont = AsFont(bag.Read("DayFont", ownFont)); });
    Guarded([&] { m_state.DayColor = ReadColor(bag, "DayColor"); });
    Guarded([&] { m_state.DayNameColor = ReadColor(bag, "DayNameColor"); });
    Guarded([&] { m_state.DayNameFormat = ReadInRange(bag, "DayNameFormat", 1, 0, 2); });
    Guarded([&] { BuildDayNames(); });
    Guarded([&] { LetShowIterrationButtons(ToBool(bag.Read("ShowIterrationButtons", Variant::Bool(true)))); });
    Guarded([&] { LetMonthReadOnly(ToBool(bag.Read("MonthReadOnly", Variant::Bool(false)))); });
    Guarded([&] { LetYearReadOnly(ToBool(bag.Read("YearReadOnly", Variant::Bool(false)))); });
    Guarded([&] { LetLocked(ToBool(bag.Read("Locked", Variant::Bool(false)))); });
    // Never left without a date to paint and navigate from.
    if (m_state.Day < 1) Guarded([&] { AdoptDate(today); });
    Guarded([&] { Resize(); });
}

}  // namespace bv
