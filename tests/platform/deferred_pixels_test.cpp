// A color bitmap keeps a uniform color unwritten until its pixels are needed, and a copy of a
// whole bitmap onto a whole window shares the pixels until either is written. Neither may show:
// every sequence of calls on a memory device context must leave exactly the pixels that the same
// calls leave on a plain window image that starts black, and a shared copy must behave as a copy.
#include <QImage>
#include <QPainter>
#include <cctype>
#include <gtest/gtest.h>

#include "case_names.h"
#include <ostream>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_bitmap.h"
#include "platform/qt/gdi_qt.h"

namespace bv {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr COLORREF kA = Rgb(200, 0, 0);
constexpr COLORREF kB = Rgb(0, 0, 210);
constexpr COLORREF kText = Rgb(255, 255, 0);

struct Op {
    enum Kind { Fill, Text, OpaqueText, Invert, Focus } kind;
    Rect rect;
    COLORREF color = 0;
};

void Apply(HDC dc, const Op& op)
{
    switch (op.kind) {
    case Op::Fill:
        SetBkColor(dc, op.color);
        ASSERT_TRUE(ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &op.rect, {}, 0, nullptr));
        break;
    case Op::Text:
        ASSERT_TRUE(ExtTextOutA(dc, op.rect.Left, op.rect.Top, 0, nullptr, "Wg 12", 5, nullptr));
        break;
    case Op::OpaqueText:
        SetBkColor(dc, op.color);
        ASSERT_TRUE(ExtTextOutA(dc, 3, 2, ETO_OPAQUE | ETO_CLIPPED, &op.rect, "Sa", 2, nullptr));
        break;
    case Op::Invert: ASSERT_TRUE(InvertRect(dc, &op.rect)); break;
    case Op::Focus: ASSERT_TRUE(DrawFocusRect(dc, &op.rect)); break;
    }
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += (a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu);
    return count;
}

HDC NewMemoryDC(HDC like)
{
    HDC dc = CreateCompatibleDC(like);
    SelectObject(dc, CreateCompatibleBitmap(like, kWidth, kHeight));
    SelectObject(dc, std::make_shared<FontObject>(FontDesc{"DejaVu Sans", 90000}));
    SetTextColor(dc, kText);
    return dc;
}

struct Row {
    const char* what;
    std::vector<Op> ops;
};

const Rect kAll{0, 0, kWidth, kHeight};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

class DeferredPixelsTest : public ::testing::TestWithParam<Row> {};

