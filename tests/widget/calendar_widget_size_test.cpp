// Size hints that follow the fonts, the day-name format and the locale, so that every text is
// whole at the hinted size (and the designed 232 x 176 stays at the defaults); below it, day names
// give way to shorter ones and are never cut.
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <brookvale/calendarwidget.h>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/sited_object.h"
#include "render/month_grid.h"
#include "render/text_fit.h"
#include "widget_host.h"

namespace {

using brookvale::CalendarWidget;

const QDate kFeb14(1997, 2, 14);

const bv::CalendarState& StateOf(const CalendarWidget& widget)
{
    return ControlOf(widget).State();
}

// The cells whose texts must be whole: the day names and the days (not the selected one, whose
// face is inverted), each as its rectangle.
std::vector<QRect> TextCells(const CalendarWidget& widget)
{
    const bv::CalendarState& state = StateOf(widget);
    std::vector<QRect> cells;
    const bv::Rect& names = state.DayNameArea;
    for (int column = 0; column < 7; ++column)
        cells.emplace_back(names.Left + column * state.CellWidth, names.Top + 1, state.CellWidth,
                           names.Bottom - names.Top - 2);
    for (int k = 0; k < bv::kGridCells; ++k) {
        const bv::Rect cell = bv::CellBounds(state, k);
        const QRect rect(cell.Left, cell.Top, state.CellWidth, state.CellHeight);
        if (widget.hitTest(rect.center()).date != widget.date()) cells.push_back(rect);
    }
    return cells;
}

// The glyph pixels of each text cell: those inside the one-pixel frame that are not the face's
// color (the commonest there). Glyphs rasterise the same wherever they land, so a text whole in
// its cell has as many as it has in a roomy one, and a cut one fewer.
std::vector<int> InkCounts(const CalendarWidget& widget)
{
    const QImage picture = HostOf(widget).windowImage();
    std::vector<int> inks;
    for (const QRect& cell : TextCells(widget)) {
        const QRect face = cell.adjusted(1, 1, -1, -1);
        std::map<QRgb, int> counts;
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x) ++counts[picture.pixel(x, y)];
        int most = 0;
        for (const auto& entry : counts) most = std::max(most, entry.second);
        inks.push_back(int(face.width() * face.height()) - most);
    }
    return inks;
}

// Every text of the widget is whole: its cells hold as many glyph pixels as the same calendar,
// drawing its names in the format this one draws them in, shows in cells with room to spare.
void ExpectWholeTexts(CalendarWidget& widget, const std::function<void(CalendarWidget&)>& setUp)
{
    const bv::CalendarState& state = StateOf(widget);
    CalendarWidget roomy;
    roomy.setFirstDayOfWeek(CalendarWidget::Sunday);
    roomy.setDate(kFeb14);
    setUp(roomy);
    roomy.setDayNameFormat(static_cast<CalendarWidget::DayNameFormat>(
        bv::FittingDayNameFormat(state, HostOf(widget).Dates(), state.CellWidth)));
    roomy.resize(widget.width() + 400, widget.height() + 200);
    roomy.show();  // a hidden widget hears of its size only when shown
    EXPECT_EQ(InkCounts(widget), InkCounts(roomy));
}

QImage DayNameBand(const CalendarWidget& widget)
{
    const bv::Rect& names = StateOf(widget).DayNameArea;
    return HostOf(widget).windowImage().copy(names.Left, names.Top, names.Right - names.Left,
                                                   names.Bottom - names.Top);
}

QFont Points(const char* family, int points, bool bold = false)
{
    QFont font(family, points);
    font.setBold(bold);
    return font;
}

