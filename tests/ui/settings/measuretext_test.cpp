// The text measuring: whole pixels rounded up from the text engine's own extents, the
// font's face and size honoured, the default font for a missing one.
#include "ui/settings/MeasureText.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>

#include "app/UIUtility.h"
#include "duilib/RenderEngine.h"

namespace {

// The logical box of the text laid out by pango itself, in its fractional units, rounded
// outwards to pixels: what the measuring must give.
win32::SIZE PangoReference(const std::wstring& strFace, int nSize, const std::wstring& strText) {
    // Nothing is drawn; one pixel is enough to get the cairo context that the layout needs.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_new();
    std::string family = DuiLib::CRenderEngine::MapFontFamily(strFace);
    pango_font_description_set_family(desc, family.c_str());
    // An absolute size is in device units, so nSize means pixels whatever the resolution; the
    // plain size setter would take points.
    pango_font_description_set_absolute_size(desc, nSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    std::string utf8 = WideToUtf8(strText);
    // The length is in UTF-8 bytes, not characters.
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    // Floor for the near edge and ceil for the far one, so the box never shrinks. With 1024 units
    // to the pixel, a box from 0 to 20500 ends at 20.02 and gives 21 pixels. Integer division
    // would round a negative edge towards zero, the wrong way.
    auto lo = [](int v) { return static_cast<int>(std::floor(v / double(PANGO_SCALE))); };
    auto hi = [](int v) { return static_cast<int>(std::ceil(v / double(PANGO_SCALE))); };
    win32::SIZE size{hi(logical.x + logical.width) - lo(logical.x),
                     hi(logical.y + logical.height) - lo(logical.y)};
    pango_font_description_free(desc);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return size;
}

win32::SIZE Measure(const TMeasureFont* pFont, std::wstring_view strText) {
    // Starts from an impossible size, so a call that leaves the result unwritten fails the checks,
    // including those that expect 0.
    win32::SIZE size{-1, -1};
    MeasureTextSize(pFont, size, strText);
    return size;
}

struct MeasureCase {
    const wchar_t* szFace;
    int nSize;
    const wchar_t* szText;
};

class MeasureTextTable : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureTextTable, GivesTheEnginesBoxRoundedUpToWholePixels) {
    const MeasureCase& c = GetParam();
    TMeasureFont font{c.szFace, c.nSize};
    win32::SIZE expected = PangoReference(c.szFace, c.nSize, c.szText);
    win32::SIZE got = Measure(&font, c.szText);
    EXPECT_EQ(got.cx, expected.cx);
    EXPECT_EQ(got.cy, expected.cy);
    // Guards against both sides agreeing on an empty box.
    EXPECT_GT(got.cx, 0);
    EXPECT_GT(got.cy, 0);
}

INSTANTIATE_TEST_SUITE_P(FacesSizesTexts, MeasureTextTable,
                         ::testing::Values(MeasureCase{L"微软雅黑", 20, L"会议室一组"},
                                           MeasureCase{L"微软雅黑", 13, L"Group 7"},
                                           MeasureCase{L"宋体", 17, L"研发部 Lab"},
                                           MeasureCase{L"Arial", 11, L"iiiii"},
                                           MeasureCase{L"Tahoma", 31, L"W"}),
                         [](const ::testing::TestParamInfo<MeasureCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // face and text stay out; the index keeps names unique, as in
                             // "Case0Size20".
                             return "Case" + std::to_string(info.index) + "Size" +
                                    std::to_string(info.param.nSize);
                         });

TEST(MeasureText, SizeOfTheFontDecidesTheWidth) {
    // Two full-width glyphs are about twice the em wide; doubling the em doubles them.
    TMeasureFont small{L"微软雅黑", 16};
    TMeasureFont large{L"微软雅黑", 32};
    win32::SIZE s = Measure(&small, L"会议");
    win32::SIZE l = Measure(&large, L"会议");
    // Two glyphs of 16 pixels make 32, and of 32 pixels make 64; the tolerance leaves room for the
    // font's own advances and the rounding.
    EXPECT_NEAR(s.cx, 32, 2);
    EXPECT_NEAR(l.cx, 64, 2);
    EXPECT_GT(l.cy, s.cy);
}

TEST(MeasureText, MissingFontMeasuresWithTheKitsDefault) {
    // The kit's default font: the console's face at 12 pixels (no layout scaling in tests).
    TMeasureFont byDefault{L"微软雅黑", 12};
    win32::SIZE expected = Measure(&byDefault, L"总部会议室");
    // One bad part discards the whole font: the valid size 30 here, like the valid faces below,
    // must not influence the result.
    TMeasureFont noFace{L"", 30};
    TMeasureFont noSize{L"微软雅黑", 0};
    TMeasureFont negative{L"Arial", -5};
    const TMeasureFont* const fonts[] = {nullptr, &noFace, &noSize, &negative};
    for (const TMeasureFont* pFont : fonts) {
        win32::SIZE got = Measure(pFont, L"总部会议室");
        EXPECT_EQ(got.cx, expected.cx);
        EXPECT_EQ(got.cy, expected.cy);
    }
}

TEST(MeasureText, LineBreaksAddLinesAndAnEmptyTextIsNothing) {
    TMeasureFont font{L"微软雅黑", 18};
    win32::SIZE one = Measure(&font, L"AB");
    win32::SIZE two = Measure(&font, L"AB\nAB");
    // The width is that of the widest line, and both lines are equal.
    EXPECT_EQ(two.cx, one.cx);
    // Rounding happens once for the whole box, not per line: lines of 23.4 pixels give 24 for one
    // but 47 for two, not 48.
    EXPECT_NEAR(two.cy, 2 * one.cy, 2);
    // Pango itself gives an empty layout the height of one line, so PangoReference can't supply
    // the expected value here.
    win32::SIZE empty = Measure(&font, L"");
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, 0);
}

}  // namespace
