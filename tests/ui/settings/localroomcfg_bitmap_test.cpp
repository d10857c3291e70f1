// Title bitmaps: the file format (headers, padding, size), the sizing rules of logos and
// banners, the colours that land in the pixels, the hairline, replacing a file and a link,
// and the failure for a missing folder.
#include "ui/settings/LocalRoomCfgBitmap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/win32/test_util.h"
#include "win32/codepage.h"

namespace {

// Reads four bytes, lowest first. The top byte is widened to uint32_t before the shift, because a
// value of 0x80 or more moved by 24 would not fit a signed int. Nothing checks the range, so `at +
// 3` must lie inside the buffer.
uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint32_t Le16(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// A file that cannot be opened gives an empty vector. Decode does not check for that, so the tests
// first assert that the save or the render returned 1.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A decoded 24-bit bitmap as 0xFFRRGGBB, rows top-down.
struct TBmp {
    // `px` holds cx * cy values row by row without padding, so pixel (x, y) is at y * cx + x. At()
    // relies on this and does not check its arguments.
    int cx = 0, cy = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * cx + x]; }
    // Pixels within 48 of the colour in every channel (the rasterizer blends edges).
    size_t Near(uint32_t c) const {
        // The limit is exclusive: a channel that is off by 47 still counts, one that is off by 48
        // does not. Only the three low bytes are compared, so the alpha of `c` plays no part here.
        size_t n = 0;
        for (uint32_t p : px) {
            bool near = true;
            for (int sh : {0, 8, 16}) {
                const int d =
                    static_cast<int>((p >> sh) & 0xFF) - static_cast<int>((c >> sh) & 0xFF);
                near = near && d < 48 && d > -48;
            }
            n += near ? 1 : 0;
        }
        return n;
    }
    size_t Count(uint32_t c) const {
        // Unlike Near this compares all 32 bits, including the 0xFF alpha that Decode sets. A
        // colour passed without that top byte would count zero pixels.
        size_t n = 0;
        for (uint32_t p : px) n += p == c ? 1 : 0;
        return n;
    }
};

// Takes the width and height from the header and turns the stored rows over. The buffer must hold
// the 54 header bytes and cy whole rows, since every read is unchecked.
TBmp Decode(const std::vector<unsigned char>& b) {
    TBmp bmp;
    bmp.cx = static_cast<int>(Le32(b, 18));
    bmp.cy = static_cast<int>(Le32(b, 22));
    const uint32_t row = BitmapRowBytes(bmp.cx);
    for (int y = 0; y < bmp.cy; ++y) {
        // The pixels follow 14 + 40 = 54 header bytes and the last row comes first. With cx = 3
        // and cy = 3 a row has 12 bytes, so the top row (y = 0) starts at 54 + 2 * 12 = 78.
        const size_t base = 54 + static_cast<size_t>(bmp.cy - 1 - y) * row;
        for (int x = 0; x < bmp.cx; ++x) {
            const size_t at = base + 3 * static_cast<size_t>(x);
            // The file stores blue, green, red; they are put together as 0xFFRRGGBB, the form that
            // `adwPixels` uses, so the two can be compared directly.
            bmp.px.push_back(0xFF000000u | (b[at + 2] << 16) | (b[at + 1] << 8) | b[at]);
        }
    }
    return bmp;
}

// A measure that ignores font and text and returns a set size. The expected boxes then depend on
// the arithmetic alone, not on the fonts of the machine.
TTitleMeasure Fixed(int cx, int cy) {
    return [cx, cy](const TTitleFont&, std::wstring_view) { return TTitleSize{cx, cy}; };
}

// gtest builds a new fixture for each test, so each one gets its own folder. Path gives the name
// for reading back, WPath the same name in the wide form that the bitmap functions take.
class TitleBitmapTest : public ::testing::Test {
protected:
    std::string Path(const char* name) { return dir_.path() + "/" + name; }
    std::wstring WPath(const char* name) { return win32::Utf8ToWide(Path(name)); }
    win32_test::TempDir dir_;
};

