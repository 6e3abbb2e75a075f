#include "platform/controls/MediaPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/system/Exceptions.h"
#include "tests/controls/FakeMci.h"
#include "tests/controls/PlayerWindow.h"

namespace corvane {
namespace {

using testing::FakeMci;
using testing::MciCall;
using testing::PlayerWindowTest;

constexpr TButtonSet kPlay = ButtonBit(TMPBtnType::btPlay);
constexpr TButtonSet kPause = ButtonBit(TMPBtnType::btPause);
constexpr TButtonSet kStop = ButtonBit(TMPBtnType::btStop);
constexpr TMPBtnType kButtons[] = {TMPBtnType::btPlay, TMPBtnType::btPause, TMPBtnType::btStop};

// A command as the tests expect it: what, and with which flags.
struct Sent {
    std::uint32_t command;
    std::uint32_t flags;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << testing::CommandName(s.command) << "/0x" << std::hex << s.flags << std::dec;
}

class MediaPlayerTest : public PlayerWindowTest {
protected:
    MediaPlayerTest() { mci.Reset(); }
    ~MediaPlayerTest() override
    {
        delete form;
        form = nullptr;
        mci.Reset();
    }

    // The buttons enabled now, as a set of the three that are drawn.
    TButtonSet Enabled() const
    {
        TButtonSet set = 0;
        for (const TMPBtnType b : kButtons)
            if (player.IsButtonEnabled(b))
                set |= ButtonBit(b);
        return set;
    }
    // The middle of a button, in the window's coordinates.
    TPoint Middle(TMPBtnType button) const
    {
        const TRect r = player.ButtonRect(button);
        return {player.Left() + (r.left + r.right) / 2, player.Top() + (r.top + r.bottom) / 2};
    }
    void Click(TMPBtnType button)
    {
        const TPoint p = Middle(button);
        window->Click(p.x, p.y);
        Drain();
    }
    void Key(std::uintptr_t key)
    {
        window->Key(key);
        Drain();
    }
    // Opens a device that reports `device` (stopped at 0 of 1000 ms and able to play unless
    // told otherwise).
    void OpenDevice(testing::FakeDevice device = {})
    {
        mci.next = device;
        player.SetFileName("/sounds/bell.wav");
        player.Open();
        Drain();
    }
    // The commands sent since `mark` (status and capability queries left out), and where the
    // mark stands now.
    std::vector<Sent> CommandsSince(std::size_t& mark)
    {
        std::vector<Sent> sent;
        for (const MciCall& call : mci.Commands(mark)) {
            EXPECT_EQ(call.callback, player.Handle()) << testing::CommandName(call.command);
            sent.push_back({call.command, call.flags});
        }
        mark = mci.calls.size();
        return sent;
    }
    std::string Error(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const EMCIDeviceError& e) {
            return e.Message();
        }
        return "";
    }

