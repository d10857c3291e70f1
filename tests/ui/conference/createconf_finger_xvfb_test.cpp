// A finger on the create page's template picker on a real X server: createconf_demo
// ("--view=finger": the picker open with forty public templates, SDL display at half the
// design size) under xdotool. Drags of 400 pixels from a template's name or its 编辑 button move
// the picker by the finger's distance, stopping at the top, and choose or edit nothing; a tap on
// a name still chooses that template, and the picker slides out: its 编辑 buttons leave the
// screen and the form is seen again. The screens are saved as PNG (createconf_finger_*.png
// beside the build) and looked at by eye.
#include <gtest/gtest.h>

#include "tests/common/finger_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(CREATECONF_DEMO)

namespace createconf_finger_xvfb {

class CreateConfFingerOnXvfb : public fingerxvfb::FingerOnXvfb {
protected:
    CreateConfFingerOnXvfb() : FingerOnXvfb("createconf_finger_") {}
    void SetUp() override { StartScreen("zel-pickerfinger", true); }
};

TEST_F(CreateConfFingerOnXvfb, ADragScrollsThePickerAndATapStillChoosesAndClosesIt) {
    ASSERT_NO_FATAL_FAILURE(StartFingerDemo({CREATECONF_DEMO, "--view=finger"}));
    // The column of the rows' 编辑 buttons, down the whole list, in the buttons' colour.
    const Rect& button = parts["button"];
    const Rect column{button.left, parts["list"].top, button.right, parts["list"].bottom};
    uint32_t colour = 0;  // the button's, by its top left corner
    auto buttons = [&](const xvfbtest::Frame& f) {
        return xvfbtest::CountPixels(
            f, column, [&colour](uint32_t p) { return xvfbtest::NearColour(p, colour); });
    };
    ASSERT_TRUE(WaitForFrame([&](const xvfbtest::Frame& f) {
        colour = f.At((button.left + 4) / 2, (button.top + 4) / 2);
        return buttons(f) > 2000;
    })) << buttons(frame)
        << " " << Shot("open");
    // The tap on the name chooses and closes the picker: no second tap.
    DragsAndTaps("name", "button", {"itemselect PubTempList"}, {});
    EXPECT_TRUE(WaitForFrame([&](const xvfbtest::Frame& f) { return buttons(f) < 100; }))
        << buttons(frame);
    Shot("closed");
}

}  // namespace createconf_finger_xvfb

#endif
