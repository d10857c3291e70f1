// The console program: the application object runs the start-up and the UI thread's loop.
#include "app/zelApp.h"
#include "platform/curlglobal.h"

namespace {
CzelApp theApp;
}  // namespace

int main(int argc, char** argv) {
    if (!theApp.ParseCommandLine(argc, argv)) return 2;
    if (theApp.IsHelpAsked()) {
        CzelApp::PrintUsage(stdout);
        return 0;
    }
    // libcurl is set up while the program still has one thread.
    if (ZelCurlGlobalInit() != 0) return 1;
    return theApp.Run();
}