TEST_F(TitleBitmapTest, HeadersAndSizeForWidthsThatNeedPadding) {
    struct TCase {
        int cx, cy;
        uint32_t row;
    };
    // The pixel bytes per row are 3, 6, 9, 12, 15 and 303, which need 1, 2, 3, 0, 1 and 1 bytes of
    // padding: every possible remainder occurs. The row sizes are written out here so that they do
    // not lean on BitmapRowBytes, which Decode uses.
    for (const TCase& c : {TCase{1, 2, 4}, TCase{2, 1, 8}, TCase{3, 3, 12}, TCase{4, 1, 12},
                           TCase{5, 2, 16}, TCase{101, 3, 304}}) {
        TTitleImage img;
        img.cx = c.cx;
        img.cy = c.cy;
        // Every pixel gets a different value, so a swapped row, column or channel shows up in the
        // comparison below.
        for (int i = 0; i < c.cx * c.cy; ++i) img.adwPixels.push_back(0xFF102030u + i);
        // All cases write the same name, so a later, smaller image (36 bytes of pixels, then 12)
        // must not keep the tail of the one before.
        ASSERT_EQ(SaveBitmapFile(img, WPath("a.bmp")), 1);
        const auto b = ReadBytes(Path("a.bmp"));
        const uint32_t image = c.row * c.cy;
        // This has to stop the test on failure, because the checks below read fixed offsets up to
        // the end of the last row.
        ASSERT_EQ(b.size(), 54 + image) << c.cx;
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        // The file header: the whole size at 2, a reserved zero at 6 and the start of the pixels
        // at 10.
        EXPECT_EQ(Le32(b, 2), 54 + image);
        EXPECT_EQ(Le32(b, 6), 0u);
        EXPECT_EQ(Le32(b, 10), 54u);
        // The info header: its own size of 40, width, height, one plane, 24 bits, no compression
        // and the bytes of the pixel rows with their padding. A positive height is what marks the
        // rows as bottom-up.
        EXPECT_EQ(Le32(b, 14), 40u);
        EXPECT_EQ(Le32(b, 18), static_cast<uint32_t>(c.cx));
        EXPECT_EQ(Le32(b, 22), static_cast<uint32_t>(c.cy));
        EXPECT_EQ(Le16(b, 26), 1u);
        EXPECT_EQ(Le16(b, 28), 24u);
        EXPECT_EQ(Le32(b, 30), 0u);
        EXPECT_EQ(Le32(b, 34), image);
        // The remaining 16 bytes are the resolution and the palette counts, all left at zero.
        for (size_t at = 38; at < 54; ++at) EXPECT_EQ(b[at], 0) << at;
        // Bottom-up rows: the first stored pixel is the last row's first; padding is zero.
        const TBmp bmp = Decode(b);
        for (int y = 0; y < c.cy; ++y)
            for (int x = 0; x < c.cx; ++x)
                EXPECT_EQ(bmp.At(x, y), img.adwPixels[static_cast<size_t>(y) * c.cx + x]);
        for (int y = 0; y < c.cy; ++y)
            for (uint32_t p = 3 * c.cx; p < c.row; ++p) EXPECT_EQ(b[54 + y * c.row + p], 0);
    }
}

TEST_F(TitleBitmapTest, LogoBoxAddsTheMarginAndRoundsToFour) {
    struct TCase {
        int mw, mh, margin, fixW, fixH, cx, cy;
    };
    // The margin is added once to each side length before rounding up: 101 + 2 = 103 gives 104,
    // where adding it twice would give 108. A fixed size of 0 means "use the measured one",
    // separately for width and height: in the last case 50 becomes 52 while the fixed 70 becomes
    // 72.
    for (const TCase& c : {TCase{101, 40, 2, 0, 0, 104, 44}, TCase{100, 40, 0, 0, 0, 100, 40},
                           TCase{1, 1, 2, 0, 0, 4, 4}, TCase{50, 30, 0, 720, 70, 720, 72},
                           TCase{50, 30, 0, 0, 70, 52, 72}}) {
        TTitleImage img;
        ASSERT_EQ(RenderTextBitmap(42, WPath("l.bmp"), L"台标", kTitleBold, kTitleBlue, kTitleWhite,
                                   kTitleWhite, c.margin, kTitleAlignLeft, c.fixW, c.fixH,
                                   Fixed(c.mw, c.mh), &img),
                  1);
        EXPECT_EQ(img.cx, c.cx) << c.mw;
        EXPECT_EQ(img.cy, c.cy) << c.mh;
        // The size is checked twice, in the image handed back and in the file, since a caller may
        // use either.
        const TBmp bmp = Decode(ReadBytes(Path("l.bmp")));
        EXPECT_EQ(bmp.cx, c.cx);
        EXPECT_EQ(bmp.cy, c.cy);
    }
}

