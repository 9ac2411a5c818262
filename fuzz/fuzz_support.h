// What the fuzz targets share: a Qt application on the offscreen platform, the calendar as a form
// file knows it, the checks made after every input, and a reader of the fuzzer's bytes.
#pragma once

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "font_text.h"
#include "host/date_services.h"
#include "host/qt/control_host.h"
#include "host/qt/form_file.h"
#include "host/qt/form_window.h"
#include "host/qt/site_widget.h"
#include "platform/dispatchable.h"
#include "platform/std_font.h"
#include "state/calendar_options.h"

namespace bv::fuzz {

// One application for the whole run; libFuzzer calls this from LLVMFuzzerInitialize.
inline void StartApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's own statics (the test input devices) go first at exit.
    static auto* app = new QApplication(*argc, *argv);
    (void)app;
}

// A broken invariant is a crash as far as libFuzzer is concerned: it saves the input.
[[noreturn]] inline void Broken(const std::string& what)
{
    std::fprintf(stderr, "broken invariant: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool holds, const std::string& what)
{
    if (!holds) Broken(what);
}

// Faults already known and being mended elsewhere can be passed over by name, so that a run
// goes on to find others: BROOKVALE_FUZZ_PENDING="no-font,year-box". The default is strict.
inline bool Pending(const char* fault)
{
    static const std::string pending = [] {
        const char* value = std::getenv("BROOKVALE_FUZZ_PENDING");
        return "," + std::string(value ? value : "") + ",";
    }();
    return pending.find("," + std::string(fault) + ",") != std::string::npos;
}

// A calendar left without a font by a value that is no font (the fault "no-font").
inline bool LacksFont(const Calendar& c) { return !c.DayFont() || !c.DayNameFont(); }

inline ControlRegistry Calendars()
{
    ControlClass calendar;
    calendar.create = [](ControlSite& site) { return std::make_unique<Calendar>(site); };
    calendar.isInstance = [](const HostedControl& control) { return CalendarOf(&control) != nullptr; };
    return {{"Brookvale.Calendar", calendar}};
}

// A form with the locale and today's date pinned, so that every run of an input is the same.
inline std::unique_ptr<FormWindow> NewForm()
{
    auto form = std::make_unique<FormWindow>();
    form->dates().SetLocale(MakeLocale("en_US"));
    const double today = form->dates().MakeDate(1997, 2, 14);
    form->dates().SetClock([today] { return today; });
    return form;
}

// Everything a saved form keeps of a calendar, in one line to compare.
inline std::string Settings(const Calendar& c)
{
    std::ostringstream text;
    text << c.Year() << "-" << c.Month() << "-" << c.Day() << " sow " << c.StartOfWeek() << " fmt "
         << c.DayNameFormat() << " colors " << c.DayColor() << "/" << c.DayNameColor() << " flags "
         // Any non-zero Boolean is true, and a form file keeps it as true.
         << (c.ShowIterrationButtons() != 0) << (c.MonthReadOnly() != 0) << (c.YearReadOnly() != 0)
         << (c.Locked() != 0) << " day font "
         << FontText(c.DayFont()) << " name font " << FontText(c.DayNameFont());
    return text.str();
}

inline std::string Settings(const ControlHost& host)
{
    const QRect place = host.siteWidget()->geometry();
    std::ostringstream text;
    text << host.name() << " at " << place.x() << "," << place.y() << " " << host.ScaleWidth() << "x"
         << host.ScaleHeight() << ": " << Settings(*CalendarOf(host));
    return text.str();
}

// The date is one the control can show, and Value says the same as Day, Month and Year.
inline void CheckDate(const Calendar& c, DateServices& dates, const std::string& after)
{
    const std::string date = std::to_string(c.Year()) + "-" + std::to_string(c.Month()) + "-" + std::to_string(c.Day());
    Check(c.Year() >= 100 && c.Year() <= 9999 && c.Month() >= 1 && c.Month() <= 12 && c.Day() >= 1 &&
              c.Day() <= Calendar::DaysInMonth(c.Month(), c.Year()),
          "date " + date + " is not valid after " + after);
    Check(c.Value() == dates.MakeDate(c.Year(), c.Month(), c.Day()),
          "Value " + std::to_string(c.Value()) + " is not " + date + " after " + after);
}

// A complete repaint that draws something: a paint that ends early leaves the framebuffer blank.
inline void CheckPaints(ControlHost& host, const std::string& after)
{
    host.Refresh();
    // January of the year 100 is not painted yet (the fault "edge-months").
    if (const Calendar* c = CalendarOf(host);
        c && c->Year() == 100 && c->Month() == 1 && Pending("edge-months"))
        return;
    if (const Calendar* c = CalendarOf(host); c && LacksFont(*c) && Pending("no-font")) return;
    const QImage& picture = host.framebuffer();
    if (picture.width() < 100 || picture.height() < 100) return;  // too small to be sure of a grid
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3) {
            if (picture.pixel(x, y) != first) return;
        }
    }
    const Calendar* c = CalendarOf(host);
    Broken("a paint drew nothing after " + after + " (" + (c ? Settings(*c) : std::string()) + ")");
}

