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

}  // namespace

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
