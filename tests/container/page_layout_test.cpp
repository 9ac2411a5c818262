// A property page fitted to our fonts from its designed places: a row per case, the parts'
// designed places and least sizes in, where they are shown and the page area out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/qt/page_layout.h"

namespace bv {
namespace {

// Two frames in a column on the left and one on the right, as the Appearance page stands; a frame
// takes 3 pixels at its sides and 19 above for its caption.
std::vector<PagePart> TwoColumns(QSize box, QSize list, int captionRoom = 19)
{
    const QMargins border(3, captionRoom, 3, 3);
    std::vector<PagePart> parts(6);
    parts[0] = {QRect(8, 8, 157, 89), {}, -1, true, border};
    parts[1] = {QRect(12, 20, 133, 13), box, 0};
    parts[2] = {QRect(8, 104, 157, 113), {}, -1, true, border};
    parts[3] = {QRect(8, 36, 141, 21), list, 2};
    parts[4] = {QRect(176, 8, 241, 209), {}, -1, true, border};
    parts[5] = {QRect(16, 24, 217, 180), {}, 4};
    return parts;
}

TEST(PageLayout, PartsGrowFramesAndWhatStandsBesideThemMovesOver)
{
    const struct {
        const char* what;
        std::vector<PagePart> parts;
        std::vector<QRect> fitted;
        QSize area;
    } cases[] = {
        {"everything fits: as designed", TwoColumns({120, 13}, {73, 21}),
         {{8, 8, 157, 89}, {12, 20, 133, 13}, {8, 104, 157, 113}, {8, 36, 141, 21}, {176, 8, 241, 209}, {16, 24, 217, 180}},
         {425, 227}},
        {"a box taller than designed grows downwards inside its frame", TwoColumns({120, 19}, {73, 22}),
         {{8, 8, 157, 89}, {12, 20, 133, 19}, {8, 104, 157, 113}, {8, 36, 141, 22}, {176, 8, 241, 209}, {16, 24, 217, 180}},
         {425, 227}},
        {"a wide box widens its frame and the one under it; the right column moves over",
         TwoColumns({156, 19}, {73, 22}),
         {{8, 8, 171, 89}, {12, 20, 156, 19}, {8, 104, 171, 113}, {8, 36, 141, 22}, {190, 8, 241, 209}, {16, 24, 217, 180}},
         {439, 227}},
        {"a tall caption moves a frame's parts down; a frame grown taller moves the one under it",
         TwoColumns({120, 60}, {73, 21}, 30),
         {{8, 8, 157, 93}, {12, 30, 133, 60}, {8, 108, 157, 113}, {8, 36, 141, 21}, {176, 8, 241, 213}, {16, 30, 217, 180}},
         {425, 231}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PagePart> parts = c.parts;
        EXPECT_EQ(FitPage(parts, {425, 227}), c.area);
        std::vector<QRect> fitted;
        for (const PagePart& part : parts) fitted.push_back(part.fitted);
        EXPECT_EQ(fitted, c.fitted);
    }
}

// A frame inside a frame: the inner one grows first, then the outer one holds it.
TEST(PageLayout, AFrameInAFrameGrowsItsOuterFrame)
{
    const QMargins border(2, 10, 2, 2);
    std::vector<PagePart> parts{
        {QRect(0, 0, 100, 60), {}, -1, true, border},
        {QRect(5, 12, 80, 40), {}, 0, true, border},
        {QRect(4, 12, 60, 20), {90, 20}, 1},
        {QRect(110, 0, 50, 50), {}, -1},
    };
    EXPECT_EQ(FitPage(parts, {170, 70}), QSize(173, 70));
    EXPECT_EQ(parts[2].fitted, QRect(4, 12, 90, 20));
    EXPECT_EQ(parts[1].fitted, QRect(5, 12, 96, 40));
    EXPECT_EQ(parts[0].fitted, QRect(0, 0, 103, 60));
    EXPECT_EQ(parts[3].fitted, QRect(113, 0, 50, 50));
}

}  // namespace
}  // namespace bv
