#include "host/qt/page_layout.h"

#include <algorithm>
#include <climits>

namespace bv {

namespace {

// How far each of the siblings moves along `axis`: as far as the frames before it on that axis
// (ending before it starts, beside it on the other axis) move and grow. A frame before a part
// starts before it, so the parts are taken in the order of their starts.
std::vector<int> Shifts(const std::vector<PagePart>& parts, const std::vector<int>& siblings,
                        const std::vector<QSize>& growth, Qt::Orientation axis)
{
    const bool across = axis == Qt::Horizontal;
    const auto start = [&](int i) { return across ? parts[i].designed.left() : parts[i].designed.top(); };
    const auto end = [&](int i) { return across ? parts[i].designed.right() : parts[i].designed.bottom(); };
    const auto beside = [&](int a, int b) {
        const QRect& x = parts[a].designed;
        const QRect& y = parts[b].designed;
        return across ? x.top() <= y.bottom() && y.top() <= x.bottom() : x.left() <= y.right() && y.left() <= x.right();
    };
    std::vector<int> shifts(parts.size());
    auto ordered = siblings;
    std::stable_sort(ordered.begin(), ordered.end(), [&](int a, int b) { return start(a) < start(b); });
    for (const int p : ordered) {
        for (const int q : siblings) {
            if (parts[q].isFrame && end(q) < start(p) && beside(q, p)) {
                shifts[p] = std::max(shifts[p], shifts[q] + (across ? growth[q].width() : growth[q].height()));
            }
        }
    }
    return shifts;
}

// The parts directly in `container` (a frame's index, or -1 for the page), each moved over by the
// growth of the frames left of it and above it among them, and shifted `down` below a caption.
void PlaceIn(std::vector<PagePart>& parts, int container, std::vector<QSize>& growth, int down)
{
    std::vector<int> siblings;
    for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
        if (parts[i].frame == container) siblings.push_back(i);
    }
    // Frames standing in one column grow to one width, in one row to one height.
    for (const int a : siblings) {
        for (const int b : siblings) {
            if (!parts[a].isFrame || !parts[b].isFrame) continue;
            const QRect& x = parts[a].designed;
            const QRect& y = parts[b].designed;
            if (x.left() == y.left() && x.width() == y.width()) {
                growth[a].setWidth(std::max(growth[a].width(), growth[b].width()));
            }
            if (x.top() == y.top() && x.height() == y.height()) {
                growth[a].setHeight(std::max(growth[a].height(), growth[b].height()));
            }
        }
    }
    const std::vector<int> shiftX = Shifts(parts, siblings, growth, Qt::Horizontal);
    const std::vector<int> shiftY = Shifts(parts, siblings, growth, Qt::Vertical);
    for (const int p : siblings) {
        PagePart& part = parts[p];
        part.fitted = QRect(part.designed.topLeft() + QPoint(shiftX[p], shiftY[p] + down),
                            part.designed.size().expandedTo(part.least) + growth[p]);
    }
}

}  // namespace

QSize FitPage(std::vector<PagePart>& parts, QSize area)
{
    std::vector<QSize> growth(parts.size(), QSize(0, 0));
    // A frame comes before its parts, so frames inside frames are fitted first from the back.
    for (int f = static_cast<int>(parts.size()) - 1; f >= 0; --f) {
        const PagePart& frame = parts[f];
        if (!frame.isFrame) continue;
        int top = INT_MAX;
        for (const PagePart& part : parts) {
            if (part.frame == f) top = std::min(top, part.designed.top());
        }
        if (top == INT_MAX) continue;
        PlaceIn(parts, f, growth, std::max(0, frame.contents.top() - top));
        int right = 0;
        int bottom = 0;
        for (const PagePart& part : parts) {
            if (part.frame != f) continue;
            right = std::max(right, part.fitted.x() + part.fitted.width());
            bottom = std::max(bottom, part.fitted.y() + part.fitted.height());
        }
        growth[f] = QSize(std::max(0, right + frame.contents.right() - frame.designed.width()),
                          std::max(0, bottom + frame.contents.bottom() - frame.designed.height()));
    }
    PlaceIn(parts, -1, growth, 0);
    QSize over(0, 0);
    for (const PagePart& part : parts) {
        if (part.frame != -1) continue;
        over = over.expandedTo(QSize(part.fitted.right() - part.designed.right(), part.fitted.bottom() - part.designed.bottom()));
    }
    return area + over;
}

}  // namespace bv
