// The player driven at random, with a fixed seed, against a model of the transport table: after
// every step the bar's enabled buttons (TMediaPlayer::IsButtonEnabled) must be what the model
// says, and every notice the model expects, and no other, must have arrived. Steps include
// pressing disabled buttons, cancelling the dialog and opening a damaged file.
// CORVANE_SOAK_CYCLES sets the number of steps (CI runs 2000).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "tests/soak/SoakPlayer.h"

namespace corvane::test {
namespace {

using B = TMPBtnType;

constexpr int kCiSteps = 2000;

// The transport table, and the notices each action ends.
class TransportModel {
public:
    enum class Bar { NoDevice, Stopped, Playing, Paused };

    std::string Buttons() const
    {
        switch (bar_) {
        case Bar::NoDevice:
            return "...";
        case Bar::Stopped:
            return "P..";
        case Bar::Playing:
            return ".AS";
        case Bar::Paused:
            return "PAS"; // Play enabled; Pause and Stop as they were while playing
        }
        return "?";
    }
    bool Enabled(B button) const { return Buttons()[static_cast<std::size_t>(button)] != '.'; }
    bool ShortFile() const { return short_; }
    bool DevicePlays() const { return playing_; }

    // A file that opens: the earlier device is closed, which ends its pending play.
    void Opened(MCIDEVICEID device, bool shortFile)
    {
        Closed();
        device_ = device;
        short_ = shortFile;
        bar_ = Bar::Stopped;
    }
    // A file that fails to open: the earlier device is closed all the same.
    void Refused()
    {
        Closed();
        device_ = 0;
        bar_ = Bar::NoDevice;
    }
    void Play()
    {
        if (!Enabled(B::btPlay))
            return;
        if (pending_)
            expected.emplace_back(device_, MCI_NOTIFY_SUPERSEDED);
        pending_ = playing_ = true;
        bar_ = Bar::Playing;
    }
    void Pause()
    {
        if (!Enabled(B::btPause))
            return;
        if (playing_)
            End(MCI_NOTIFY_ABORTED); // the pause ends the play
        else
            pending_ = playing_ = true; // the resume is a new play with a notice of its own
        bar_ = Bar::Paused;
    }
    void Stop()
    {
        if (!Enabled(B::btStop))
            return;
        if (pending_)
            End(MCI_NOTIFY_ABORTED);
        playing_ = false;
        bar_ = Bar::Stopped;
    }
    // A short file plays to its end; the notice finds the device stopped.
    void Ended()
    {
        End(MCI_NOTIFY_SUCCESSFUL);
        bar_ = Bar::Stopped;
    }

    std::vector<std::pair<MCIDEVICEID, std::uintptr_t>> expected;

private:
    void End(std::uintptr_t outcome)
    {
        if (pending_)
            expected.emplace_back(device_, outcome);
        pending_ = playing_ = false;
    }
    void Closed()
    {
        if (device_ != 0 && pending_)
            End(MCI_NOTIFY_ABORTED);
        pending_ = playing_ = false;
    }

    Bar bar_ = Bar::NoDevice;
    MCIDEVICEID device_ = 0;
    bool short_ = false;
    bool pending_ = false; // a play waits for its notice
    bool playing_ = false; // the device itself plays (after Play or a resume)
};

enum class Step { OpenShortWave, OpenShortMidi, OpenLongWave, OpenLongMidi, OpenDamaged, Cancel, Play, Pause, Stop };

TEST(RandomWalkSoak, EveryStepFollowsTheTransportTable)
{
    TempDir dir;
    const SoakFiles files(dir);
    ASSERT_FALSE(::testing::Test::HasFailure());
    SoakPlayer player;
    TransportModel model;
    std::mt19937 random(20261218);
    // Transport presses come three times as often as opens, so that long stretches of playing,
    // pausing and resuming happen between them.
    std::discrete_distribution<int> pick({ 1, 1, 2, 2, 1, 1, 6, 6, 4 });
    const int steps = SoakSteps(kCiSteps);
    std::size_t boxes = 0;
    int counts[9] = {};
    for (int i = 0; i < steps && !::testing::Test::HasFailure(); ++i) {
        const Step step = static_cast<Step>(pick(random));
        ++counts[static_cast<int>(step)];
        switch (step) {
        case Step::OpenShortWave:
        case Step::OpenShortMidi:
        case Step::OpenLongWave:
        case Step::OpenLongMidi: {
            const bool midi = step == Step::OpenShortMidi || step == Step::OpenLongMidi;
            const bool isShort = step == Step::OpenShortWave || step == Step::OpenShortMidi;
            player.Pick(isShort ? (midi ? files.shortMidi : files.shortWave) : (midi ? files.longMidi : files.longWave),
                midi ? 2 : 1);
            model.Opened(player.Form().MediaPlayer1->DeviceID(), isShort);
            break;
        }
        case Step::OpenDamaged:
            player.Pick(files.damaged, 1);
            model.Refused();
            ++boxes;
            break;
        case Step::Cancel:
            player.Cancel();
            break;
        case Step::Play:
            player.Press(B::btPlay);
            model.Play();
            break;
        case Step::Pause:
            player.Press(B::btPause);
            model.Pause();
            break;
        case Step::Stop:
            player.Press(B::btStop);
            model.Stop();
            break;
        }
        // A short file that plays ends within milliseconds: the walk waits for its end, so that
        // no step races it. A long one outlasts the walk.
        if (model.ShortFile() && model.DevicePlays()) {
            EXPECT_TRUE(player.RunUntil([&] { return player.Buttons() == "P.."; })) << "no end at step " << i;
            model.Ended();
        }
        EXPECT_EQ(player.Buttons(), model.Buttons()) << "step " << i;
        for (const B button : { B::btPlay, B::btPause, B::btStop })
            EXPECT_EQ(player.Form().MediaPlayer1->IsButtonEnabled(button), model.Enabled(button)) << "step " << i;
        std::vector<std::pair<MCIDEVICEID, std::uintptr_t>> got;
        for (const Notice& notice : player.notices)
            got.emplace_back(notice.device, notice.outcome);
        EXPECT_EQ(got, model.expected) << "step " << i;
        EXPECT_EQ(player.Boxes(), boxes) << "step " << i;
        player.notices.clear();
        model.expected.clear();
        player.DropRecords();
    }
    std::printf("random walk: %d steps: %d opens of short files, %d of long ones, %d of a damaged one, %d cancels, "
                "%d Play, %d Pause, %d Stop\n",
        steps, counts[0] + counts[1], counts[2] + counts[3], counts[4], counts[5], counts[6], counts[7], counts[8]);
}

} // namespace
} // namespace corvane::test
