// A small raster picture (button arrows, icons): 32-bit ARGB pixels, row by row, and optionally a
// way to draw the same picture for screens of more device pixels per pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace bv {

struct Picture;

// Draws a picture at device resolution: for `ratio` device pixels per pixel, a picture of
// round(width x ratio) by round(height x ratio), sharp rather than enlarged.
class PictureRenderer {
public:
    virtual ~PictureRenderer() = default;
    virtual Picture RenderAt(double ratio) const = 0;
};

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB; transparent pixels have alpha 0
    // Without one, a host enlarges the pixels for denser screens; the pixels above are what a
    // screen of one device pixel per pixel shows either way.
    std::shared_ptr<const PictureRenderer> sharper;

    bool IsEmpty() const { return pixels.empty(); }
    // Pictures of the same pixels are the same picture: a renderer draws them at other
    // resolutions, and two pictures either both have one or both have none.
    bool operator==(const Picture& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels &&
               bool(sharper) == bool(other.sharper);
    }
};

}  // namespace bv
