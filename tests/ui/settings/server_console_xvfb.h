// The console on Xvfb (xvfbtest::ConsoleOnXvfb) whose simulated terminal reports the fake
// conference server (own process) as its server, so that the console logs in to it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "tests/app/xvfb_util.h"
#include "tests/common/console_screen.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/common/child_process.h"

namespace settingstest {

class ServerConsoleOnXvfb : public xvfbtest::ConsoleOnXvfb {
protected:
    ServerConsoleOnXvfb(const std::string& ip, std::string shotPrefix)
        : ConsoleOnXvfb(ip, std::move(shotPrefix)) {}

    // A derived SetUp puts its own terminal arguments first, then calls this one.
    void SetUp() override {
        server = std::make_unique<urltest::FakeServer>();
        if (server->Addr().empty()) return;
        terminalExtraArgs.insert(terminalExtraArgs.end(), {"--cloud-server", server->Addr()});
        ConsoleOnXvfb::SetUp();
    }
    void TearDown() override {
        ConsoleOnXvfb::TearDown();
        server.reset();
    }
    // Starts the console logged in to the terminal, at the main menu, and waits for its login
    // to the server (the server's log is read, no timer waited for).
    void StartLoggedInToServer(xvfbtest::Child& console, const std::string& shotName) {
        ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "console", shotName));
        const auto end =
            std::chrono::steady_clock::now() + zel_test::ScaledWait(zel_test::kDeadlineMs);
        while (server->Requests("/api/v1/system/login").empty() &&
               std::chrono::steady_clock::now() < end)
            usleep(100 * 1000);
        ASSERT_FALSE(server->Requests("/api/v1/system/login").empty()) << "no server login";
    }

    std::unique_ptr<urltest::FakeServer> server;
};

}  // namespace settingstest
