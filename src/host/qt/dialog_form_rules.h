// The rules a dialog form keeps whatever toolkit shows it (the widget container's QDialog, the Qt
// Quick container's window): what it refuses, how a line falls on its pixels, and its first load.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/picture.h"
#include "platform/gdi_types.h"
#include "platform/export.h"

namespace bv {

// A client area outside 1..16384 is error 380.
BV_EXPORT void CheckDialogClientSize(int32_t width, int32_t height);
// A picture whose pixels do not match its size, or larger than 4096 a side, is error 380.
BV_EXPORT void CheckDialogPicture(const Picture& picture);
// The color for an automation color; one the platform cannot translate is error 380.
BV_EXPORT QColor DialogColorOf(OLE_COLOR color);
// A line's thickness outside 1..64, or an end far off any form, is error 380.
BV_EXPORT void CheckDialogLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness);
// The pixels a horizontal or vertical line fills as the platform draws it: the end point left out,
// the thickness below or to the right of the line; none for a slanting line.
BV_EXPORT std::optional<QRect> LineBand(QPoint from, QPoint to, int thickness);
// A part's name that is empty or taken is error 5.
BV_EXPORT void CheckNewPartName(const std::string& name, const std::vector<std::string>& taken);
// Before a showing: a form unloaded or shown already is error 5; the first showing runs onLoad
// (what it raises is the caller's, as a failed load is on the platform). False when the load
// unloaded the form, which then is not shown.
BV_EXPORT bool PrepareShowing(bool isShown, bool& isLoaded, const bool& isUnloaded, const std::function<void()>& onLoad);

}  // namespace bv
