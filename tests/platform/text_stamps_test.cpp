// Text drawn through the stamp cache against the same text drawn by QPainter in place, on an
// image of the target's size: every pixel must agree, on the first drawing (rasterised) and the
// next (stamped), wherever the text lands and however it is clipped. A text too large to keep
// takes the uncached path and must agree as well.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cctype>
#include <gtest/gtest.h>

#include "case_names.h"
#include <optional>
#include <ostream>
#include <string>

#include "platform/gdi.h"
#include "platform/qt/gdi_qt.h"

namespace bv {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;
constexpr QRgb kBackground = qRgb(12, 34, 56);
constexpr COLORREF kText = Rgb(250, 200, 10);

// What drawing text means, rendered in place: the glyphs' pixels of at least half coverage,
// within one line height around the text's box and the clip.
QImage DrawnInPlace(const FontDesc& desc, const std::string& text, int32_t x, int32_t y,
                    const std::optional<Rect>& clip)
{
    const QFont font = QFontOf(desc);
    const QFontMetrics metrics(font);
    const QString characters = QString::fromStdString(text);
    QImage mask(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    mask.setDotsPerMeterX(3780);
    mask.setDotsPerMeterY(3780);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, double(y) + metrics.ascent()), characters);
    }
    const int64_t margin = metrics.height();
    const int64_t width = metrics.horizontalAdvance(characters);
    QImage expected(kWidth, kHeight, QImage::Format_RGB32);
    expected.fill(kBackground);
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const bool isNear = column >= x - margin && column < x + width + margin && row >= y - margin &&
                                row < y + metrics.height() + margin;
            const bool isInClip = !clip || (column >= clip->Left && column < clip->Right && row >= clip->Top &&
                                            row < clip->Bottom);
            if (isNear && isInClip && qAlpha(mask.pixel(column, row)) >= 128)
                expected.setPixel(column, row, qRgb(RedOf(kText), GreenOf(kText), BlueOf(kText)));
        }
    }
    return expected;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += (a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu);
    return count;
}

int InkOf(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != kBackground;
    return count;
}

