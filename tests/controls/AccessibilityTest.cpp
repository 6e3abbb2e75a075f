// The window as assistive technology sees it: the elements, their states beside what is drawn,
// the gauge's value, the announcements, and actions that do what clicks do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/controls/MediaPlayerFixture.h"

namespace corvane::test {
namespace {

using Announcement = HeadlessWindow::Announcement;

// Reads and operates the window through its accessible host alone, so a test can compare what a
// client is told with what the player, the form and the fake devices hold. The index helpers
// depend on the drawing order of the controls: Play, Pause and Stop are children 2, 3 and 4.
class AccessibilityTest : public MediaPlayerTest {
protected:
    AccessibleHost& Host() { return window->Accessible(); }
    // The child index of a transport button (the gauge and the folder button come first).
    int IndexOf(TMPBtnType button) const { return 2 + static_cast<int>(button); }
    AccessibleElement Button(TMPBtnType button) { return Host().DescribeChild(IndexOf(button)); }
    // Asks for an element's first action as a client would, then lets the loop carry it out.
    bool Act(int index)
    {
        // The answer says only whether the request was accepted, not what came of it. The effect
        // follows in Drain, so callers check commands, clicks or announcements after Act returns.
        const bool accepted = Host().DoAccessibleAction(index, 0);
        Drain();
        return accepted;
    }
};

TEST_F(AccessibilityTest, TheWindowListsItsControlsInDrawingOrderWithoutThePictures)
{
    const AccessibleElement frame = Host().DescribeWindow();
    EXPECT_EQ(frame.role, AccessibleRole::Window);
    EXPECT_EQ(frame.name, "Corvane Media Player");
    EXPECT_EQ(frame.states, state::Enabled | state::Visible | state::Showing | state::Active);

    struct Expected {
        AccessibleRole role;
        const char* name;
        TRect bounds;
        const char* shortCut; // of the first action
    };
    const Expected expected[] = {
        { AccessibleRole::ProgressBar, "Playback progress", TRect::FromSize(104, 48, 185, 25), "" },
        { AccessibleRole::PushButton, "Open sound file", TRect::FromSize(104, 16, 81, 25), "Ctrl+O" },
        { AccessibleRole::PushButton, "Play", TRect::FromSize(200, 16, 29, 25), "" },
        { AccessibleRole::ToggleButton, "Pause", TRect::FromSize(229, 16, 29, 25), "" },
        { AccessibleRole::PushButton, "Stop", TRect::FromSize(258, 16, 29, 25), "" },
    };
    ASSERT_EQ(Host().AccessibleChildCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const AccessibleElement element = Host().DescribeChild(i);
        EXPECT_EQ(element.role, expected[i].role);
        EXPECT_EQ(element.name, expected[i].name);
        EXPECT_EQ(element.bounds, expected[i].bounds);
        EXPECT_EQ(element.actions.size(), element.role == AccessibleRole::ProgressBar ? 0u : 1u);
        if (!element.actions.empty()) {
            EXPECT_EQ(element.actions[0].shortCut, TShortCut::Parse(expected[i].shortCut));
        }
    }
    // The folder button never takes the focus; the bar has it, on Play.
    EXPECT_EQ(Host().DescribeChild(1).states, state::Enabled | state::Visible | state::Showing);
    EXPECT_EQ(Host().AccessibleFocus(), IndexOf(TMPBtnType::btPlay));
    EXPECT_EQ(Host().DescribeChild(5), AccessibleElement {});
    EXPECT_FALSE(Host().DoAccessibleAction(5, 0));
}

// Whether the window shows `button` enabled (its glyph in colour, no grey), focused (the dotted
// rectangle) and pressed (the sunk face's dark top-left edge).
struct Drawn {
    bool enabled, focused, pressed;
};

// Works from pixels alone, so the image must have been rendered after the last change of state.
Drawn DrawnState(const TBitmap& image, const TMediaPlayer& player, TMPBtnType button)
{
    // ButtonRect is relative to the bar while the image covers the whole window.
    const TRect r = player.ButtonRect(button).Offset(player.Left(), player.Top());
    int grey = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            grey += image.Pixel(x, y) == clGrayText;
    // The focus rectangle lies 3 pixels inside the button: for Play at 200,16 its corner is
    // 203,19. A dotted line alternates, so the corner must be the inverted face colour and the
    // pixel to its right the plain face; a solid line would not pass.
    const TRect f = r.Inflated(-3, -3);
    const bool dotted
        = image.Pixel(f.left, f.top) == (clBtnFace ^ 0xFFFFFF) && image.Pixel(f.left + 1, f.top) == clBtnFace;
    return { grey == 0, dotted, image.Pixel(r.left, r.top) == cl3DDkShadow };
}

// A named step that starts from the state the row before it left, so rows cannot be reordered or
// run alone.
struct Row {
    const char* what;
    std::function<void()> act;
};

// Along the transport table's rows, each button's exposed states are what the window draws.
TEST_F(AccessibilityTest, TheTransportButtonsStatesAreWhatIsDrawn)
{
    // Captured by reference: the second row stores the device it opened, and the row for the end's
    // notice finishes the play on that same device.
    MCIDEVICEID id = 0;
    const Row rows[] = {
        { "no device", [] {} },
        { "just opened",
            [&] {
                OpenDevice();
                id = player.DeviceID();
            } },
        { "focus on Pause", [&] { Key(key::Right); } },
        { "Play", [&] { Click(TMPBtnType::btPlay); } },
        { "Pause", [&] { Click(TMPBtnType::btPause); } },
        { "held down",
            [&] {
                // Pressed without a release, so that the button is still down when this row is
                // rendered. The next row lets go at the same point, which completes the click.
                const TPoint p = Middle(TMPBtnType::btStop);
                window->Press(p.x, p.y);
                Drain();
            } },
        { "released: Stop",
            [&] {
                const TPoint p = Middle(TMPBtnType::btStop);
                window->Release(p.x, p.y);
                Drain();
            } },
        { "Play again", [&] { Click(TMPBtnType::btPlay); } },
        { "the end's notice",
            [&] {
                // The fake device ends its play on request; Drain then lets the window handle the
                // notice.
                mci.FinishPlaying(id);
                Drain();
            } },
        { "opened already playing",
            [&] {
                FakeDevice playing;
                // This device is playing from the start, so the states must come from its mode and
                // not from a Play command sent by the bar.
                playing.mode = MCI_MODE_PLAY;
                OpenDevice(playing);
            } },
        { "opened, cannot play",
            [&] {
                FakeDevice mute;
                mute.canPlay = false;
                OpenDevice(mute);
            } },
        { "focus lost",
            [&] {
                form->SetActiveControl(nullptr);
                Drain();
            } },
        { "control disabled",
            [&] {
                // The focus goes back to the bar first, so this row does not simply repeat the
                // lost focus of the row before.
                form->SetActiveControl(&player);
                player.SetEnabled(false);
                Drain();
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        const TBitmap& image = Render();
        for (const TMPBtnType b : kButtons) {
            SCOPED_TRACE(static_cast<int>(b));
            const AccessibleElement element = Button(b);
            const Drawn drawn = DrawnState(image, player, b);
            // Enabled is checked against both the drawing and the player's own answer, so a
            // drawing and an exposed state that are wrong in the same way still fail.
            EXPECT_EQ((element.states & state::Enabled) != 0, drawn.enabled);
            EXPECT_EQ((element.states & state::Enabled) != 0, player.IsButtonEnabled(b));
            EXPECT_EQ((element.states & state::Focused) != 0, drawn.focused);
            EXPECT_EQ((element.states & state::Pressed) != 0, drawn.pressed);
            // Focusable belongs to the bar as a whole: a disabled button still reports it while
            // the bar can take the focus.
            EXPECT_EQ((element.states & state::Focusable) != 0, player.CanFocus());
            EXPECT_EQ(element.bounds, player.ButtonRect(b).Offset(player.Left(), player.Top()));
        }
    }
}

// Each change of a button's state is announced once, for that button only; nothing else is.
TEST_F(AccessibilityTest, ButtonChangesAreAnnouncedOnceForTheButtonsThatChanged)
{
    // An announcement names the element and the kind of change, not the new state.
    const auto states = [this](int index) { return Announcement { index, AccessibleChange::States }; };
    const int play = IndexOf(TMPBtnType::btPlay), pause = IndexOf(TMPBtnType::btPause),
              stop = IndexOf(TMPBtnType::btStop);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Announcement> announced;
    };
    // The steps build on each other. Moving the focus changes two buttons, the one that loses it
    // and the one that gains it. Play changes all three, as it disables Play and enables Pause and
    // Stop. The first Stop reverses that; the second finds Stop disabled and adds nothing.
    const Step steps[] = {
        { "opened: Play enabled", [&] { OpenDevice(); }, { states(play) } },
        { "focus to Pause", [&] { Key(key::Right); }, { states(play), states(pause) } },
        { "Space on the disabled Pause", [&] { Key(key::Space); }, {} },
        { "Play by its action", [&] { Act(play); }, { states(play), states(pause), states(stop) } },
        { "a repeated Stop",
            [&] {
                Act(stop);
                Act(stop);
            },
            { states(play), states(pause), states(stop) } },
        { "the window's caption", [&] { form->SetCaption("Another"); },
            { { kAccessibleWindow, AccessibleChange::Name } } },
        { "the same caption", [&] { form->SetCaption("Another"); }, {} },
    };
    // Taking the announcements empties the record, so each step below is compared with its own
    // changes only.
    window->TakeAnnouncements();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(window->TakeAnnouncements(), step.announced);
    }
}

// A change of an element's states, as announced.
Announcement StatesOf(int index) { return { index, AccessibleChange::States }; }

// A step along a test: what it does, whether the state the test follows holds afterwards, and
// what it announces.
struct StateStep {
    const char* what;
    std::function<void()> act;
    bool holds;
    std::vector<Announcement> announced;
};

// The focused button has the keyboard focus only while its window is the active one, as a
// toolkit's own buttons do; each change of the window's activity is announced for the window
// and for that button, so that a screen reader says where the focus is when the window comes
// back (at start, after a box or the dialog).
TEST_F(AccessibilityTest, TheFocusIsOnlyInTheActiveWindowAndIsAnnouncedWhenItComesAndGoes)
{
    const int play = IndexOf(TMPBtnType::btPlay), pause = IndexOf(TMPBtnType::btPause);
    const StateStep steps[] = {
        { "another window takes the keyboard", [&] { window->SetActive(false); }, false,
            { StatesOf(kAccessibleWindow), StatesOf(play) } },
        { "still another's", [&] { window->SetActive(false); }, false, {} },
        { "active again", [&] { window->Activate(); }, true, { StatesOf(kAccessibleWindow), StatesOf(play) } },
        { "the focus to Pause", [&] { Key(key::Right); }, true, { StatesOf(play), StatesOf(pause) } },
        { "inactive on Pause", [&] { window->SetActive(false); }, false,
            { StatesOf(kAccessibleWindow), StatesOf(pause) } },
        { "shown again", [&] { form->Show(); }, true, { StatesOf(kAccessibleWindow), StatesOf(pause) } },
    };
    window->TakeAnnouncements();
    for (const StateStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(window->TakeAnnouncements(), step.announced);
        EXPECT_EQ((Host().DescribeWindow().states & state::Active) != 0, step.holds);
        EXPECT_EQ(Host().AccessibleFocus(), step.holds ? IndexOf(player.FocusedButton()) : kAccessibleWindow);
        for (const TMPBtnType b : kButtons)
            EXPECT_EQ((Button(b).states & state::Focused) != 0, step.holds && b == player.FocusedButton())
                << static_cast<int>(b);
        EXPECT_EQ(form->ActiveControl(), &player);
    }
}

// Pause is a toggle button that is in (checked) while it has paused the sound, whatever ends
// the pause; each change is announced with the buttons whose enabled state changes with it.
TEST_F(AccessibilityTest, PauseIsCheckedWhileTheSoundIsPaused)
{
    OpenDevice();
    const MCIDEVICEID id = player.DeviceID();
    const int play = IndexOf(TMPBtnType::btPlay), pause = IndexOf(TMPBtnType::btPause),
              stop = IndexOf(TMPBtnType::btStop);
    const StateStep steps[] = {
        { "Play", [&] { Act(play); }, false, { StatesOf(play), StatesOf(pause), StatesOf(stop) } },
        { "Pause", [&] { Act(pause); }, true, { StatesOf(play), StatesOf(pause) } },
        { "resumed", [&] { Act(pause); }, false, { StatesOf(pause) } },
        { "paused again", [&] { Act(pause); }, true, { StatesOf(pause) } },
        { "Play while paused", [&] { Act(play); }, false, { StatesOf(play), StatesOf(pause) } },
        { "paused", [&] { Act(pause); }, true, { StatesOf(play), StatesOf(pause) } },
        { "Stop while paused", [&] { Act(stop); }, false, { StatesOf(pause), StatesOf(stop) } },
        { "Play, Pause, and a resume that fails plays instead",
            [&] {
                Act(play);
                Act(pause);
                window->TakeAnnouncements();
                mci.Device(id).failures[MCI_RESUME] = 302;
                Act(pause);
            },
            false, { StatesOf(play), StatesOf(pause) } },
        { "paused by the desktop's controls, as by the button", [&] { player.Press(TMPBtnType::btPause); }, true,
            { StatesOf(play), StatesOf(pause) } },
        { "closed while paused", [&] { player.Close(); }, false, { StatesOf(play), StatesOf(pause), StatesOf(stop) } },
    };
    window->TakeAnnouncements();
    for (const StateStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(window->TakeAnnouncements(), step.announced);
        EXPECT_EQ((Button(TMPBtnType::btPause).states & state::Checked) != 0, step.holds);
        EXPECT_EQ(player.Paused(), step.holds);
        for (const TMPBtnType b : { TMPBtnType::btPlay, TMPBtnType::btStop })
            EXPECT_FALSE(Button(b).states & state::Checked) << static_cast<int>(b);
    }
}

TEST_F(AccessibilityTest, TheGaugesValueFollowsProgressAndIsAnnouncedOncePerPercent)
{
    TGauge& gauge = *form->Gauge1;
    gauge.SetMaxValue(1000);
    window->TakeAnnouncements();
    for (int progress = 0; progress <= 1000; ++progress)
        gauge.SetProgress(progress);
    const auto announced = window->TakeAnnouncements();
    // With a maximum of 1000, ten steps make one percent. The 1001 calls pass through 0% to 100%,
    // but the gauge already reads 0%, which leaves 100 changes.
    EXPECT_EQ(announced.size(), 100u);
    for (const Announcement& a : announced)
        EXPECT_EQ(a, (Announcement { 0, AccessibleChange::Value }));

    struct Case {
        int max, progress;
        const char* text;
    };
    // The percentage is cut, not rounded: 999 of 1000 is 99.9 and reads 99%. Progress past the
    // maximum reads 100%, and a maximum of 0 reads 0%.
    const Case cases[] = { { 100, 37, "37%" }, { 1000, 999, "99%" }, { 100, 250, "100%" }, { 0, 0, "0%" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        const AccessibleElement element = Host().DescribeChild(0);
        ASSERT_TRUE(element.value);
        // The expected value is what the gauge reports, not c.progress, so the case of 250 with a
        // maximum of 100 does not fix which progress the gauge keeps.
        EXPECT_EQ(*element.value, (AccessibleValue { 0, c.max, gauge.Progress(), c.text }));
    }
}

// An action does what a click does, through the same code: commands only from an enabled
// button, and nothing while the window is disabled (a modal box or dialog is up).
TEST_F(AccessibilityTest, ActionsActAsClicksAndNeverOnADisabledButtonOrWindow)
{
    OpenDevice();
    // Taken after the open, so the commands of opening are not counted. It stays put until Play,
    // so the empty lists below cover every refusal so far.
    std::size_t mark = mci.calls.size();
    EXPECT_FALSE(Act(IndexOf(TMPBtnType::btPause)));
    EXPECT_FALSE(Act(IndexOf(TMPBtnType::btStop)));
    // Even an action queued while the button was enabled does nothing once it is not.
    PostMessage(form->Handle(), msg::Action, static_cast<std::uintptr_t>(IndexOf(TMPBtnType::btStop)), 0);
    // The posted message went round the check that Act meets first, so it has to be turned down on
    // delivery.
    Drain();
    EXPECT_EQ(CommandsSince(mark), std::vector<Sent> {});

    form->SetEnabled(false);
    EXPECT_FALSE(Act(IndexOf(TMPBtnType::btPlay)));
    EXPECT_FALSE(Act(1));
    EXPECT_FALSE(Host().DescribeWindow().states & state::Enabled);
    EXPECT_FALSE(window->enabled);
    form->SetEnabled(true);
    EXPECT_EQ(CommandsSince(mark), std::vector<Sent> {});
    EXPECT_EQ(form->clicks, 0);

    EXPECT_TRUE(Act(IndexOf(TMPBtnType::btPlay)));
    // One command and no more. MCI_NOTIFY asks the device to report the end of the play to the
    // window.
    EXPECT_EQ(CommandsSince(mark), (std::vector<Sent> { { MCI_PLAY, MCI_NOTIFY } }));
    EXPECT_TRUE(Act(1));
    EXPECT_EQ(form->clicks, 1);
    form->SpeedButton1->SetEnabled(false);
    EXPECT_FALSE(Act(1));
    EXPECT_EQ(form->clicks, 1);
    EXPECT_TRUE(backend.boxes.empty());
}

// Ctrl+O clicks the folder button whichever control has the focus (the bar keeps it), and only
// with exactly Ctrl held; nothing while the window is disabled.
TEST_F(AccessibilityTest, CtrlOClicksTheFolderButtonFromAnywhere)
{
    struct Case {
        std::uintptr_t key;
        std::intptr_t modifiers;
        int clicks;
    };
    const Case cases[] = {
        { key::Letter('O'), modifier::Ctrl, 1 },
        { key::Letter('O'), 0, 0 },
        { key::Letter('O'), modifier::Ctrl | modifier::Shift, 0 },
        { key::Letter('P'), modifier::Ctrl, 0 },
    };
    for (const Case& c : cases) {
        form->clicks = 0;
        window->Key(c.key, c.modifiers);
        Drain();
        EXPECT_EQ(form->clicks, c.clicks) << c.key << " " << c.modifiers;
        EXPECT_EQ(form->ActiveControl(), &player);
    }
    form->clicks = 0;
    form->SetEnabled(false);
    window->Key(key::Letter('O'), modifier::Ctrl);
    Drain();
    // Enabled again only after Drain, so whatever the key queued is handled while the window is
    // disabled.
    form->SetEnabled(true);
    EXPECT_EQ(form->clicks, 0);
}

// Letter case and the order of the modifiers do not matter, and an empty text means no shortcut.
TEST(ShortCutTest, ParsesModifiersAndOneLetter)
{
    EXPECT_EQ(TShortCut::Parse("Ctrl+O"), (TShortCut { key::Letter('O'), modifier::Ctrl }));
    EXPECT_EQ(TShortCut::Parse("shift+ctrl+s"), (TShortCut { key::Letter('S'), modifier::Ctrl | modifier::Shift }));
    EXPECT_EQ(TShortCut::Parse("Alt+x"), (TShortCut { key::Letter('X'), modifier::Alt }));
    EXPECT_TRUE(TShortCut::Parse("").IsNone());
    // In turn: no letter, two letters, a repeated modifier, an unknown modifier, a digit, an empty
    // modifier, and a space in place of the plus sign.
    for (const char* bad : { "Ctrl+", "Ctrl+OO", "Ctrl+Ctrl+O", "Meta+O", "Ctrl+1", "+O", "Ctrl O" })
        EXPECT_THROW(TShortCut::Parse(bad), EInvalidOperation) << bad;
}

} // namespace
} // namespace corvane::test
