/*
 * Feeds mouse and keyboard input to the media player's row of buttons and compares the MCI
 * commands that result, the sunk and focused button, the mouse capture and the drawn pixels. The
 * input rules are tables: a case plays its steps, and the commands recorded since a mark in
 * mci.calls must equal the expected list, so the mark has to follow any set-up that sends commands
 * itself. Window input waits in the queue until it is dispatched, so the mouse tests call Drain
 * before they read the state.
 */
#include "platform/controls/TransportBar.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/controls/MediaPlayerFixture.h"

namespace corvane::test {
namespace {

using TransportBarTest = MediaPlayerTest;

struct MouseStep {
    enum { Press, Move, Release } kind;
    TMPBtnType over;
    // Empty when no button is drawn sunk.
    std::optional<TMPBtnType> sunk; // afterwards
    bool held; // the bar holds the mouse afterwards
};

struct MouseCase {
    const char* what;
    std::vector<MouseStep> steps;
    std::vector<Sent> sent;
};

TEST_F(TransportBarTest, MouseRules)
{
    using S = MouseStep;
    constexpr auto play = TMPBtnType::btPlay, pause = TMPBtnType::btPause;
    // Opening leaves only Play enabled, which is why Pause serves both as the place to drag off to
    // and as the disabled button.
    const MouseCase cases[] = {
        { "press and release", { { S::Press, play, play, true }, { S::Release, play, {}, false } },
            { { MCI_PLAY, MCI_NOTIFY } } },
        { "off and back",
            { { S::Press, play, play, true }, { S::Move, pause, {}, true }, { S::Move, play, play, true },
                { S::Release, play, {}, false } },
            { { MCI_PLAY, MCI_NOTIFY } } },
        { "released elsewhere",
            { { S::Press, play, play, true }, { S::Move, pause, {}, true }, { S::Release, pause, {}, false } }, {} },
        { "a disabled button", { { S::Press, pause, {}, false }, { S::Release, pause, {}, false } }, {} },
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that ends in MCI_PLAY leaves Play disabled, so the device is opened anew to make
        // Play pressable for the next one. The mark is taken afterwards to keep the opening's own
        // commands out of the comparison.
        OpenDevice();
        std::size_t mark = mci.calls.size();
        for (const MouseStep& step : c.steps) {
            const TPoint p = Middle(step.over);
            switch (step.kind) {
            case S::Press:
                window->Press(p.x, p.y);
                break;
            case S::Move:
                window->Move(p.x, p.y);
                break;
            case S::Release:
                window->Release(p.x, p.y);
                break;
            }
            Drain();
            // Compared after each step, since sinking and holding part ways in between: in "off
            // and back" the sunk button goes Play, none, Play, none, while the mouse stays held
            // until the release.
            EXPECT_EQ(player.SunkButton(), step.sunk);
            EXPECT_EQ(player.HasCapture(), step.held);
        }
        EXPECT_EQ(CommandsSince(mark), c.sent);
    }
}

TEST_F(TransportBarTest, AButtonDisabledWhileHeldDoesNothingOnRelease)
{
    OpenDevice();
    const TPoint p = Middle(TMPBtnType::btPlay);
    window->Press(p.x, p.y);
    Drain();
    player.Play(); // the program plays meanwhile, which disables Play
    // Taken after Play(), whose own MCI_PLAY must not count; from here on the list has to stay
    // empty through both halves of the test.
    std::size_t mark = mci.calls.size();
    window->Release(p.x, p.y);
    Drain();
    EXPECT_EQ(CommandsSince(mark), std::vector<Sent> {});
    EXPECT_EQ(player.SunkButton(), std::nullopt);
    EXPECT_FALSE(player.HasCapture());

    // The form taking the mouse away raises a held button without acting.
    const TPoint stop = Middle(TMPBtnType::btStop);
    window->Press(stop.x, stop.y);
    Drain();
    EXPECT_EQ(player.SunkButton(), TMPBtnType::btStop);
    // Posted ahead of the release, so the hold is already over when the release arrives. Stop is
    // enabled while playing, so a button still held would have sent a command.
    PostMessage(form->Handle(), msg::CancelMode);
    window->Release(stop.x, stop.y);
    Drain();
    EXPECT_EQ(player.SunkButton(), std::nullopt);
    EXPECT_EQ(CommandsSince(mark), std::vector<Sent> {});
}

struct KeyCase {
    std::vector<std::uintptr_t> keys;
    TMPBtnType focused;
    std::vector<Sent> sent;
};

TEST_F(TransportBarTest, KeyboardRules)
{
    const std::uintptr_t L = key::Left, R = key::Right, Sp = key::Space, T = key::Tab, Ret = key::Return;
    // Arrows move the focus one button at a time and halt at the ends: R four times from Play
    // still gives Stop. They land on disabled buttons too, where Space does nothing. In Sp, R, Sp,
    // Sp the first Space plays, R moves to Pause, and the next two pause and resume.
    const KeyCase cases[] = {
        { { L }, TMPBtnType::btPlay, {} },
        { { R }, TMPBtnType::btPause, {} },
        { { R, R }, TMPBtnType::btStop, {} },
        { { R, R, R, R }, TMPBtnType::btStop, {} },
        { { R, R, R, L }, TMPBtnType::btPause, {} },
        { { R, L, L }, TMPBtnType::btPlay, {} },
        { { Sp }, TMPBtnType::btPlay, { { MCI_PLAY, MCI_NOTIFY } } },
        { { R, Sp }, TMPBtnType::btPause, {} }, // Pause is disabled
        { { R, R, R, Sp }, TMPBtnType::btStop, {} },
        { { Sp, R, Sp, Sp }, TMPBtnType::btPause,
            { { MCI_PLAY, MCI_NOTIFY }, { MCI_PAUSE, MCI_WAIT }, { MCI_RESUME, MCI_NOTIFY } } },
        { { T, R }, TMPBtnType::btPause, {} }, // Tab finds no other control to go to
        // Return (and the keypad's Enter, which arrives as Return) presses as Space does.
        { { Ret }, TMPBtnType::btPlay, { { MCI_PLAY, MCI_NOTIFY } } },
        { { R, Ret }, TMPBtnType::btPause, {} },
        { { Ret, R, Ret, Sp, Ret }, TMPBtnType::btPause,
            { { MCI_PLAY, MCI_NOTIFY }, { MCI_PAUSE, MCI_WAIT }, { MCI_RESUME, MCI_NOTIFY },
                { MCI_PAUSE, MCI_WAIT } } },
    };
    for (const KeyCase& c : cases) {
        // A new form per case puts the focus back on Play. The old one is deleted first, and form
        // must point to the new one afterwards because the fixture's destructor deletes whatever
        // it holds. The window and the bar are fetched again for the same reason: they belong to
        // the new form.
        delete form;
        form = new TPlayerWindow(Application);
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
            sent.push_back({ call.command, call.flags });
        EXPECT_EQ(sent, c.sent) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(form->ActiveControl(), &bar);
    }
}

// How many pixels of `color` the window shows inside `button`.
int CountIn(const TBitmap& image, const TMediaPlayer& player, TMPBtnType button, TColor color)
{
    // ButtonRect is relative to the control while the image covers the whole window, hence the
    // offset. Right and bottom are exclusive.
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
    TColor play, pause, stop; // the colour each glyph shows in
};

TEST_F(TransportBarTest, GlyphsAreColouredWhenEnabledAndGreyWhenNot)
{
    constexpr TColor green = 0x008000, blue = 0x0000A0, red = 0xB00000;
    // The order matters, as each act builds on the state the one before left: "uncoloured" still
    // plays, so Pause and Stop turn black while the disabled Play stays grey.
    const GlyphCase cases[] = {
        { "at rest", [] {}, clGrayText, clGrayText, clGrayText },
        { "opened", [this] { OpenDevice(); }, green, clGrayText, clGrayText },
        { "playing", [this] { player.Play(); }, clGrayText, blue, red },
        { "uncoloured", [this] { player.SetColoredButtons(0); }, clGrayText, clBlack, clBlack },
        { "control disabled", [this] { player.SetEnabled(false); }, clGrayText, clGrayText, clGrayText },
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        const TBitmap& image = Render();
        const TColor shown[] = { c.play, c.pause, c.stop };
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(CountIn(image, player, kButtons[i], shown[i]), 20) << i;
            for (const TColor other : { green, blue, red, clBlack, clGrayText }) {
                // For the colour that should show, the count is compared with itself and the check
                // above decides; the other four colours must be wholly absent.
                const int expected = other == shown[i] ? CountIn(image, player, kButtons[i], other) : 0;
                EXPECT_EQ(CountIn(image, player, kButtons[i], other), expected) << i << " " << std::hex << other;
            }
        }
    }
}

TEST_F(TransportBarTest, TheFocusedButtonHasADottedRectangleAndAPressedOneSinks)
{
    // The focus rectangle runs 3 pixels inside the button's edges, every other pixel inverted.
    auto dotted = [&](TMPBtnType button) {
        const TRect r = player.ButtonRect(button).Offset(player.Left(), player.Top()).Inflated(-3, -3);
        const TBitmap& image = Render();
        // Three neighbours are read, inverted, plain, inverted, to tell a dotted line from a solid
        // one.
        return image.Pixel(r.left, r.top) == (clBtnFace ^ 0xFFFFFF) && image.Pixel(r.left + 1, r.top) == clBtnFace
            && image.Pixel(r.left + 2, r.top) == (clBtnFace ^ 0xFFFFFF);
    };
    EXPECT_TRUE(dotted(TMPBtnType::btPlay));
    EXPECT_FALSE(dotted(TMPBtnType::btPause));
    Key(key::Right);
    EXPECT_FALSE(dotted(TMPBtnType::btPlay));
    EXPECT_TRUE(dotted(TMPBtnType::btPause));
    // Once the bar loses the keyboard focus, even the button focused last shows no rectangle.
    form->SetActiveControl(nullptr);
    EXPECT_FALSE(dotted(TMPBtnType::btPause));

    // Play has to be enabled to sink, and that takes an open device.
    OpenDevice();
    const TRect play = player.ButtonRect(TMPBtnType::btPlay).Offset(player.Left(), player.Top());
    // Raised means a light top left corner and a dark bottom right one; pressing swaps the two.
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

TEST_F(TransportBarTest, WithoutAutoEnableTheSettingDecidesAndAnActionWithoutADeviceIsQuiet)
{
    player.SetAutoEnable(false);
    // With AutoEnable off all three start out enabled, although no device is open.
    EXPECT_EQ(Enabled(), kPlay | kPause | kStop);
    player.SetEnabledButtons(kStop);
    EXPECT_EQ(Enabled(), kStop);
    Click(TMPBtnType::btStop); // no device: nothing is sent and nothing is raised
    EXPECT_TRUE(mci.calls.empty());
    EXPECT_TRUE(backend.boxes.empty());
    OpenDevice();
    Click(TMPBtnType::btPlay); // disabled by the setting
    EXPECT_EQ(Enabled(), kStop);
    EXPECT_EQ(player.Mode(), TMPModes::mpStopped);
    player.SetAutoEnable(true);
    // Switching AutoEnable back on works the set out from the player's state at once: open and
    // stopped gives Play alone, in place of the kStop set above.
    EXPECT_EQ(Enabled(), kPlay);
}

} // namespace
} // namespace corvane::test
