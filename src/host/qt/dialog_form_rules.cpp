/*
 * Holds the checks and small calculations behind a dialog form's size, picture, colors, lines,
 * part names and first showing. The functions keep no state of their own, and a value they refuse
 * is raised as a platform error.
 */
#include "host/qt/dialog_form_rules.h"

#include <algorithm>
#include <cstdlib>

#include "platform/automation_error.h"
#include "platform/gdi.h"

namespace bv {

namespace {

constexpr int32_t kMaxClientSize = 16384;
constexpr int32_t kMaxLineThickness = 64;
constexpr int kMaxPictureSide = 4096;

}  // namespace

void CheckDialogClientSize(int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > kMaxClientSize || height > kMaxClientSize) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

void CheckDialogPicture(const Picture& picture)
{
    // Both sides are bounded before they are multiplied, so a negative side cannot turn into a
    // huge size_t count.
    const bool isWhole = picture.width > 0 && picture.height > 0 && picture.width <= kMaxPictureSide &&
                         picture.height <= kMaxPictureSide &&
                         picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height;
    if (!isWhole) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

QColor DialogColorOf(OLE_COLOR color)
{
    COLORREF rgb = 0;
    if (!OleTranslateColor(color, &rgb)) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

void CheckDialogLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness)
{
    // Widened to 64 bits because the absolute value of -2147483648 does not fit in an int32_t.
    const auto isPlace = [](int32_t value) { return std::abs(int64_t{value}) <= kMaxClientSize; };
    if (thickness < 1 || thickness > kMaxLineThickness || !isPlace(x1) || !isPlace(y1) || !isPlace(x2) ||
        !isPlace(y2)) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
}

std::optional<QRect> LineBand(QPoint from, QPoint to, int thickness)
{
    // Gives a half-open range that holds the start but not the end: 4 to 10 covers pixels 4..9,
    // while 10 to 4 gives {5, 11}, pixels 5..10.
    const auto span = [](int first, int last) { return first <= last ? std::pair{first, last} : std::pair{last + 1, first + 1}; };
    if (from.y() == to.y()) {
        const auto [left, right] = span(from.x(), to.x());
        return QRect(left, from.y(), right - left, thickness);
    }
    if (from.x() == to.x()) {
        const auto [top, bottom] = span(from.y(), to.y());
        return QRect(from.x(), top, thickness, bottom - top);
    }
    return std::nullopt;
}

void CheckNewPartName(const std::string& name, const std::vector<std::string>& taken)
{
    if (name.empty() || std::find(taken.begin(), taken.end(), name) != taken.end()) {
        RaisePlatformError(kErrInvalidCall);
    }
}

bool PrepareShowing(bool isShown, bool& isLoaded, const bool& isUnloaded, const std::function<void()>& onLoad)
{
    if (isUnloaded || isShown) {
        RaisePlatformError(kErrInvalidCall);
    }
    if (!isLoaded) {
        // Set before the handler runs, so a load that raises is not run again by the next showing.
        isLoaded = true;
        if (onLoad) {
            // A copy is called, so the handler may replace or clear the original while it runs.
            const auto load = onLoad;
            load();
        }
    }
    // isUnloaded is a reference, so this reads what the load handler left there.
    return !isUnloaded;
}

}  // namespace bv
