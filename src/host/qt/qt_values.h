// The control's automation values as Qt's: dates, colors and fonts, for the Qt faces of the
// control (the widget, the QML type), which hand them to the control's members and back.
#pragma once

#include <QColor>
#include <QDate>
#include <QFont>

#include "platform/export.h"
#include "platform/gdi_types.h"
#include "platform/std_font.h"

namespace bv {

// Automation dates: days from 30 December 1899.
BV_EXPORT double SerialOfDate(const QDate& date);
BV_EXPORT QDate DateOfSerial(double serial);
// Valid and within the years 100..9999, the dates the control holds.
BV_EXPORT bool IsInControlRange(const QDate& date);
// The nearest date the control holds, as an automation date.
BV_EXPORT double ControlBoundOf(const QDate& date);

// The color the control draws with for an automation color (a system color reads as the color it
// stands for); invalid for one the platform cannot translate.
BV_EXPORT QColor QColorOfOleColor(OLE_COLOR color);
// A valid color as RGB.
BV_EXPORT COLORREF RgbOfQColor(const QColor& color);

// A font object of its own for a QFont; a size in pixels takes the points of the same height at
// 96 dpi. A size no font takes is an invalid property value.
BV_EXPORT FontRef FontObjectOf(const QFont& font);
// In points, as the font object holds it.
BV_EXPORT QFont QFontOfFontObject(const FontRef& object);

}  // namespace bv
