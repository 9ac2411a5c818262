// How a font handle becomes a Qt font. Sizes are fixed in pixels at 96 dots per inch, so text
// measures and draws the same on every machine and every image, whatever its own resolution.
// Text is drawn without antialiasing, so every text pixel has exactly the text color.
#include "platform/gdi_qt.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>

namespace bv {

namespace {

constexpr int64_t kSizeScale = 10000;  // FontDesc sizes are points in ten-thousandths
constexpr int64_t kScreenDpi = 96;
constexpr int64_t kPointsPerInch = 72;
constexpr int64_t kMaxPixelSize = 2048;  // beyond this a font is garbage, not a design
constexpr int kNormalWeight = 400;

QString FamilyOf(const std::string& name)
{
    if (!name.empty()) return QString::fromStdString(name);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return QStringLiteral("DejaVu Sans");
}

// The character height of a point size at 96 dpi, rounded as the platform rounds it.
int PixelSizeOf(int64_t sizeCy)
{
    const int64_t cappedCy = std::clamp<int64_t>(sizeCy, 0, kMaxPixelSize * kSizeScale * kPointsPerInch / kScreenDpi);
    const int64_t denominator = kSizeScale * kPointsPerInch;
    const int64_t pixels = (cappedCy * kScreenDpi + denominator / 2) / denominator;
    return static_cast<int>(std::clamp<int64_t>(pixels, 1, kMaxPixelSize));
}

// The platform's weight 0 means "don't care", which its font mapper treats as normal.
QFont::Weight WeightOf(int16_t weight)
{
    if (weight <= 0) return QFont::Weight(kNormalWeight);
    return QFont::Weight(std::min<int>(weight, 1000));
}

}  // namespace

QFont QFontOf(const FontDesc& desc)
{
    QFont font(FamilyOf(desc.name));
    font.setStyleHint(QFont::SansSerif);  // an unknown family falls back to sans-serif
    font.setPixelSize(PixelSizeOf(desc.sizeCy));
    font.setWeight(WeightOf(desc.weight));
    font.setItalic(desc.italic);
    font.setUnderline(desc.underline);
    font.setStrikeOut(desc.strikethrough);
    // The platform's text output neither kerns nor smooths by default.
    font.setKerning(false);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace bv
