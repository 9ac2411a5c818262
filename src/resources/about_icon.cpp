#include "resources/about_icon.h"

#include <array>
#include <string_view>

namespace bv {

namespace {

// One character per pixel, a color of the 16-color palette; '.' is transparent, so the icon
// sits on whatever background it is shown on.
uint32_t PixelOf(char code)
{
    switch (code) {
    case 'K': return 0xFF000000;  // black
    case 'M': return 0xFF800000;  // maroon: the cover
    case 'N': return 0xFF000080;  // navy: the date headers
    case 'G': return 0xFF808080;  // grey: the spine and the writing
    case 'S': return 0xFFC0C0C0;  // silver: the page edges
    case 'R': return 0xFFFF0000;  // red: the figure
    case 'W': return 0xFFFFFFFF;  // white: the paper
    default: return 0x00000000;
    }
}

}  // namespace

Picture AboutIconPicture()
{
    static constexpr std::array<std::string_view, 32> kArt{
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "..KKKKK..................KKKKK..",
        "..KWWWWKKKKK........KKKKKWWWWK..",
        "..KWWWWWWWWWKKKKKKKKWWWWWWWWWK..",
        "KKKWWWWWWWWWWWSGGSWWWWWWWWWWWKKK",
        "KMKWNNNNNNNNNWSGGSWNNNNNNNNNWKMK",
        "KMKWWWWWWWWWWWSGGSWWWWWWWWWWWKMK",
        "KMKWWRRWWWRRRWSGGSWGGGGGGGGGWKMK",
        "KMKWRRRWWRRWRRSGGSWWWWWWWWWWWKMK",
        "KMKWWRRWWRRWRRSGGSWGGGGGGGGWWKMK",
        "KMKWWRRWWRRWRRSGGSWWWWWWWWWWWKMK",
        "KMKWWRRWWWRRRWSGGSWGGGGGGGGGWKMK",
        "KMKWWRRWWRRWRRSGGSWWWWWWWWWWWKMK",
        "KMKWWRRWWRRWRRSGGSWGGGGGGWWWWKMK",
        "KMKWWRRWWRRWRRSGGSWWWWWWWWWWWKMK",
        "KMKWRRRRWWRRRWSGGSWGGGGGGGGGWKMK",
        "KMKWWWWWWWWWWWSGGSWWWWWWWWWWWKMK",
        "KMKWWWWWWWWWWWSGGSWGGGGGGGWWWKMK",
        "KMKWGGGGGGGGGWSGGSWWWWWWWWWWWKMK",
        "KMKWWWWWWWWWWWSGGSWWWWWWWWWWWKMK",
        "KMKSSSSWWWWWWWSGGSWWWWWWWSSSSKMK",
        "KMKKKKKSSSSSWWSGGSWWSSSSSKKKKKMK",
        "KMMMMMMKKKKKSSSGGSSSKKKKKMMMMMMK",
        "KMMMMMMMMMMMKKKKKKKKMMMMMMMMMMMK",
        "KMMMMMMMMMMMMMMKKMMMMMMMMMMMMMMK",
        "KMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMK",
        "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
        "................................",
    };
    Picture picture;
    picture.width = static_cast<int32_t>(kArt[0].size());
    picture.height = static_cast<int32_t>(kArt.size());
    for (auto row : kArt)
        for (char code : row) picture.pixels.push_back(PixelOf(code));
    return picture;
}

}  // namespace bv
