// How a font handle becomes a Qt font. Sizes are fixed in pixels at 96 dots per inch, so text
// measures and draws the same on every machine and every image, whatever its own resolution.
// Text is drawn without antialiasing, so every text pixel has exactly the text color.
#include "platform/qt/gdi_qt.h"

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

COLORREF ColorrefOf(const QColor& color) { return Rgb(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue())); }

// Which role stands for which system color. Caption colors, the desktop's and the workspace's
// have no role and stay classic.
struct RoleOfColor {
    int Index;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

constexpr RoleOfColor kRolesOfColors[] = {
    {0, QPalette::Active, QPalette::Button},              // scroll bar
    {COLOR_WINDOW, QPalette::Active, QPalette::Base},     // the background of text and lists
    {6, QPalette::Active, QPalette::Shadow},              // window frame
    {4, QPalette::Active, QPalette::Window},              // menu
    {7, QPalette::Active, QPalette::WindowText},          // menu text
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text}, // the text on the window color
    {10, QPalette::Active, QPalette::Button},             // active border
    {11, QPalette::Active, QPalette::Button},             // inactive border
    {13, QPalette::Active, QPalette::Highlight},
    {14, QPalette::Active, QPalette::HighlightedText},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark},
    {17, QPalette::Disabled, QPalette::Text},             // grey text
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
    {21, QPalette::Active, QPalette::Shadow},             // 3-D dark shadow
    {22, QPalette::Active, QPalette::Midlight},           // 3-D light
    {23, QPalette::Active, QPalette::ToolTipText},
    {24, QPalette::Active, QPalette::ToolTipBase},
    {25, QPalette::Active, QPalette::Button},             // unused
    {26, QPalette::Active, QPalette::Highlight},          // hot-tracked item
    {29, QPalette::Active, QPalette::Highlight},          // highlighted menu item
    {30, QPalette::Active, QPalette::Window},             // menu bar
};

}  // namespace

SystemColorTable SystemColorsOf(const QPalette& palette)
{
    SystemColorTable table = ClassicSystemColors();
    for (const RoleOfColor& entry : kRolesOfColors)
        table[size_t(entry.Index)] = ColorrefOf(palette.color(entry.Group, entry.Role));
    return table;
}

QFont QFontOf(const FontDesc& desc)
{
    QFont font(FamilyOf(desc.Name));
    font.setStyleHint(QFont::SansSerif);  // an unknown family falls back to sans-serif
    font.setPixelSize(PixelSizeOf(desc.SizeCy));
    font.setWeight(WeightOf(desc.Weight));
    font.setItalic(desc.Italic);
    font.setUnderline(desc.Underline);
    font.setStrikeOut(desc.Strikethrough);
    // The platform's text output neither kerns nor smooths by default.
    font.setKerning(false);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace bv
