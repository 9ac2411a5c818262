#include "resources/arrow_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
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

// The disabled look at any resolution: the emboss one device pixel per pixel down and right.
Picture EmbossedDisabled(const Picture& picture, int32_t offset)
{
    Picture disabled{picture.width, picture.height, std::vector<uint32_t>(picture.pixels.size(), kClear), nullptr};
    if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) return disabled;
    const auto at = [&](int32_t x, int32_t y) { return size_t(y) * size_t(picture.width) + size_t(x); };
    for (int32_t y = 0; y + offset < picture.height; ++y)
        for (int32_t x = 0; x + offset < picture.width; ++x)
            if (IsInk(picture.pixels[at(x, y)])) disabled.pixels[at(x + offset, y + offset)] = kEmbossWhite;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if (IsInk(picture.pixels[at(x, y)])) disabled.pixels[at(x, y)] = kShadowGrey;
    return disabled;
}

// Device pixels for one pixel's worth of a line at `ratio`: whole, so that lines are even, and
// never wider than the pixel, so that a bevel and a face fit between the outlines at 1.5 too.
int32_t DeviceLine(double ratio) { return std::max(1, static_cast<int32_t>(std::floor(ratio))); }

class DisabledRenderer final : public PictureRenderer {
public:
    explicit DisabledRenderer(std::shared_ptr<const PictureRenderer> picture) : m_picture(std::move(picture)) {}
    Picture RenderAt(double ratio) const override
    {
        return EmbossedDisabled(m_picture->RenderAt(ratio), DeviceLine(ratio));
    }

private:
    std::shared_ptr<const PictureRenderer> m_picture;
};

struct Point {
    double x, y;
};

// An arrow drawn as its shape at any resolution, in the art's own look: a black outline one pixel
// wide, inside it a bevel lit from above (white where the edge faces up or left, grey where it
// faces down or right), a silver face. The outline is the polygon in the art's pixel units, its
// slanted edges between pixel centres; at one device pixel per pixel it covers exactly the art's
// pixels.
class ArrowRenderer final : public PictureRenderer {
public:
    ArrowRenderer(int32_t width, int32_t height, std::vector<Point> outline)
        : m_width(width), m_height(height), m_outline(std::move(outline))
    {
    }

    Picture RenderAt(double ratio) const override
    {
        Picture picture;
        picture.width = static_cast<int32_t>(std::lround(m_width * ratio));
        picture.height = static_cast<int32_t>(std::lround(m_height * ratio));
        picture.pixels.assign(size_t(picture.width) * size_t(picture.height), PixelOf('R'));
        const double line = DeviceLine(ratio) / ratio;  // a device-whole line, in pixel units
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = 0; x < picture.width; ++x) {
                const Point at{(x + 0.5) / ratio, (y + 0.5) / ratio};
                if (!IsInside(at)) continue;
                const Nearest edge = NearestEdge(at);
                char code = 'S';
                if (edge.distance < line)
                    code = 'K';
                else if (edge.distance < 2 * line)
                    code = IsLit(edge) ? 'W' : 'G';
                picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = PixelOf(code);
            }
        return picture;
    }

private:
    struct Nearest {
        double distance;
        Point normal;  // outward
    };

    // Even-odd crossings of a ray to the right.
    bool IsInside(Point p) const
    {
        bool inside = false;
        for (size_t i = 0, j = m_outline.size() - 1; i < m_outline.size(); j = i++) {
            const Point& a = m_outline[i];
            const Point& b = m_outline[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    }

    Nearest NearestEdge(Point p) const
    {
        Nearest nearest{1e9, {0, 0}};
        for (size_t i = 0, j = m_outline.size() - 1; i < m_outline.size(); j = i++) {
            const Point& a = m_outline[j];
            const Point& b = m_outline[i];
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double length2 = dx * dx + dy * dy;
            const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
            const double distance = std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
            if (distance >= nearest.distance) continue;
            const double length = std::sqrt(length2);
            Point normal{dy / length, -dx / length};
            const Point probe{a.x + dx / 2 + normal.x * 0.01, a.y + dy / 2 + normal.y * 0.01};
            if (IsInside(probe)) normal = {-normal.x, -normal.y};
            nearest = {distance, normal};
        }
        return nearest;
    }

    // The art's light comes from above, a little from the left.
    static bool IsLit(const Nearest& edge) { return edge.normal.x * -0.3 + edge.normal.y * -1.0 > 0; }

    int32_t m_width;
    int32_t m_height;
    std::vector<Point> m_outline;
};

}  // namespace

Picture DisabledPictureOf(const Picture& picture)
{
    Picture disabled = EmbossedDisabled(picture, 1);
    if (picture.sharper) disabled.sharper = std::make_shared<DisabledRenderer>(picture.sharper);
    return disabled;
}

Picture NextArrowPicture()
{
    static constexpr std::array<std::string_view, 12> kArt{
        "RRRRRRRRRRRRR", "RRRRRRKRRRRRR", "RRRRRRKKRRRRR", "RRRRRRKWKRRRR",
        "RKKKKKKWSKRRR", "RKWWWWWWSSKRR", "RKWSSSSSSSGKR", "RKGGGGGSSGKRR",
        "RKKKKKKSGKRRR", "RRRRRRKGKRRRR", "RRRRRRKKRRRRR", "RRRRRRKRRRRRR",
    };
    Picture picture = FromArt(kArt);
    picture.sharper = std::make_shared<ArrowRenderer>(
        13, 12, std::vector<Point>{{1, 4}, {6, 4}, {6, 1}, {6.5, 1}, {12, 6.5}, {6.5, 12}, {6, 12}, {6, 9}, {1, 9}});
    return picture;
}

Picture PreviousArrowPicture()
{
    static constexpr std::array<std::string_view, 12> kArt{
        "RRRRRRRRRRRR", "RRRRRKRRRRRR", "RRRRKKRRRRRR", "RRRKWKRRRRRR",
        "RRKWSKKKKKKR", "RKWSSWWWWWKR", "KWSSSSSSSSKR", "RKGSSGGGGGKR",
        "RRKGSKKKKKKR", "RRRKGKRRRRRR", "RRRRKKRRRRRR", "RRRRRKRRRRRR",
    };
    Picture picture = FromArt(kArt);
    picture.sharper = std::make_shared<ArrowRenderer>(
        12, 12, std::vector<Point>{{11, 4}, {6, 4}, {6, 1}, {5.5, 1}, {0, 6.5}, {5.5, 12}, {6, 12}, {6, 9}, {11, 9}});
    return picture;
}

}  // namespace bv