    FakeMci& mci = FakeMci::Instance();
    TMediaPlayer& player = *form->MediaPlayer1;
};

TEST_F(MediaPlayerTest, TheLayoutsBarHasThreeEqualButtonsAndTheFocus)
{
    EXPECT_EQ(player.VisibleButtons() & (kPlay | kPause | kStop), kPlay | kPause | kStop);
    EXPECT_EQ(player.VisibleButtons(), kPlay | kPause | kStop);
    EXPECT_EQ(player.EnabledButtons(), kPlay | kPause | kStop);
    EXPECT_EQ(player.ColoredButtons(), kPlay | kPause | kStop);
    EXPECT_TRUE(player.AutoEnable());
    EXPECT_FALSE(player.AutoOpen());
    EXPECT_TRUE(player.AutoRewind());
    EXPECT_EQ(player.DeviceType(), TMPDeviceTypes::dtAutoSelect);
    EXPECT_FALSE(player.Shareable());
    EXPECT_TRUE(player.TabStop());
    EXPECT_EQ(player.TabOrder(), 0);
    EXPECT_EQ(form->ActiveControl(), &player);
    EXPECT_EQ(player.FocusedButton(), TMPBtnType::btPlay);
    ASSERT_EQ(player.BoundsRect(), TRect::FromSize(200, 16, 88, 25));
    EXPECT_EQ(player.ButtonRect(TMPBtnType::btPlay), TRect::FromSize(0, 0, 29, 25));
    EXPECT_EQ(player.ButtonRect(TMPBtnType::btPause), TRect::FromSize(29, 0, 29, 25));
    EXPECT_EQ(player.ButtonRect(TMPBtnType::btStop), TRect::FromSize(58, 0, 29, 25));
    EXPECT_TRUE(player.ButtonRect(TMPBtnType::btNext).IsEmpty());
}

TEST_F(MediaPlayerTest, AtRestEveryButtonIsDisabledAndNothingActs)
{
    EXPECT_EQ(Enabled(), 0u);
    for (const TMPBtnType b : kButtons) {
        const TPoint p = Middle(b);
        window->Press(p.x, p.y);
        Drain();
        EXPECT_EQ(player.SunkButton(), std::nullopt);
        EXPECT_FALSE(player.HasCapture());
        window->Release(p.x, p.y);
        Drain();
    }
    for (const std::uintptr_t k : {key::Space, key::Right, key::Space, key::Right, key::Space})
        Key(k);
    EXPECT_TRUE(mci.calls.empty());
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(player.Position(), 0);
    EXPECT_EQ(player.Length(), 0);
    EXPECT_EQ(player.Mode(), TMPModes::mpNotReady);
    EXPECT_EQ(player.DeviceID(), 0u);
    EXPECT_TRUE(mci.calls.empty());
    EXPECT_EQ(Error([&] { player.Play(); }), "No MCI device open");
    EXPECT_EQ(Error([&] { player.Pause(); }), "No MCI device open");
    EXPECT_EQ(Error([&] { player.Stop(); }), "No MCI device open");
    EXPECT_EQ(Error([&] { player.Close(); }), "");
}

struct OpenCase {
    const char* what;
    std::uint32_t mode;
    bool canPlay;
    TButtonSet enabled;
};

TEST_F(MediaPlayerTest, OpenAsksTheDeviceWhatItCanDoAndSetsTheButtons)
{
    const OpenCase cases[] = {
        {"stopped", MCI_MODE_STOP, true, kPlay},
        {"playing already", MCI_MODE_PLAY, true, kPause | kStop},
        {"unable to play", MCI_MODE_STOP, false, 0},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        player.Close();
        std::size_t mark = mci.calls.size();
        testing::FakeDevice device;
        device.mode = c.mode;
        device.canPlay = c.canPlay;
        OpenDevice(device);
        EXPECT_EQ(Enabled(), c.enabled);
        const std::vector<MciCall> calls(mci.calls.begin() + static_cast<std::ptrdiff_t>(mark), mci.calls.end());
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0].command, static_cast<std::uint32_t>(MCI_OPEN));
        EXPECT_EQ(calls[0].flags, MCI_OPEN_ELEMENT | MCI_WAIT);  // no type, not shareable
        EXPECT_EQ(calls[0].element, "/sounds/bell.wav");
        EXPECT_EQ(calls[0].callback, player.Handle());
        EXPECT_FALSE(calls[0].typed);
        EXPECT_EQ(player.DeviceID(), mci.devices.begin()->first);
        bool askedCanPlay = false, askedMode = false;
        for (const MciCall& call : calls) {
            askedCanPlay |= call.command == MCI_GETDEVCAPS && call.item == MCI_GETDEVCAPS_CAN_PLAY;
            askedMode |= call.command == MCI_STATUS && call.item == MCI_STATUS_MODE;
            EXPECT_EQ(call.device, call.command == MCI_OPEN ? 0u : player.DeviceID());
        }
        EXPECT_TRUE(askedCanPlay);
        EXPECT_TRUE(askedMode);
    }
}

