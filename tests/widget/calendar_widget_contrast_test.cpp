// With paletteColors every color of the picture comes from the palette and every text stays
// readable: the contrast of each kind of text against its cell, measured from the pixels under a
// light, a dark and a high-contrast palette, is at least 4.5:1.
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

#include <brookvale/calendarwidget.h>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/sited_object.h"
#include "render/month_grid.h"
#include "render/readable_color.h"
#include "widget_host.h"

namespace {

using brookvale::CalendarWidget;

const QDate kFeb14(1997, 2, 14);

// Repacks the pixel channel by channel into the color type that ContrastRatio takes; the alpha is
// dropped.
bv::COLORREF RefOf(QRgb pixel) { return bv::Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

// When text equals face and the contrast is 1, the cell held a single color and no text was found.
struct Measured {
    QRgb face;
    QRgb text;
    double contrast;
};

// The face is the commonest color two pixels inside the cell's edges, the text the color there
// that stands out most from it (the text is drawn without smoothing, in one color).
Measured MeasureCell(const QImage& picture, QRect cell)
{
    // Two pixels are cut from each side so that frames and grid lines are not taken for text.
    // Setting the alpha to 255 in the count below makes the colors comparable with QColor::rgb and
    // qRgb.
    const QRect inside = cell.adjusted(2, 2, -2, -2);
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y) | 0xFF000000];
    QRgb face = 0;
    int most = 0;
    // The comparison is strict, so of two equally common colors the one with the lower value,
    // which the map yields first, is the face.
    for (const auto& [color, count] : counts)
        if (count > most) std::tie(face, most) = std::tie(color, count);
    // 1.0 is the lowest ratio there is, that of a color against itself, so any color that differs
    // in contrast replaces this start.
    Measured measured{face, face, 1.0};
    for (const auto& [color, count] : counts) {
        const double contrast = bv::ContrastRatio(RefOf(color), RefOf(face));
        if (contrast > measured.contrast) measured = {face, color, contrast};
    }
    return measured;
}

