/*
 * Converts dates, colors and fonts between Qt's types and the automation values, one function for
 * each direction. The functions keep no state; dates are counted from one fixed day, and font
 * sizes pass through ten-thousandths of a point.
 */
#include "host/qt/qt_values.h"

#include <algorithm>
#include <cmath>

#include "state/calendar_options.h"
#include "platform/automation_error.h"
#include "platform/gdi.h"
#include "platform/variant.h"

namespace bv {

namespace {

const QDate kDateZero(1899, 12, 30);  // automation date 0

}  // namespace

// 1 January 1900 gives 2, and earlier days than the zero date are negative. An invalid date gives
// 0 as well, so the result does not tell it apart.
double SerialOfDate(const QDate& date) { return static_cast<double>(kDateZero.daysTo(date)); }

// The cast drops the time of day toward zero: 2.75 gives 1 January 1900, -1.25 gives 29 December
// 1899.
QDate DateOfSerial(double serial) { return kDateZero.addDays(static_cast<qint64>(serial)); }

bool IsInControlRange(const QDate& date) { return date.isValid() && date.year() >= 100 && date.year() <= 9999; }

double ControlBoundOf(const QDate& date)
{
    return std::clamp(SerialOfDate(date), CalendarOptions::kFirstDate, CalendarOptions::kLastDate);
}

QColor QColorOfOleColor(OLE_COLOR color)
{
    COLORREF rgb = 0;
    if (!OleTranslateColor(color, &rgb)) return QColor();
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

COLORREF RgbOfQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // The alpha is lost, as a COLORREF has no place for it.
    return Rgb(rgb.red(), rgb.green(), rgb.blue());
}

FontRef FontObjectOf(const QFont& font)
{
    auto object = StdFont::Create();
    object->SetName(font.family().toStdString());
    // A size no font takes (NaN, infinite, negative, beyond what a count of ten-thousandths
    // holds) is refused before it is scaled, as the font object refuses one above its largest.
    const double points = font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : font.pointSizeF();
    // Written as a negation so that NaN, which fails both comparisons, is refused. A font of 16
    // pixels is 12 points and is stored as 120000.
    if (!(points > 0 && points <= static_cast<double>(kMaxFontPoints))) RaisePlatformError(kErrInvalidPropertyValue);
    object->SetSize(std::llround(points * static_cast<double>(kCurrencyScale)));
    object->SetItalic(font.italic());
    object->SetUnderline(font.underline());
    object->SetStrikethrough(font.strikeOut());
    object->SetWeight(static_cast<int16_t>(font.weight()));  // both on the 100..900 scale
    return object;
}

QFont QFontOfFontObject(const FontRef& object)
{
    if (!object) return QFont();
    const FontDesc& desc = object->Desc();
    QFont font(QString::fromStdString(desc.Name));
    font.setPointSizeF(static_cast<double>(desc.SizeCy) / 10000.0);
    // Qt takes weights from 1 to 1000 only, so a weight of 0 becomes 1.
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(desc.Weight, 1, 1000)));
    font.setItalic(desc.Italic);
    font.setUnderline(desc.Underline);
    font.setStrikeOut(desc.Strikethrough);
    return font;
}

}  // namespace bv