TEST_F(TitleBitmapTest, MeasuresAtPointsAndTheFontSizeFollowsThePixelSize) {
    int points = 0;
    // Stands in for the real measure and keeps the point size it was asked for. It captures
    // `points` by reference, so each render overwrites the value of the one before.
    auto spy = [&points](const TTitleFont& f, std::wstring_view) {
        points = f.nPoints;
        EXPECT_TRUE(f.bBold);
        return TTitleSize{10, 10};
    };
    // Points are three quarters of the pixels (72 to 96 per inch) with the fraction cut off: 50 px
    // is 37.5 and gives 37, 42 px is 31.5 and gives 31. Only 144 divides evenly, to 108.
    for (auto [px, pt] : {std::pair{50, 37}, {42, 31}, {34, 25}, {26, 19}, {144, 108}}) {
        ASSERT_EQ(RenderTextBitmap(px, WPath("p.bmp"), L"x", kTitleBold, kTitleBlack, kTitleBlack,
                                   kTitleWhite, 0, 0, 0, 0, spy),
                  1);
        EXPECT_EQ(points, pt) << px;
    }
    // The real measure: a longer text is wider, a bigger size taller; nothing for no text.
    const TTitleFont f{TitleFontFamily(), 25, true};
    // These compare sizes with each other instead of with fixed numbers, because the real extents
    // depend on the installed font.
    const TTitleSize one = MeasureTitleText(f, L"显示器");
    const TTitleSize two = MeasureTitleText(f, L"显示器显示器");
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_GT(MeasureTitleText({TitleFontFamily(), 50, true}, L"显示器").cy, one.cy);
    EXPECT_EQ(MeasureTitleText(f, L"").cx, 0);
}

TEST_F(TitleBitmapTest, EveryFourCifBannerIs720By72) {
    // From no text at all to 46 characters, which is past the length of 44 where the font drops to
    // its smallest size. Neither end may change the box.
    for (const char* name :
         {"", "a", "会议横幅", "0123456789012345678901234567890123456789012345"}) {
        TWQShowBanner b{};
        // strncpy adds no terminator when the text fills its count. Stopping one byte short keeps
        // the last byte of the zeroed field as the end.
        std::strncpy(b.achBannerName, name, sizeof b.achBannerName - 1);
        const TTitleDrawParams t = GetBannerDrawParams(b, EmTitleRes::res4CIF);
        TTitleImage img;
        ASSERT_EQ(RenderTextBitmap(t.nPixelSize, WPath("b.bmp"), win32::GbkToWide(b.achBannerName),
                                   t.nFontStyle, t.dwText, t.dwOutline, t.dwBack, t.nMargin,
                                   t.nAlign, t.nFixedWidth, t.nFixedHeight, MeasureTitleText, &img),
                  1);
        EXPECT_EQ(img.cx, 720) << name;
        EXPECT_EQ(img.cy, 72) << name;
    }
    TWQShowBanner b{};
    struct TCase {
        EmTitleRes res;
        int cx, cy;
    };
    // Only the parameters are checked here, nothing is drawn. 264, 132 and 88 are multiples of
    // four already, so the rounding would leave them as they are.
    for (const TCase& c : {TCase{EmTitleRes::res4K, 3840, 264},
                           {EmTitleRes::res1080p, 1920, 132},
                           {EmTitleRes::res720p, 1280, 88}}) {
        const TTitleDrawParams t = GetBannerDrawParams(b, c.res);
        EXPECT_EQ(t.nFixedWidth, c.cx);
        EXPECT_EQ(t.nFixedHeight, c.cy);
    }
}

