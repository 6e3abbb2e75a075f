#pragma once

// The program's window (its real layout, handlers and controls) on the headless backend, and the
// steps a person takes with it: pick a file in the dialog or cancel it, press a transport button,
// let time pass. The app, fault and soak tests and the in-process benchmarks all drive the window
// through this one class; it uses no test framework, so that the benchmarks can link it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "app/Unit1.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace corvane::test {

class PlayerDriver {
public:
    struct Options {
        int pixelsPerInch = 120;
        // The headless clock runs on real time (for an output paced near real time) instead of
        // standing still between Tick calls.
        bool realTime = false;
    };

    // Forgets the backend's records of boxes and dialogs, then makes the main window through the
    // application object and shows it. `form` stays null when the window could not be made (its
    // layout missing, say); then only the destructor may be called.
    PlayerDriver();
    explicit PlayerDriver(const Options& options);
    // Destroys the window, which closes any open device.
    ~PlayerDriver();
    PlayerDriver(const PlayerDriver&) = delete;
    PlayerDriver& operator=(const PlayerDriver&) = delete;

    // Queues the dialog's next answer: the user picks `path` under filter entry `filterIndex`
    // (0: the entry the dialog preselected) and presses Open.
    void Answer(const std::string& path, int filterIndex = 0);
    // The user clicks the folder button and picks `path` under filter entry `filterIndex`.
    void Pick(const std::string& path, int filterIndex = 1);
    // The user clicks the folder button and cancels the dialog.
    void Cancel();
    // A click in the middle of a transport button, enabled or not.
    void Press(TMPBtnType button);
    // Dispatches everything waiting, as the application's loop does: timers only when they are
    // due, an error escaping a handler shown in a box.
    void Drain();
    // Lets `ms` of the headless clock pass, dispatching the ticks that fall due.
    void Tick(int ms = 100);
    // Runs the loop until `done` holds; false when `timeout` of real time passed first.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Play, Pause, Stop as the bar shows them: "P.." means only Play enabled.
    std::string Buttons() const;

    HeadlessBackend& backend;
    HeadlessWindow* window = nullptr;
    TForm1* form = nullptr;

private:
    void ClickFolder();
};

} // namespace corvane::test
