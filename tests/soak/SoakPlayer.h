#pragma once

// The program's window on the headless backend with the real media devices, driven for
// thousands of steps in one process through the shared player driver, as the app tests drive it
// for a few. It watches the queue's dispatch and records every completion notice addressed to the
// media control before the control handles it, and its bookkeeping (dialog runs, boxes, repaint
// records) is dropped at every step, so that the process's memory measures the player and not the
// test.
//
// The sound goes to a sound server of the soak's own, into a pipe sink that plays a hundred times
// faster than the clock and whose sound is dropped.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/media/MediaTestSupport.h"
#include "tests/media/SoundServer.h"
#include "tests/support/PlayerDriver.h"

namespace corvane::test {

// What the process holds, read from /proc/self.
struct ProcessUse {
    long residentKiB = 0; // VmRSS
    int descriptors = 0; // entries of /proc/self/fd
    int threads = 0; // entries of /proc/self/task
};
ProcessUse MeasureProcess();

// The number of steps a soak runs: `ciSteps`, or CORVANE_SOAK_CYCLES when that is set to a
// positive number (for the long runs by hand).
int SoakSteps(int ciSteps);

struct Notice {
    MCIDEVICEID device;
    std::uintptr_t outcome;
};

class SoakPlayer {
public:
    SoakPlayer();
    ~SoakPlayer();
    SoakPlayer(const SoakPlayer&) = delete;
    SoakPlayer& operator=(const SoakPlayer&) = delete;

    // The user picks `path` under filter entry `filterIndex`, or cancels the dialog.
    void Pick(const std::string& path, int filterIndex);
    void Cancel();
    // A click in the middle of a transport button (enabled or not).
    void Press(TMPBtnType button);
    // Dispatches everything waiting (the notices for the media control are recorded as they go).
    void Pump();
    // Pumps until `done` holds; false after `timeout` of real time.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Closes the open device, as the next open would, and pumps what that posts.
    void CloseDevice();
    // Forgets the backend's records of dialogs, boxes and repaints (keeping the count of boxes).
    void DropRecords();

    // Play, Pause, Stop as the bar shows them: "P.." means only Play enabled.
    std::string Buttons() const;
    TForm1& Form() const { return *player_.form; }
    std::size_t Boxes() const { return boxes_; }
    const std::string& LastBoxText() const { return lastBox_; }

    std::vector<Notice> notices;

private:
    // Counts the boxes shown since the last call and forgets the backend's record of them.
    void TakeBoxes();

    TempDir dir_;
    SoundServer server_;
    PipeSink sink_;
    PlayerDriver player_;
    std::size_t boxes_ = 0;
    std::string lastBox_;
};

// Files for the soaks. Short ones end within milliseconds at the sink's pace; long ones run for
// hours of sound (minutes or more at the sink's pace), far longer than any one device stays open.
struct SoakFiles {
    explicit SoakFiles(const TempDir& dir);
    std::string shortWave, shortMidi, longWave, longMidi, damaged;
    int shortWaveMs = 250, shortMidiMs = 500;
};

} // namespace corvane::test