TEST_F(TitleBitmapTest, BannerSizesByTitleLength) {
    struct TCase {
        size_t len;
        int k4, p1080, p720, cif;
    };
    // The lengths sit on both sides of each step: 31 and 32, then 43 and 44. They are bytes of the
    // field, not characters, so a two-byte GBK character counts twice.
    for (const TCase& c :
         {TCase{0, 144, 78, 48, 38}, TCase{31, 144, 78, 48, 38}, TCase{32, 120, 60, 40, 32},
          TCase{43, 120, 60, 40, 32}, TCase{44, 96, 44, 32, 26}, TCase{64, 96, 44, 32, 26}}) {
        TWQShowBanner b{};
        std::memset(b.achBannerName, 'a', c.len);
        EXPECT_EQ(GetBannerDrawParams(b, EmTitleRes::res4K).nPixelSize, c.k4) << c.len;
        EXPECT_EQ(GetBannerDrawParams(b, EmTitleRes::res1080p).nPixelSize, c.p1080) << c.len;
        EXPECT_EQ(GetBannerDrawParams(b, EmTitleRes::res720p).nPixelSize, c.p720) << c.len;
        EXPECT_EQ(GetBannerDrawParams(b, EmTitleRes::res4CIF).nPixelSize, c.cif) << c.len;
    }
    // An unterminated field is measured within the field.
    TWQShowBanner full;
    // Fills the whole struct, so no zero byte follows the name either; a length taken without a
    // limit would run out of the object. 32 is the 720p size for titles of 44 bytes or more.
    std::memset(&full, 'a', sizeof full);
    EXPECT_EQ(GetBannerDrawParams(full, EmTitleRes::res720p).nPixelSize, 32);
}

TEST_F(TitleBitmapTest, LogoParamsBySizeColourAndPosition) {
    struct TCase {
        int size;
        int p1080, p720, cif;
    };
    // Size 2 is one step smaller: its 1080p value is the 720p value of the others, 42. Size 7
    // stands for an unknown value and is treated like 0 and 1.
    for (const TCase& c :
         {TCase{0, 50, 42, 34}, TCase{1, 50, 42, 34}, TCase{2, 42, 34, 26}, TCase{7, 50, 42, 34}}) {
        TWQShowLogo l{};
        l.emSize = static_cast<EmWqSize>(c.size);
        EXPECT_EQ(GetLogoDrawParams(l, EmTitleRes::res1080p).nPixelSize, c.p1080);
        EXPECT_EQ(GetLogoDrawParams(l, EmTitleRes::res720p).nPixelSize, c.p720);
        EXPECT_EQ(GetLogoDrawParams(l, EmTitleRes::res4CIF).nPixelSize, c.cif);
    }
    struct TColour {
        int colour;
        uint32_t text, outline;
    };
    // Colour 9 stands for an unknown value, which falls back to black for both text and outline.
    // The white outline goes with the blue and the black text, the other listed colours get a
    // black one.
    for (const TColour& c : {TColour{0, kTitleCyan, kTitleBlack},
                             {1, kTitleBlue, kTitleWhite},
                             {2, kTitleYellow, kTitleBlack},
                             {3, kTitleBlack, kTitleWhite},
                             {4, kTitleGreen, kTitleBlack},
                             {9, kTitleBlack, kTitleBlack}}) {
        TWQShowLogo l{};
        l.emColor = static_cast<EmWqColor>(c.colour);
        const TTitleDrawParams t = GetLogoDrawParams(l, EmTitleRes::res720p);
        EXPECT_EQ(t.dwText, c.text) << c.colour;
        EXPECT_EQ(t.dwOutline, c.outline) << c.colour;
        EXPECT_EQ(t.dwBack, kTitleWhite);
        EXPECT_EQ(t.nMargin, 2);
        // Zero leaves the width of a logo to its text, in contrast to banners, which have a fixed
        // width.
        EXPECT_EQ(t.nFixedWidth, 0);
    }
    // Indexed by the style value: 0 and 1 are left, 2 and 3 centre, 4 and 5 right, and 6 is
    // centred again.
    const int aligns[] = {kTitleAlignLeft,  kTitleAlignLeft,  kTitleAlignCentre, kTitleAlignCentre,
                          kTitleAlignRight, kTitleAlignRight, kTitleAlignCentre};
    for (int s = 0; s < 7; ++s) {
        TWQShowLogo l{};
        l.emStyle = static_cast<EmWqLogoStyle>(s);
        EXPECT_EQ(GetLogoDrawParams(l, EmTitleRes::res1080p).nAlign, aligns[s]) << s;
    }
}

