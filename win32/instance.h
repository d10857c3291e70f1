// One console per user: the first start holds an flock on "<name>.lock" in $XDG_RUNTIME_DIR
// when that is a 0700 folder of the user (or else in a private 0700 folder "zel-run" under
// the application-data folder; never a shared /tmp name) and listens on the Unix socket
// "<name>.sock" beside it. No other account can enter that folder, so none can take the
// socket's name first (an abstract socket name could be). A later start finds the lock taken,
// sends "activate" on the socket and ends; the first one posts the request to its UI thread,
// which restores the console and brings it to the front. Both sides check that the peer runs
// as the same user.
#pragma once

#include <memory>
#include <string>

#include "win32/types.h"

namespace win32 {

class SingleInstance {
public:
    enum class Result {
        kFirst,              // this is the only console; the lock is held until destruction
        kOtherActivated,     // another console runs and took the "activate" request
        kOtherNotAnswering,  // another console holds the lock but did not answer
        kError,              // no lock could be taken (no folder, no file)
    };

    // name: the application's name; only letters, digits, ".", "-" and "_" are kept.
    explicit SingleInstance(const std::wstring& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Result Acquire();
    // Where requests go once the UI exists: each "activate" is posted to hwnd as msg (wParam 0,
    // lParam 0). A request that came earlier is posted now.
    void SetActivateTarget(HWND hwnd, UINT msg);
    // The lock file and the socket in use (after Acquire).
    std::string LockPath() const;
    std::string SocketPath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace win32
