#pragma once

// The program's window built from its real layout on the headless backend, with the real media
// devices playing into SDL's disk driver, and the steps a person takes: pick a file in the
// dialog, press a transport button, let time pass.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/Unit1.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/forms/Application.h"
#include "tests/media/MediaTestSupport.h"

namespace corvane::test {

// The fixture's steps are public so that table-driven cases can walk them.
class PlayerTest : public ::testing::Test {
public:
    // `pacing` is the disk driver's delay per buffer: "0" plays as fast as it can render, an
    // empty text paces it near real time (then the headless clock runs on real time too).
    explicit PlayerTest(const char* pacing = "0", int ppi = 120);
    ~PlayerTest() override;

    // The user picks `path` in the dialog under filter entry `filterIndex` and presses Open.
    void Pick(const std::string& path, int filterIndex = 1);
    // The user opens the dialog and cancels it.
    void Cancel();
    // A click in the middle of a transport button.
    void Press(TMPBtnType button);
    // Dispatches everything waiting.
    void Drain();
    // Lets `ms` of the headless clock pass, dispatching the ticks that fall due.
    void Tick(int ms = 100);
    // Runs the loop for `ms` of real time.
    void Wait(int ms);
    // Runs the loop until `done` holds; fails the test after `timeout` of real time.
    void RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Play, Pause, Stop as the bar shows them: "P.." means only Play enabled.
    std::string Buttons() const;
    std::string Captured() const { return sink->Path(); }

    TempDir dir;
    std::unique_ptr<CaptureSink> sink;
    HeadlessBackend& backend;
    HeadlessWindow* window = nullptr;
    TForm1* form = nullptr;
};

} // namespace corvane::test
