// A finger on the create page's template picker on a real X server: createconf_demo
// ("--view=finger": the picker open with forty public templates, SDL display at half the
// design size) under xdotool. Drags of 400 pixels from a template's name or its 编辑 button move
// the picker by the finger's distance, stopping at the top, and choose or edit nothing; a tap on
// a name still chooses that template (and the picker slides out). The screens are saved as PNG
// (createconf_finger_*.png beside the build) and looked at by eye.
#include <gtest/gtest.h>

#include "tests/common/finger_xvfb.h"

#if defined(ZEL_BINARY_DIR) && defined(CREATECONF_DEMO)

namespace createconf_finger_xvfb {

class CreateConfFingerOnXvfb : public fingerxvfb::FingerOnXvfb {
protected:
    CreateConfFingerOnXvfb() : FingerOnXvfb("createconf_finger_") {}
    void SetUp() override { StartScreen("zel-pickerfinger", true); }
};

TEST_F(CreateConfFingerOnXvfb, ADragScrollsThePickerAndATapStillChooses) {
    ASSERT_NO_FATAL_FAILURE(StartFingerDemo({CREATECONF_DEMO, "--view=finger"}));
    ASSERT_GE(range, 800);
    // The tap on the name chooses and closes the picker: no second tap.
    DragsAndTaps("name", "button", {"itemselect PubTempList"}, {});
}

}  // namespace createconf_finger_xvfb

#endif
