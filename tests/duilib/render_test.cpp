/*
 * Checks image decoding, image and text drawing, and the painting of a control and of a whole
 * layout, by reading back single pixels of in-memory cairo surfaces. Each test draws into a canvas
 * of its own that starts fully transparent, so a pixel of 0 means nothing was drawn there.
 * Expected colours are ARGB with premultiplied alpha, compared exactly where the result is a flat
 * opaque colour and with a tolerance where blending, fading or JPEG loss can shift a channel. The
 * layout test also sends its canvas through a PNG file and checks the image read back.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "test_support.h"

using namespace DuiLib;

namespace {

// Flushes first so that pending cairo drawing has reached the memory read here. Rows are found by
// the stride, which counts bytes and may exceed the width times 4, so the cast to 32-bit pixels
// comes after the row offset. Coordinates are not checked: the caller keeps them inside the
// surface.
uint32_t PixelOf(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<uint32_t*>(row)[x];
}

uint32_t PixelOf(const TImageInfo& image, int x, int y) { return PixelOf(image.surface, x, y); }

// Compares the four channels one by one, alpha included, so a carry between channels cannot hide
// or fake a difference. The tolerance is inclusive: with 1, 0x80 matches 0x7F and 0x81.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (da > tolerance || da < -tolerance) return false;
  }
  return true;
}

// Owns a surface and the context drawing on it, and releases both at the end of the scope, even
// when an ASSERT leaves the test early.
struct Canvas {
  explicit Canvas(int w, int h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  uint32_t At(int x, int y) { return PixelOf(surface, x, y); }
  cairo_surface_t* surface;
  cairo_t* cr;
};

class RenderTest : public ::testing::Test {
 protected:
  duilib_test::KitSettingsGuard guard;
};

}  // namespace

TEST_F(RenderTest, DecodesPngBmpAndTheFirstGifFrame) {
  auto png = CRenderEngine::LoadImageFile(L"corner.png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->nX, 8);
  EXPECT_EQ(png->nY, 8);
  EXPECT_TRUE(png->bAlpha);
  EXPECT_EQ(PixelOf(*png, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(*png, 4, 4), 0xFFFF0000u);
  EXPECT_TRUE(Near(PixelOf(*png, 7, 7), 0x80808080u, 1));  // premultiplied half white

  auto bmp = CRenderEngine::LoadImageFile(L"green.bmp");
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(PixelOf(*bmp, 3, 3), 0xFF00FF00u);
  EXPECT_FALSE(bmp->bAlpha);

  auto gif = CRenderEngine::LoadImageFile(L"two.gif");
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->nX, 4);
  EXPECT_EQ(PixelOf(*gif, 1, 1), 0xFFFFFF00u);  // yellow: the first frame, not the blue one
}

TEST_F(RenderTest, DecodesJpegAndAppliesTheMaskColour) {
  // A JPEG written by SDL2_image's own encoder.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  // 200, 40, 120 is C8, 28, 78 in hex, the colour looked for below; JPEG is lossy, hence the
  // tolerance of 6 there.
  SDL_FillRect(src, nullptr, SDL_MapRGB(src->format, 200, 40, 120));
  std::vector<unsigned char> bytes(64 * 1024);
  SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_EQ(IMG_SaveJPG_RW(src, rw, 0, 95), 0);
  // The stream's position after the save is the encoded length. It has to be read before the
  // close, and the resize drops the unused rest of the buffer so that the decoder gets the JPEG
  // alone.
  bytes.resize(static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(src);
  auto jpg = CRenderEngine::LoadImageMem(bytes.data(), bytes.size());
  ASSERT_NE(jpg, nullptr);
  EXPECT_TRUE(Near(PixelOf(*jpg, 4, 4), 0xFFC82878u, 6));

  auto masked = CRenderEngine::LoadImageFile(L"green.bmp", 0xFF00FF00);
  ASSERT_NE(masked, nullptr);
  // A pixel equal to the mask colour turns fully transparent, and premultiplied that leaves its
  // colour channels 0 too.
  EXPECT_EQ(PixelOf(*masked, 2, 2), 0u);

  const unsigned char junk[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(CRenderEngine::LoadImageMem(junk, sizeof junk), nullptr);
  EXPECT_EQ(CRenderEngine::LoadImageFile(L"missing.png"), nullptr);
}

TEST_F(RenderTest, NineGridKeepsCornersAndStretchesTheMiddle) {
  auto png = CRenderEngine::LoadImageFile(L"corner.png");
  Canvas canvas(40, 20);
  RECT dest{0, 0, 40, 20};
  CRenderEngine::DrawImage(canvas.cr, png.get(), dest, dest, RECT{}, RECT{2, 2, 2, 2});
  EXPECT_EQ(canvas.At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(canvas.At(1, 1), 0xFF0000FFu);
  EXPECT_EQ(canvas.At(2, 2), 0xFFFF0000u);   // the corner stays 2 pixels wide
  EXPECT_EQ(canvas.At(20, 10), 0xFFFF0000u);
  EXPECT_TRUE(Near(canvas.At(39, 19), 0x80808080u, 2));
  // Without corners the blue block is stretched with the image (5 times wider).
  Canvas plain(40, 20);
  CRenderEngine::DrawImage(plain.cr, png.get(), dest, dest, RECT{}, RECT{});
  // The 8x8 image grows 5 times across and 2.5 times down, so its 2x2 blue block covers 10x5
  // pixels and includes (4,2), which lies outside the 2-pixel corner of the first canvas.
  EXPECT_EQ(plain.At(4, 2), 0xFF0000FFu);
  EXPECT_EQ(plain.At(20, 15), 0xFFFF0000u);
}

TEST_F(RenderTest, ImageDescriptionsSelectSourceDestAndFade) {
  CPaintManagerUI pm;
  Canvas canvas(20, 20);
  RECT item{0, 0, 20, 20};
  // Only the blue block of the image, drawn into a 10x10 area at (5,5).
  ASSERT_TRUE(CRenderEngine::DrawImageString(canvas.cr, &pm, item, item,
                                             L"file='corner.png' source='0,0,2,2' dest='5,5,15,15'"));
  // The right and bottom edges are exclusive: 5 to 14 is painted, while 4 and 15 stay untouched.
  EXPECT_EQ(canvas.At(4, 4), 0u);
  EXPECT_EQ(canvas.At(5, 5), 0xFF0000FFu);
  EXPECT_EQ(canvas.At(14, 14), 0xFF0000FFu);
  EXPECT_EQ(canvas.At(15, 15), 0u);
  Canvas faded(8, 8);
  RECT small{0, 0, 8, 8};
  ASSERT_TRUE(CRenderEngine::DrawImageString(faded.cr, &pm, small, small, L"file='green.bmp' fade='128'"));
  // A fade of 128 scales alpha and green alike: 255 * 128 / 255 = 128, or 0x80, in both.
  EXPECT_TRUE(Near(faded.At(3, 3), 0x80008000u, 1));
  EXPECT_FALSE(CRenderEngine::DrawImageString(faded.cr, &pm, small, small, L"missing.png"));
}

TEST_F(RenderTest, TextIsMeasuredAndStaysInsideItsRectangle) {
  CPaintManagerUI pm;
  pm.SetDefaultFont(L"Arial", 16, false, false, false);
  SIZE one = CRenderEngine::GetTextSize(nullptr, &pm, L"WW", -1, DT_SINGLELINE);
  SIZE two = CRenderEngine::GetTextSize(nullptr, &pm, L"WWWW", -1, DT_SINGLELINE);
  EXPECT_GT(one.cx, 0);
  EXPECT_NEAR(two.cx, 2 * one.cx, 2);
  SIZE cjk = CRenderEngine::GetTextSize(nullptr, &pm, L"会议", -1, DT_SINGLELINE);
  EXPECT_GT(cjk.cx, 16);  // a CJK font is found: two full-width glyphs

  RECT wrapped{0, 0, 40, 0};
  // DT_CALCRECT only measures, so no context is needed: the rectangle's width of 40 is the
  // wrapping limit, and its bottom, 0 at first, receives the text's height.
  CRenderEngine::DrawText(nullptr, &pm, wrapped, L"word word word word", 0, -1, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_LE(wrapped.right, 40);
  EXPECT_GT(wrapped.bottom, 2 * one.cy - 2);

  // An ellipsized single line never leaves its rectangle.
  Canvas canvas(100, 30);
  RECT rc{10, 5, 50, 25};
  CRenderEngine::DrawText(canvas.cr, &pm, rc, L"a rather long line of text", 0xFF000000, -1,
                          DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  int inside = 0, outside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x)
      if (canvas.At(x, y) != 0) (x >= 10 && x < 50 && y >= 5 && y < 25 ? inside : outside)++;
  // Without a minimum inside, a call that drew nothing would pass the check on the outside.
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, WindowLayoutPaintsToPng) {
  CPaintManagerUI pm;
  CDialogBuilder builder;
  ASSERT_TRUE(pm.AttachDialog(builder.Create(L"layouts/render.xml", {}, nullptr, &pm)));
  Canvas canvas(100, 60);
  RECT client{0, 0, 100, 60};
  pm.PaintTo(canvas.cr, client, client);
  // The process id keeps test processes running at the same time from writing the same file.
  std::string path = testing::TempDir() + "render_" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(cairo_surface_write_to_png(canvas.surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  // The pixels are already in memory, so the file can go before the checks, and a failing one
  // leaves nothing behind.
  unlink(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);

  EXPECT_EQ(PixelOf(png, 0, 0), 0xFF0000FFu);   // the image's corner, unstretched
  EXPECT_EQ(PixelOf(png, 1, 1), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(png, 3, 3), 0xFFFF0000u);   // the stretched middle
  EXPECT_EQ(PixelOf(png, 50, 10), 0xFFFF0000u);
  // Half white over the background 0x204080: red is 128 + 32 * 127 / 255, about 144, and green and
  // blue come to about 160 and 192 in the same way.
  EXPECT_TRUE(Near(PixelOf(png, 99, 19), 0xFF8F9FBFu, 3));  // half white over the background
  EXPECT_EQ(PixelOf(png, 1, 58), 0xFF204080u);  // the layout's background colour
  // White text, centred in the label (0,20)-(100,60).
  int minX = 100, maxX = -1, minY = 60, maxY = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      uint32_t p = PixelOf(png, x, y);
      // Asking for both red and green above 0xC0 picks out the white text: the background has only
      // 0x20 and 0x40 there. Fainter edge pixels of the glyphs are left out of the bounds.
      if (y >= 20 && ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
  // maxX keeps its start value of -1 when no pixel matched, which would make the bounds below
  // meaningless.
  ASSERT_GE(maxX, 0) << "no text drawn";
  EXPECT_GT(minX, 20);
  EXPECT_LT(maxX, 80);
  EXPECT_GT(minY, 22);
  EXPECT_LT(maxY, 58);
  EXPECT_NEAR((minX + maxX) / 2, 50, 3);
  cairo_surface_destroy(png);
}

TEST_F(RenderTest, MosaicKeepsTheEndsAndSqueezesTheRestOfTheMiddle) {
  CPaintManagerUI pm;
  CControlUI control;
  control.SetManager(&pm, nullptr);
  control.SetAttribute(L"mosimgfolfer", L"mosaic");
  control.SetPos(RECT{0, 0, 100, 8});
  Canvas canvas(100, 8);
  control.DoPaint(canvas.cr, RECT{0, 0, 100, 8});  // sets the paint area
  ASSERT_TRUE(control.PaintMosaic(canvas.cr, 0));
  // 10 + two whole middles of 30 + the remaining 20 squeezed + 10.
  const std::pair<int, uint32_t> expected[] = {
      {0, 0xFF0000FF},  {9, 0xFF0000FF},  {12, 0xFFFF0000}, {30, 0xFFFFFF00}, {42, 0xFFFF0000},
      {60, 0xFFFFFF00}, {72, 0xFFFF0000}, {78, 0xFFFF0000}, {82, 0xFFFFFF00}, {89, 0xFFFFFF00},
      {90, 0xFF00FF00}, {99, 0xFF00FF00}};
  // The middles start at 10, 40 and 70. The last squeezes 30 pixels into 20, so x=82, 12 pixels
  // in, shows what lies 18 pixels into a whole one: yellow. Cut off instead of squeezed, it would
  // still be red there.
  for (auto [x, color] : expected) EXPECT_EQ(canvas.At(x, 4), color) << "x=" << x;
  // The hot row's images are missing: nothing is drawn.
  Canvas hot(100, 8);
  EXPECT_FALSE(control.PaintMosaic(hot.cr, UISTATE_HOT));
  EXPECT_EQ(hot.At(50, 4), 0u);
  control.SetManager(nullptr, nullptr);
}
