// The navigation arrows at device resolution: at one device pixel per pixel the art itself, at
// 1.5 and 2 drawn as their shape with even outlines, smooth diagonals and the art's 3-D shading,
// rather than the art enlarged into uneven blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "resources/arrow_pictures.h"

namespace bv::test {
namespace {

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kGrey = 0xFF808080, kSilver = 0xFFC0C0C0;

bool IsOpaque(const Picture& picture, int32_t x, int32_t y)
{
    return (picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] >> 24) != 0;
}

uint32_t At(const Picture& picture, int32_t x, int32_t y)
{
    return picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
}

struct Arrow {
    const char* name;
    Picture picture;
    bool pointsRight;
};

std::vector<Arrow> Arrows() { return {{"next", NextArrowPicture(), true}, {"previous", PreviousArrowPicture(), false}}; }

TEST(ArrowPictures, TheShapeAtOneDevicePixelCoversTheArtsPixels)
{
    for (const Arrow& arrow : Arrows()) {
        SCOPED_TRACE(arrow.name);
        ASSERT_NE(arrow.picture.sharper, nullptr);
        const Picture shape = arrow.picture.sharper->RenderAt(1.0);
        ASSERT_EQ(shape.width, arrow.picture.width);
        ASSERT_EQ(shape.height, arrow.picture.height);
        for (int32_t y = 0; y < shape.height; ++y)
            for (int32_t x = 0; x < shape.width; ++x)
                EXPECT_EQ(IsOpaque(shape, x, y), IsOpaque(arrow.picture, x, y)) << x << ", " << y;
    }
}

TEST(ArrowPictures, AtDenserScreensTheArrowsAreDrawnSharpAndEven)
{
    for (const Arrow& arrow : Arrows()) {
        for (const double ratio : {1.5, 2.0}) {
            SCOPED_TRACE(std::string(arrow.name) + " at " + std::to_string(ratio));
            const Picture shape = arrow.picture.sharper->RenderAt(ratio);
            ASSERT_EQ(shape.width, std::lround(arrow.picture.width * ratio));
            ASSERT_EQ(shape.height, std::lround(arrow.picture.height * ratio));
            // The outline and the bevel are whole device pixels wide, the same all along: one at
            // 1.5, two at 2; here down the shaft's middle column from its top edge.
            const int32_t line = int32_t(std::floor(ratio));
            const int32_t column = int32_t(std::lround((arrow.pointsRight ? 3.5 : 8.5) * ratio));
            int32_t top = 0;
            while (!IsOpaque(shape, column, top)) ++top;
            for (int32_t i = 0; i < line; ++i) EXPECT_EQ(At(shape, column, top + i), kBlack) << "outline " << i;
            for (int32_t i = line; i < 2 * line; ++i) EXPECT_EQ(At(shape, column, top + i), kWhite) << "lit bevel " << i;
            EXPECT_EQ(At(shape, column, top + 2 * line), kSilver);
            // The head's upper edge runs at 45 degrees: its tip moves one device pixel a row,
            // where the art enlarged moves in steps of one and two (1.5) or two every other row.
            int32_t previous = -1;
            const int32_t from = int32_t(std::lround(1.5 * ratio));
            const int32_t to = int32_t(std::lround(5.5 * ratio));
            for (int32_t y = from; y < to; ++y) {
                int32_t tip = -1;
                for (int32_t x = 0; x < shape.width; ++x)
                    if (IsOpaque(shape, x, y)) tip = arrow.pointsRight ? x : (tip < 0 ? x : tip);
                if (previous >= 0) EXPECT_EQ(std::abs(tip - previous), 1) << "row " << y;
                previous = tip;
            }
            std::set<uint32_t> shades(shape.pixels.begin(), shape.pixels.end());
            for (const uint32_t shade : {kBlack, kWhite, kGrey, kSilver}) EXPECT_TRUE(shades.count(shade)) << std::hex << shade;
        }
    }
}

TEST(ArrowPictures, TheDisabledArrowsAreDrawnSharpToo)
{
    const Picture disabled = DisabledPictureOf(NextArrowPicture());
    ASSERT_NE(disabled.sharper, nullptr);
    EXPECT_EQ(disabled, DisabledPictureOf(NextArrowPicture()));
    const Picture shape = disabled.sharper->RenderAt(2.0);
    EXPECT_EQ(shape.width, 26);
    const std::set<uint32_t> shades(shape.pixels.begin(), shape.pixels.end());
    EXPECT_FALSE(shades.count(kBlack));
    EXPECT_TRUE(shades.count(kGrey));
    EXPECT_TRUE(shades.count(kWhite));
    // The emboss is two device pixels down and right at ratio 2: under each grey pixel's
    // neighbour two along lies white or grey, never one along only.
    int32_t embossed = 0;
    for (int32_t y = 0; y + 2 < shape.height; ++y)
        for (int32_t x = 0; x + 2 < shape.width; ++x)
            if (At(shape, x, y) == kGrey && At(shape, x + 2, y + 2) == kWhite) ++embossed;
    EXPECT_GT(embossed, 0);
}

}  // namespace
}  // namespace bv::test
