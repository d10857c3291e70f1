// The console program: the application object runs the start-up and the UI thread's loop.
#include "app/zelApp.h"

namespace {
CzelApp theApp;
}  // namespace

int main(int argc, char** argv) {
    if (!theApp.ParseCommandLine(argc, argv)) return 2;
    if (theApp.IsHelpAsked()) {
        CzelApp::PrintUsage(stdout);
        return 0;
    }
    return theApp.Run();
}