TEST_F(MediaPlayerTest, OpeningAgainClosesTheOldDeviceFirstAndAFailedOpenLeavesNone)
{
    OpenDevice();
    const MCIDEVICEID first = player.DeviceID();
    player.Play();
    std::size_t mark = mci.calls.size();
    OpenDevice();
    EXPECT_EQ(CommandsSince(mark), (std::vector<Sent>{{MCI_CLOSE, MCI_WAIT}, {MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT}}));
    EXPECT_EQ(mci.calls[mci.calls.size() - 1].command, static_cast<std::uint32_t>(MCI_STATUS));
    EXPECT_NE(player.DeviceID(), first);
    EXPECT_FALSE(mci.devices.contains(first));
    EXPECT_EQ(Enabled(), kPlay);

    mci.openError = 266;
    EXPECT_EQ(Error([&] { OpenDevice(); }), "Scripted media error 266");
    EXPECT_EQ(player.DeviceID(), 0u);
    EXPECT_TRUE(mci.devices.empty());
    EXPECT_EQ(Enabled(), 0u);
    EXPECT_EQ(player.Position(), 0);
}

struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<Sent> sent;
    TButtonSet enabled;
};

// The transport's table along one road: every action through the bar, with the commands it
// sends and the buttons it leaves enabled.
TEST_F(MediaPlayerTest, TheButtonsFollowTheDevice)
{
    OpenDevice();
    const MCIDEVICEID id = player.DeviceID();
    auto click = [this](TMPBtnType b) { return [this, b] { Click(b); }; };
    const Step steps[] = {
        {"Play", click(TMPBtnType::btPlay), {{MCI_PLAY, MCI_NOTIFY}}, kPause | kStop},
        {"Pause pauses", click(TMPBtnType::btPause), {{MCI_PAUSE, MCI_WAIT}}, kPlay | kPause | kStop},
        {"Pause resumes", click(TMPBtnType::btPause), {{MCI_RESUME, MCI_NOTIFY}}, kPlay | kPause | kStop},
        {"Pause pauses again", click(TMPBtnType::btPause), {{MCI_PAUSE, MCI_WAIT}}, kPlay | kPause | kStop},
        {"Play from the pause", click(TMPBtnType::btPlay), {{MCI_PLAY, MCI_NOTIFY}}, kPause | kStop},
        {"Stop", click(TMPBtnType::btStop), {{MCI_STOP, MCI_WAIT}}, kPlay},
        {"Play continues", click(TMPBtnType::btPlay), {{MCI_PLAY, MCI_NOTIFY}}, kPause | kStop},
        {"the end's notice", [&] { mci.FinishPlaying(id); Drain(); }, {}, kPlay},
        {"Play at the end rewinds", click(TMPBtnType::btPlay), {{MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT}, {MCI_PLAY, MCI_NOTIFY}},
         kPause | kStop},
    };
    std::size_t mark = mci.calls.size();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(CommandsSince(mark), step.sent);
        EXPECT_EQ(Enabled(), step.enabled);
        EXPECT_TRUE(backend.boxes.empty());
    }
    EXPECT_EQ(mci.Device(id).position, 0u);
}

TEST_F(MediaPlayerTest, AFailedActionLeavesTheButtonsAndFromTheBarRaisesNothing)
{
    OpenDevice();
    const MCIDEVICEID id = player.DeviceID();
    mci.Device(id).failures[MCI_PLAY] = 300;
    Click(TMPBtnType::btPlay);
    EXPECT_EQ(Enabled(), kPlay);
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(Error([&] { player.Play(); }), "Scripted media error 300");
    EXPECT_EQ(Enabled(), kPlay);

    mci.Device(id).failures.clear();
    Click(TMPBtnType::btPlay);
    mci.Device(id).failures[MCI_STOP] = 301;
    Click(TMPBtnType::btStop);
    EXPECT_EQ(Enabled(), kPause | kStop);
    EXPECT_EQ(Error([&] { player.Stop(); }), "Scripted media error 301");
}

