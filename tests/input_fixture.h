// The calendar on an active form, so that real key and mouse events and focus changes reach it as
// they reach a user's control, with February 1997 shown Sunday first, and helpers that compare
// the control's framebuffer around a focus change.
#pragma once

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "calendar_fixture.h"
#include "host/qt/site_widget.h"

namespace bv::test {

class InputTest : public CalendarTest {
protected:
    // Focus works on the offscreen platform only in the active window.
    void SiteActive(SitingOptions options = {})
    {
        Site(options);
        calendar->LetStartOfWeek(1);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Clear();
    }

    // Selects a date through the property, then forgets what that raised.
    void Select(int y, int m, int d)
    {
        calendar->LetValue(Date(y, m, d));
        Clear();
    }

    template <class T = QWidget>
    T* Qt(const std::string& name) const
    {
        return dynamic_cast<T*>(host->qtWidget(name));
    }

    // Gives a child the focus as the program does, or takes it off every child.
    void FocusOn(const std::string& name) { Qt(name)->setFocus(Qt::OtherFocusReason); }
    void FocusOffChildren() { form->setFocus(Qt::OtherFocusReason); }
    bool HasFocus(const std::string& name) const
    {
        return QApplication::focusWidget() == Qt(name) && host->FocusedChild() == host->widget(name);
    }

    // The picture a complete repaint gives in the present state.
    QImage Repainted()
    {
        host->Refresh();
        return host->windowImage();
    }
};

struct Pixel {
    int x, y;
};

inline std::vector<Pixel> ChangedPixels(const QImage& before, const QImage& after)
{
    std::vector<Pixel> changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) changed.push_back({x, y});
    return changed;
}

// Every pixel that differs is on the outline of `frame` and is the inverse of what was there,
// and the outline is dotted: every other pixel of its top row changed, starting at its corner.
inline ::testing::AssertionResult IsInvertedDottedFrame(const QImage& before, const QImage& after, const Rect& frame)
{
    const auto changed = ChangedPixels(before, after);
    if (changed.empty()) return ::testing::AssertionFailure() << "nothing changed";
    for (const Pixel p : changed) {
        const bool inside = p.x >= frame.Left && p.x < frame.Right && p.y >= frame.Top && p.y < frame.Bottom;
        const bool onEdge =
            p.x == frame.Left || p.x == frame.Right - 1 || p.y == frame.Top || p.y == frame.Bottom - 1;
        if (!inside || !onEdge)
            return ::testing::AssertionFailure() << "pixel (" << p.x << ", " << p.y << ") is off the frame";
        if ((before.pixel(p.x, p.y) ^ after.pixel(p.x, p.y)) != 0xFFFFFFu)
            return ::testing::AssertionFailure() << "pixel (" << p.x << ", " << p.y << ") is not inverted";
    }
    for (int x = frame.Left; x < frame.Right; ++x) {
        const bool isDot = (x - frame.Left) % 2 == 0;
        if ((before.pixel(x, frame.Top) != after.pixel(x, frame.Top)) != isDot)
            return ::testing::AssertionFailure() << "top row not dotted at x = " << x;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace bv::test
