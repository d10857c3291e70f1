// The main menu's images: every page title image the menu shows ships with the skin, and the
// image script (tools/gen_frame_images.py) draws exactly the images the skin ships.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/MainFrameLogic.h"
#include "app/MainMenuLogic.h"
#include "app/WindowNames.h"
#include "tests/win32/test_util.h"

namespace mainmenu_images {

namespace fs = std::filesystem;

const fs::path kSkin = fs::path(ZEL_SOURCE_DIR) / "skin";

// The decoded pixels of a PNG file; empty when it does not decode.
std::string Pixels(const fs::path& file, int& width, int& height) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    std::string out;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        width = cairo_image_surface_get_width(s);
        height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        out.assign(reinterpret_cast<const char*>(cairo_image_surface_get_data(s)),
                   static_cast<size_t>(stride) * height);
    }
    cairo_surface_destroy(s);
    return out;
}

TEST(MainMenuImagesTest, EveryTitleTheMenuShowsHasItsImage) {
    for (const wchar_t* page :
         {kWndAddrBookDlg, kWndAttendMeetDlg, kWndCreateConfDlg, kWndRoomControlDlg,
          kWndConfCtrlDlg, kWndSysConfigDlg, kWndConfMsgDlg, kWndInviteDovDlg}) {
        const TPageTitle title = MenuPageTitle(page);
        SCOPED_TRACE(testing::Message() << page);
        ASSERT_FALSE(title.strImage.empty());
        int w = 0, h = 0;
        EXPECT_FALSE(Pixels(kSkin / std::string(title.strImage.begin(), title.strImage.end()), w, h)
                         .empty());
        EXPECT_EQ(w, 48);
        EXPECT_EQ(h, 48);
    }
}

// The script run again into a folder of its own draws the shipped images pixel for pixel.
TEST(MainMenuImagesTest, ImageScriptRedrawsTheShippedImages) {
    win32_test::TempDir tmp;
    // The script draws into <out> as into skin/res, and the bare-named images into <out>/..
    // as into the skin's top.
    const std::string command = "/usr/bin/python3 " ZEL_SOURCE_DIR
                                "/tools/gen_frame_images.py --out " +
                                std::string(tmp.path()) + "/res";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(tmp.path())) {
        if (!e.is_regular_file()) continue;
        const fs::path shipped = kSkin / fs::relative(e.path(), tmp.path());
        SCOPED_TRACE(shipped.string());
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        const std::string drawn = Pixels(e.path(), w1, h1);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(Pixels(shipped, w2, h2), drawn);
        EXPECT_EQ(w1, w2);
        EXPECT_EQ(h1, h2);
        ++files;
    }
    // The title icons, the tip's two states, the log download's picture and the menu's icons;
    // the room control's ten temperature digits, its refresh mark and six wind levels.
    EXPECT_EQ(files, 15 + 2 + 1 + 11 + 10 + 1 + 6);
}

}  // namespace mainmenu_images
