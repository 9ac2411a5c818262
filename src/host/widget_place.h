// What every host keeps of a child widget whatever toolkit shows it: the rule for its place, and
// the name, place and tab index the control gave it (PlacedWidget).
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "platform/automation_error.h"
#include "platform/export.h"

namespace bv {

// A negative size, or a coordinate that is no number or beyond any screen, is an invalid
// property value: the caller changes nothing.
inline void CheckWidgetPlace(double left, double top, double width, double height)
{
    constexpr double kLimit = 1'000'000.0;
    const auto isPlace = [](double v) { return std::isfinite(v) && std::fabs(v) <= kLimit; };
    if (!isPlace(left) || !isPlace(top) || !isPlace(width) || !isPlace(height) || width < 0 || height < 0) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

// Pixels as the platform rounds them: halves to even.
inline int WidgetPixel(double value) { return static_cast<int>(std::nearbyint(value)); }

// The name, the place in control pixels as set (the toolkit's widget gets them rounded) and the
// tab index of a host's widget; the toolkit's side places the widget and orders the tab chain.
template <class Interface>
class BV_EXPORT PlacedWidget : public Interface {
public:
    explicit PlacedWidget(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const override { return m_name; }
    double Left() const override { return m_left; }
    double Top() const override { return m_top; }
    double Width() const override { return m_width; }
    double Height() const override { return m_height; }

    // A place CheckWidgetPlace refuses changes nothing.
    void Move(double left, double top, double width, double height) override
    {
        CheckWidgetPlace(left, top, width, height);
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
        place(WidgetPixel(left), WidgetPixel(top), WidgetPixel(width), WidgetPixel(height));
    }

    // The host orders its children by tab index; a widget outside a host has no order to keep.
    void SetTabIndex(int index) override
    {
        if (index < 0) RaisePlatformError(kErrInvalidPropertyValue);
        m_tabIndex = index;
        if (m_tabIndexChanged) m_tabIndexChanged(index);
    }
    int tabIndex() const { return m_tabIndex; }
    void setTabIndexHandler(std::function<void(int)> handler) { m_tabIndexChanged = std::move(handler); }

protected:
    // Puts the toolkit's widget at the rounded place.
    virtual void place(int left, int top, int width, int height) = 0;

private:
    std::string m_name;
    double m_left{};
    double m_top{};
    double m_width{};
    double m_height{};
    int m_tabIndex{};
    std::function<void(int)> m_tabIndexChanged;
};

}  // namespace bv
