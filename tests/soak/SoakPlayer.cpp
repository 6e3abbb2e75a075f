/*
 * Drives one player window through a soak and keeps the tallies that the soaks check. Each action
 * goes to the shared driver, which also dispatches the messages waiting after it; the queue's
 * observer records completion notices on the way, and TakeBoxes then moves the boxes shown into a
 * running count. The remaining code measures the process through /proc and writes the sound files,
 * whose lengths decide which plays end by themselves.
 */
#include "tests/soak/SoakPlayer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/SparseWave.h"
#include "tools/smf/SmfWriter.h"

namespace corvane::test {

namespace {

int CountEntries(const char* folder)
{
    DIR* d = ::opendir(folder);
    if (d == nullptr)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(d))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(d);
    return count - (std::string(folder) == "/proc/self/fd" ? 1 : 0); // the one opendir holds
}

} // namespace

ProcessUse MeasureProcess()
{
    ProcessUse use;
    std::ifstream status("/proc/self/status");
    // The number follows the six characters of "VmRSS:"; the extraction skips the blanks and stops
    // before the unit. Without such a line the result stays 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            std::istringstream(line.substr(6)) >> use.residentKiB;
    // The status stream is still open here, so its own descriptor is in the count; it is there in
    // each measurement and cancels out when two are compared.
    use.descriptors = CountEntries("/proc/self/fd");
    use.threads = CountEntries("/proc/self/task");
    return use;
}

int SoakSteps(int ciSteps)
{
    if (const char* asked = std::getenv("CORVANE_SOAK_CYCLES"); asked != nullptr && std::atoi(asked) > 0)
        return std::atoi(asked);
    return ciSteps;
}

SoakPlayer::SoakPlayer()
    : sink_(server_, "soak", 44100, 2, 100.0, false)
{
    EXPECT_TRUE(server_.Ready() && sink_.Ready());
    TheMessageQueue().SetDispatchObserver([this](const Message& message) {
        if (message.id == MM_MCINOTIFY && player_.form != nullptr
            && message.window == player_.form->MediaPlayer1->Handle())
            notices.push_back(Notice { static_cast<MCIDEVICEID>(message.lParam), message.wParam });
    });
}

// This body runs before the members are destroyed, so the observer, which holds `this`, is gone by
// the time player_ deletes the form.
SoakPlayer::~SoakPlayer() { TheMessageQueue().SetDispatchObserver(nullptr); }

void SoakPlayer::Pick(const std::string& path, int filterIndex)
{
    player_.Pick(path, filterIndex);
    TakeBoxes();
}

void SoakPlayer::Cancel()
{
    player_.Cancel();
    TakeBoxes();
}

void SoakPlayer::Press(TMPBtnType button)
{
    player_.Press(button);
    TakeBoxes();
}

void SoakPlayer::Pump()
{
    player_.Drain();
    TakeBoxes();
}

bool SoakPlayer::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    Pump();
    const bool held = player_.RunUntil(done, timeout);
    TakeBoxes();
    return held;
}

void SoakPlayer::CloseDevice()
{
    player_.form->MediaPlayer1->Close();
    Pump();
}

void SoakPlayer::DropRecords()
{
    player_.backend.dialogRuns.clear();
    player_.backend.dialogMessages.clear();
    player_.window->TakeInvalidations();
}

std::string SoakPlayer::Buttons() const { return player_.Buttons(); }

void SoakPlayer::TakeBoxes()
{
    auto& shown = player_.backend.boxes;
    if (!shown.empty()) {
        boxes_ += shown.size();
        lastBox_ = shown.back().request.text;
        shown.clear();
    }
}

SoakFiles::SoakFiles(const TempDir& dir)
    : shortWave(dir.File("short.wav"))
    , shortMidi(dir.File("short.mid"))
    , longWave(dir.File("long.wav"))
    , longMidi(dir.File("long.mid"))
    , damaged(dir.File("damaged.wav"))
{
    EXPECT_TRUE(WriteWave(shortWave, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100 / 4,
        [](std::int64_t i, int c) { return 0.2f * std::sin(0.03f * float(i) * float(c + 1)); }));
    // 250000 microseconds a quarter note at 480 ticks a quarter: two notes of 480 ticks, one after
    // the other, last 2 x 250 ms, the 500 ms of shortMidiMs.
    smf::Track tune;
    tune.Tempo(0, 250000).Program(0, 0, 0).NoteOn(0, 0, 60, 90).NoteOff(480, 0, 60).NoteOn(0, 0, 64, 90);
    tune.NoteOff(480, 0, 64).End(0);
    EXPECT_TRUE(smf::Save(shortMidi, smf::File { 0, 480, { tune } }.Smf()));
    // Hours of sound in a few bytes: one note held for 2^28 ticks, about 78 hours.
    smf::Track held;
    // With no tempo event the MIDI default of half a second a quarter holds: 268435455 / 480 x 0.5
    // s is about 279620 s.
    held.Program(0, 0, 48).NoteOn(0, 0, 55, 60).NoteOff(0x0FFFFFFF, 0, 55).End(0);
    EXPECT_TRUE(smf::Save(longMidi, smf::File { 0, 480, { held } }.Smf()));
    // Six hours of 16-bit stereo at 44.1 kHz, nearly all of it a hole in the file.
    WriteSparseWave(longWave, 4000000000u, WaveSizes::Riff);
    EXPECT_TRUE(WriteBytes(damaged, std::vector<std::uint8_t>(64, 0x5A)));
}

} // namespace corvane::test
