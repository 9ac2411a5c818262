#include "resources/arrow_pictures.h"

#include <array>
#include <string_view>

namespace bv {

namespace {

// R is the red background, left transparent; the rest are the arrow's 3-D shades.
uint32_t PixelOf(char code)
{
    switch (code) {
    case 'K': return 0xFF000000;
    case 'W': return 0xFFFFFFFF;
    case 'G': return 0xFF808080;
    case 'S': return 0xFFC0C0C0;
    default: return 0x00FF0000;
    }
}

template <size_t Rows>
Picture FromArt(const std::array<std::string_view, Rows>& art)
{
    Picture picture;
    picture.width = static_cast<int32_t>(art[0].size());
    picture.height = static_cast<int32_t>(Rows);
    for (auto row : art)
        for (char code : row) picture.pixels.push_back(PixelOf(code));
    return picture;
}

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kEmbossWhite = 0xFFFFFFFF;
constexpr uint32_t kShadowGrey = 0xFF808080;

// Opaque and darker than the silver face: the pixels that draw the shape.
bool IsInk(uint32_t pixel)
{
    if ((pixel >> 24) == 0) return false;
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t green = (pixel >> 8) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    return red * 30 + green * 59 + blue * 11 < 160 * 100;
}

}  // namespace

Picture DisabledPictureOf(const Picture& picture)
{
    Picture disabled{picture.width, picture.height, std::vector<uint32_t>(picture.pixels.size(), kClear)};
    if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) return disabled;
    const auto at = [&](int32_t x, int32_t y) { return size_t(y) * size_t(picture.width) + size_t(x); };
    for (int32_t y = 0; y + 1 < picture.height; ++y)
        for (int32_t x = 0; x + 1 < picture.width; ++x)
            if (IsInk(picture.pixels[at(x, y)])) disabled.pixels[at(x + 1, y + 1)] = kEmbossWhite;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if (IsInk(picture.pixels[at(x, y)])) disabled.pixels[at(x, y)] = kShadowGrey;
    return disabled;
}

Picture NextArrowPicture()
{
    static constexpr std::array<std::string_view, 12> kArt{
        "RRRRRRRRRRRRR", "RRRRRRKRRRRRR", "RRRRRRKKRRRRR", "RRRRRRKWKRRRR",
        "RKKKKKKWSKRRR", "RKWWWWWWSSKRR", "RKWSSSSSSSGKR", "RKGGGGGSSGKRR",
        "RKKKKKKSGKRRR", "RRRRRRKGKRRRR", "RRRRRRKKRRRRR", "RRRRRRKRRRRRR",
    };
    return FromArt(kArt);
}

Picture PreviousArrowPicture()
{
    static constexpr std::array<std::string_view, 12> kArt{
        "RRRRRRRRRRRR", "RRRRRKRRRRRR", "RRRRKKRRRRRR", "RRRKWKRRRRRR",
        "RRKWSKKKKKKR", "RKWSSWWWWWKR", "KWSSSSSSSSKR", "RKGSSGGGGGKR",
        "RRKGSKKKKKKR", "RRRKGKRRRRRR", "RRRRKKRRRRRR", "RRRRRKRRRRRR",
    };
    return FromArt(kArt);
}

}  // namespace bv
