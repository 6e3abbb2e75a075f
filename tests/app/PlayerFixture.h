#pragma once

// The program's window built from its real layout on the headless backend, with the real media
// devices playing into a sound server of the test's own, driven by the shared player driver: pick
// a file in the dialog, press a transport button, let time pass.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/Application.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/media/SoundServer.h"
#include "tests/support/PlayerDriver.h"

namespace corvane::test {

// Where a PlayerTest's sound goes: the default sink of a sound server of the test's own, a pipe
// sink in 44.1 kHz float stereo that keeps every sample played. A base of its own, made before
// the window and gone after it, so no device outlives its sink.
class CapturedOutput {
public:
    // The pace of an unpaced sink: a test that only checks what was played or that a play ends
    // need not wait for it in real time. The server's clock of a stream may run ahead of or behind
    // what was played at such a pace, so a test that watches the position runs in real time.
    static constexpr double kUnpacedSpeed = 100.0;

    TempDir dir;
    SoundServer server;
    PipeSink sink;

protected:
    // `pacing` "0" plays the sink at kUnpacedSpeed times the clock, an empty text at the clock's
    // pace.
    explicit CapturedOutput(const char* pacing);
};

// The fixture's steps are public so that table-driven cases can walk them.
class PlayerTest : public ::testing::Test, public CapturedOutput, public PlayerDriver {
public:
    // With an output paced in real time (an empty `pacing`) the headless clock runs on real time
    // too.
    explicit PlayerTest(const char* pacing = "0", int ppi = 120);

    // Runs the loop for `ms` of real time.
    void Wait(int ms);
    // Runs the loop until `done` holds; fails the test after `timeout` of real time.
    void RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
};

} // namespace corvane::test