TEST_P(DeferredPixelsTest, BitmapEndsAsAPlainImageWould)
{
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    plain.fill(qRgb(0, 0, 0));  // what a new bitmap holds
    HDC reference = CreateImageDC(&plain);
    SelectObject(reference, std::make_shared<FontObject>(FontDesc{"DejaVu Sans", 90000}));
    SetTextColor(reference, kText);
    HDC memory = NewMemoryDC(reference);
    for (const Op& op : GetParam().ops) {
        Apply(reference, op);
        Apply(memory, op);
    }
    // Read through a copy to a window first, then through the bitmap's own image.
    QImage shown(kWidth, kHeight, QImage::Format_RGB32);
    shown.fill(qRgb(1, 2, 3));
    HDC window = CreateImageDC(&shown);
    ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(DifferingPixels(shown, plain), 0) << GetParam().what << ", copied";
    EXPECT_EQ(DifferingPixels(*ImageOf(memory), plain), 0) << GetParam().what << ", read";
    DeleteDC(window);
    DeleteDC(memory);
    DeleteDC(reference);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DeferredPixelsTest,
    ::testing::Values(
        Row{"nothing drawn", {}}, Row{"a part filled", {{Op::Fill, {5, 5, 20, 20}, kA}}},
        Row{"the whole, then a part", {{Op::Fill, kAll, kA}, {Op::Fill, {10, 8, 30, 25}, kB}}},
        Row{"more than the whole, twice", {{Op::Fill, {-5, -5, 99, 99}, kA}, {Op::Fill, kAll, kB}}},
        Row{"the whole, then the top rows", {{Op::Fill, kAll, kA}, {Op::Fill, {-3, -3, 50, 7}, kB}}},
        Row{"the whole, then the bottom rows", {{Op::Fill, kAll, kA}, {Op::Fill, {0, 20, kWidth, kHeight}, kB}}},
        Row{"the whole, then the left and right columns",
            {{Op::Fill, kAll, kA}, {Op::Fill, {0, 0, 1, kHeight}, kB}, {Op::Fill, {39, 0, 40, 30}, kB}}},
        Row{"the whole, then nothing, then a part",
            {{Op::Fill, kAll, kA}, {Op::Fill, {12, 12, 12, 20}, kB}, {Op::Fill, {-9, -9, -1, -1}, kB},
             {Op::Fill, {2, 2, 6, 6}, kB}}},
        Row{"text on a new bitmap", {{Op::Text, {4, 6, 0, 0}}}},
        Row{"the whole, then text", {{Op::Fill, kAll, kA}, {Op::Text, {-2, 10, 0, 0}}}},
        Row{"opaque text over the whole", {{Op::OpaqueText, kAll, kB}, {Op::Fill, {0, 0, 5, 5}, kA}}},
        Row{"opaque text over a part", {{Op::Fill, kAll, kA}, {Op::OpaqueText, {1, 1, 25, 20}, kB}}},
        Row{"the whole, then inverted", {{Op::Fill, kAll, kA}, {Op::Invert, {5, 5, 30, 12}}}},
        Row{"a new bitmap inverted", {{Op::Invert, {0, 0, 17, 30}}}},
        Row{"the whole, then a focus frame", {{Op::Fill, kAll, kB}, {Op::Focus, {3, 3, 20, 15}}}},
        Row{"parts that meet, then text inside them",
            {{Op::Fill, {0, 0, 20, 12}, kA}, {Op::Fill, {20, 0, 40, 12}, kB}, {Op::OpaqueText, {2, 2, 38, 10}, kB}}},
        Row{"a part, then text across its edge", {{Op::Fill, {0, 0, 20, 12}, kA}, {Op::OpaqueText, {10, 4, 30, 20}, kB}}},
        Row{"a part, then inverted inside it", {{Op::Fill, {3, 3, 30, 25}, kA}, {Op::Invert, {5, 5, 28, 20}}}},
        Row{"a part, then inverted across its edge", {{Op::Fill, {3, 3, 30, 25}, kA}, {Op::Invert, {20, 20, 40, 30}}}},
        Row{"parts apart, then a part over both and the gap",
            {{Op::Fill, {0, 0, 5, 30}, kA}, {Op::Fill, {35, 0, 40, 30}, kB}, {Op::Fill, {2, 10, 38, 12}, kA}}},
        Row{"a part, then a focus frame in it", {{Op::Fill, {0, 0, 30, 30}, kA}, {Op::Focus, {3, 3, 20, 15}}}}),
    [](const ::testing::TestParamInfo<Row>& info) { return bv::test::CaseName(info.param.what); });

// A bitmap drawn in part and copied in part writes only what was drawn and copied: the rest of
// its black is written when a call reads it, here a copy of the whole.
TEST(DeferredPixelsWrites, ACopyOfTheDrawnPartWritesOnlyThatPart)
{
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    frame.fill(qRgb(1, 2, 3));
    HDC window = CreateImageDC(&frame);
    HDC memory = NewMemoryDC(window);
    const uint64_t before = PixelBytesWritten();
    Apply(memory, {Op::Fill, {0, 0, 10, 10}, kA});
    Apply(memory, {Op::Fill, {10, 0, 20, 10}, kB});
    ASSERT_TRUE(BitBlt(window, 0, 0, 20, 10, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(PixelBytesWritten() - before, 2u * 20u * 10u * sizeof(QRgb));
    EXPECT_EQ(frame.pixel(15, 5) & 0xFFFFFFu, 0x0000D2u);
    EXPECT_EQ(frame.pixel(25, 5) & 0xFFFFFFu, 0x010203u);
    ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(frame.pixel(25, 5) & 0xFFFFFFu, 0u);
    EXPECT_EQ(frame.pixel(5, 5) & 0xFFFFFFu, 0xC80000u);
    DeleteDC(memory);
    DeleteDC(window);
}

class SharedCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = QImage(kWidth, kHeight, QImage::Format_RGB32);
        m_frame.setDotsPerMeterX(3780);
        m_frame.setDotsPerMeterY(3780);
        m_frame.fill(qRgb(1, 2, 3));
        m_window = CreateImageDC(&m_frame);
        m_memory = NewMemoryDC(m_window);
        Apply(m_memory, {Op::Fill, kAll, kA});
        Apply(m_memory, {Op::Text, {2, 4, 0, 0}});
        m_drawn = ImageOf(m_memory)->copy();
        ASSERT_TRUE(BitBlt(m_window, 0, 0, -1 + kWidth + 1, kHeight, m_memory, 0, 0, SRCCOPY));
        ASSERT_EQ(DifferingPixels(m_frame, m_drawn), 0);
    }
    void TearDown() override
    {
        DeleteDC(m_memory);
        DeleteDC(m_window);
    }

    QImage m_frame;
    HDC m_window = nullptr;
    HDC m_memory = nullptr;
    QImage m_drawn;
};

