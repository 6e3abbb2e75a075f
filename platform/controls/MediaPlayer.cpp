#include "platform/controls/MediaPlayer.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <utility>

#include "platform/forms/Application.h"
#include "platform/forms/ClassRegistry.h"
#include "platform/forms/Form.h"
#include "platform/system/Exceptions.h"

namespace corvane {

namespace {

constexpr TButtonSet kPlay = ButtonBit(TMPBtnType::btPlay);
constexpr TButtonSet kPause = ButtonBit(TMPBtnType::btPause);
constexpr TButtonSet kStop = ButtonBit(TMPBtnType::btStop);

const std::initializer_list<std::pair<const char*, unsigned>> kButtonNames = {
    { "btPlay", ButtonBit(TMPBtnType::btPlay) },
    { "btPause", ButtonBit(TMPBtnType::btPause) },
    { "btStop", ButtonBit(TMPBtnType::btStop) },
    { "btNext", ButtonBit(TMPBtnType::btNext) },
    { "btPrev", ButtonBit(TMPBtnType::btPrev) },
    { "btStep", ButtonBit(TMPBtnType::btStep) },
    { "btBack", ButtonBit(TMPBtnType::btBack) },
    { "btRecord", ButtonBit(TMPBtnType::btRecord) },
    { "btEject", ButtonBit(TMPBtnType::btEject) },
};

// Initialising this constant registers the class before the program creates its first form from a
// layout; the value itself carries nothing.
const bool kRegistered = [] {
    RegisterClass<TMediaPlayer>("TMediaPlayer", "TControl")
        .Flags("VisibleButtons", &TMediaPlayer::SetVisibleButtons, kButtonNames)
        .Flags("EnabledButtons", &TMediaPlayer::SetEnabledButtons, kButtonNames)
        .Flags("ColoredButtons", &TMediaPlayer::SetColoredButtons, kButtonNames)
        .Boolean("AutoEnable", &TMediaPlayer::SetAutoEnable)
        .Boolean("AutoOpen", &TMediaPlayer::SetAutoOpen)
        .Boolean("AutoRewind", &TMediaPlayer::SetAutoRewind)
        .Enumeration<TMPDeviceTypes>("DeviceType", &TMediaPlayer::SetDeviceType,
            { { "dtAutoSelect", TMPDeviceTypes::dtAutoSelect }, { "dtWaveAudio", TMPDeviceTypes::dtWaveAudio },
                { "dtSequencer", TMPDeviceTypes::dtSequencer } })
        .Boolean("Shareable", &TMediaPlayer::SetShareable)
        .Text("FileName", &TMediaPlayer::SetFileName);
    return true;
}();

// Mode looks the device's answer up here; a mode without a row reads as mpNotReady.
constexpr std::pair<std::uint32_t, TMPModes> kModes[] = {
    { MCI_MODE_STOP, TMPModes::mpStopped },
    { MCI_MODE_PLAY, TMPModes::mpPlaying },
    { MCI_MODE_RECORD, TMPModes::mpRecording },
    { MCI_MODE_SEEK, TMPModes::mpSeeking },
    { MCI_MODE_PAUSE, TMPModes::mpPaused },
    { MCI_MODE_OPEN, TMPModes::mpOpen },
};

// The device reports unsigned 32-bit values: 3000000000 would turn negative as an int, so it
// becomes 2147483647.
int ClampToInt(std::uint32_t value) { return static_cast<int>(std::min<std::uint32_t>(value, INT_MAX)); }

} // namespace

TMediaPlayer::TMediaPlayer(TComponent* owner)
    : TControl(owner)
    , handle_(TheMessageQueue().Register(this))
    , device_(handle_)
    , bar_(*this)
{
    SetTabStop(true);
    // Runs while mediaControls_ is still null, so MediaChanged does nothing yet; the control is
    // published last, once its state can be read.
    UpdateButtons();
    if (auto* desktop = Application->Platform().Find<MediaControlsService>())
        mediaControls_ = std::make_unique<MediaPlayerControls>(*this, *desktop);
}

TMediaPlayer::~TMediaPlayer()
{
    // The entry reads this control's state, so it has to go before the device and the handle do.
    mediaControls_.reset();
    // Closing first means a notice the close itself posts is dropped with the handle below.
    device_.Close();
    TheMessageQueue().Unregister(handle_);
}

void TMediaPlayer::SetVisibleButtons(TButtonSet buttons)
{
    // The snapshot has to precede the change, since AnnounceButtons finds what changed by
    // comparing it with the states afterwards.
    const auto before = ButtonStates();
    visibleButtons_ = buttons;
    bar_.SetVisible(buttons);
    AnnounceButtons(before);
}

void TMediaPlayer::SetEnabledButtons(TButtonSet buttons)
{
    enabledButtons_ = buttons;
    // With AutoEnable on, the new set is only stored: UpdateButtons then takes the states from the
    // device.
    UpdateButtons();
}

void TMediaPlayer::SetColoredButtons(TButtonSet buttons)
{
    coloredButtons_ = buttons;
    bar_.SetColored(buttons);
}

void TMediaPlayer::SetAutoEnable(bool autoEnable)
{
    autoEnable_ = autoEnable;
    UpdateButtons();
}

void TMediaPlayer::Loaded()
{
    // Waiting for the whole layout means the device type, sharing and file name are all set, in
    // whatever order the layout gives them.
    if (autoOpen_ && !fileName_.empty())
        Open();
}

void TMediaPlayer::SetState(TransportState state, bool paused)
{
    if (state == state_ && paused == paused_)
        return;
    const auto before = ButtonStates();
    state_ = state;
    paused_ = paused;
    UpdateButtons(before);
}

void TMediaPlayer::UpdateButtons() { UpdateButtons(ButtonStates()); }

void TMediaPlayer::UpdateButtons(const std::vector<AccessibleStates>& before)
{
    const TButtonSet play = canPlay_ ? kPlay : 0;
    // Pausing and resuming enable Play and leave Pause and Stop as they were; both start from a
    // playing or paused device, where Pause and Stop are enabled already.
    const TButtonSet byState = state_ == TransportState::NoDevice ? 0
        : state_ == TransportState::Stopped                       ? play
        : state_ == TransportState::Playing                       ? kPause | kStop
                                                                  : play | kPause | kStop;
    bar_.SetEnabled(autoEnable_ ? byState : enabledButtons_);
    AnnounceButtons(before);
    MediaChanged();
}

void TMediaPlayer::MediaChanged()
{
    if (mediaControls_)
        mediaControls_->Changed();
}

void TMediaPlayer::RaiseOnError(MCIERROR error) const
{
    if (error != 0)
        throw EMCIDeviceError(device_.ErrorText(error));
}

void TMediaPlayer::RequireDevice() const
{
    if (!device_.IsOpen())
        throw EMCIDeviceError("No MCI device open");
}

void TMediaPlayer::Open()
{
    // A failed close raises here, before anything is opened. A successful one leaves the state at
    // NoDevice, so the SetState at the end is a real change and updates the bar.
    Close();
    const MediaDeviceKind kind = deviceType_ == TMPDeviceTypes::dtWaveAudio ? MediaDeviceKind::WaveAudio
        : deviceType_ == TMPDeviceTypes::dtSequencer                        ? MediaDeviceKind::Sequencer
                                                                            : MediaDeviceKind::FromContent;
    RaiseOnError(device_.Open(fileName_, kind, shareable_));
    // The file, the count and canPlay_ must be set before SetState, which updates the buttons from
    // canPlay_ and lets the media controls read the other two.
    openFile_ = fileName_;
    ++opens_;
    canPlay_ = device_.Capability(MediaCapability::CanPlay);
    // The error is not checked: a failed query gives the value 0, which is not MCI_MODE_PLAY, so
    // the device counts as stopped.
    const MediaResult<std::uint32_t> mode = device_.Status(MediaStatusItem::Mode);
    SetState(mode.value == MCI_MODE_PLAY ? TransportState::Playing : TransportState::Stopped);
}

void TMediaPlayer::Close() { RaiseOnError(DoClose()); }

void TMediaPlayer::Play()
{
    RequireDevice();
    RaiseOnError(DoPlay());
}

void TMediaPlayer::Pause()
{
    RequireDevice();
    RaiseOnError(DoPause());
}

void TMediaPlayer::Stop()
{
    RequireDevice();
    RaiseOnError(DoStop());
}

MCIERROR TMediaPlayer::DoClose()
{
    if (!device_.IsOpen())
        return 0;
    // On failure the device is still open, so canPlay_, openFile_ and the state keep describing
    // it.
    if (const MCIERROR error = device_.Close())
        return error;
    // Cleared before SetState, since that call makes the media controls read this control again.
    canPlay_ = false;
    openFile_.clear();
    SetState(TransportState::NoDevice);
    return 0;
}

MCIERROR TMediaPlayer::DoPlay()
{
    if (autoRewind_) {
        const MediaResult<std::uint32_t> position = device_.Status(MediaStatusItem::Position);
        if (!position.Ok())
            return position.error;
        const MediaResult<std::uint32_t> length = device_.Status(MediaStatusItem::Length);
        if (!length.Ok())
            return length.error;
        // Only an exact match rewinds: at position 5000 of 5000 the sound starts again from 0, at
        // 4999 it plays its last bit. A failed query or seek gives up before Play is sent.
        if (position.value == length.value)
            if (const MCIERROR error = device_.SeekToStart())
                return error;
    }
    if (const MCIERROR error = device_.Play())
        return error;
    SetState(TransportState::Playing);
    return 0;
}

MCIERROR TMediaPlayer::DoPause()
{
    const MediaResult<std::uint32_t> mode = device_.Status(MediaStatusItem::Mode);
    if (!mode.Ok())
        return mode.error;
    if (mode.value == MCI_MODE_PLAY) {
        if (const MCIERROR error = device_.Pause())
            return error;
        SetState(TransportState::Paused, true);
    } else if (mode.value == MCI_MODE_PAUSE) {
        // A device that cannot resume is asked to play from where it stands instead.
        if (device_.Resume() != 0)
            return DoPlay();
        SetState(TransportState::Paused, false);
    } else {
        return 0;
    }
    // A resume leaves the bar as it was, but the device plays again.
    MediaChanged();
    return 0;
}

MCIERROR TMediaPlayer::DoStop()
{
    if (const MCIERROR error = device_.Stop())
        return error;
    SetState(TransportState::Stopped);
    return 0;
}

void TMediaPlayer::Perform(std::optional<TMPBtnType> button)
{
    // Without a device nothing is sent, even where EnabledButtons enables a button.
    if (!button || !IsButtonEnabled(*button) || !device_.IsOpen())
        return;
    // A failed action leaves the buttons as they were and raises the media layer's text, which
    // reaches the user as every error that escapes a handler does: in the application's error box.
    MCIERROR error = 0;
    if (*button == TMPBtnType::btPlay)
        error = DoPlay();
    else if (*button == TMPBtnType::btPause)
        error = DoPause();
    else if (*button == TMPBtnType::btStop)
        error = DoStop();
    RaiseOnError(error);
}

int TMediaPlayer::Length() const
{
    if (!device_.IsOpen())
        return 0;
    const MediaResult<std::uint32_t> length = device_.Status(MediaStatusItem::Length);
    // Must come before the clamp, as a failed query's 0 would otherwise pass for a real length.
    RaiseOnError(length.error);
    return ClampToInt(length.value);
}

int TMediaPlayer::Position() const
{
    // The position is polled ten times a second and never raises: a device that cannot tell
    // (or no device at all) reads 0.
    if (!device_.IsOpen())
        return 0;
    const MediaResult<std::uint32_t> position = device_.Status(MediaStatusItem::Position);
    return position.Ok() ? ClampToInt(position.value) : 0;
}

TMPModes TMediaPlayer::Mode() const
{
    if (!device_.IsOpen())
        return TMPModes::mpNotReady;
    const MediaResult<std::uint32_t> mode = device_.Status(MediaStatusItem::Mode);
    if (!mode.Ok())
        return TMPModes::mpNotReady;
    for (const auto& [reported, shown] : kModes)
        if (reported == mode.value)
            return shown;
    return TMPModes::mpNotReady;
}

void TMediaPlayer::HandleMessage(const Message& message)
{
    // The notice carries the device id in lParam, so a late one from a device closed earlier does
    // not touch the state of the present one.
    if (message.id != MM_MCINOTIFY || !device_.IsOpen() || message.lParam != static_cast<std::intptr_t>(device_.Id()))
        return;
    // The notice says only that a command ended; the device's mode says what it does now (a
    // notice can be overtaken by a later Play, for instance).
    const MediaResult<std::uint32_t> mode = device_.Status(MediaStatusItem::Mode);
    // A failed query or another mode leaves the state alone; the sound's natural end is how Play
    // becomes enabled again without a Stop.
    if (mode.Ok() && mode.value == MCI_MODE_STOP)
        SetState(TransportState::Stopped);
}

void TMediaPlayer::Paint(TCanvas& canvas) { bar_.Paint(canvas, Focused(), Enabled()); }

void TMediaPlayer::MouseDown(TMouseButton button, int x, int y)
{
    // Pressing can move the focus or sink a button, both of which are part of the accessible
    // states.
    const auto before = ButtonStates();
    if (button == TMouseButton::Left && Enabled())
        bar_.MouseDown(x, y);
    AnnounceButtons(before);
}

void TMediaPlayer::MouseMove(bool, int x, int y)
{
    const auto before = ButtonStates();
    bar_.MouseMove(x, y);
    AnnounceButtons(before);
}

void TMediaPlayer::MouseUp(TMouseButton button, int x, int y)
{
    if (button != TMouseButton::Left)
        return;
    const auto before = ButtonStates();
    const auto released = bar_.MouseUp(x, y);
    // The release is announced before the action runs, because the action may change the states
    // again and takes its own snapshot in UpdateButtons.
    AnnounceButtons(before);
    Perform(released);
}

void TMediaPlayer::CancelMode()
{
    const auto before = ButtonStates();
    // The held button is let go without Perform, so an interrupted click carries out nothing.
    bar_.Cancel();
    AnnounceButtons(before);
}

void TMediaPlayer::KeyDown(std::uintptr_t key)
{
    const auto before = ButtonStates();
    const auto pressed = bar_.KeyDown(key);
    // As with the mouse, the key's effect on the bar is announced before the action.
    AnnounceButtons(before);
    Perform(pressed);
}

std::vector<TMPBtnType> TMediaPlayer::ShownButtons() const
{
    std::vector<TMPBtnType> shown;
    // This fixed order defines the part numbers: with Pause hidden, part 0 is Play and part 1 is
    // Stop. DescribeAccessible and DoAccessibleAction must index the same list.
    for (const TMPBtnType button : { TMPBtnType::btPlay, TMPBtnType::btPause, TMPBtnType::btStop })
        if (visibleButtons_ & ButtonBit(button))
            shown.push_back(button);
    return shown;
}

std::vector<AccessibleStates> TMediaPlayer::ButtonStates() const
{
    std::vector<AccessibleStates> states;
    for (int part = 0; part < AccessibleCount(); ++part)
        states.push_back(DescribeAccessible(part).states);
    return states;
}

void TMediaPlayer::AnnounceButtons(const std::vector<AccessibleStates>& before) const
{
    // Without a parent the control is on no form, so nothing is announced.
    if (!Parent())
        return;
    const auto after = ButtonStates();
    // Hiding one of three buttons shifts the later parts, so comparing 3 old states with 2 new
    // ones by index would pair different buttons; the list of children is announced instead.
    if (after.size() != before.size()) {
        AccessibleChanged(kAccessibleWindow, AccessibleChange::Children);
        return;
    }
    for (std::size_t part = 0; part < after.size(); ++part)
        if (after[part] != before[part])
            AccessibleChanged(static_cast<int>(part), AccessibleChange::States);
}

AccessibleElement TMediaPlayer::DescribeAccessible(int part) const
{
    const auto shown = ShownButtons();
    if (part < 0 || static_cast<std::size_t>(part) >= shown.size())
        return {};
    const TMPBtnType button = shown[static_cast<std::size_t>(part)];
    AccessibleElement element;
    element.role = button == TMPBtnType::btPause ? AccessibleRole::ToggleButton : AccessibleRole::PushButton;
    element.name = button == TMPBtnType::btPlay ? "Play" : button == TMPBtnType::btPause ? "Pause" : "Stop";
    element.states = BaseAccessibleStates() & ~state::Enabled;
    if (IsButtonEnabled(button))
        element.states |= state::Enabled;
    if (CanFocus())
        element.states |= state::Focusable;
    if (HasKeyboardFocus() && FocusedButton() == button)
        element.states |= state::Focused;
    if (SunkButton() == button)
        element.states |= state::Pressed;
    if (button == TMPBtnType::btPause && paused_)
        element.states |= state::Checked;
    element.bounds = ButtonRect(button).Offset(Left(), Top());
    element.actions = { { "click",
        button == TMPBtnType::btPlay        ? "Plays the sound"
            : button == TMPBtnType::btPause ? "Pauses the sound, or resumes it"
                                            : "Stops the sound" } };
    return element;
}

void TMediaPlayer::DoAccessibleAction(int part, int action)
{
    const auto shown = ShownButtons();
    // Action 0 is the "click" listed by DescribeAccessible; other actions and stale part numbers
    // are ignored, and Perform checks that the button is enabled.
    if (action == 0 && part >= 0 && static_cast<std::size_t>(part) < shown.size())
        Perform(shown[static_cast<std::size_t>(part)]);
}

// Gaining and losing the focus need the same repaint, so the argument is not used.
void TMediaPlayer::FocusChanged(bool) { bar_.InvalidateFocused(); }

} // namespace corvane
