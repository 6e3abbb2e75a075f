/*
 * Drives the media control through its methods, the mouse, the keyboard, the accessibility
 * interface and posted notices, and checks it against a scripted media layer. Input goes to the
 * window or the player and is drained through the message loop; the commands that result are then
 * read back from the fake's call log, and the enabled buttons from the control. The tests take a
 * mark, an index into that log, before the action they examine, so that earlier calls are not
 * counted. Failures and device modes are scripted on a device once it is open, since each open
 * makes a fresh one.
 */
#include "platform/controls/MediaPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/controls/MediaPlayerFixture.h"

namespace corvane::test {
namespace {

// Three buttons of 29 pixels take 87 of the bar's 88, so the last column belongs to none of them.
// A button outside the visible set, such as btNext, has an empty rectangle.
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

// With no device open, input is ignored silently while a direct call to Play, Pause or Stop raises
// an error.
TEST_F(MediaPlayerTest, AtRestEveryButtonIsDisabledAndNothingActs)
{
    EXPECT_EQ(Enabled(), 0u);
    for (const TMPBtnType b : kButtons) {
        const TPoint p = Middle(b);
        // Press and release are sent apart, so that the sunk button and the mouse capture can be
        // checked while the mouse button is still down.
        window->Press(p.x, p.y);
        Drain();
        EXPECT_EQ(player.SunkButton(), std::nullopt);
        EXPECT_FALSE(player.HasCapture());
        window->Release(p.x, p.y);
        Drain();
    }
    // Space is tried on the focused button and again after each of two moves to the right.
    for (const std::uintptr_t k : { key::Space, key::Right, key::Space, key::Right, key::Space })
        Key(k);
    EXPECT_TRUE(mci.calls.empty());
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(player.Position(), 0);
    EXPECT_EQ(player.Length(), 0);
    EXPECT_EQ(player.Mode(), TMPModes::mpNotReady);
    EXPECT_EQ(player.DeviceID(), 0u);
    // The log is checked a second time because the properties read just above must answer from the
    // control itself: with no device there is nothing to query.
    EXPECT_TRUE(mci.calls.empty());
    EXPECT_EQ(Error([&] { player.Play(); }), "No MCI device open");
    EXPECT_EQ(Error([&] { player.Pause(); }), "No MCI device open");
    EXPECT_EQ(Error([&] { player.Stop(); }), "No MCI device open");
    // Close is the exception: without a device it does nothing, and Error returns an empty string
    // when no exception comes.
    EXPECT_EQ(Error([&] { player.Close(); }), "");
}

// One kind of device at open, and the buttons that should be enabled for it afterwards.
struct OpenCase {
    const char* what;
    std::uint32_t mode;
    bool canPlay;
    TButtonSet enabled;
};

// The buttons after an open depend on two answers from the device, its mode and whether it can
// play. A device already playing gets Pause and Stop at once, without a Play from the control.
TEST_F(MediaPlayerTest, OpenAsksTheDeviceWhatItCanDoAndSetsTheButtons)
{
    const OpenCase cases[] = {
        { "stopped", MCI_MODE_STOP, true, kPlay },
        { "playing already", MCI_MODE_PLAY, true, kPause | kStop },
        { "unable to play", MCI_MODE_STOP, false, 0 },
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing before the mark is taken keeps the previous case's MCI_CLOSE out of the slice,
        // so that calls[0] is the open.
        player.Close();
        std::size_t mark = mci.calls.size();
        FakeDevice device;
        device.mode = c.mode;
        device.canPlay = c.canPlay;
        OpenDevice(device);
        EXPECT_EQ(Enabled(), c.enabled);
        // The raw log is copied here because CommandsSince leaves out the status and capability
        // queries, which are what this test looks for.
        const std::vector<MciCall> calls(mci.calls.begin() + static_cast<std::ptrdiff_t>(mark), mci.calls.end());
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0].command, static_cast<std::uint32_t>(MCI_OPEN));
        EXPECT_EQ(calls[0].flags, MCI_OPEN_ELEMENT | MCI_WAIT); // no type, not shareable
        EXPECT_EQ(calls[0].element, "/sounds/bell.wav");
        EXPECT_EQ(calls[0].callback, player.Handle());
        EXPECT_FALSE(calls[0].typed);
        // The previous device is closed by now, so the first entry of the map is the one just
        // opened.
        EXPECT_EQ(player.DeviceID(), mci.devices.begin()->first);
        bool askedCanPlay = false, askedMode = false;
        for (const MciCall& call : calls) {
            askedCanPlay |= call.command == MCI_GETDEVCAPS && call.item == MCI_GETDEVCAPS_CAN_PLAY;
            askedMode |= call.command == MCI_STATUS && call.item == MCI_STATUS_MODE;
            // An open is recorded under device 0, as no id exists until it succeeds; the queries
            // after it must name the new device.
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
    // The playing device is closed without an MCI_STOP before it, and the close comes before the
    // open.
    EXPECT_EQ(CommandsSince(mark),
        (std::vector<Sent> { { MCI_CLOSE, MCI_WAIT }, { MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT } }));
    // Queries are missing from CommandsSince, so the raw log shows that the open ended by asking
    // the device for its status.
    EXPECT_EQ(mci.calls[mci.calls.size() - 1].command, static_cast<std::uint32_t>(MCI_STATUS));
    EXPECT_NE(player.DeviceID(), first);
    EXPECT_FALSE(mci.devices.contains(first));
    EXPECT_EQ(Enabled(), kPlay);

    mci.openError = 266;
    // The exception leaves OpenDevice before its Drain. The old device was closed before the open
    // was tried, so a failure leaves no device at all, not the earlier one.
    EXPECT_EQ(Error([&] { OpenDevice(); }), "Scripted media error 266");
    EXPECT_EQ(player.DeviceID(), 0u);
    EXPECT_TRUE(mci.devices.empty());
    EXPECT_EQ(Enabled(), 0u);
    EXPECT_EQ(player.Position(), 0);
}

// A row of a transport table. Rows run in order on one device, each starting from the state the
// last one left, so moving or removing a row changes what the later ones should expect. An empty
// `sent` means that the action must send no command.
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
    // Makes a step's action from a button; the button is captured by value because the action runs
    // after this call has returned.
    auto click = [this](TMPBtnType b) { return [this, b] { Click(b); }; };
    // Play and Resume go out with MCI_NOTIFY and report their end by a message, while Pause, Stop
    // and Seek use MCI_WAIT. Resume leaves Play enabled, unlike Play itself. A Play after Stop
    // sends no seek, as the position is not at the end; after the end's notice it is 1000 of 1000,
    // so a seek to the start goes first.
    const Step steps[] = {
        { "Play", click(TMPBtnType::btPlay), { { MCI_PLAY, MCI_NOTIFY } }, kPause | kStop },
        { "Pause pauses", click(TMPBtnType::btPause), { { MCI_PAUSE, MCI_WAIT } }, kPlay | kPause | kStop },
        { "Pause resumes", click(TMPBtnType::btPause), { { MCI_RESUME, MCI_NOTIFY } }, kPlay | kPause | kStop },
        { "Pause pauses again", click(TMPBtnType::btPause), { { MCI_PAUSE, MCI_WAIT } }, kPlay | kPause | kStop },
        { "Play from the pause", click(TMPBtnType::btPlay), { { MCI_PLAY, MCI_NOTIFY } }, kPause | kStop },
        { "Stop", click(TMPBtnType::btStop), { { MCI_STOP, MCI_WAIT } }, kPlay },
        { "Play continues", click(TMPBtnType::btPlay), { { MCI_PLAY, MCI_NOTIFY } }, kPause | kStop },
        { "the end's notice",
            [&] {
                mci.FinishPlaying(id);
                Drain();
            },
            {}, kPlay },
        { "Play at the end rewinds", click(TMPBtnType::btPlay),
            { { MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT }, { MCI_PLAY, MCI_NOTIFY } }, kPause | kStop },
    };
    // Taken after the open; CommandsSince moves it forward, so each step sees just its own
    // commands.
    std::size_t mark = mci.calls.size();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(CommandsSince(mark), step.sent);
        EXPECT_EQ(Enabled(), step.enabled);
        EXPECT_TRUE(backend.boxes.empty());
    }
    // FinishPlaying had left the position at the length, so 0 shows that the rewind reached the
    // device.
    EXPECT_EQ(mci.Device(id).position, 0u);
}

