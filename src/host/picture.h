// A small raster picture (button arrows, icons): 32-bit ARGB pixels, row by row.
#pragma once

#include <cstdint>
#include <vector>

namespace bv {

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB; transparent pixels have alpha 0

    bool IsEmpty() const { return pixels.empty(); }
    bool operator==(const Picture&) const = default;
};

}  // namespace bv