TEST(CalendarWidgetSize, TheHintsFollowTheTextsAndEveryTextIsWholeAtThem)
{
    struct Case {
        const char* name;
        std::function<void(CalendarWidget&)> setUp;
        bool isDesigned;  // the hint stays 232 x 176
        bool isDesignedMinimum = false;  // and the minimum 116 x 88
    };
    const Case cases[] = {
        {"the defaults", [](CalendarWidget&) {}, true, true},
        {"week numbers", [](CalendarWidget& w) { w.setWeekNumbersShown(true); }, true},
        {"long names", [](CalendarWidget& w) { w.setDayNameFormat(CalendarWidget::Long); }, false},
        {"long names, week numbers", [](CalendarWidget& w) {
             w.setDayNameFormat(CalendarWidget::Long);
             w.setWeekNumbersShown(true);
         }, false},
        {"Arabic", [](CalendarWidget& w) { w.setLocale(QLocale("ar_EG")); }, false},
        {"Hebrew", [](CalendarWidget& w) { w.setLocale(QLocale("he_IL")); }, false},
        {"long German names", [](CalendarWidget& w) {
             w.setLocale(QLocale("de_DE"));
             w.setDayNameFormat(CalendarWidget::Long);
         }, false},
        {"a 16 pt day font", [](CalendarWidget& w) { w.setDayFont(Points("DejaVu Sans", 16)); }, false},
        {"a 14 pt day-name font", [](CalendarWidget& w) { w.setDayNameFont(Points("DejaVu Sans", 14, true)); }, false},
        {"without the bar, long names", [](CalendarWidget& w) {
             w.setNavigationBarVisible(false);
             w.setDayNameFormat(CalendarWidget::Long);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarWidget widget;
        widget.setFirstDayOfWeek(CalendarWidget::Sunday);
        widget.setDate(kFeb14);
        c.setUp(widget);
        widget.show();
        const QSize hint = widget.sizeHint();
        if (c.isDesignedMinimum) EXPECT_EQ(widget.minimumSizeHint(), QSize(116, 88));
        if (c.isDesigned) {
            EXPECT_EQ(hint, QSize(232, 176));
        } else {
            EXPECT_TRUE(hint.width() > 232 || hint.height() > 176) << hint.width() << " x " << hint.height();
        }
        const QSize minimum = widget.minimumSizeHint();
        EXPECT_LE(minimum.width(), hint.width());
        EXPECT_LE(minimum.height(), hint.height());
        widget.resize(hint);
        EXPECT_EQ(StateOf(widget).DayNameFormat,
                  bv::FittingDayNameFormat(StateOf(widget), HostOf(widget).Dates(), StateOf(widget).CellWidth))
            << "at the hint the names are drawn as set";
        ExpectWholeTexts(widget, c.setUp);
        // At the minimum the short names are whole across; the grid may be too low for the days.
        widget.resize(minimum.width(), hint.height());
        ExpectWholeTexts(widget, c.setUp);
    }
}

// Names that do not fit the size a layout gives are drawn in the next shorter format, the whole
// row at once: the band looks exactly as the band of that format does, and never cut.
TEST(CalendarWidgetSize, NamesThatDoNotFitGiveWayToShorterOnes)
{
    struct Case {
        const char* name;
        CalendarWidget::DayNameFormat format;
        QSize size;
        CalendarWidget::DayNameFormat drawnAs;
    };
    const Case cases[] = {
        {"long at the designed size", CalendarWidget::Long, {232, 176}, CalendarWidget::Medium},
        {"long, narrow", CalendarWidget::Long, {120, 176}, CalendarWidget::Short},
        {"medium, narrow", CalendarWidget::Medium, {120, 176}, CalendarWidget::Short},
        {"long, wide enough", CalendarWidget::Long, {600, 176}, CalendarWidget::Long},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarWidget widget;
        CalendarWidget reference;
        for (CalendarWidget* w : {&widget, &reference}) {
            w->setFirstDayOfWeek(CalendarWidget::Sunday);
            w->setDate(kFeb14);
            w->resize(c.size);
            w->show();
        }
        widget.setDayNameFormat(c.format);
        reference.setDayNameFormat(c.drawnAs);
        const QImage band = DayNameBand(widget);
        EXPECT_EQ(band.size(), QSize((c.size.width() - 2) / 7 * 7, StateOf(widget).DayNameArea.Bottom - 25));
        EXPECT_EQ(band, DayNameBand(reference));
        EXPECT_EQ(widget.dayNameFormat(), c.format) << "the property stays as set";
    }
}

TEST(CalendarWidgetSize, ALayoutMakesRoomWhenTheTextsGrow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new CalendarWidget;
    layout->addWidget(calendar);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.minimumSizeHint(), QSize(116, 88));
    calendar->setDayNameFormat(CalendarWidget::Long);
    calendar->setDayFont(Points("DejaVu Sans", 16));
    QCoreApplication::processEvents();
    window.resize(window.sizeHint());
    QCoreApplication::processEvents();
    EXPECT_EQ(calendar->size(), calendar->sizeHint());
    EXPECT_GT(window.minimumSizeHint().width(), 116) << "the layout heard of the new hints";
}

}  // namespace