// A device that said at open that it cannot play never gets Play enabled, whatever enables it
// for others: a Stop, a Pause either way, a completion notice. The program itself may still
// play it, and the other buttons follow the table.
TEST_F(MediaPlayerTest, ADeviceThatCannotPlayNeverGetsPlayEnabled)
{
    FakeDevice mute;
    mute.canPlay = false;
    OpenDevice(mute);
    const MCIDEVICEID id = player.DeviceID();
    // The expected sets are those of the ordinary table with Play taken out: a pause leaves Pause
    // and Stop instead of all three, and a stop leaves none.
    const Step steps[] = {
        { "a click on Play", [&] { Click(TMPBtnType::btPlay); }, {}, 0 },
        { "Play from the program", [&] { player.Play(); }, { { MCI_PLAY, MCI_NOTIFY } }, kPause | kStop },
        { "Pause pauses", [&] { Click(TMPBtnType::btPause); }, { { MCI_PAUSE, MCI_WAIT } }, kPause | kStop },
        { "Pause resumes", [&] { Click(TMPBtnType::btPause); }, { { MCI_RESUME, MCI_NOTIFY } }, kPause | kStop },
        { "Stop", [&] { Click(TMPBtnType::btStop); }, { { MCI_STOP, MCI_WAIT } }, 0 },
        { "Play again", [&] { player.Play(); }, { { MCI_PLAY, MCI_NOTIFY } }, kPause | kStop },
        { "the end's notice",
            [&] {
                mci.FinishPlaying(id);
                Drain();
            },
            {}, 0 },
    };
    std::size_t mark = mci.calls.size();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(CommandsSince(mark), step.sent);
        EXPECT_EQ(Enabled(), step.enabled);
    }
    EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(MediaPlayerTest, AFailedActionLeavesTheButtonsAndShowsTheMediaLayersTextInTheErrorBox)
{
    // Every way of pressing a button from the bar: the mouse, Space on the focused button, and an
    // assistive technology's action, each dispatched by the loop like any other input.
    struct Way {
        const char* what;
        std::function<void(TMPBtnType)> press;
    };
    const Way ways[] = {
        { "click", [this](TMPBtnType b) { Click(b); } },
        { "space",
            [this](TMPBtnType b) {
                // Two moves left reach Play from any of the three buttons, provided that Left
                // stays put on the first one and does not wrap round. From there the button's
                // value is the number of moves right: 0 for Play, 2 for Stop.
                Key(key::Left);
                Key(key::Left);
                for (int i = 0; i < static_cast<int>(b); ++i)
                    Key(key::Right);
                Key(key::Space);
            } },
        { "accessible action",
            [this](TMPBtnType b) {
                // The gauge and the folder button come before the bar's buttons.
                EXPECT_TRUE(window->Accessible().DoAccessibleAction(2 + static_cast<int>(b), 0));
                Drain();
            } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        player.Close();
        backend.boxes.clear();
        // The new device has no scripted failures, so the Pause and Stop errors set in the
        // previous round do not carry over.
        OpenDevice();
        const MCIDEVICEID id = player.DeviceID();
        mci.Device(id).failures[MCI_PLAY] = 300;
        way.press(TMPBtnType::btPlay);
        EXPECT_EQ(Enabled(), kPlay);
        ASSERT_EQ(backend.boxes.size(), 1u);
        // The box ends the text with a full stop that the exception's own message, checked at the
        // end of the test, does not have.
        EXPECT_EQ(backend.boxes[0].request.text, "Scripted media error 300.");
        EXPECT_EQ(backend.boxes[0].request.caption, Application->Title());

        // The player goes on: the same button plays once the device lets it, and a failed Pause
        // or Stop says why in the same way.
        mci.Device(id).failures.clear();
        way.press(TMPBtnType::btPlay);
        EXPECT_EQ(Enabled(), kPause | kStop);
        EXPECT_EQ(backend.boxes.size(), 1u);
        mci.Device(id).failures[MCI_PAUSE] = 301;
        way.press(TMPBtnType::btPause);
        EXPECT_EQ(Enabled(), kPause | kStop);
        mci.Device(id).failures[MCI_STOP] = 302;
        way.press(TMPBtnType::btStop);
        EXPECT_EQ(Enabled(), kPause | kStop);
        // One box each for Play, Pause and Stop; the Play that succeeded added none.
        ASSERT_EQ(backend.boxes.size(), 3u);
        EXPECT_EQ(backend.boxes[1].request.text, "Scripted media error 301.");
        EXPECT_EQ(backend.boxes[2].request.text, "Scripted media error 302.");
        EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    }
    // Called directly, the actions raise the same text.
    mci.Device(player.DeviceID()).failures[MCI_PLAY] = 300;
    EXPECT_EQ(Error([&] { player.Play(); }), "Scripted media error 300");
    // The Stop failure scripted in the last round is still set on this device, so only Play had to
    // be scripted again.
    EXPECT_EQ(Error([&] { player.Stop(); }), "Scripted media error 302");
}

TEST_F(MediaPlayerTest, AResumeThatFailsPlaysInsteadAndPauseElsewhereDoesNothing)
{
    OpenDevice();
    const MCIDEVICEID id = player.DeviceID();
    std::size_t mark = mci.calls.size();
    player.Pause(); // stopped: nothing to pause
    EXPECT_EQ(CommandsSince(mark), std::vector<Sent> {});
    EXPECT_EQ(Enabled(), kPlay);

    Click(TMPBtnType::btPlay);
    Click(TMPBtnType::btPause);
    mci.Device(id).failures[MCI_RESUME] = 302;
    // Marked again so that the Play and Pause that set up the paused state are not counted.
    mark = mci.calls.size();
    Click(TMPBtnType::btPause);
    EXPECT_EQ(CommandsSince(mark), (std::vector<Sent> { { MCI_RESUME, MCI_NOTIFY }, { MCI_PLAY, MCI_NOTIFY } }));
    // The buttons are those of a Play, not of a Resume, which would have left Play enabled too.
    EXPECT_EQ(Enabled(), kPause | kStop);
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
}

// The message carries the device id in its last parameter and the outcome in the one before. The
// control compares the id first, then asks its device for the mode and goes by the answer.
TEST_F(MediaPlayerTest, NoticesAreCheckedAgainstTheDeviceAndItsMode)
{
    OpenDevice();
    const MCIDEVICEID id = player.DeviceID();
    player.Play();
    std::size_t mark = mci.calls.size();
    // Another device's notice is not even looked at.
    PostMessage(player.Handle(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(id + 1));
    Drain();
    // The raw log size is compared, so even a status query would show up here.
    EXPECT_EQ(mci.calls.size(), mark);
    EXPECT_EQ(Enabled(), kPause | kStop);
    // A notice of its own device whose mode is still playing changes nothing.
    PostMessage(player.Handle(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(id));
    Drain();
    // The log has grown because the control asked the device for its mode before deciding to
    // change nothing.
    EXPECT_GT(mci.calls.size(), mark);
    EXPECT_EQ(Enabled(), kPause | kStop);
    // Once the device reports stopped, a notice enables Play again.
    mci.Device(id).mode = MCI_MODE_STOP;
    PostMessage(player.Handle(), MM_MCINOTIFY, MCI_NOTIFY_ABORTED, static_cast<std::intptr_t>(id));
    Drain();
    // The outcome was MCI_NOTIFY_ABORTED, yet Play is enabled: the reported mode decides, not the
    // outcome.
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
    // Discards the areas invalidated by the open and the Play, so that the next call returns those
    // of the Stop alone.
    window->TakeInvalidations();
    player.Stop();
    const auto changed = window->TakeInvalidations();
    EXPECT_FALSE(changed.empty());
    // A rectangle equal to its intersection with the bar lies wholly inside it, so the Stop
    // repaints nothing else in the window.
    for (const TRect& rect : changed)
        EXPECT_EQ(rect.Intersect(player.BoundsRect()), rect);
    player.Stop();
    Drain();
    // The second Stop finds the buttons already as it would set them, so there is nothing to
    // redraw.
    EXPECT_TRUE(window->TakeInvalidations().empty());
}

TEST_F(MediaPlayerTest, DestroyingTheControlClosesItsDeviceAndDropsItsNotices)
{
    auto* own = new TMediaPlayer(form);
    own->SetFileName("/sounds/gong.wav");
    own->Open();
    // The id and the handle are copied now because they are needed after the control is gone.
    const MCIDEVICEID id = own->DeviceID();
    const WindowHandle handle = own->Handle();
    own->Play();
    const std::size_t mark = mci.calls.size();
    delete own;
    // Exactly one command: a control destroyed while playing closes its device without stopping it
    // first.
    ASSERT_EQ(mci.Commands(mark).size(), 1u);
    EXPECT_EQ(mci.Commands(mark)[0].command, static_cast<std::uint32_t>(MCI_CLOSE));
    EXPECT_EQ(mci.Commands(mark)[0].flags, static_cast<std::uint32_t>(MCI_WAIT));
    EXPECT_EQ(mci.Commands(mark)[0].device, id);
    // The post itself fails, as the handle no longer names a window once the control is destroyed;
    // a late notice therefore cannot reach freed memory.
    EXPECT_FALSE(PostMessage(handle, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(id)));
    Drain();
}

} // namespace
} // namespace corvane::test
