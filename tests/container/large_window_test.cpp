// Windows too large to keep whole: the framebuffer holds only the part that is shown (bounded,
// whatever the window's size), follows it as it moves, and shows there exactly what a whole
// framebuffer would. Seen through a 400 x 300 viewport, as a scroll area shows a large form.
#include <QApplication>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <brookvale/calendarwidget.h>

#include <memory>
#include <string>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/form_window.h"
#include "platform/gdi.h"
#include "widget_host.h"

namespace bv {
namespace {

constexpr QSize kViewport(400, 300);

QRect DeviceRect(const QRect& logical, double ratio)
{
    const auto edge = [ratio](int at) { return int(DeviceEdge(at, ratio)); };
    return QRect(QPoint(edge(logical.left()), edge(logical.top())),
                 QPoint(edge(logical.left() + logical.width()) - 1, edge(logical.top() + logical.height()) - 1));
}

// The device pixels of `logical` as the host's framebuffer holds them, wherever it starts.
QImage Shown(const ControlHost& host, const QRect& logical)
{
    const QImage& framebuffer = host.framebuffer();
    return framebuffer.copy(DeviceRect(logical, framebuffer.devicePixelRatio()).translated(-framebuffer.offset()))
        .convertToFormat(QImage::Format_RGB32);
}

int Mismatches(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += (a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu);
    return count;
}

class LargeWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewport.resize(kViewport);
        viewport.setFocusPolicy(Qt::StrongFocus);  // keeps the focus off the calendars' own boxes
        viewport.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewport));
    }

    std::unique_ptr<FormWindow> NewForm(QWidget* parent)
    {
        auto form = std::make_unique<FormWindow>(parent);
        form->dates().SetLocale(MakeLocale("en_US"));
        const double today = form->dates().MakeDate(1997, 2, 14);
        form->dates().SetClock([today] { return today; });
        return form;
    }

    static ControlHost& AddCalendar(FormWindow& form, QSize size)
    {
        return form.addControl("Calendar1", [](ControlSite& site) { return std::make_unique<Calendar>(site); },
                               size.width(), size.height(), 0, 0);
    }

    // Moves `widget` under the viewport so that `at` is its top-left corner, and lets the host
    // follow until its framebuffer holds what shows.
    void ShowAt(QWidget& widget, const ControlHost& host, QPoint at)
    {
        widget.move(-at);
        viewport.setFocus();
        const QRect shown(at, kViewport);
        EXPECT_TRUE(QTest::qWaitFor([&] { return host.framebufferArea().contains(shown & QRect({}, widget.size())); }))
            << "the framebuffer keeps " << host.framebufferArea().x() << "," << host.framebufferArea().y() << " "
            << host.framebufferArea().width() << " x " << host.framebufferArea().height();
    }

    QWidget viewport;
};

// A 1500 x 1000 calendar kept in parts of at most 500,000 device pixels, beside the same calendar
// with a whole framebuffer: pixel for pixel the same wherever the viewport looks.
TEST_F(LargeWindows, APartKeptShowsWhatTheWholeFramebufferShows)
{
    constexpr QSize kClient(1500, 1000);
    constexpr qint64 kLimit = 500000;
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        auto whole = NewForm(nullptr);
        ControlHost& reference = AddCalendar(*whole, kClient);
        reference.setDevicePixelRatio(ratio);
        ASSERT_EQ(reference.framebufferArea(), QRect({}, kClient));

        auto form = NewForm(&viewport);
        form->resize(kClient);
        form->show();
        ControlHost& host = AddCalendar(*form, kClient);
        host.setDevicePixelRatio(ratio);
        host.setFramebufferLimit(kLimit);
        for (const QPoint at : {QPoint(0, 0), QPoint(700, 450), QPoint(1100, 700), QPoint(3, 691)}) {
            SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
            ShowAt(*form, host, at);
            EXPECT_LE(qint64(host.framebuffer().width()) * host.framebuffer().height(), kLimit);
            const QRect shown(at, kViewport);
            EXPECT_EQ(Mismatches(Shown(host, shown), Shown(reference, shown)), 0);
        }
    }
}

int ColorsIn(const QImage& image)
{
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colors.insert(image.pixel(x, y));
    return int(colors.size());
}

// A widget of 65535 x 65535 (as a form file from Designer may ask) used to take a gigabyte of
// framebuffer and paint nothing there: now it keeps at most a screen's worth around what the
// viewport shows, and Qt shows the calendar's picture.
TEST_F(LargeWindows, AHugeWidgetKeepsOnlyWhatIsShownAndShowsItsPicture)
{
    brookvale::CalendarWidget widget(&viewport);
    widget.setDate(QDate(1997, 2, 14));
    widget.resize(65535, 65535);
    widget.show();
    ControlHost& host = HostOf(widget);
    const double ratio = host.devicePixelRatio();
    const QSize screen = viewport.screen()->size();
    const qint64 screenBytes = qint64(screen.width() * ratio + 1) * qint64(screen.height() * ratio + 1) * 4;

    QImage atGrid;
    // A cell's middle, the same moved a little, and a frame between two cells.
    for (const QPoint at : {QPoint(0, 0), QPoint(8000, 9000), QPoint(8100, 9100), QPoint(9200, 2200)}) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        ShowAt(widget, host, at);
        EXPECT_LE(host.framebuffer().sizeInBytes(), screenBytes) << "no more than a screen's worth";
        if (at == QPoint(0, 0)) continue;  // the bar's child widgets cover the framebuffer here
        const QImage kept = Shown(host, QRect(at, kViewport));
        // What Qt presents is the framebuffer: no child widget covers the grid.
        EXPECT_EQ(Mismatches(viewport.grab().toImage().convertToFormat(QImage::Format_RGB32), kept), 0);
        if (at == QPoint(8000, 9000)) atGrid = kept;
        if (at == QPoint(8100, 9100)) {
            // The control paints the same pixels there whichever part the framebuffer holds.
            const QRect overlap(QPoint(8100, 9100), QPoint(8399, 9299));
            EXPECT_EQ(Mismatches(atGrid.copy(DeviceRect(overlap.translated(-8000, -9000), ratio)),
                                 kept.copy(DeviceRect(overlap.translated(-8100, -9100), ratio))),
                      0);
        }
        if (at == QPoint(9200, 2200)) {
            EXPECT_GE(ColorsIn(kept), 3) << "a cell's face and its two frame colors";
        }
    }
}

}  // namespace
}  // namespace bv
