// Text measured and rasterised once per font and text, for the drawing layer's text calls: shaping
// and rasterising cost far more than setting the pixels, and a control draws the same few dozen
// captions on every paint. A stamp is the set of pixels a text's glyphs set, as runs relative to
// the top-left corner of the text's box. Glyphs at whole-pixel positions rasterise the same
// wherever they land, so stamping at (x, y) sets exactly the pixels that drawing the text there
// sets. Measures are logical (96-dpi) pixels; the runs are device pixels of the ratio they were
// made for: the glyphs rasterised at that resolution, not the logical picture enlarged. Like the
// rest of the drawing layer this belongs to the user-interface thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/gdi_types.h"

namespace bv {

// Device pixels [Dx0, Dx1) of row Dy, relative to the top-left corner of the text's box.
struct TextRun {
    int32_t Dy = 0;
    int32_t Dx0 = 0;
    int32_t Dx1 = 0;
};

struct TextStamp {
    int32_t Width = 0;   // advance, logical
    int32_t Height = 0;  // line height, logical, also the margin that glyphs may reach past the box
    int32_t Ascent = 0;
    int64_t DeviceWidth = 0;  // the box and the margin in device pixels
    int64_t DeviceHeight = 0;
    int64_t DeviceMargin = 0;
    bool HasRuns = false;       // false for a text too large to keep: rasterise it clipped instead
    std::vector<TextRun> Runs;  // every pixel within `Height` of the box, rows in order
};

// The stamp of the first `count` characters (code points) of UTF-8 `text`, with its runs at
// `deviceRatio` device pixels per logical pixel when `withRuns`; nullptr without a GUI
// application, whose font database text needs. The pointer is good until the next call.
const TextStamp* StampOfText(const FontDesc& font, std::string_view text, int count, bool withRuns,
                             double deviceRatio);

// The runs of the same text inside the device box (left, top)-(right, bottom), which is relative
// to the text's top-left corner as above, while the runs are relative to the box's own (left,
// top). Rasterised afresh and kept nowhere.
std::vector<TextRun> RasteriseText(const FontDesc& font, std::string_view text, int count, double deviceRatio,
                                   int64_t left, int64_t top, int64_t right, int64_t bottom);

// Whether there is a GUI application, whose font database text needs.
bool HasTextFonts();

// Empties the cache, which is bounded but fills as fonts and texts vary: for a heap measure that
// looks for growth of anything else.
BV_EXPORT void ForgetTextStamps();

}  // namespace bv