// The fuzzer's bytes as the values a target needs; past the end every read gives zero.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_at >= m_size; }
    uint8_t U8() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    double R8()
    {
        uint64_t bits = U32();
        bits |= static_cast<uint64_t>(U32()) << 32;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A small number, more often near the edges of its kind than not.
    int32_t Interesting()
    {
        static constexpr int32_t kValues[] = {0, 1, -1, 2, 7, 8, 12, 13, 28, 29, 30, 31, 32, 99, 100, 101, 1997,
                                              9998, 9999, 10000, 32767, -32768, 65535, 0x7FFFFFFF,
                                              int32_t(0x80000000u), 16777215, int32_t(0x80000005u)};
        const uint8_t pick = U8();
        if (pick < 2 * std::size(kValues)) return kValues[pick % std::size(kValues)];
        return I32();
    }
    std::string Text(size_t most)
    {
        const size_t length = std::min<size_t>(U8() % (most + 1), m_size - std::min(m_at, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The options a host may set (the widget's): any mix of them, a range of any two doubles (NaN,
// infinities and reversed ones too) and a few marked dates anywhere, also outside the years held.
inline CalendarOptions RandomOptions(Bytes& in)
{
    CalendarOptions options;
    const uint8_t bits = in.U8();
    options.PageKeysMoveMonths = bits & 1;
    options.TodayMarked = bits & 2;
    options.WeekNumbersShown = bits & 4;
    options.RightToLeft = bits & 8;
    options.WeekNumbers = bits & 16 ? WeekNumberRule::Locale : WeekNumberRule::Iso8601;
    if (bits & 32) {
        options.MinimumDate = in.U8() % 2 ? in.R8() : 35000 + in.U16() % 2000;
        options.MaximumDate = in.U8() % 2 ? in.R8() : 35000 + in.U16() % 2000;
    }
    for (int i = 0, marks = bits & 64 ? in.U8() % 8 : 0; i < marks; ++i) {
        DateLook look;
        const uint8_t kind = in.U8();
        look.HasForeground = kind & 1;
        look.Foreground = in.U32() & 0xFFFFFF;
        look.HasBackground = kind & 2;
        look.Background = in.U32() & 0xFFFFFF;
        look.Bold = static_cast<int8_t>(kind >> 2 & 3) - 1;
        look.Italic = static_cast<int8_t>(kind >> 4 & 3) - 1;
        look.Underline = static_cast<int8_t>(kind >> 6) - 1;
        options.DateLooks[in.U8() % 2 ? in.I32() : 35000 + in.U16() % 2000] = look;
    }
    return options;
}

// An object that is no font, as a host may pass where a font is expected.
class NotAFont final : public Dispatchable {
public:
    Variant GetProperty(int32_t) override { return Variant(int32_t{7}); }
    void PutProperty(int32_t, const Variant&) override {}
};

// Text as a font name can hold it: a saved form keeps names as Unicode text.
inline std::string Utf8(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

// A font object whose properties were set through its dispatch identifiers, as a script sets
// them; a refused value leaves that property as it was.
inline FontRef RandomFont(Bytes& in)
{
    auto font = StdFont::Create();
    const int steps = in.U8() % 4;
    for (int i = 0; i < steps; ++i) {
        static constexpr int32_t kDispids[] = {kFontName, kFontSize, kFontBold, kFontItalic, kFontUnderline,
                                               kFontStrikethrough, kFontWeight, kFontCharset, 1, -1};
        const int32_t dispid = kDispids[in.U8() % std::size(kDispids)];
        Variant value;
        switch (in.U8() % 5) {
        case 0: value = Variant(Utf8(in.Text(12))); break;
        case 1: value = Variant(in.Interesting()); break;
        case 2: value = Variant::Currency(int64_t(in.I32()) * (in.U8() % 3 == 0 ? 10000 : 1)); break;
        case 3: value = Variant::RawBool(static_cast<int16_t>(in.U16())); break;
        default: value = Variant(in.R8()); break;
        }
        try {
            font->PutProperty(dispid, value);
        } catch (const std::exception&) {
        }
    }
    return font;
}

// Any automation value: every kind, the edges of each, objects that are fonts, objects that are
// not, and Nothing.
inline Variant RandomValue(Bytes& in, int depth = 0)
{
    switch (in.U8() % 15) {
    case 0: return {};
    case 1: return Variant::Null();
    case 2: return Variant(static_cast<int16_t>(in.Interesting()));
    case 3:
    case 4: return Variant(in.Interesting());
    case 5: return Variant(static_cast<float>(in.R8()));
    case 6: return Variant(in.R8());
    case 7: return Variant(static_cast<double>(in.Interesting()) + (in.U8() % 4) * 0.25);
    case 8: return Variant::Currency(static_cast<int64_t>(in.I32()) * 10000);
    case 9: return Variant::Date(static_cast<double>(in.Interesting()) + (in.U8() % 4) * 0.25);
    case 10: return Variant(in.Text(16));
    case 11: return Variant::RawBool(static_cast<int16_t>(in.U8() % 3 == 0 ? in.U16() : (in.U8() & 1 ? -1 : 0)));
    case 12: return Variant::Error(in.I32());
    case 13: {
        const uint8_t kind = in.U8() % 4;
        if (kind == 0) return Variant(std::shared_ptr<Dispatchable>());
        if (kind == 1) return Variant(std::shared_ptr<Dispatchable>(std::make_shared<NotAFont>()));
        return Variant(std::static_pointer_cast<Dispatchable>(RandomFont(in)));
    }
    default: return depth < 1 ? RandomValue(in, depth + 1) : Variant(in.Interesting());
    }
}

// The saved keys, in any case, or anything else.
inline std::string RandomKey(Bytes& in)
{
    static constexpr const char* kKeys[] = {"Day", "Month", "Year", "StartOfWeek", "DayNameFont", "DayFont",
                                            "DayNameFormat", "DayColor", "DayNameColor", "ShowIterrationButtons",
                                            "MonthReadOnly", "YearReadOnly", "Locked"};
    const uint8_t pick = in.U8();
    if (pick >= 2 * std::size(kKeys)) return in.Text(12);
    std::string key = kKeys[pick % std::size(kKeys)];
    if (pick >= std::size(kKeys)) {
        for (char& c : key) c = static_cast<char>(c ^ 0x20);  // the other case
    }
    return key;
}

}  // namespace bv::fuzz
