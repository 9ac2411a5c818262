// A disabled calendar, itself or through its parent: its grid, day names and week numbers in the
// grey of disabled text (the palette's with paletteColors), its arrows in their disabled
// pictures, no input taken; enabled again, the picture is the one before to the pixel.
#include <QPalette>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <brookvale/calendarwidget.h>

#include "host/qt/control_host.h"
#include "resources/arrow_pictures.h"
#include "widget_host.h"

namespace {

using brookvale::CalendarWidget;
using Area = CalendarWidget::Area;

const QDate kFeb14(1997, 2, 14);
const QDate kFeb3(1997, 2, 3);

// Pixels of one color in the cells of a kind: a day's cell, or the day names.
int CountIn(const CalendarWidget& widget, const QImage& picture, QRgb color, const std::function<bool(QPoint)>& where)
{
    int count = 0;
    for (int y = 0; y < widget.height(); ++y)
        for (int x = 0; x < widget.width(); ++x)
            if (where({x, y}) && (picture.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) ++count;
    return count;
}

int CountInDay(const CalendarWidget& widget, const QImage& picture, QRgb color, QDate day)
{
    return CountIn(widget, picture, color, [&](QPoint at) { return widget.hitTest(at).date == day; });
}

// The faces of the days' cells but the selected one's, and of the week numbers: two pixels in from
// the cell's edges, off the frames and the outline.
int CountInOtherDays(const CalendarWidget& widget, const QImage& picture, QRgb color)
{
    const auto same = [&](QPoint a, QPoint b) {
        const CalendarWidget::HitResult one = widget.hitTest(a);
        const CalendarWidget::HitResult other = widget.hitTest(b);
        return one.area == other.area && one.date == other.date;
    };
    return CountIn(widget, picture, color, [&](QPoint at) {
        const CalendarWidget::HitResult hit = widget.hitTest(at);
        const bool isDay = (hit.area == Area::Dates && hit.date != widget.date()) || hit.area == Area::WeekNumbers;
        return isDay && same(at, at + QPoint(2, 2)) && same(at, at - QPoint(2, 2));
    });
}

// The day names' band, whose edges are black.
int CountInDayNames(const CalendarWidget& widget, const QImage& picture, QRgb color)
{
    return CountIn(widget, picture, color, [&](QPoint at) { return widget.hitTest(at).area == Area::DayNames; });
}

int CountInImage(const QImage& image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) ++count;
    return count;
}

QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Light, QColor(90, 90, 90));
    dark.setColor(QPalette::Dark, QColor(35, 35, 35));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    return dark;
}

