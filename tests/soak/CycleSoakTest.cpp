// Thousands of rounds of what a person does with the player, in one process: open a long sound,
// play, pause, resume, stop, play again, open a short one over it and let it play to its end;
// WAV and MIDI in turn. Every play's notice must arrive exactly once with its outcome, and the
// process must hold no more memory, descriptors or threads at the end than after the first
// rounds. CORVANE_SOAK_CYCLES sets the number of rounds (CI runs 300).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/soak/SoakPlayer.h"

namespace corvane::test {
namespace {

using B = TMPBtnType;

constexpr int kCiCycles = 300;
constexpr int kWarmUpCycles = 20;
// Resident memory moves by a few pages with the allocator's free lists. 2 MiB over CI's rounds
// catches a leak of 7 KiB a round (a decoded buffer, a device left open); a long run catches
// smaller ones. The second half of the run is held to the same bound, so that growth that only
// starts late is seen too.
constexpr long kResidentToleranceKiB = 2048;

// The address sanitizer keeps freed blocks in quarantine and pads every block, so resident
// memory says nothing about leaks there; its leak checker looks at the end of the run instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentIsMeaningful = false;
#else
constexpr bool kResidentIsMeaningful = true;
#endif

// One round; false when a check failed (the rounds stop there).
bool Cycle(SoakPlayer& player, const SoakFiles& files, int round)
{
    const bool longMidi = round % 2 == 1;
    player.Pick(longMidi ? files.longMidi : files.longWave, longMidi ? 2 : 1);
    const MCIDEVICEID longId = player.Form().MediaPlayer1->DeviceID();
    EXPECT_EQ(player.Buttons(), "P..");
    player.Press(B::btPlay);
    EXPECT_EQ(player.Buttons(), ".AS");
    player.Press(B::btPause);
    EXPECT_EQ(player.Buttons(), "PAS");
    player.Press(B::btPause); // resumes
    EXPECT_EQ(player.Buttons(), "PAS");
    player.Press(B::btStop);
    EXPECT_EQ(player.Buttons(), "P..");
    player.Press(B::btPlay);
    EXPECT_EQ(player.Buttons(), ".AS");

    const bool shortMidi = !longMidi;
    player.Pick(shortMidi ? files.shortMidi : files.shortWave, shortMidi ? 2 : 1);
    const MCIDEVICEID shortId = player.Form().MediaPlayer1->DeviceID();
    EXPECT_NE(shortId, longId);
    EXPECT_EQ(player.Form().Gauge1->MaxValue(), shortMidi ? files.shortMidiMs : files.shortWaveMs);
    player.Press(B::btPlay);
    EXPECT_TRUE(player.RunUntil([&] { return player.Buttons() == "P.."; })) << "no end in round " << round;
    EXPECT_EQ(player.Form().MediaPlayer1->Position(), player.Form().MediaPlayer1->Length());

    // Pause, the stop after the resume and the close each end a play; the short one ends itself.
    const std::vector<std::pair<MCIDEVICEID, std::uintptr_t>> expected = {
        { longId, MCI_NOTIFY_ABORTED },
        { longId, MCI_NOTIFY_ABORTED },
        { longId, MCI_NOTIFY_ABORTED },
        { shortId, MCI_NOTIFY_SUCCESSFUL },
    };
    std::vector<std::pair<MCIDEVICEID, std::uintptr_t>> got;
    for (const Notice& notice : player.notices)
        got.emplace_back(notice.device, notice.outcome);
    EXPECT_EQ(got, expected) << "round " << round;
    EXPECT_EQ(player.Boxes(), 0u) << player.LastBoxText();
    player.notices.clear();
    player.DropRecords();
    return !::testing::Test::HasFailure();
}

TEST(CycleSoak, NoticesOnceAndMemoryDescriptorsThreadsFlat)
{
    TempDir dir;
    const SoakFiles files(dir);
    ASSERT_FALSE(::testing::Test::HasFailure());
    SoakPlayer player;
    int round = 0;
    // The first rounds load the SoundFont, start the audio subsystem once and fill the caches
    // of the libraries; what the process holds after them is the baseline.
    while (round < kWarmUpCycles && Cycle(player, files, round))
        ++round;
    player.CloseDevice();
    player.notices.clear();
    const ProcessUse start = MeasureProcess();
    const int cycles = SoakSteps(kCiCycles);
    const auto began = std::chrono::steady_clock::now();
    long middleKiB = 0;
    for (int done = 0; done < cycles && Cycle(player, files, round); ++done, ++round)
        if (done == cycles / 2)
            middleKiB = MeasureProcess().residentKiB;
    player.CloseDevice();
    player.notices.clear();
    const ProcessUse end = MeasureProcess();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    std::printf("cycle soak: %d rounds in %.1f s; resident %ld KiB -> %ld (middle %ld) KiB; descriptors %d -> %d; "
                "threads %d -> %d\n",
        round - kWarmUpCycles, seconds, start.residentKiB, end.residentKiB, middleKiB, start.descriptors,
        end.descriptors, start.threads, end.threads);
    EXPECT_EQ(round - kWarmUpCycles, cycles);
    EXPECT_EQ(end.descriptors, start.descriptors);
    EXPECT_EQ(end.threads, start.threads);
    if (kResidentIsMeaningful) {
        EXPECT_LE(end.residentKiB - start.residentKiB, kResidentToleranceKiB);
        EXPECT_LE(end.residentKiB - middleKiB, kResidentToleranceKiB);
    }
}

} // namespace
} // namespace corvane::test