struct Row {
    const char* what;
    FontDesc font;
    std::string text;
    int32_t x;
    int32_t y;
    std::optional<Rect> clip;
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

class TextStampTest : public ::testing::TestWithParam<Row> {};

TEST_P(TextStampTest, StampedTextSetsThePixelsQPainterSetsInPlace)
{
    const Row& row = GetParam();
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    HDC window = CreateImageDC(&frame);
    SelectObject(window, std::make_shared<FontObject>(row.font));
    SetTextColor(window, kText);
    const QImage expected = DrawnInPlace(row.font, row.text, row.x, row.y, row.clip);
    const Rect clip = row.clip.value_or(Rect{});
    // The first drawing may rasterise, the second finds the stamp.
    for (const char* pass : {"first", "second"}) {
        frame.fill(kBackground);
        ASSERT_TRUE(ExtTextOutA(window, row.x, row.y, row.clip ? ETO_CLIPPED : 0, row.clip ? &clip : nullptr, row.text,
                                int(row.text.size()), nullptr));
        EXPECT_EQ(DifferingPixels(frame, expected), 0) << row.what << ", " << pass << " drawing";
    }
    DeleteDC(window);
}

const FontDesc kSmall{"DejaVu Sans", 80000};
const FontDesc kBoldItalic{"DejaVu Serif", 140000, 700, 0, true};
const FontDesc kUnderlined{"DejaVu Sans", 100000, 400, 0, false, true, true};
// Its box and margin are far beyond what is kept, so it is rasterised on every drawing.
const FontDesc kHuge{"DejaVu Sans", 600000, 400, 0, true};

INSTANTIATE_TEST_SUITE_P(
    Placements, TextStampTest,
    ::testing::Values(Row{"inside", kSmall, "23", 30, 20, {}}, Row{"left edge", kSmall, "Wednesday", -13, 5, {}},
                      Row{"top edge", kBoldItalic, "fjg", 40, -9, {}},
                      Row{"right and bottom edges", kBoldItalic, "Sat", 100, 68, {}},
                      Row{"clipped to a cell", kSmall, "Wednesday", 10, 10, Rect{12, 12, 40, 20}},
                      Row{"italic overhang clipped", kBoldItalic, "ff", 50, 30, Rect{0, 0, 60, 80}},
                      Row{"underline and strike", kUnderlined, "Mo", 5, 40, {}},
                      Row{"empty clip", kSmall, "12", 30, 20, Rect{40, 40, 40, 60}},
                      Row{"huge, uncached", kHuge, "Ag", -30, -20, {}},
                      Row{"huge, clipped", kHuge, "Ag", 10, 0, Rect{20, 10, 90, 70}}),
    [](const ::testing::TestParamInfo<Row>& info) { return bv::test::CaseName(info.param.what); });

// Extents come from the same cache; they must agree with the font's own metrics, and a text
// drawn again after its extent was asked for must still be drawn.
TEST(TextStamps, ExtentFirstThenDrawingKeepsBoth)
{
    const FontDesc font{"DejaVu Sans", 120000, 700};
    const QFontMetrics metrics(QFontOf(font));
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    frame.fill(kBackground);
    HDC window = CreateImageDC(&frame);
    SelectObject(window, std::make_shared<FontObject>(font));
    SetTextColor(window, kText);
    Size extent;
    ASSERT_TRUE(GetTextExtentPoint32A(window, "Extent first", 6, &extent));
    EXPECT_EQ(extent.Width, metrics.horizontalAdvance(QStringLiteral("Extent")));
    EXPECT_EQ(extent.Height, metrics.height());
    ASSERT_TRUE(ExtTextOutA(window, 4, 4, 0, nullptr, "Extent first", 6, nullptr));
    EXPECT_EQ(DifferingPixels(frame, DrawnInPlace(font, "Extent", 4, 4, std::nullopt)), 0);
    DeleteDC(window);
}

// Two font descriptions differing in any one property are two fonts: nothing may be stamped from the
// wrong entry.
TEST(TextStamps, EveryFontPropertyKeysTheCache)
{
    const FontDesc base{"DejaVu Sans", 110000};
    FontDesc other[7] = {base, base, base, base, base, base, base};
    other[0].Name = "DejaVu Serif";
    other[1].SizeCy = 160000;
    other[2].Weight = 700;
    other[3].Italic = true;
    other[4].Underline = true;
    other[5].Strikethrough = true;
    other[6].Charset = 2;
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    HDC window = CreateImageDC(&frame);
    SetTextColor(window, kText);
    for (const FontDesc& font : {base, other[0], other[1], other[2], other[3], other[4], other[5], other[6]}) {
        SelectObject(window, std::make_shared<FontObject>(font));
        frame.fill(kBackground);
        ASSERT_TRUE(ExtTextOutA(window, 6, 6, 0, nullptr, "Keyed 12", 8, nullptr));
        ASSERT_GT(InkOf(frame), 0);
        EXPECT_EQ(DifferingPixels(frame, DrawnInPlace(font, "Keyed 12", 6, 6, std::nullopt)), 0)
            << font.Name << " " << font.SizeCy << " " << font.Weight << " " << font.Italic << font.Underline
            << font.Strikethrough << " " << font.Charset;
    }
    DeleteDC(window);
}

// The character count is part of the key: a prefix is its own text.
TEST(TextStamps, CountsOfOneTextAreDifferentTexts)
{
    const FontDesc font{"DejaVu Sans", 100000};
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    HDC window = CreateImageDC(&frame);
    SelectObject(window, std::make_shared<FontObject>(font));
    SetTextColor(window, kText);
    for (int count : {9, 3, 1, 9, 100}) {
        frame.fill(kBackground);
        ASSERT_TRUE(ExtTextOutA(window, 2, 2, 0, nullptr, "Wednesday", count, nullptr));
        const std::string shown = std::string("Wednesday").substr(0, size_t(count));
        EXPECT_EQ(DifferingPixels(frame, DrawnInPlace(font, shown, 2, 2, std::nullopt)), 0) << count;
    }
    DeleteDC(window);
}

// Far positions must neither overflow nor draw; a text reaching in from far away still draws
// the part that shows.
TEST(TextStamps, ExtremePositionsDrawOnlyWhatShows)
{
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    HDC window = CreateImageDC(&frame);
    SelectObject(window, std::make_shared<FontObject>(kSmall));
    SetTextColor(window, kText);
    for (const int32_t x : {INT32_MIN, INT32_MIN + 5, INT32_MAX - 5, INT32_MAX}) {
        for (const int32_t y : {INT32_MIN, 10, INT32_MAX}) {
            frame.fill(kBackground);
            ASSERT_TRUE(ExtTextOutA(window, x, y, 0, nullptr, "31", 2, nullptr));
            EXPECT_EQ(InkOf(frame), 0) << x << "," << y;
        }
    }
    DeleteDC(window);
}

}  // namespace
}  // namespace bv
