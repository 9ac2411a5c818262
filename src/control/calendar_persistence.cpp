// Saving to and restoring from the host's property bag, driven by one table of the saved settings.
// Each step is guarded on its own, so a bad entry costs only itself; values a bag can hold but the
// control never writes are kept in range.
#include "control/calendar.h"

#include <climits>
#include <variant>

#include "host/guard.h"
#include "platform/automation_error.h"
#include "platform/dispatchable.h"
#include "platform/gdi.h"

namespace bv {

namespace {

// The state field behind an entry; its type is the entry's type: a Long, a color, a Boolean or a
// font object.
using SavedField = std::variant<int32_t CalendarState::*, OLE_COLOR CalendarState::*, int16_t CalendarState::*,
                                FontRef CalendarState::*>;

// One saved setting besides the date. Fonts default to the control's own font object.
struct SavedSetting {
    const char* Key;
    SavedField Field;
    int32_t DefaultValue;                     // a Boolean as -1 or 0
    int32_t Low = INT32_MIN, High = INT32_MAX;  // a stored Long outside reads as the default
    void (Calendar::*Let)(int16_t) = nullptr;  // a Boolean is restored through its property
};

// In the order of writing; the date ("Day", "Month", "Year") comes before them all.
const SavedSetting kSavedSettings[] = {
    {"StartOfWeek", &CalendarState::StartOfWeek, 0, 0, 7},
    {"DayNameFont", &CalendarState::DayNameFont, 0},
    {"DayFont", &CalendarState::DayFont, 0},
    {"DayNameFormat", &CalendarState::DayNameFormat, 1, 0, 2},
    {"DayColor", &CalendarState::DayColor, 0},
    {"DayNameColor", &CalendarState::DayNameColor, 0},
    {"ShowIterrationButtons", &CalendarState::ShowIterrationButtons, kVariantTrue, INT32_MIN, INT32_MAX,
     &Calendar::LetShowIterrationButtons},
    {"MonthReadOnly", &CalendarState::MonthReadOnly, kVariantFalse, INT32_MIN, INT32_MAX, &Calendar::LetMonthReadOnly},
    {"YearReadOnly", &CalendarState::YearReadOnly, kVariantFalse, INT32_MIN, INT32_MAX, &Calendar::LetYearReadOnly},
    {"Locked", &CalendarState::Locked, kVariantFalse, INT32_MIN, INT32_MAX, &Calendar::LetLocked},
};

template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Clang 14 deduces no aggregate's arguments without it.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// An entry the control itself never writes out of range (or as garbage) reads as its default:
// painting indexes the day names by it.
int32_t ReadInRange(PropertyBag& bag, const SavedSetting& setting)
{
    try {
        const int32_t value = ToI4(bag.Read(setting.Key, setting.DefaultValue));
        return (value >= setting.Low && value <= setting.High) ? value : setting.DefaultValue;
    } catch (const AutomationError&) {
        return setting.DefaultValue;
    }
}

// A color the platform cannot translate reads as the default, black, so the control paints.
OLE_COLOR ReadColor(PropertyBag& bag, const SavedSetting& setting)
{
    const auto color = static_cast<OLE_COLOR>(ReadInRange(bag, setting));
    return OleTranslateColor(color, nullptr) ? color : static_cast<OLE_COLOR>(setting.DefaultValue);
}

// An entry that holds no font object reads as its default, as a missing entry does.
FontRef FontOr(const Variant& value, const Variant& defaultFont)
{
    const auto fontIn = [](const Variant& v) -> FontRef {
        return v.Type() == VarType::Dispatch ? std::dynamic_pointer_cast<StdFont>(v.AsDispatch()) : nullptr;
    };
    if (FontRef font = fontIn(value)) return font;
    return fontIn(defaultFont);
}

Variant FontVariant(const FontRef& font) { return Variant{std::static_pointer_cast<Dispatchable>(font)}; }

}  // namespace

void Calendar::StoreSavedDefaults()
{
    for (const auto& setting : kSavedSettings) {
        std::visit(Overloaded{[&](FontRef CalendarState::*) {},
                              [&](int16_t CalendarState::*field) { m_state.*field = int16_t(setting.DefaultValue); },
                              [&](auto field) { m_state.*field = setting.DefaultValue; }},
                   setting.Field);
    }
}

void Calendar::WriteProperties(PropertyBag& bag)
{
    // Asking the site is a step too: nothing may reach the host from here.
    Variant ownFont;
    IgnoringAnyError([&] { ownFont = FontVariant(m_site.ControlFont()); });
    IgnoringAnyError([&] { bag.Write("Day", m_state.Day); });
    IgnoringAnyError([&] { bag.Write("Month", m_state.Month); });
    IgnoringAnyError([&] { bag.Write("Year", m_state.Year); });
    for (const auto& setting : kSavedSettings) {
        IgnoringAnyError([&] {
            std::visit(Overloaded{[&](int32_t CalendarState::*field) {
                                      bag.Write(setting.Key, m_state.*field, setting.DefaultValue);
                                  },
                                  [&](OLE_COLOR CalendarState::*field) {
                                      bag.Write(setting.Key, static_cast<int32_t>(m_state.*field), setting.DefaultValue);
                                  },
                                  [&](int16_t CalendarState::*field) {
                                      bag.Write(setting.Key, Variant::RawBool(m_state.*field),
                                                Variant::Bool(setting.DefaultValue != 0));
                                  },
                                  [&](FontRef CalendarState::*field) {
                                      bag.Write(setting.Key, FontVariant(m_state.*field), ownFont);
                                  }},
                       setting.Field);
        });
    }
}

void Calendar::ReadProperties(PropertyBag& bag)
{
    m_picture.isStale = true;
    double today = 0;
    IgnoringAnyError([&] { today = m_dates.Today(); });
    Variant ownFont;
    IgnoringAnyError([&] { ownFont = FontVariant(m_site.ControlFont()); });

    const auto readSetting = [&](const SavedSetting& setting) {
        IgnoringAnyError([&] {
            std::visit(Overloaded{[&](int32_t CalendarState::*field) { m_state.*field = ReadInRange(bag, setting); },
                                  [&](OLE_COLOR CalendarState::*field) {
                                      m_state.*field = ReadColor(bag, setting);
                                  },
                                  [&](int16_t CalendarState::*) {
                                      (this->*setting.Let)(ToBool(bag.Read(setting.Key,
                                                                           Variant::Bool(setting.DefaultValue != 0))));
                                  },
                                  [&](FontRef CalendarState::*field) {
                                      m_state.*field = FontOr(bag.Read(setting.Key, ownFont), ownFont);
                                  }},
                       setting.Field);
        });
    };
    // The week's first day before the date: the focus frame's cell depends on it.
    readSetting(kSavedSettings[0]);
    const Lifetime::Tracker alive = m_lifetime.Track();
    IgnoringAnyError([&] {
        const int32_t day = ToI4(bag.Read("Day", m_dates.DayOf(today)));
        const int32_t month = ToI4(bag.Read("Month", m_dates.MonthOf(today)));
        const int32_t year = ToI4(bag.Read("Year", m_dates.YearOf(today)));
        // SetDate keeps only the upper bound of the day; the rest is ours to keep.
        if (day < 1 || month < 1 || month > 12 || year < 100 || year > 9999) RaisePlatformError(kErrInvalidPropertyValue);
        SetDate(day, month, year);
    });
    if (!alive) return;  // a handler of its events closed the control
    // Stored directly first, then the day names, then the flags through their properties.
    for (const auto& setting : kSavedSettings)
        if (&setting != &kSavedSettings[0] && !setting.Let) readSetting(setting);
    IgnoringAnyError([&] { BuildDayNames(); });
    for (const auto& setting : kSavedSettings)
        if (setting.Let) readSetting(setting);
    // Never left without a date to paint and navigate from.
    if (m_state.Day < 1) IgnoringAnyError([&] { AdoptDate(today); });
    IgnoringAnyError([&] { Resize(); });
}

}  // namespace bv
