// Helper process for the win32 tests.
//   helper instance <name>        tries to be the single console; exit code tells the result
//   helper args <file> <args...>  writes its arguments to file, one a line
//   helper exit <code>            ends with that code
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "win32/codepage.h"
#include "win32/instance.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "instance") == 0) {
        win32::SingleInstance instance(win32::Utf8ToWide(argv[2]));
        switch (instance.Acquire()) {
            case win32::SingleInstance::Result::kFirst:
                return 10;
            case win32::SingleInstance::Result::kOtherActivated:
                return 11;
            case win32::SingleInstance::Result::kOtherNotAnswering:
                return 12;
            case win32::SingleInstance::Result::kError:
                return 13;
        }
    }
    if (argc >= 3 && std::strcmp(argv[1], "args") == 0) {
        std::ofstream out(argv[2]);
        for (int i = 3; i < argc; ++i) out << argv[i] << '\n';
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
    return 2;
}
