// The layout builder fed any layout file: the markup parsed (first byte: the file's
// encoding, UTF-8, UTF-16 or the system code page), the control tree built into a paint
// manager and laid out.
#include <cstdint>

#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/PaintManagerUI.h"

using namespace DuiLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Images and included layouts are looked up in a folder that holds none.
    static const bool ready = [] {
        CPaintManagerUI::SetResourcePath(L"/nonexistent/zel-fuzz/");
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    const int encoding = data[0] % 3;
    CDialogBuilder builder;
    if (!builder.GetMarkup()->LoadFromMem(data + 1, size - 1, encoding)) return 0;
    CPaintManagerUI manager;
    CControlUI* root = builder.Create(nullptr, &manager);
    if (root == nullptr) return 0;
    // The manager owns the tree from here and frees it with itself.
    (void)manager.AttachDialog(root);
    root->SetPos({0, 0, 800, 480});
    return 0;
}