// Right and Bottom are exclusive here, while the corners of a QRect are inclusive, hence the
// subtraction: Left 10 and Right 30 give a width of 20.
QRect RectOf(const bv::Rect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

// Finds the cell by asking the widget which day lies at the center of each grid cell, so no layout
// has to be worked out here. A day that is not on show gives an invalid rectangle, which callers
// can test with isValid.
QRect DayCell(CalendarWidget& widget, QDate day)
{
    const bv::CalendarState& state = ControlOf(widget).State();
    for (int k = 0; k < bv::kGridCells; ++k) {
        const QRect cell = RectOf(bv::CellBounds(state, k));
        if (widget.hitTest(cell.center()).date == day) return cell;
    }
    return QRect();
}

// The factory hands over ownership of the style. The palette is returned by value, so it outlasts
// the style deleted at the end of the statement.
QPalette LightPalette() { return std::unique_ptr<QStyle>(QStyleFactory::create("Fusion"))->standardPalette(); }

QPalette DarkPalette()
{
    // The constructor takes the button and the window color and derives the other roles from them;
    // the calls below replace those the test wants fixed.
    QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    // setColor without a group writes all groups, so the disabled colors have to come after those
    // calls or they would be overwritten.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return dark;
}

QPalette HighContrastPalette()
{
    QPalette contrast(Qt::black, Qt::black);
    contrast.setColor(QPalette::WindowText, Qt::white);
    contrast.setColor(QPalette::Base, Qt::black);
    contrast.setColor(QPalette::Text, Qt::white);
    contrast.setColor(QPalette::ButtonText, Qt::white);
    contrast.setColor(QPalette::Light, Qt::white);
    contrast.setColor(QPalette::Dark, Qt::white);
    contrast.setColor(QPalette::Highlight, QColor(26, 235, 255));
    contrast.setColor(QPalette::HighlightedText, Qt::black);
    // Only Text gets a disabled color of its own; ButtonText stays white in the disabled group as
    // well.
    contrast.setColor(QPalette::Disabled, QPalette::Text, QColor(63, 242, 63));
    return contrast;
}

TEST(CalendarWidgetContrast, EveryTextIsReadableOnItsCellUnderEveryPalette)
{
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"light", LightPalette()}, {"dark", DarkPalette()}, {"high contrast", HighContrastPalette()}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        CalendarWidget widget;
        widget.setFirstDayOfWeek(CalendarWidget::Sunday);
        widget.setDate(kFeb14);
        // Week numbers and a maximum of February 25 bring two more kinds of text into the picture:
        // the number column, and days such as February 27 that cannot be chosen.
        widget.setWeekNumbersShown(true);
        widget.setMaximumDate({1997, 2, 25});
        widget.setPalette(p.palette);
        widget.setPaletteColors(true);
        const QImage picture = HostOf(widget).windowImage();
        const bv::CalendarState& state = ControlOf(widget).State();
        const auto dayCell = [&](QDate day) { return DayCell(widget, day); };
        const bv::Rect& names = state.DayNameArea;
        // The second day name, one cell width in from the left edge, without the pixel rows at the
        // top and bottom of the area.
        const QRect nameCell(names.Left + state.CellWidth, names.Top + 1, state.CellWidth, names.Bottom - names.Top - 2);
        // The week number beside the second row of days, one cell height below the top of the
        // grid.
        const QRect weekCell(bv::WeekColumnLeft(state), state.DateArea.Top + state.CellHeight, state.CellWidth,
                             state.CellHeight);
        // One sample for each kind of text. January 26 stands in the first row of February's page,
        // which begins on a Saturday.
        const struct {
            const char* kind;
            QRect cell;
        } texts[] = {
            {"day", dayCell({1997, 2, 3})},           {"neighbouring day", dayCell({1997, 1, 26})},
            {"selected day", dayCell(kFeb14)},        {"unavailable day", dayCell({1997, 2, 27})},
            {"day name", nameCell},                   {"week number", weekCell},
        };
        for (const auto& t : texts) {
            SCOPED_TRACE(t.kind);
            ASSERT_TRUE(t.cell.isValid());
            const Measured measured = MeasureCell(picture, t.cell);
            // Printed for passing cells too, so the log shows how far each one is from the limit.
            // The mask removes the alpha.
            std::printf("%-14s %-17s text #%06x on #%06x: %5.2f:1\n", p.name, t.kind, measured.text & 0xFFFFFF,
                        measured.face & 0xFFFFFF, measured.contrast);
            EXPECT_NE(measured.text, measured.face) << "no text found";
            EXPECT_GE(measured.contrast, 4.5);
        }
        // The faces are the palette's: the day on Button, the selected day on Highlight.
        EXPECT_EQ(MeasureCell(picture, dayCell({1997, 2, 3})).face, p.palette.color(QPalette::Button).rgb());
        // An exact comparison works because both sides have an alpha of 255.
        EXPECT_EQ(MeasureCell(picture, dayCell(kFeb14)).face, p.palette.color(QPalette::Highlight).rgb());
    }
}

// Explicit day colors win over the palette's text; the faces stay the palette's.
TEST(CalendarWidgetContrast, ExplicitDayColorsWinOverThePalette)
{
    CalendarWidget widget;
    widget.setFirstDayOfWeek(CalendarWidget::Sunday);
    widget.setDate(kFeb14);
    widget.setPalette(DarkPalette());
    widget.setPaletteColors(true);
    // A color that the dark palette does not set, so finding it in the cell proves where it came
    // from.
    widget.setDayColor(QColor(255, 200, 0));
    const QImage picture = HostOf(widget).windowImage();
    const Measured measured = MeasureCell(picture, DayCell(widget, {1997, 2, 3}));
    EXPECT_EQ(measured.text, qRgb(255, 200, 0));
    // The button color of DarkPalette: the explicit color changes the text and leaves the face
    // alone.
    EXPECT_EQ(measured.face, qRgb(53, 53, 53));

    // The day-name color set on the control itself, as the property pages set it, wins too.
    const bv::Rect& names = ControlOf(widget).State().DayNameArea;
    const QRect firstName(names.Left, names.Top + 1, ControlOf(widget).State().CellWidth, names.Bottom - names.Top - 2);
    // The starting point: before the control's color is set, the name is drawn in the dark
    // palette's white. This shows that the next call makes the difference.
    EXPECT_EQ(MeasureCell(HostOf(widget).windowImage(), firstName).text, qRgb(255, 255, 255));
    ControlOf(widget).LetDayNameColor(bv::Rgb(0, 200, 255));
    // A new picture is taken, because the earlier one was drawn before the color changed.
    EXPECT_EQ(MeasureCell(HostOf(widget).windowImage(), firstName).text, qRgb(0, 200, 255));
}

}  // namespace