// The drawn pixels: the background at the corners, the text colour inside the glyphs and the
// outline colour around them, for logos by colour and banners by style.
TEST_F(TitleBitmapTest, ColoursLandInTheTextAndTheBackground) {
    // `value` is the style for a banner and the colour for a logo, depending on `banner`.
    struct TCase {
        bool banner;
        int value;
        uint32_t text, outline, back;
    };
    for (const TCase& c : {TCase{false, 1, kTitleBlue, kTitleWhite, kTitleWhite},
                           TCase{false, 0, kTitleCyan, kTitleBlack, kTitleWhite},
                           TCase{false, 4, kTitleGreen, kTitleBlack, kTitleWhite},
                           TCase{true, 0, kTitleYellow, kTitleBlack, kTitleRed},
                           TCase{true, 1, kTitleWhite, kTitleBlack, kTitleDarkBlue},
                           TCase{true, 4, kTitleRed, kTitleBlack, kTitleBannerYellow}}) {
        TTitleDrawParams t;
        if (c.banner) {
            TWQShowBanner b{};
            b.emStyle = static_cast<EmWqStyle>(c.value);
            t = GetBannerDrawParams(b, EmTitleRes::res1080p);
        } else {
            TWQShowLogo l{};
            l.emColor = static_cast<EmWqColor>(c.value);
            t = GetLogoDrawParams(l, EmTitleRes::res1080p);
        }
        ASSERT_EQ(RenderTitle(t, WPath("c.bmp"), L"国国国"), 1);
        const TBmp bmp = Decode(ReadBytes(Path("c.bmp")));
        // Opposite corners must be pure background, so neither text nor outline may reach them.
        // The alpha is set on the expected value because Decode gives every pixel 0xFF there.
        EXPECT_EQ(bmp.At(0, 0), c.back | 0xFF000000u) << c.value;
        EXPECT_EQ(bmp.At(bmp.cx - 1, bmp.cy - 1), c.back | 0xFF000000u) << c.value;
        // An exact match counts only the unblended inside of the strokes, which is why it asks for
        // a modest number and not for a share of the picture.
        EXPECT_GT(bmp.Count(c.text), 50u) << c.banner << c.value;
        // (the banner's hairline has its own test)
        if (!c.banner && c.outline != c.back) {
            EXPECT_GT(bmp.Near(c.outline), 0u) << c.banner << c.value;
        }
    }
}

TEST_F(TitleBitmapTest, BannerOutlineIsAHairline) {
    // Yellow on red with a black outline of one pixel: dark pixels appear, but far fewer than
    // the four-pixel outline of the same text gives.
    TWQShowBanner b{};
    TTitleDrawParams t = GetBannerDrawParams(b, EmTitleRes::res720p);
    auto dark = [](const TBmp& bmp) {
        size_t n = 0;
        // Dark means little red and little green. The red background fails on red and the yellow
        // text on both, so only the outline and its darker blends are counted; blue is not looked
        // at.
        for (uint32_t p : bmp.px) n += ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 ? 1 : 0;
        return n;
    };
    ASSERT_EQ(RenderTitle(t, WPath("h.bmp"), L"会议"), 1);
    const size_t hair = dark(Decode(ReadBytes(Path("h.bmp"))));
    // The margin alone turns the hairline into the wide outline. Font size, height and width stay
    // the same (1280 is already the banner's 720p width), so the two counts can be compared.
    t.nMargin = 2;
    t.nFixedWidth = 1280;
    ASSERT_EQ(RenderTitle(t, WPath("w.bmp"), L"会议"), 1);
    const size_t wide = dark(Decode(ReadBytes(Path("w.bmp"))));
    EXPECT_GT(hair, 0u);
    EXPECT_GT(wide, hair * 2);
}

