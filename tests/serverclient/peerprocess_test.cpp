// The tests' peers in processes of their own: a peer that writes far more than a pipe holds
// while the test reads none of it goes on working (the fake server writes a line for every
// request it serves), and every line it wrote is still there, in order, when the test reads; a
// peer that ends early ends a wait, and what it said is kept for the failure's message.
#include "tests/common/peer_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/common/child_process.h"

namespace peerprocess_test {

TEST(PeerProcessTest, APeerThatWritesMoreThanAPipeHoldsIsNotHeldUp) {
    const std::filesystem::path done =
        std::filesystem::temp_directory_path() / ("zel-peer-done-" + std::to_string(getpid()));
    std::filesystem::remove(done);
    const int lines = 40000;  // about 1.5 MB, some twenty times what a pipe holds
    PeerProcess peer({"/usr/bin/python3", "-c",
                      "import sys, time\n"
                      "for i in range(int(sys.argv[2])):\n"
                      "    sys.stdout.write('line %d of a peer that talks a lot\\n' % i)\n"
                      "    sys.stdout.flush()\n"
                      "open(sys.argv[1], 'w').close()\n"
                      "time.sleep(600)\n",
                      done.string(), std::to_string(lines)});
    const auto deadline =
        std::chrono::steady_clock::now() + zel_test::ScaledWait(zel_test::kDeadlineMs);
    while (!std::filesystem::exists(done) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(done)) << "the peer stopped in a write nobody read";
    std::filesystem::remove(done);
    for (int i = 0; i < lines; ++i)
        ASSERT_EQ(peer.ReadLine(), "line " + std::to_string(i) + " of a peer that talks a lot");
}

// A peer that ends before the line a test waits for (a terminal whose address is taken): the
// wait ends with the peer, not at its deadline, and what the peer said is there for the
// failure's message.
TEST(PeerProcessTest, APeerThatEndsEarlyEndsTheWaitAndItsWordsAreKept) {
    PeerProcess peer({"/usr/bin/python3", "-c",
                      "print('starting')\n"
                      "print('ERROR cannot listen on 127.0.0.170:60002: address in use')\n"});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(peer.ReadUntil("LISTENING ", zel_test::kDeadlineMs), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    const std::string said = peer.Said();
    EXPECT_NE(said.find("starting\nERROR cannot listen on 127.0.0.170:60002"), std::string::npos)
        << said;
    EXPECT_NE(said.find("output ended"), std::string::npos) << said;
}

}  // namespace peerprocess_test