TEST_F(SharedCopyTest, DrawingOnTheBitmapAfterwardsLeavesTheWindow)
{
    Apply(m_memory, {Op::Fill, {0, 0, 10, 10}, kB});
    Apply(m_memory, {Op::Invert, {5, 5, 35, 25}});
    EXPECT_EQ(DifferingPixels(m_frame, m_drawn), 0);
    EXPECT_GT(DifferingPixels(*ImageOf(m_memory), m_drawn), 0);
}

TEST_F(SharedCopyTest, DrawingOnTheWindowAfterwardsLeavesTheBitmap)
{
    Apply(m_window, {Op::Focus, {1, 1, 30, 20}});
    Apply(m_window, {Op::Fill, {0, 0, 4, 4}, kB});
    EXPECT_EQ(DifferingPixels(*ImageOf(m_memory), m_drawn), 0);
    EXPECT_GT(DifferingPixels(m_frame, m_drawn), 0);
    // The bitmap outlives a second copy, and the window then shows it again.
    ASSERT_TRUE(BitBlt(m_window, 0, 0, kWidth, kHeight, m_memory, 0, 0, SRCCOPY));
    EXPECT_EQ(DifferingPixels(m_frame, m_drawn), 0);
}

TEST_F(SharedCopyTest, TheWindowKeepsThePixelsWhenTheBitmapIsDeleted)
{
    DeleteObject(SelectObject(m_memory, CreateCompatibleBitmap(m_memory, 1, 1)));
    DeleteDC(m_memory);
    m_memory = NewMemoryDC(m_window);
    EXPECT_EQ(DifferingPixels(m_frame, m_drawn), 0);
    Apply(m_window, {Op::Invert, kAll});
    Apply(m_window, {Op::Invert, kAll});
    EXPECT_EQ(DifferingPixels(m_frame, m_drawn), 0);
}

// A painter working on the window holds on to its memory, so the copy must go into it.
TEST_F(SharedCopyTest, AWindowBeingPaintedIsCopiedInto)
{
    Apply(m_memory, {Op::Fill, kAll, kB});
    const QImage blue = ImageOf(m_memory)->copy();
    QPainter painter(&m_frame);
    ASSERT_TRUE(BitBlt(m_window, 0, 0, kWidth, kHeight, m_memory, 0, 0, SRCCOPY));
    painter.fillRect(0, 0, 2, 2, Qt::white);
    painter.end();
    EXPECT_EQ(m_frame.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(m_frame.pixel(2, 2) & 0xFFFFFFu, blue.pixel(2, 2) & 0xFFFFFFu);
}

// Another size or resolution is no whole copy: the window keeps its own image.
TEST_F(SharedCopyTest, AWindowOfAnotherKindKeepsItsImage)
{
    QImage other(kWidth, kHeight, QImage::Format_RGB32);
    other.fill(qRgb(9, 9, 9));
    other.setDotsPerMeterX(2835);  // 72 dpi, not the bitmap's 96
    HDC window = CreateImageDC(&other);
    ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, m_memory, 0, 0, SRCCOPY));
    EXPECT_EQ(DifferingPixels(other, m_drawn), 0);
    EXPECT_EQ(other.dotsPerMeterX(), 2835);
    DeleteDC(window);
}

}  // namespace
}  // namespace bv
