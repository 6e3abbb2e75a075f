// The media control as the desktop's media controls see it, on the headless backend's recording
// entry: the actions they raise against the buttons' enabled rules, and what is published.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/MediaPlayer.h"
#include "tests/controls/MediaPlayerFixture.h"

namespace corvane::test {
namespace {

// Adds the desktop's side to the player fixture: actions go in through the entry's host, and the
// state is read back through the same host and compared with what the entry was last told.
class MediaControlsTest : public MediaPlayerTest {
public:
    HeadlessMediaControls& Entry()
    {
        // Holds while the form's own player is the only media control; a test that creates a
        // second one has to go to backend.mediaControls itself.
        EXPECT_EQ(backend.mediaControls.size(), 1u);
        return *backend.mediaControls.back();
    }
    void Raise(MediaAction action)
    {
        // The loop is drained so that whatever the action posted has been handled before the
        // caller looks at commands or state.
        Entry().Host().MediaCommand(action);
        Drain();
    }
    // What the desktop would read now; the entry's record must be the same, or the control
    // missed telling it of a change.
    MediaControlsState Published()
    {
        const MediaControlsState now = Entry().Host().MediaState();
        EXPECT_EQ(Entry().published, now);
        return now;
    }
};

const char* Name(MediaAction action)
{
    switch (action) {
    case MediaAction::Play:
        return "Play";
    case MediaAction::Pause:
        return "Pause";
    case MediaAction::PlayPause:
        return "PlayPause";
    case MediaAction::Stop:
        // Stop leaves the switch for the return below, which also gives the function a result for
        // a value outside the enumeration.
        break;
    }
    return "Stop";
}

// One row of the table: `state` is a key of the set-up map, and a key that is not there makes at()
// throw instead of running the row without a set-up.
struct ActionCase {
    const char* state;
    MediaAction action;
    std::vector<Sent> sent;
    MediaStatus status; // afterwards
};

// Every action in every state of the transport: an action whose button is disabled sends
// nothing; the others send what their button sends. Pause only pauses (the button would resume
// a paused device), and PlayPause pauses a playing device and plays any other.
TEST_F(MediaControlsTest, TheActionsFollowTheButtonsInEveryState)
{
    const Sent play { MCI_PLAY, MCI_NOTIFY }, pause { MCI_PAUSE, MCI_WAIT }, stop { MCI_STOP, MCI_WAIT };
    // Each set-up starts from a closed, enabled player with AutoEnable on, which the loop below
    // restores before it runs one.
    const std::map<std::string, std::function<void()>> reach = {
        { "no device", [] {} },
        { "stopped", [&] { OpenDevice(); } },
        { "playing",
            [&] {
                OpenDevice();
                player.Play();
            } },
        { "paused",
            [&] {
                OpenDevice();
                player.Play();
                player.Pause();
            } },
        { "resumed",
            [&] {
                // Kept apart from "playing" because the buttons differ: after a resume Play is
                // still enabled, so A::Play sends MCI_PLAY here and nothing in "playing".
                OpenDevice();
                player.Play();
                player.Pause();
                player.Pause();
            } },
        { "playing, buttons off",
            [&] {
                OpenDevice();
                player.Play();
                // AutoEnable goes off first, so that the empty set given next is what counts and
                // not the set that follows the device.
                player.SetAutoEnable(false);
                player.SetEnabledButtons(0);
            } },
        { "playing, control disabled",
            [&] {
                OpenDevice();
                player.Play();
                player.SetEnabled(false);
            } },
    };
    using A = MediaAction;
    using S = MediaStatus;
    // No row expects MCI_RESUME: through these actions a paused device goes on by MCI_PLAY. For
    // example, "paused" with PlayPause sends { MCI_PLAY, MCI_NOTIFY } and ends in Playing, while
    // "paused" with Pause sends nothing and stays Paused.
    const ActionCase cases[] = {
        { "no device", A::Play, {}, S::Stopped },
        { "no device", A::Pause, {}, S::Stopped },
        { "no device", A::PlayPause, {}, S::Stopped },
        { "no device", A::Stop, {}, S::Stopped },
        { "stopped", A::Play, { play }, S::Playing },
        { "stopped", A::Pause, {}, S::Stopped },
        { "stopped", A::PlayPause, { play }, S::Playing },
        { "stopped", A::Stop, {}, S::Stopped },
        { "playing", A::Play, {}, S::Playing },
        { "playing", A::Pause, { pause }, S::Paused },
        { "playing", A::PlayPause, { pause }, S::Paused },
        { "playing", A::Stop, { stop }, S::Stopped },
        { "paused", A::Play, { play }, S::Playing },
        { "paused", A::Pause, {}, S::Paused },
        { "paused", A::PlayPause, { play }, S::Playing },
        { "paused", A::Stop, { stop }, S::Stopped },
        { "resumed", A::Play, { play }, S::Playing },
        { "resumed", A::Pause, { pause }, S::Paused },
        { "resumed", A::PlayPause, { pause }, S::Paused },
        { "resumed", A::Stop, { stop }, S::Stopped },
        { "playing, buttons off", A::Play, {}, S::Playing },
        { "playing, buttons off", A::Pause, {}, S::Playing },
        { "playing, buttons off", A::PlayPause, {}, S::Playing },
        { "playing, buttons off", A::Stop, {}, S::Playing },
        { "playing, control disabled", A::Pause, {}, S::Playing },
        { "playing, control disabled", A::PlayPause, {}, S::Playing },
        { "playing, control disabled", A::Stop, {}, S::Playing },
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(std::string(c.state) + ": " + Name(c.action));
        // Undoes the previous row: its device is closed, and the switches that the last two
        // set-ups turn off are turned on again, or they would carry over into the next row.
        player.Close();
        player.SetEnabled(true);
        player.SetAutoEnable(true);
        reach.at(c.state)();
        Drain();
        // Taken after the set-up has been drained, so the open, play and pause commands that led
        // to the state are not counted as sent by the action.
        std::size_t mark = mci.calls.size();
        Raise(c.action);
        EXPECT_EQ(CommandsSince(mark), c.sent);
        EXPECT_EQ(Published().status, c.status);
        EXPECT_TRUE(backend.boxes.empty());
    }
}

// On a stopped device Play and PlayPause both send MCI_PLAY, which is scripted to fail with 300
// each time. The status must stay Stopped with Play still enabled, and the error must not come up
// in a box, since no call of the program is there to receive it.
TEST_F(MediaControlsTest, AFailedActionRaisesNothingAndChangesNothing)
{
    OpenDevice();
    mci.Device(player.DeviceID()).failures[MCI_PLAY] = 300;
    Raise(MediaAction::Play);
    Raise(MediaAction::PlayPause);
    EXPECT_EQ(Published().status, MediaStatus::Stopped);
    EXPECT_EQ(Enabled(), kPlay);
    EXPECT_TRUE(backend.boxes.empty());
}

// While the error box or the open dialog is up the window takes no input, and the desktop's
// media controls do nothing either; once it has closed they work again.
TEST_F(MediaControlsTest, TheActionsDoNothingWhileABoxOrTheDialogIsUp)
{
    // The calls that bring up a box or a dialog return only after it has closed, so the actions
    // are handed in as a callback and run from inside the backend's hook.
    struct Modal {
        const char* what;
        // Brings the box or the dialog up and runs `during` while it is up.
        std::function<void(std::function<void()> during)> run;
    };
    const Modal modals[] = {
        { "the error box",
            [&](std::function<void()> during) {
                backend.onMessageBox = [during](const MessageBoxRequest&) { during(); };
                Application->ShowException("The device is busy");
                // The hook is removed once the box has closed, or a later box would run these
                // actions again.
                backend.onMessageBox = nullptr;
            } },
        { "the open dialog",
            [&](std::function<void()> during) {
                // The answer is given after `during` has run, so the dialog is still up while the
                // actions are raised.
                backend.dialogAnswers.push_back([during](OpenDialogRequest&) {
                    during();
                    return false;
                });
                form->OpenDialog1->Execute();
            } },
    };
    const Sent play { MCI_PLAY, MCI_NOTIFY }, pause { MCI_PAUSE, MCI_WAIT };
    for (const Modal& m : modals) {
        SCOPED_TRACE(m.what);
        player.Close();
        OpenDevice();
        // The open is already on record here, so an empty result below means that none of the four
        // actions sent a command.
        std::size_t mark = mci.calls.size();
        // The actions go to the host directly and not through Raise, which would drain the loop
        // while the box is up. The Drain after the box has closed then brings out a command that
        // was merely put off instead of dropped.
        m.run([&] {
            for (const MediaAction action :
                { MediaAction::Play, MediaAction::PlayPause, MediaAction::Pause, MediaAction::Stop })
                Entry().Host().MediaCommand(action);
        });
        Drain();
        EXPECT_EQ(CommandsSince(mark), std::vector<Sent> {});
        EXPECT_EQ(Published().status, MediaStatus::Stopped);
        mark = mci.calls.size();
        // Two different commands show that both actions work again: Play starts the stopped
        // device, and PlayPause then finds it playing and pauses it.
        Raise(MediaAction::Play);
        Raise(MediaAction::PlayPause);
        EXPECT_EQ(CommandsSince(mark), (std::vector<Sent> { play, pause }));
    }
    // The error box was called for by this test, so it is taken off the backend's record.
    backend.boxes.clear();
}

// One step and the state expected after it. A track of 0 goes with no open device, and the loop
// derives the expected title and length from it.
struct PublishedStep {
    const char* what;
    std::function<void()> act;
    MediaStatus status;
    unsigned track;
    bool canPlay, canPause, canStop;
};

// Along one road through open, the buttons, the end and the close, the entry is told of each
// change (its record stays what the desktop would read), and says what the bar shows.
TEST_F(MediaControlsTest, ThePublishedStateFollowsTheControl)
{
    using S = MediaStatus;
    // Filled by the "open" step and read by "the end"; the steps share it by reference, so they
    // have to run in the order of the table.
    MCIDEVICEID id = 0;
    // Each row starts from what the row before left. The track goes to 1 at the first open, falls
    // to 0 at the close and is 2 at the next open. Both "Play" and "Pause resumes" end in Playing,
    // but canPlay is false after the first and true after the second, just as the bar's buttons
    // are.
    const PublishedStep steps[] = {
        { "at rest", [] {}, S::Stopped, 0, false, false, false },
        { "open",
            [&] {
                OpenDevice();
                id = player.DeviceID();
            },
            S::Stopped, 1, true, false, false },
        { "Play", [&] { Click(TMPBtnType::btPlay); }, S::Playing, 1, false, true, true },
        { "Pause", [&] { Click(TMPBtnType::btPause); }, S::Paused, 1, true, true, true },
        { "Pause resumes", [&] { Click(TMPBtnType::btPause); }, S::Playing, 1, true, true, true },
        { "Stop", [&] { Click(TMPBtnType::btStop); }, S::Stopped, 1, true, false, false },
        { "Play from the media controls", [&] { Raise(MediaAction::Play); }, S::Playing, 1, false, true, true },
        { "the end",
            [&] {
                mci.FinishPlaying(id);
                Drain();
            },
            S::Stopped, 1, true, false, false },
        { "close", [&] { player.Close(); }, S::Stopped, 0, false, false, false },
        { "open again", [&] { OpenDevice(); }, S::Stopped, 2, true, false, false },
        { "a failed open",
            [&] {
                // The device from "open again" is closed before the new open is tried, so the
                // failure leaves none and the track is 0. The exception is expected and goes no
                // further; the step is judged by the state.
                mci.openError = 266;
                try {
                    OpenDevice();
                } catch (const EMCIDeviceError&) {
                }
            },
            S::Stopped, 0, false, false, false },
    };
    for (const PublishedStep& step : steps) {
        SCOPED_TRACE(step.what);
        // Remembered because equal records alone do not show that the entry was told during this
        // step; the count of changes must grow as well, except at rest, where the step does
        // nothing.
        const int before = Entry().changes;
        step.act();
        const MediaControlsState state = Published();
        EXPECT_EQ(state.status, step.status);
        EXPECT_EQ(state.track, step.track);
        EXPECT_EQ(state.canPlay, step.canPlay);
        EXPECT_EQ(state.canPause, step.canPause);
        EXPECT_EQ(state.canStop, step.canStop);
        EXPECT_EQ(state.title, step.track ? "bell.wav" : "");
        // A device opened by OpenDevice is 1000 ms long unless told otherwise; without a device
        // there is no length at all, which is not the same as a length of 0.
        EXPECT_EQ(state.length, step.track ? std::optional<int>(1000) : std::nullopt);
        if (std::string(step.what) != "at rest") {
            EXPECT_GT(Entry().changes, before);
        }
    }
}

// The position is changed in the fake with no notice to the control, so 1234 can only come from a
// query made when the desktop asks. "/sounds/old/the bell" gives "the bell", and a name without a
// slash, "plain.wav", is used whole, with its extension.
TEST_F(MediaControlsTest, ThePositionIsReadWhenAskedAndTheTitleIsTheNameAfterTheLastSlash)
{
    EXPECT_EQ(Entry().Host().MediaPosition(), 0);
    // `next` describes the device that the next open creates, so it has to be set before Open.
    mci.next.length = 90000;
    player.SetFileName("/sounds/old/the bell");
    player.Open();
    mci.Device(player.DeviceID()).position = 1234;
    EXPECT_EQ(Entry().Host().MediaPosition(), 1234);
    EXPECT_EQ(Published().title, "the bell");
    EXPECT_EQ(Published().length, 90000);
    player.SetFileName("plain.wav");
    EXPECT_EQ(Published().title, "the bell"); // the open device's file, not the next one
    player.Open();
    EXPECT_EQ(Published().title, "plain.wav");
}

// Each control has an entry of its own: it appears with the control, carries only that control's
// state and goes away with it.
TEST_F(MediaControlsTest, EachControlIsPublishedFromItsCreationToItsDestruction)
{
    auto* own = new TMediaPlayer(form);
    ASSERT_EQ(backend.mediaControls.size(), 2u);
    // The newest entry is the last one, so this is the second player's; the reference may be used
    // only until that player is deleted below.
    HeadlessMediaControls& second = *backend.mediaControls.back();
    EXPECT_EQ(second.published, MediaControlsState {});
    own->SetFileName("/sounds/gong.wav");
    own->Open();
    EXPECT_EQ(second.published.title, "gong.wav");
    // The form's own player has opened nothing, so its title must stay empty while the other
    // control publishes a file.
    EXPECT_EQ(backend.mediaControls.front()->published.title, "");
    delete own;
    ASSERT_EQ(backend.mediaControls.size(), 1u);
    delete form;
    // The fixture's destructor deletes `form` too; on a null pointer that does nothing. The
    // fixture's `player` went with the form and may not be used from here on.
    form = nullptr;
    EXPECT_TRUE(backend.mediaControls.empty());
}

} // namespace
} // namespace corvane::test