TEST(CalendarWidgetEnabled, ADisabledCalendarDrawsItsTextsAndArrowsDisabledAndTakesNoInput)
{
    struct Case {
        const char* name;
        std::function<void(CalendarWidget&)> setUp;
        bool throughParent;
        QRgb greyText;
        QRgb text = qRgb(0, 0, 0);  // while enabled
    };
    const Case cases[] = {
        {"itself", [](CalendarWidget&) {}, false, qRgb(128, 128, 128)},
        {"through its parent", [](CalendarWidget&) {}, true, qRgb(128, 128, 128)},
        {"with week numbers and the month read-only",
         [](CalendarWidget& w) {
             w.setWeekNumbersShown(true);
             w.setMonthReadOnly(true);
         },
         false, qRgb(128, 128, 128)},
        {"in a dark palette's colors",
         [](CalendarWidget& w) {
             w.setPalette(DarkPalette());
             w.setPaletteColors(true);
         },
         true, qRgb(127, 127, 127), qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        auto* widget = new CalendarWidget(&parent);
        widget->setFirstDayOfWeek(CalendarWidget::Sunday);
        widget->setDate(kFeb14);
        c.setUp(*widget);
        parent.resize(widget->size());
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // Disabling takes the focus away, and enabling does not give it back: it starts elsewhere.
        HostOf(*widget).qtWidget("ctlFocus")->clearFocus();
        auto* next = static_cast<QToolButton*>(HostOf(*widget).qtWidget("btnNext"));
        const QImage enabled = HostOf(*widget).windowImage();
        const QImage enabledArrow = next->grab().toImage();
        ASSERT_GT(CountInDay(*widget, enabled, c.text, kFeb3), 0) << "the text while enabled";
        ASSERT_GT(CountInImage(enabledArrow, qRgb(0, 0, 0)), 0) << "the arrow's black outline";

        (c.throughParent ? static_cast<QWidget&>(parent) : *widget).setEnabled(false);
        const QImage disabled = HostOf(*widget).windowImage();
        EXPECT_EQ(CountInOtherDays(*widget, disabled, c.text), 0) << "none of the text's color left";
        EXPECT_LT(CountInDayNames(*widget, disabled, c.text), CountInDayNames(*widget, enabled, c.text));
        EXPECT_GT(CountInDay(*widget, disabled, c.greyText, kFeb3), CountInDay(*widget, enabled, c.greyText, kFeb3));
        const QImage disabledArrow = next->grab().toImage();
        EXPECT_EQ(CountInImage(disabledArrow, qRgb(0, 0, 0)), 0) << "the arrow greyed";
        EXPECT_GT(CountInImage(disabledArrow, qRgb(128, 128, 128)), 0);

        QTest::mouseClick(widget->controlWindow(), Qt::LeftButton, {}, QPoint(40, 70));
        QTest::keyClick(widget, Qt::Key_Right);
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(widget->date(), kFeb14) << "no input taken";
        widget->setDate(kFeb3);
        EXPECT_EQ(widget->date(), kFeb3) << "code still can";
        widget->setDate(kFeb14);

        (c.throughParent ? static_cast<QWidget&>(parent) : *widget).setEnabled(true);
        EXPECT_EQ(HostOf(*widget).windowImage(), enabled) << "enabled again, the picture before";
        EXPECT_EQ(next->grab().toImage(), enabledArrow);
    }
}

// The control's lock disables the buttons but keeps their arrows as they are (the style draws
// the button's frame lighter).
TEST(CalendarWidgetEnabled, ALockedCalendarKeepsItsArrows)
{
    CalendarWidget widget;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QWidget* next = HostOf(widget).qtWidget("btnNext");
    const int black = CountInImage(next->grab().toImage(), qRgb(0, 0, 0));
    widget.setLocked(true);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(CountInImage(next->grab().toImage(), qRgb(0, 0, 0)), black);
    EXPECT_GT(black, 0);
}

TEST(DisabledPicture, DarkPixelsGoGreyOnAWhiteEmbossAndLightOnesClear)
{
    constexpr uint32_t K = 0xFF000000, W = 0xFFFFFFFF, G = 0xFF808080, S = 0xFFC0C0C0, R = 0x00FF0000;
    constexpr uint32_t Clear = 0;
    const bv::Picture picture{3, 3, {K, S, R, G, W, R, R, R, R}};
    const bv::Picture disabled = bv::DisabledPictureOf(picture);
    EXPECT_EQ(disabled.width, 3);
    EXPECT_EQ(disabled.height, 3);
    // K and G become the grey; their copies one down and right white where no ink covers them.
    EXPECT_EQ(disabled.pixels, (std::vector<uint32_t>{G, Clear, Clear, G, W, Clear, Clear, W, Clear}));
    const bv::Picture arrow = bv::DisabledPictureOf(bv::NextArrowPicture());
    EXPECT_EQ(std::count(arrow.pixels.begin(), arrow.pixels.end(), K), 0);
    EXPECT_GT(std::count(arrow.pixels.begin(), arrow.pixels.end(), G), 0);
    EXPECT_TRUE(bv::DisabledPictureOf({}).IsEmpty());
}

}  // namespace