TEST_F(TitleBitmapTest, ReplacesAFileButNeverALinkOrWhatItPointsAt) {
    TTitleImage small{1, 1, {0xFFFF0000u}};
    TTitleImage big{8, 2, std::vector<uint32_t>(16, 0xFF00FF00u)};
    ASSERT_EQ(SaveBitmapFile(big, WPath("r.bmp")), 1);
    ASSERT_EQ(SaveBitmapFile(small, WPath("r.bmp")), 1);
    // 54 header bytes and one row of 3 + 1 bytes. The larger image took 54 + 2 * 24 = 102, so a
    // file that was overwritten without being cut would still have that size.
    EXPECT_EQ(ReadBytes(Path("r.bmp")).size(), 58u);

    { std::ofstream(Path("victim.txt")) << "keep"; }
    ASSERT_EQ(::symlink(Path("victim.txt").c_str(), Path("link.bmp").c_str()), 0);
    // Saving through a link must fail as a whole: the checks below want the link still there and
    // its target unchanged.
    EXPECT_EQ(SaveBitmapFile(small, WPath("link.bmp")), 0);
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and describe the text file.
    ASSERT_EQ(::lstat(Path("link.bmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const auto victim = ReadBytes(Path("victim.txt"));
    EXPECT_EQ(std::string(victim.begin(), victim.end()), "keep");
}

TEST_F(TitleBitmapTest, MissingFolderOrEmptyImageGivesZero) {
    TTitleImage one{1, 1, {0xFFFFFFFFu}};
    // The folder is not created on the way; the save reports 0 instead.
    EXPECT_EQ(SaveBitmapFile(one, WPath("nofolder/x.bmp")), 0);
    EXPECT_EQ(SaveBitmapFile(TTitleImage{}, WPath("e.bmp")), 0);
    // Leaves out the measure and the image, so this goes through the defaults, and the failed save
    // must come out as the result of the render.
    EXPECT_EQ(RenderTextBitmap(42, WPath("nofolder/y.bmp"), L"台标", kTitleBold, kTitleBlue,
                               kTitleWhite, kTitleWhite, 2, 0, 0, 0),
              0);
    // Nothing is left behind in the folder.
    EXPECT_EQ(::access(Path("e.bmp").c_str(), F_OK), -1);
}

}  // namespace

// A logo at the left or right of the picture keeps its letters and their outline inside the
// bitmap: the edge columns hold only the white background, at every resolution.
TEST_F(TitleBitmapTest, AnAlignedLogoKeepsItsOutlineInsideTheBitmap) {
    for (const EmTitleRes res : {EmTitleRes::res1080p, EmTitleRes::res720p, EmTitleRes::res4CIF}) {
        // These two styles push the text against an edge. In a centred logo spare width would lie
        // on both sides and could hide an outline that is cut off.
        for (const int style : {0, 4}) {  // left up, right up
            TWQShowLogo l{};
            // The black outline is needed: with a white one, as blue text has, letters that spill
            // into the edge column would be harder to tell from the background.
            l.emColor = static_cast<decltype(l.emColor)>(2);  // yellow, black outline
            l.emStyle = static_cast<decltype(l.emStyle)>(style);
            const TTitleDrawParams t = GetLogoDrawParams(l, res);
            for (const wchar_t* text : {L"Logo1", L"Hall", L"显示器01"}) {
                ASSERT_EQ(RenderTitle(t, WPath("a.bmp"), text), 1);
                const TBmp bmp = Decode(ReadBytes(Path("a.bmp")));
                for (int y = 0; y < bmp.cy; ++y) {
                    // The comparison is exact, so even a faintly blended pixel in the first or
                    // last column fails, and the message names the row.
                    ASSERT_EQ(bmp.At(0, y), 0xFFFFFFFFu)
                        << static_cast<int>(res) << " style " << style << " row " << y;
                    ASSERT_EQ(bmp.At(bmp.cx - 1, y), 0xFFFFFFFFu)
                        << static_cast<int>(res) << " style " << style << " row " << y;
                }
            }
        }
    }
}
