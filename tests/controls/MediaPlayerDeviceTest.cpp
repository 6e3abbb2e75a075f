// The media control on the real media layer: tiny WAVE files written here with libsndfile,
// played through SDL's disk driver (unpaced) into a file in the test's own folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/system/Exceptions.h"
#include "tests/controls/PlayerWindow.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

// A mono 16-bit WAVE file of `seconds` of a quiet 440 Hz tone at 8 kHz.
bool WriteMonoTone(const std::string& path, int seconds)
{
    // The number of frames is worked out in 64 bits: 30 seconds give 8000 * 30 = 240000 frames on
    // one channel.
    return WriteWave(
        path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, std::int64_t { 8000 } * seconds, [](std::int64_t i, int) {
            return 0.25f * static_cast<float>(std::sin(2 * M_PI * 440 * static_cast<double>(i) / 8000));
        });
}

class MediaPlayerDeviceTest : public PlayerWindowTest {
protected:
    MediaPlayerDeviceTest() = default;
    // The form goes in the destructor's body, before the members are destroyed, so the player
    // closes its device while the folder and the driver settings still exist.
    ~MediaPlayerDeviceTest() override
    {
        delete form;
        form = nullptr;
    }

    std::string Tone(const std::string& name, int seconds)
    {
        const std::string path = dir.File(name);
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so cannot
        // stand in a function that returns a string.
        EXPECT_TRUE(WriteMonoTone(path, seconds));
        return path;
    }
    void Click(TMPBtnType button)
    {
        // ButtonRect is relative to the player, while the window takes clicks in its own
        // coordinates, so the rectangle is moved by the player's position first.
        const TRect r = player.ButtonRect(button).Offset(player.Left(), player.Top());
        window->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Drain();
    }
    // Runs the loop until `done` holds; a device that never reports back fails the test.
    void RunUntil(const std::function<bool()>& done) { ASSERT_TRUE(backend.RunUntil(done, std::chrono::seconds(30))); }
    // Compares in both directions: a button in the set must be enabled and one outside it
    // disabled, so Only(0) means that all three are disabled.
    bool Only(TButtonSet set) const
    {
        return player.IsButtonEnabled(TMPBtnType::btPlay) == ((set & ButtonBit(TMPBtnType::btPlay)) != 0)
            && player.IsButtonEnabled(TMPBtnType::btPause) == ((set & ButtonBit(TMPBtnType::btPause)) != 0)
            && player.IsButtonEnabled(TMPBtnType::btStop) == ((set & ButtonBit(TMPBtnType::btStop)) != 0);
    }

    // Members are built in the order they are declared, and sdlFile takes its path from `dir`, so
    // the folder has to come first.
    TempDir dir;
    ScopedEnv sdlDriver { "SDL_AUDIODRIVER", "disk" };
    ScopedEnv sdlFile { "SDL_DISKAUDIOFILE", dir.File("out.raw").c_str() };
    ScopedEnv sdlDelay { "SDL_DISKAUDIODELAY", "0" };
    TMediaPlayer& player = *form->MediaPlayer1;
    const TButtonSet kPlay = ButtonBit(TMPBtnType::btPlay);
    const TButtonSet kPauseStop = ButtonBit(TMPBtnType::btPause) | ButtonBit(TMPBtnType::btStop);
};

TEST_F(MediaPlayerDeviceTest, PlaysToTheEndThenTheNoticeEnablesPlayAndPlayRewinds)
{
    ASSERT_TRUE(dir.Made());
    player.SetFileName(Tone("long.wav", 30));
    player.Open();
    EXPECT_NE(player.DeviceID(), 0u);
    // 240000 frames at 8000 a second are 30 seconds, reported in milliseconds.
    EXPECT_EQ(player.Length(), 30000);
    EXPECT_EQ(player.Position(), 0);
    EXPECT_TRUE(Only(kPlay));

    Click(TMPBtnType::btPlay);
    EXPECT_TRUE(Only(kPauseStop));
    // Waits for the buttons to change, not for a span of time: the end is known to the control
    // once its notice has come through the loop.
    RunUntil([&] { return Only(kPlay); });
    EXPECT_EQ(player.Mode(), TMPModes::mpStopped);
    EXPECT_EQ(player.Position(), player.Length());

    // At the end, Play starts again from the beginning.
    Click(TMPBtnType::btPlay);
    // Stopped straight after the click, with 30 seconds of sound to go, so a position below the
    // length shows that Play went back; without the rewind it would still stand at the end.
    player.Stop();
    EXPECT_LT(player.Position(), player.Length());
    EXPECT_TRUE(Only(kPlay));
}

TEST_F(MediaPlayerDeviceTest, PauseResumesAndStopKeepsThePosition)
{
    ASSERT_TRUE(dir.Made());
    player.SetFileName(Tone("long.wav", 30));
    player.Open();
    Click(TMPBtnType::btPlay);
    Click(TMPBtnType::btPause);
    EXPECT_EQ(player.Mode(), TMPModes::mpPaused);
    EXPECT_TRUE(Only(kPlay | kPauseStop));
    const int paused = player.Position();
    EXPECT_LT(paused, player.Length());

    Click(TMPBtnType::btPause);
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    // Play stays enabled after a resume, unlike after a click on Play, which leaves just Pause and
    // Stop.
    EXPECT_TRUE(Only(kPlay | kPauseStop));
    Click(TMPBtnType::btStop);
    EXPECT_EQ(player.Mode(), TMPModes::mpStopped);
    EXPECT_TRUE(Only(kPlay));
    const int stopped = player.Position();
    // Not an equality, since the sound ran on between the resume and the stop.
    EXPECT_GE(stopped, paused);
    // Lets a notice of the interrupted play arrive, if one is queued; it must move neither the
    // position nor the buttons.
    Drain();
    EXPECT_EQ(player.Position(), stopped);
    EXPECT_TRUE(Only(kPlay));
}

TEST_F(MediaPlayerDeviceTest, AFileThatIsNoSoundIsRefusedWithTheMediaLayersText)
{
    ASSERT_TRUE(dir.Made());
    // A good file is opened first, so the failed open has a device to lose and the checks after it
    // prove more than the state at rest.
    player.SetFileName(Tone("good.wav", 1));
    player.Open();
    ASSERT_TRUE(Only(kPlay));
    player.SetFileName(dir.Touch("notes.txt"));
    try {
        player.Open();
        ADD_FAILURE() << "no error";
    } catch (const EMCIDeviceError& e) {
        // The wording belongs to the media layer, so the text is only required not to be empty.
        EXPECT_FALSE(e.Message().empty());
    }
    EXPECT_EQ(player.DeviceID(), 0u);
    EXPECT_TRUE(Only(0));
    EXPECT_EQ(player.Position(), 0);
}

} // namespace
} // namespace corvane::test
