// Where a property page's parts stand on screen. A page places its parts in pixels as designed;
// our fonts run wider, and a frame's caption taller, than the designed ones, so the container
// fits the page from the designed places: each part gets at least the size that shows it whole,
// a frame grows to hold its parts inside its border and below its caption, frames in one column
// (or row) grow alike, and what stands right of (or below) a grown frame moves over by as much.
// The page keeps its own coordinates; only what Qt shows is fitted.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <vector>

#include "platform/export.h"

namespace bv {

struct PagePart {
    QRect designed;       // in its frame's coordinates, or the page's
    QSize least;          // the smallest size that shows it whole; empty for any
    int frame{-1};        // the index of its frame among the parts; -1 on the page
    bool isFrame{};
    QMargins contents;    // a frame's: the room its border and caption take at each side
    QRect fitted;         // the place it is shown at, set by FitPage
};

// Sets every part's `fitted` place and returns the page area that holds them: `area` grown by
// as much as the parts outgrew their designed places. A frame comes before its parts.
BV_EXPORT QSize FitPage(std::vector<PagePart>& parts, QSize area);

}  // namespace bv