TEST_F(MediaPlayerTest, AResumeThatFailsPlaysInsteadAndPauseElsewhereDoesNothing)
{
    OpenDevice();
    const MCIDEVICEID id = player.DeviceID();
    std::size_t mark = mci.calls.size();
    player.Pause();  // stopped: nothing to pause
    EXPECT_EQ(CommandsSince(mark), std::vector<Sent>{});
    EXPECT_EQ(Enabled(), kPlay);

    Click(TMPBtnType::btPlay);
    Click(TMPBtnType::btPause);
    mci.Device(id).failures[MCI_RESUME] = 302;
    mark = mci.calls.size();
    Click(TMPBtnType::btPause);
    EXPECT_EQ(CommandsSince(mark), (std::vector<Sent>{{MCI_RESUME, MCI_NOTIFY}, {MCI_PLAY, MCI_NOTIFY}}));
    EXPECT_EQ(Enabled(), kPause | kStop);
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
}

TEST_F(MediaPlayerTest, NoticesAreCheckedAgainstTheDeviceAndItsMode)
{
    OpenDevice();
    const MCIDEVICEID id = player.DeviceID();
    player.Play();
    std::size_t mark = mci.calls.size();
    // Another device's notice is not even looked at.
    PostMessage(player.Handle(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(id + 1));
    Drain();
    EXPECT_EQ(mci.calls.size(), mark);
    EXPECT_EQ(Enabled(), kPause | kStop);
    // A notice of its own device whose mode is still playing changes nothing.
    PostMessage(player.Handle(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(id));
    Drain();
    EXPECT_GT(mci.calls.size(), mark);
    EXPECT_EQ(Enabled(), kPause | kStop);
    // Once the device reports stopped, a notice enables Play again.
    mci.Device(id).mode = MCI_MODE_STOP;
    PostMessage(player.Handle(), MM_MCINOTIFY, MCI_NOTIFY_ABORTED, static_cast<std::intptr_t>(id));
    Drain();
    EXPECT_EQ(Enabled(), kPlay);
    // After the close, the old device's notices find nothing to act on.
    player.Close();
    mark = mci.calls.size();
    PostMessage(player.Handle(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(id));
    Drain();
    EXPECT_EQ(mci.calls.size(), mark);
    EXPECT_EQ(Enabled(), 0u);
}

TEST_F(MediaPlayerTest, ARepeatedStopRepaintsNothing)
{
    OpenDevice();
    player.Play();
    window->TakeInvalidations();
    player.Stop();
    const auto changed = window->TakeInvalidations();
    EXPECT_FALSE(changed.empty());
    for (const TRect& rect : changed)
        EXPECT_EQ(rect.Intersect(player.BoundsRect()), rect);
    player.Stop();
    Drain();
    EXPECT_TRUE(window->TakeInvalidations().empty());
}

struct MouseStep {
    enum { Press, Move, Release } kind;
    TMPBtnType over;
    std::optional<TMPBtnType> sunk;  // afterwards
    bool held;                       // the bar holds the mouse afterwards
};

struct MouseCase {
    const char* what;
    std::vector<MouseStep> steps;
    std::vector<Sent> sent;
};

TEST_F(MediaPlayerTest, MouseRules)
{
    using S = MouseStep;
    constexpr auto play = TMPBtnType::btPlay, pause = TMPBtnType::btPause;
    const MouseCase cases[] = {
        {"press and release", {{S::Press, play, play, true}, {S::Release, play, {}, false}}, {{MCI_PLAY, MCI_NOTIFY}}},
        {"off and back",
         {{S::Press, play, play, true}, {S::Move, pause, {}, true}, {S::Move, play, play, true}, {S::Release, play, {}, false}},
         {{MCI_PLAY, MCI_NOTIFY}}},
        {"released elsewhere", {{S::Press, play, play, true}, {S::Move, pause, {}, true}, {S::Release, pause, {}, false}}, {}},
        {"a disabled button", {{S::Press, pause, {}, false}, {S::Release, pause, {}, false}}, {}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDevice();
        std::size_t mark = mci.calls.size();
        for (const MouseStep& step : c.steps) {
            const TPoint p = Middle(step.over);
            switch (step.kind) {
            case S::Press: window->Press(p.x, p.y); break;
            case S::Move: window->Move(p.x, p.y); break;
            case S::Release: window->Release(p.x, p.y); break;
            }
            Drain();
            EXPECT_EQ(player.SunkButton(), step.sunk);
            EXPECT_EQ(player.HasCapture(), step.held);
        }
        EXPECT_EQ(CommandsSince(mark), c.sent);
    }
}

TEST_F(MediaPlayerTest, AButtonDisabledWhileHeldDoesNothingOnRelease)
{
    OpenDevice();
    const TPoint p = Middle(TMPBtnType::btPlay);
    window->Press(p.x, p.y);
    Drain();
    player.Play();  // the program plays meanwhile, which disables Play
    std::size_t mark = mci.calls.size();
    window->Release(p.x, p.y);
    Drain();
    EXPECT_EQ(CommandsSince(mark), std::vector<Sent>{});
    EXPECT_EQ(player.SunkButton(), std::nullopt);
    EXPECT_FALSE(player.HasCapture());

    // The form taking the mouse away raises a held button without acting.
    const TPoint stop = Middle(TMPBtnType::btStop);
    window->Press(stop.x, stop.y);
    Drain();
    EXPECT_EQ(player.SunkButton(), TMPBtnType::btStop);
    PostMessage(form->Handle(), msg::CancelMode);
    window->Release(stop.x, stop.y);
    Drain();
    EXPECT_EQ(player.SunkButton(), std::nullopt);
    EXPECT_EQ(CommandsSince(mark), std::vector<Sent>{});
}

struct KeyCase {
    std::vector<std::uintptr_t> keys;
    TMPBtnType focused;
    std::vector<Sent> sent;
};

TEST_F(MediaPlayerTest, KeyboardRules)
{
    const std::uintptr_t L = key::Left, R = key::Right, Sp = key::Space, T = key::Tab;
    const KeyCase cases[] = {
        {{L}, TMPBtnType::btPlay, {}},
        {{R}, TMPBtnType::btPause, {}},
        {{R, R}, TMPBtnType::btStop, {}},
        {{R, R, R, R}, TMPBtnType::btStop, {}},
        {{R, R, R, L}, TMPBtnType::btPause, {}},
        {{R, L, L}, TMPBtnType::btPlay, {}},
        {{Sp}, TMPBtnType::btPlay, {{MCI_PLAY, MCI_NOTIFY}}},
        {{R, Sp}, TMPBtnType::btPause, {}},  // Pause is disabled
        {{R, R, R, Sp}, TMPBtnType::btStop, {}},
        {{Sp, R, Sp, Sp}, TMPBtnType::btPause, {{MCI_PLAY, MCI_NOTIFY}, {MCI_PAUSE, MCI_WAIT}, {MCI_RESUME, MCI_NOTIFY}}},
        {{T, R}, TMPBtnType::btPause, {}},  // Tab finds no other control to go to
    };
    for (const KeyCase& c : cases) {
        delete form;
        form = new testing::TPlayerWindow(Application);
        form->Show();
        window = backend.LastWindow();
        TMediaPlayer& bar = *form->MediaPlayer1;
        mci.next = {};
        bar.SetFileName("/sounds/bell.wav");
        bar.Open();
        const std::size_t mark = mci.calls.size();
        for (const std::uintptr_t k : c.keys)
            Key(k);
        EXPECT_EQ(bar.FocusedButton(), c.focused) << ::testing::PrintToString(c.keys);
        std::vector<Sent> sent;
        for (const MciCall& call : mci.Commands(mark))
            sent.push_back({call.command, call.flags});
        EXPECT_EQ(sent, c.sent) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(form->ActiveControl(), &bar);
    }
}

// How many pixels of `color` the window shows inside `button`.
int CountIn(const TBitmap& image, const TMediaPlayer& player, TMPBtnType button, TColor color)
{
    const TRect r = player.ButtonRect(button).Offset(player.Left(), player.Top());
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            count += image.Pixel(x, y) == color;
    return count;
}

struct GlyphCase {
    const char* what;
    std::function<void()> act;
    TColor play, pause, stop;  // the colour each glyph shows in
};

TEST_F(MediaPlayerTest, GlyphsAreColouredWhenEnabledAndGreyWhenNot)
{
    constexpr TColor green = 0x008000, blue = 0x0000A0, red = 0xB00000;
    const GlyphCase cases[] = {
        {"at rest", [] {}, clGrayText, clGrayText, clGrayText},
        {"opened", [this] { OpenDevice(); }, green, clGrayText, clGrayText},
        {"playing", [this] { player.Play(); }, clGrayText, blue, red},
        {"uncoloured", [this] { player.SetColoredButtons(0); }, clGrayText, clBlack, clBlack},
        {"control disabled", [this] { player.SetEnabled(false); }, clGrayText, clGrayText, clGrayText},
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        const TBitmap& image = Render();
        const TColor shown[] = {c.play, c.pause, c.stop};
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(CountIn(image, player, kButtons[i], shown[i]), 20) << i;
            for (const TColor other : {green, blue, red, clBlack, clGrayText}) {
                const int expected = other == shown[i] ? CountIn(image, player, kButtons[i], other) : 0;
                EXPECT_EQ(CountIn(image, player, kButtons[i], other), expected) << i << " " << std::hex << other;
            }
        }
    }
}

TEST_F(MediaPlayerTest, TheFocusedButtonHasADottedRectangleAndAPressedOneSinks)
{
    // The focus rectangle runs 3 pixels inside the button's edges, every other pixel inverted.
    auto dotted = [&](TMPBtnType button) {
        const TRect r = player.ButtonRect(button).Offset(player.Left(), player.Top()).Inflated(-3, -3);
        const TBitmap& image = Render();
        return image.Pixel(r.left, r.top) == (clBtnFace ^ 0xFFFFFF) && image.Pixel(r.left + 1, r.top) == clBtnFace &&
               image.Pixel(r.left + 2, r.top) == (clBtnFace ^ 0xFFFFFF);
    };
    EXPECT_TRUE(dotted(TMPBtnType::btPlay));
    EXPECT_FALSE(dotted(TMPBtnType::btPause));
    Key(key::Right);
    EXPECT_FALSE(dotted(TMPBtnType::btPlay));
    EXPECT_TRUE(dotted(TMPBtnType::btPause));
    form->SetActiveControl(nullptr);
    EXPECT_FALSE(dotted(TMPBtnType::btPause));

    OpenDevice();
    const TRect play = player.ButtonRect(TMPBtnType::btPlay).Offset(player.Left(), player.Top());
    EXPECT_EQ(Render().Pixel(play.left, play.top), clBtnHighlight);
    EXPECT_EQ(Render().Pixel(play.right - 1, play.bottom - 1), cl3DDkShadow);
    const TPoint p = Middle(TMPBtnType::btPlay);
    window->Press(p.x, p.y);
    Drain();
    EXPECT_EQ(Render().Pixel(play.left, play.top), cl3DDkShadow);
    EXPECT_EQ(Render().Pixel(play.right - 1, play.bottom - 1), clBtnHighlight);
    window->Release(0, 0);
    Drain();
}

TEST_F(MediaPlayerTest, DestroyingTheControlClosesItsDeviceAndDropsItsNotices)
{
    auto* own = new TMediaPlayer(form);
    own->SetFileName("/sounds/gong.wav");
    own->Open();
    const MCIDEVICEID id = own->DeviceID();
    const WindowHandle handle = own->Handle();
    own->Play();
    const std::size_t mark = mci.calls.size();
    delete own;
    ASSERT_EQ(mci.Commands(mark).size(), 1u);
    EXPECT_EQ(mci.Commands(mark)[0].command, static_cast<std::uint32_t>(MCI_CLOSE));
    EXPECT_EQ(mci.Commands(mark)[0].flags, static_cast<std::uint32_t>(MCI_WAIT));
    EXPECT_EQ(mci.Commands(mark)[0].device, id);
    EXPECT_FALSE(PostMessage(handle, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(id)));
    Drain();
}

}  // namespace
}  // namespace corvane
