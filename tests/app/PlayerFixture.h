#pragma once

// The program's window built from its real layout on the headless backend, with the real media
// devices playing into SDL's disk driver, driven by the shared player driver: pick a file in the
// dialog, press a transport button, let time pass.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/Application.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/PlayerDriver.h"

namespace corvane::test {

// Where a PlayerTest's sound goes: SDL's disk driver into a pipe in the test's own folder. A base
// of its own, made before the window and gone after it, so no device outlives its sink.
class CapturedOutput {
public:
    TempDir dir;
    std::unique_ptr<CaptureSink> sink;

protected:
    // `pacing` is the disk driver's delay per buffer: "0" plays as fast as it can render, an
    // empty text paces it near real time.
    explicit CapturedOutput(const char* pacing);
};

// The fixture's steps are public so that table-driven cases can walk them.
class PlayerTest : public ::testing::Test, public CapturedOutput, public PlayerDriver {
public:
    // With an output paced near real time (an empty `pacing`) the headless clock runs on real
    // time too.
    explicit PlayerTest(const char* pacing = "0", int ppi = 120);

    // Runs the loop for `ms` of real time.
    void Wait(int ms);
    // Runs the loop until `done` holds; fails the test after `timeout` of real time.
    void RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::string Captured() const { return sink->Path(); }
};

} // namespace corvane::test
