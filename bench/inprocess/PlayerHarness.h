#pragma once

// The program's own window, built from its real layout on the headless backend by the tests'
// player driver, with the real media layer playing through whatever output SDL_AUDIODRIVER names.
// The benchmarks call the program's handlers and the transport bar's actions directly, so that
// what they time is the player's work and not the clicks' way to it.

#include <cstddef>
#include <string>

#include "tests/support/PlayerDriver.h"

namespace corvane::bench {

class PlayerHarness {
public:
    // Makes the main window and shows it. The process must link the headless backend.
    PlayerHarness();
    // Destroys the window, which closes any open device.
    ~PlayerHarness();
    PlayerHarness(const PlayerHarness&) = delete;
    PlayerHarness& operator=(const PlayerHarness&) = delete;

    // Runs the folder button's handler with the dialog answering `path`: caption, device, gauge
    // range and timer, as a click on the button does. True when Play is enabled afterwards;
    // false (with `error` set) when the open raised an error.
    bool Open(const std::string& path, std::string& error);
    // Closes the open device, if any.
    void Close();
    // The transport bar's actions, as its buttons carry them out.
    void Play();
    void Pause();
    void Stop();
    bool PlayEnabled() const;
    // One tick of the progress timer: the handler the timer calls, nothing else.
    void Tick();
    // Lets `ms` of the headless clock pass (the sound itself plays on the real clock),
    // dispatching the timer ticks and notices that fall due.
    void Run(int ms);
    // The repaints the window was asked for since the last call.
    std::size_t TakeInvalidations();

    TForm1& Form() const { return *player_.form; }

private:
    test::PlayerDriver player_;
};

} // namespace corvane::bench
