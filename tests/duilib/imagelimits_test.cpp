// The kit's limits on pictures before it decodes them (snapshots come from peers): more than
// 8 MiB of bytes, a side over 4096 pixels, or an unknown format is refused unread.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "duilib/RenderEngine.h"
#include "tests/win32/test_util.h"

namespace {

using DuiLib::CRenderEngine;

// Values are cast to a byte, so just 0 to 255 come through unchanged.
std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
    std::vector<unsigned char> v;
    for (int b : values) v.push_back(static_cast<unsigned char>(b));
    return v;
}

// A real JPEG of the size, written by SDL_image into the folder.
std::string WriteJpeg(const std::string& folder, int w, int h) {
    // One flat colour compresses to a small file, so a refusal of these pictures comes from their
    // sides and not from their bytes. An empty result means the picture could not be made.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (s == nullptr) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 30, 30));
    const std::string path = folder + "/p" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
    const int rc = IMG_SaveJPG(s, path.c_str(), 80);
    SDL_FreeSurface(s);
    return rc == 0 ? path : std::string();
}

// Widens byte by byte, which is right for ASCII paths.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

// The rows hold headers without pixel data, so the size has to come from the header alone. Peeking
// applies no side limit: 5000 and 8192 are reported although loading refuses a side over 4096.
TEST(ImageLimits, HeadersGiveTheSizeOfEachFormat) {
    struct {
        const char* szName;
        // Byte order differs by format. PNG is big-endian: 0x13, 0x88 is 19 * 256 + 136 = 5000.
        // GIF is little-endian: 0x10, 0x00 is 16. JPEG gives the height first, 0x0100 = 256, then
        // the width, 0x2000 = 8192.
        std::vector<unsigned char> bytes;
        // False also covers broken JPEG segments: one claims 40 bytes that are not there, another
        // a length of 1, less than the two bytes of the length field itself.
        bool bKnown;
        // A BMP height is signed: F8 FF FF FF is -8, rows stored from the top down, and is
        // expected as 8.
        int w, h;
    } const cases[] = {
        {"png", Bytes({0x89, 'P', 'N', 'G', 13, 10, 0x1A, 10,   0, 0, 0, 13,
                       'I',  'H', 'D', 'R', 0,  0,  0x13, 0x88, 0, 0, 0, 2}),
         true, 5000, 2},
        {"gif", Bytes({'G', 'I', 'F', '8', '9', 'a', 0x10, 0x00, 0x20, 0x00}), true, 16, 32},
        {"bmp", Bytes({'B', 'M', 0, 0, 0, 0,    0,    0, 0, 0,    0,    0,    0,
                       0,   0,   0, 0, 0, 0x00, 0x10, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF}),
         true, 4096, 8},
        {"jpeg after an APP0 segment",
         Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0x01, 0x00, 0x20, 0x00}),
         true, 8192, 256},
        {"jpeg cut short", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 40, 0, 0}), false, 0, 0},
        {"jpeg with a bad length", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0xFF, 0xC0}), false, 0, 0},
        {"png cut short", Bytes({0x89, 'P', 'N', 'G', 13, 10, 0x1A, 10, 0}), false, 0, 0},
        {"text", Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}), false, 0, 0},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(CRenderEngine::PeekImageSize(c.bytes.data(), c.bytes.size(), w, h), c.bKnown)
            << c.szName;
        // What w and h hold after a failed peek is left open.
        if (c.bKnown) {
            EXPECT_EQ(w, c.w) << c.szName;
            EXPECT_EQ(h, c.h) << c.szName;
        }
    }
}

// 4096 passes and 4097 fails, so the limit is inclusive; the 2 by 5000 picture tests the height by
// itself.
TEST(ImageLimits, PicturesOverTheSideOrTheBytesAreRefusedUndecoded) {
    win32_test::TempDir dir;
    const std::string small = WriteJpeg(dir.path(), 4096, 2);
    const std::string wide = WriteJpeg(dir.path(), 4097, 2);
    const std::string high = WriteJpeg(dir.path(), 2, 5000);
    // An empty path would load as null as well, and the refusals below would then pass without a
    // picture.
    ASSERT_FALSE(small.empty());
    ASSERT_FALSE(wide.empty());
    ASSERT_FALSE(high.empty());
    auto ok = CRenderEngine::LoadImageFile(Wide(small));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->nX, 4096);
    EXPECT_EQ(CRenderEngine::LoadImageFile(Wide(wide)), nullptr);
    EXPECT_EQ(CRenderEngine::LoadImageFile(Wide(high)), nullptr);

    // A small picture padded past 8 MiB: refused by its size, decodable otherwise.
    std::ifstream in(small, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Shows that these bytes decode before the padding, so the later null is due to the length.
    ASSERT_NE(CRenderEngine::LoadImageMem(bytes.data(), bytes.size()), nullptr);
    // One byte over the limit; zeros after the JPEG's end marker do not change the picture.
    bytes.resize(CRenderEngine::kMaxImageBytes + 1, 0);
    EXPECT_EQ(CRenderEngine::LoadImageMem(bytes.data(), bytes.size()), nullptr);
    // The same bytes go through a file, since loading by path must keep the limit too. The
    // temporary stream is closed at the end of its statement, before the load.
    const std::string big = std::string(dir.path()) + "/big.jpg";
    std::ofstream(big, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(CRenderEngine::LoadImageFile(Wide(big)), nullptr);
}

}  // namespace
