// Opening a sound file and following its playback, as a person does it: through the dialog,
// the transport bar and the ticks of the timer, with the real devices.
#include <algorithm>
#include <functional>

#include "platform/system/Strings.h"
#include "tests/app/PlayerFixture.h"

namespace corvane::test {
namespace {

using B = TMPBtnType;

// Real time, so that the ticks see the sound move.
class TypicalRoad : public PlayerTest {
protected:
    TypicalRoad()
        : PlayerTest("")
    {
    }

    void Follow(const std::string& path, const char* name, int length)
    {
        Pick(path, EqualsIgnoreCase(path.substr(path.size() - 4), ".mid") ? 2 : 1);
        EXPECT_EQ(form->Caption(), std::string("My Media Player - ") + name);
        EXPECT_EQ(form->MediaPlayer1->FileName(), path);
        EXPECT_EQ(form->OpenDialog1->FileName(), "");
        EXPECT_EQ(form->Gauge1->MaxValue(), length);
        EXPECT_EQ(form->Gauge1->Progress(), 0);
        EXPECT_TRUE(form->Timer1->Enabled());
        EXPECT_EQ(Buttons(), "P..");

        Press(B::btPlay);
        EXPECT_EQ(Buttons(), ".AS");
        RunUntil([&] { return form->Gauge1->PercentDone() > 0 && form->Gauge1->PercentDone() < 100; });
        RunUntil([&] { return Buttons() == "P.."; }); // the end notice
        RunUntil([&] { return form->Gauge1->PercentDone() == 100; });
        Wait(250);
        EXPECT_EQ(form->Gauge1->PercentDone(), 100);

        Press(B::btPlay); // from the end: rewinds first
        EXPECT_EQ(Buttons(), ".AS");
        RunUntil([&] { return form->Gauge1->PercentDone() < 100; });
        Press(B::btStop);
        EXPECT_EQ(Buttons(), "P..");
    }
};

TEST_F(TypicalRoad, Wave)
{
    const std::string path = dir.File("bell.wav");
    WriteTone(path, 1.0);
    Follow(path, "bell.wav", 1000);
    // What came out is the file, from its first sounding frame on. Before it comes the silence
    // the sink played while no stream was on it.
    int channels = 0;
    const std::vector<float> file = DecodeWave(path, channels);
    const std::vector<float> heard = sink.Read();
    const auto sounding = [](float s) { return s != 0.0f; };
    const auto fileFrom = std::find_if(file.begin(), file.end(), sounding);
    const auto heardFrom = std::find_if(heard.begin(), heard.end(), sounding);
    ASSERT_GE(heard.end() - heardFrom, file.end() - fileFrom);
    EXPECT_TRUE(std::equal(fileFrom, file.end(), heardFrom));
}

TEST_F(TypicalRoad, Midi)
{
    const std::string path = dir.File("a:tune.mid");
    WriteTune(path, 4);
    Follow(path, "a:tune.mid", 1000);
    std::vector<float> heard = sink.Read();
    EXPECT_GT(std::count_if(heard.begin(), heard.end(), [](float s) { return s != 0.0f; }), 1000);
}

// A case walks part of the road and checks what must hold afterwards.
struct EdgeCase {
    const char* name;
    const char* pacing; // "0": the sink far faster than the clock; "": real time
    void (*walk)(PlayerTest& t);
};

class EdgeCases : public PlayerTest, public ::testing::WithParamInterface<EdgeCase> {
protected:
    EdgeCases()
        : PlayerTest(GetParam().pacing)
    {
    }
};

void CancelChangesNothing(PlayerTest& t)
{
    t.Cancel();
    EXPECT_EQ(t.form->Caption(), "Corvane Media Player");
    EXPECT_FALSE(t.form->Timer1->Enabled());
    const std::string path = t.dir.File("one.wav");
    WriteTone(path, 0.5);
    t.Pick(path);
    const MCIDEVICEID device = t.form->MediaPlayer1->DeviceID();
    t.Cancel();
    EXPECT_EQ(t.form->Caption(), "My Media Player - one.wav");
    EXPECT_EQ(t.form->MediaPlayer1->DeviceID(), device);
    EXPECT_EQ(t.form->Gauge1->MaxValue(), 500);
    EXPECT_TRUE(t.form->Timer1->Enabled());
    EXPECT_EQ(t.Buttons(), "P..");
    EXPECT_TRUE(t.backend.boxes.empty());
}

void SecondFileWhileTheFirstPlays(PlayerTest& t)
{
    const std::string first = t.dir.File("first.wav"), second = t.dir.File("second.wav");
    WriteTone(first, 3.0);
    WriteTone(second, 0.75);
    t.Pick(first);
    t.Press(B::btPlay);
    t.RunUntil([&] { return t.form->Gauge1->PercentDone() > 0; });
    const MCIDEVICEID old = t.form->MediaPlayer1->DeviceID();
    t.Pick(second);
    EXPECT_NE(t.form->MediaPlayer1->DeviceID(), old);
    EXPECT_EQ(t.form->Caption(), "My Media Player - second.wav");
    EXPECT_EQ(t.form->Gauge1->MaxValue(), 750);
    EXPECT_EQ(t.form->Gauge1->PercentDone(), 0);
    EXPECT_EQ(t.Buttons(), "P..");
    // The first sound's notice finds nobody to re-enable.
    t.Wait(250);
    EXPECT_EQ(t.Buttons(), "P..");
}

void TheSameFileTwice(PlayerTest& t)
{
    const std::string path = t.dir.File("twice.wav");
    WriteTone(path, 2.0);
    t.Pick(path);
    t.Press(B::btPlay);
    t.RunUntil([&] { return t.form->Gauge1->PercentDone() >= 5; });
    const MCIDEVICEID old = t.form->MediaPlayer1->DeviceID();
    t.Pick(path);
    EXPECT_NE(t.form->MediaPlayer1->DeviceID(), old);
    EXPECT_EQ(t.form->Gauge1->PercentDone(), 0);
    EXPECT_EQ(t.Buttons(), "P..");
}

void ABadFileAfterAGoodOne(PlayerTest& t)
{
    const std::string good = t.dir.File("good.wav"), bad = t.dir.File("bad.wav");
    WriteTone(good, 2.0);
    ASSERT_TRUE(WriteBytes(bad, std::vector<std::uint8_t>(64, 0x5A)));
    t.Pick(good);
    t.Press(B::btPlay);
    t.RunUntil([&] { return t.form->Gauge1->PercentDone() >= 5; });
    t.Press(B::btStop);
    t.Wait(250); // a tick brings the gauge to where the sound stopped
    const int progress = t.form->Gauge1->Progress();

    MCIDEVICEID probe = 0;
    char expected[256];
    mciGetErrorStringA(OpenFile(bad, probe), expected, sizeof expected);
    // What the window shows while the error box is up, before any later tick.
    struct Seen {
        std::string caption, fileName, dialogName, buttons;
        MCIDEVICEID device = 1;
        int maxValue = 0, progress = 0;
        bool timer = false;
    } seen;
    t.backend.onMessageBox = [&](const MessageBoxRequest&) {
        seen = Seen { t.form->Caption(), t.form->MediaPlayer1->FileName(), t.form->OpenDialog1->FileName(), t.Buttons(),
            t.form->MediaPlayer1->DeviceID(), t.form->Gauge1->MaxValue(), t.form->Gauge1->Progress(),
            t.form->Timer1->Enabled() };
    };
    t.Pick(bad);
    t.backend.onMessageBox = nullptr;
    ASSERT_EQ(t.backend.boxes.size(), 1u);
    EXPECT_EQ(t.backend.boxes[0].request.text, WithFinalPeriod(expected));
    EXPECT_EQ(t.backend.boxes[0].request.caption, Application->Title());
    EXPECT_EQ(seen.caption, "My Media Player - bad.wav");
    EXPECT_EQ(seen.fileName, bad);
    EXPECT_EQ(seen.dialogName, "");
    EXPECT_EQ(seen.device, 0u);
    EXPECT_EQ(seen.buttons, "...");
    EXPECT_EQ(seen.maxValue, 2000);
    EXPECT_EQ(seen.progress, progress);
    EXPECT_TRUE(seen.timer);
    // The timer goes on ticking with no device: the position reads 0.
    t.RunUntil([&] { return t.form->Gauge1->Progress() == 0; });
    EXPECT_EQ(t.backend.boxes.size(), 1u);
}

// What the window shows while an error box is up, before any later tick.
struct WhileTheBoxIsUp {
    std::string caption, buttons;
    MCIDEVICEID device = 0;
    int maxValue = 0, progress = 0, percent = 0;
    bool timer = false;
};

WhileTheBoxIsUp Record(PlayerTest& t, const std::function<void()>& step)
{
    WhileTheBoxIsUp seen;
    t.backend.onMessageBox = [&](const MessageBoxRequest&) {
        seen = WhileTheBoxIsUp { t.form->Caption(), t.Buttons(), t.form->MediaPlayer1->DeviceID(),
            t.form->Gauge1->MaxValue(), t.form->Gauge1->Progress(), t.form->Gauge1->PercentDone(),
            t.form->Timer1->Enabled() };
    };
    step();
    t.backend.onMessageBox = nullptr;
    return seen;
}

void AFailingFirstPick(PlayerTest& t)
{
    const std::string bad = t.dir.File("bad.wav");
    ASSERT_TRUE(WriteBytes(bad, std::vector<std::uint8_t>(64, 0x5A)));
    const WhileTheBoxIsUp seen = Record(t, [&] { t.Pick(bad); });
    ASSERT_EQ(t.backend.boxes.size(), 1u);
    EXPECT_EQ(t.backend.boxes[0].request.caption, Application->Title());
    EXPECT_EQ(seen.caption, "My Media Player - bad.wav");
    EXPECT_EQ(seen.device, 0u);
    EXPECT_EQ(seen.buttons, "...");
    EXPECT_EQ(seen.maxValue, 100);
    EXPECT_EQ(seen.progress, 0);
    EXPECT_FALSE(seen.timer);
    // Nothing ticks afterwards either.
    t.Tick(300);
    EXPECT_FALSE(t.form->Timer1->Enabled());
    EXPECT_EQ(t.form->Gauge1->MaxValue(), 100);
    EXPECT_EQ(t.form->Gauge1->PercentDone(), 0);
}

// The timer is the last step of an open: when no timer is left, the box says so, and what the
// steps before it did stays done: the device is open with Play enabled and the gauge is set.
void NoTimerLeft(PlayerTest& t)
{
    const std::string path = t.dir.File("one.wav");
    WriteTone(path, 0.5);
    MessageQueue& queue = Application->Queue();
    queue.SetTimerLimit(queue.TimerCount());
    const WhileTheBoxIsUp seen = Record(t, [&] { t.Pick(path); });
    queue.SetTimerLimit(t.backend.TimerLimit());
    ASSERT_EQ(t.backend.boxes.size(), 1u);
    EXPECT_EQ(t.backend.boxes[0].request.text, "Not enough timers available.");
    EXPECT_EQ(t.backend.boxes[0].request.caption, Application->Title());
    EXPECT_EQ(seen.caption, "My Media Player - one.wav");
    EXPECT_NE(seen.device, 0u);
    EXPECT_EQ(seen.buttons, "P..");
    EXPECT_EQ(seen.maxValue, 500);
    EXPECT_EQ(seen.progress, 0);
    EXPECT_EQ(seen.percent, 0);
    EXPECT_FALSE(seen.timer);
    // The device plays; with no timer the gauge does not follow it.
    t.Press(B::btPlay);
    EXPECT_EQ(t.Buttons(), ".AS");
    t.RunUntil([&] { return t.Buttons() == "P.."; });
    EXPECT_EQ(t.form->Gauge1->Progress(), 0);
    // With a timer free again, the next open starts it.
    t.Pick(path);
    EXPECT_TRUE(t.form->Timer1->Enabled());
    EXPECT_EQ(t.backend.boxes.size(), 1u);
}

void ASoundOfLengthZero(PlayerTest& t)
{
    const std::string path = t.dir.File("empty.wav");
    ASSERT_TRUE(WriteWave(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0, [](std::int64_t, int) { return 0.0f; }));
    t.Pick(path);
    EXPECT_EQ(t.form->Gauge1->MaxValue(), 0);
    EXPECT_EQ(t.form->Gauge1->PercentDone(), 0);
    t.Press(B::btPlay);
    t.RunUntil([&] { return t.Buttons() == "P.."; });
    t.Tick();
    EXPECT_EQ(t.form->Gauge1->PercentDone(), 0);
}

void TheFilterEntryIsRemembered(PlayerTest& t)
{
    const std::string path = t.dir.File("tune.mid");
    WriteTune(path, 2);
    t.Pick(path, 2);
    t.Cancel();
    ASSERT_EQ(t.backend.dialogRuns.size(), 2u);
    const OpenDialogRequest& first = t.backend.dialogRuns[0];
    EXPECT_EQ(first.title, "Open Sound File");
    ASSERT_EQ(first.filters.size(), 2u);
    EXPECT_EQ(first.filters[0].name, "Wav files");
    EXPECT_EQ(first.filters[1].name, "Midi files");
    EXPECT_EQ(first.filterIndex, 1);
    EXPECT_EQ(first.defaultExt, "WAV");
    EXPECT_TRUE(first.fileMustExist);
    EXPECT_TRUE(first.hideReadOnly);
    EXPECT_EQ(t.backend.dialogRuns[1].filterIndex, 2);
    EXPECT_EQ(t.backend.dialogRuns[1].fileName, "");
}

void PauseHoldsTheGaugeAndPaintsNothing(PlayerTest& t)
{
    const std::string path = t.dir.File("long.wav");
    WriteTone(path, 3.0);
    t.Pick(path);
    t.Press(B::btPlay);
    t.RunUntil([&] { return t.form->Gauge1->PercentDone() >= 5; });
    t.Press(B::btPause);
    EXPECT_EQ(t.Buttons(), "PAS");
    // A tick brings the gauge to where the sound stopped: the last frames the sink had taken
    // before the pause, a little past the tick before it.
    t.Wait(150);
    const int progress = t.form->Gauge1->Progress();
    t.window->TakeInvalidations();
    t.Wait(600); // five ticks or more
    EXPECT_EQ(t.form->Gauge1->Progress(), progress);
    const TRect gauge = t.form->Gauge1->BoundsRect();
    for (const TRect& painted : t.window->TakeInvalidations())
        EXPECT_TRUE(painted.Intersect(gauge).IsEmpty());
    t.Press(B::btPause); // resumes
    t.RunUntil([&] { return t.form->Gauge1->Progress() > progress; });
}

TEST_P(EdgeCases, Hold) { GetParam().walk(*this); }

INSTANTIATE_TEST_SUITE_P(Opening, EdgeCases,
    ::testing::Values(EdgeCase { "Cancel", "0", CancelChangesNothing },
        EdgeCase { "SecondFileWhileTheFirstPlays", "", SecondFileWhileTheFirstPlays },
        EdgeCase { "SameFileTwice", "", TheSameFileTwice },
        EdgeCase { "BadFileAfterGoodOne", "", ABadFileAfterAGoodOne },
        EdgeCase { "LengthZero", "0", ASoundOfLengthZero }, EdgeCase { "FailingFirstPick", "0", AFailingFirstPick },
        EdgeCase { "NoTimerLeft", "0", NoTimerLeft },
        EdgeCase { "FilterEntryRemembered", "0", TheFilterEntryIsRemembered },
        EdgeCase { "PauseHoldsTheGauge", "", PauseHoldsTheGaugeAndPaintsNothing }),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace corvane::test
