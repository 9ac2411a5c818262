#include "render/text_fit.h"

#include <algorithm>

#include "platform/checked_math.h"
#include "platform/gdi.h"
#include "render/layout.h"
#include "render/month_grid.h"

namespace bv {

namespace {

// A caption is drawn on a cell's face, one pixel inside its frame on each side.
constexpr int32_t kFrame = 2;
// Above and below the day numbers, a pixel each, as in the designed cells.
constexpr int32_t kRowSpace = 2;

// Where a text's glyphs fall, relative to where it is drawn, and its advance.
struct Ink {
    int32_t left = 0;
    int32_t right = 0;
    int32_t advance = 0;
};

Ink InkOf(const FontRef& font, std::string_view text)
{
    Ink ink;
    if (!font || text.empty()) return ink;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ kept = SelectObject(dc, font->Handle());
    Size extent{};
    const int count = CharacterCount(text);
    if (GetTextExtentPoint32A(dc, text, count, &extent)) ink.advance = extent.Width;
    if (!GetTextInkColumns(dc, text, count, &ink.left, &ink.right)) ink.left = ink.right = 0;
    SelectObject(dc, kept);
    DeleteDC(dc);
    return ink;
}

// Whether every glyph shows when the text is centred on a face `face` pixels wide, as the drawing
// layer centres captions (half the difference, towards zero) and clips them to the face.
bool IsWholeOn(const Ink& ink, int32_t face)
{
    const int32_t start = (face - ink.advance) / 2;
    return start + ink.left >= 0 && start + ink.right <= face;
}

// The narrowest face on which the text is whole.
int32_t FaceFor(const Ink& ink)
{
    int32_t face = std::max(ink.right - ink.left, int32_t{0});
    while (!IsWholeOn(ink, face)) ++face;
    return face;
}

// The first character of a UTF-8 text, all of its bytes.
std::string FirstCharacter(const std::string& text)
{
    if (text.empty()) return text;
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return text.substr(0, length);
}

// The narrowest face on which every day name of the format is whole.
int32_t FaceForDayNames(const CalendarState& state, const DateServices& dates, int32_t format)
{
    int32_t face = 0;
    for (int32_t weekday = 1; weekday <= 7; ++weekday)
        face = std::max(face, FaceFor(InkOf(state.DayNameFont, DayCaption(dates, weekday, format))));
    return face;
}

}  // namespace

int CharacterCount(std::string_view text)
{
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

Size TextExtentIn(const FontRef& font, std::string_view text)
{
    Size extent{};
    if (!font || text.empty()) return extent;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ kept = SelectObject(dc, font->Handle());
    if (!GetTextExtentPoint32A(dc, text, CharacterCount(text), &extent)) extent = {};
    SelectObject(dc, kept);
    DeleteDC(dc);
    return extent;
}

std::string DayCaption(const DateServices& dates, int32_t weekday, int32_t format)
{
    // 4 to 10 August 1996 run from Sunday to Saturday.
    const double reference = dates.MakeDate(1996, 8, weekday + 3);
    switch (format) {
    case 0: return FirstCharacter(dates.LocaleDayName(reference, true));
    case 1: return dates.LocaleDayName(reference, true);
    case 2: return dates.LocaleDayName(reference, false);
    default: return dates.LocaleShortDate(reference);
    }
}

int32_t FittingDayNameFormat(const CalendarState& state, const DateServices& dates, int32_t cellWidth)
{
    const int32_t face = cellWidth - kFrame;
    int32_t format = std::clamp(state.DayNameFormat, int32_t{0}, int32_t{2});
    if (format == state.DayNameFormat) {
        const bool whole = std::all_of(state.DayNames.begin(), state.DayNames.end(), [&](const std::string& name) {
            return IsWholeOn(InkOf(state.DayNameFont, name), face);
        });
        if (whole) return format;
        --format;
    }
    for (; format > 0; --format)
        if (FaceForDayNames(state, dates, format) <= face) return format;
    return 0;
}

Size NeededClientSize(const CalendarState& state, const DateServices& dates, int32_t format, int32_t rowHeight)
{
    int32_t face = FaceForDayNames(state, dates, format);
    int32_t cellHeight = 0;
    for (int32_t day = 1; day <= 31; ++day) {
        const std::string number = dates.LocaleNumber(day);
        face = std::max(face, FaceFor(InkOf(state.DayFont, number)));
        cellHeight = std::max(cellHeight, TextExtentIn(state.DayFont, number).Height);
    }
    const bool weeks = state.Options.WeekNumbersShown;
    if (weeks) {
        for (int32_t week = 1; week <= 53; ++week)
            face = std::max(face, FaceFor(InkOf(state.DayNameFont, dates.LocaleNumber(week))));
    }
    const int32_t cellWidth = face + kFrame;
    cellHeight = rowHeight > 0 ? rowHeight : cellHeight + kFrame + kRowSpace;
    const int32_t columns = kGridColumns + (weeks ? 1 : 0);
    const int32_t margin = state.NavigationArea.Left;
    const int32_t top = IsNavigationBarShown(state) ? state.NavigationArea.Bottom : state.NavigationArea.Top;
    const int32_t band = CheckedSub(state.DayNameArea.Bottom, state.DayNameArea.Top);
    return {CheckedAdd(CheckedMul(2, margin), CheckedMul(columns, cellWidth)),
            CheckedAdd(CheckedAdd(top, band), CheckedMul(kGridRows, cellHeight))};
}

}  // namespace bv
