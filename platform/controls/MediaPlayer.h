#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/MciClient.h"
#include "platform/controls/MediaPlayerControls.h"
#include "platform/controls/TransportBar.h"
#include "platform/forms/Control.h"
#include "platform/media/Mci.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

// How the device is chosen: from the file's content, or the named kind of device.
enum class TMPDeviceTypes { dtAutoSelect, dtWaveAudio, dtSequencer };

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

// The media control: owns one device of the media control interface at a time and shows a
// transport bar of three equal buttons, Play, Pause and Stop, across its width.
//
// With AutoEnable (the default) the buttons' enabled states follow the device: none without a
// device; Play (when the device can play) while stopped; Pause and Stop while playing; Play as
// well after Pause (pausing or resuming). Otherwise EnabledButtons decides. A click on an
// enabled button, or Space or Return on the focused one, carries out its action; a failed action
// leaves the buttons as they were and raises EMCIDeviceError with the media layer's text, which
// the application's error box shows as it shows every error that escapes a handler. The device's
// completion notices come to the control's own handle; one for another device than the open one
// is ignored. The control takes the keyboard focus; its focus rectangle shows whenever it has
// the focus.
//
// Where the backend offers the desktop's media controls, the control is published there from its
// creation to its destruction, through its own entry (MediaPlayerControls), which carries the
// desktop's actions out with Press and reads what it shows from the queries below.
class TMediaPlayer : public TControl, public MessageReceiver {
public:
    // What the bar shows of the device; the buttons' enabled states are a function of it.
    // Paused stays after Pause resumes the device, until Play or Stop.
    enum class TransportState { NoDevice, Stopped, Playing, Paused };

    explicit TMediaPlayer(TComponent* owner);
    // Withdraws from the media controls, closes the open device (waiting), then stops taking
    // notices.
    ~TMediaPlayer() override;

    // The buttons shown; of those, Play, Pause and Stop share the width equally. Hiding the
    // focused button moves the focus to the first one shown.
    TButtonSet VisibleButtons() const { return visibleButtons_; }
    void SetVisibleButtons(TButtonSet buttons);
    // The setting used while AutoEnable is off; with AutoEnable it is stored and not shown.
    TButtonSet EnabledButtons() const { return enabledButtons_; }
    void SetEnabledButtons(TButtonSet buttons);
    // Enabled buttons in this set show their glyph in colour, the others in black.
    TButtonSet ColoredButtons() const { return coloredButtons_; }
    void SetColoredButtons(TButtonSet buttons);
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool autoEnable);
    // With AutoOpen, the device for FileName is opened once the layout has been read; an error
    // of that open is raised from the layout's reading.
    bool AutoOpen() const { return autoOpen_; }
    void SetAutoOpen(bool autoOpen) { autoOpen_ = autoOpen; }
    // With AutoRewind, Play at the end of the sound starts again from its beginning.
    bool AutoRewind() const { return autoRewind_; }
    void SetAutoRewind(bool autoRewind) { autoRewind_ = autoRewind; }
    TMPDeviceTypes DeviceType() const { return deviceType_; }
    void SetDeviceType(TMPDeviceTypes type) { deviceType_ = type; }
    bool Shareable() const { return shareable_; }
    void SetShareable(bool shareable) { shareable_ = shareable; }
    // The file the next Open opens; changing it does not touch an open device.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    // Closes the open device, if any (all buttons disabled then), and opens one for FileName,
    // waiting, with the control as the window for notices. A failed open raises
    // EMCIDeviceError with the media layer's text and leaves no device open; a failed close
    // raises as Close does and opens nothing. On success the
    // buttons show the device as just opened: Play when it can play, or Pause and Stop when
    // it is playing already.
    void Open();
    // Closes the open device, waiting; nothing without one. A failed close raises
    // EMCIDeviceError and keeps the device.
    void Close();
    // The actions, as the buttons carry them out. Without a device they raise EMCIDeviceError
    // "No MCI device open"; a failed command raises EMCIDeviceError with the media layer's text
    // and leaves the buttons as they were.
    // Play starts from the current position without waiting, asking for a notice (from the
    // start when AutoRewind is on and the position is at the end); Pause pauses a playing
    // device and resumes a paused one (playing instead when the resume fails), and does nothing
    // in other modes; Stop stops, leaving the position where the sound stopped.
    void Play();
    void Pause();
    void Stop();
    // The sound's length and the current position in milliseconds, as the device reports
    // them (cut to 2147483647). Without a device both are 0 and nothing is raised. A failed
    // length query raises EMCIDeviceError; a failed position query reads 0, since the gauge's
    // timer polls it and must never fail.
    int Length() const;
    int Position() const;
    // The device's mode; mpNotReady without a device or when the device cannot tell.
    TMPModes Mode() const;
    // The open device's id; 0 without one.
    MCIDEVICEID DeviceID() const { return device_.Id(); }
    // The handle that the device's completion notices are addressed to.
    WindowHandle Handle() const { return handle_; }
    // What the bar shows of the device now, and whether Pause has paused it (Pause is in until
    // the device resumes, plays, stops or closes).
    TransportState Transport() const { return state_; }
    bool Paused() const { return paused_; }
    // The file of the open device (empty without one), and the number of successful opens so far.
    const std::string& OpenFile() const { return openFile_; }
    unsigned Opens() const { return opens_; }
    // Carries out `button`'s action as a click on it does: nothing while it is disabled or
    // without a device; a failed action raises EMCIDeviceError with the media layer's text and
    // leaves the buttons as they were.
    void Press(TMPBtnType button) { Perform(button); }

    // The bar as drawn: whether a button is enabled now, the button with the keyboard focus,
    // the button drawn sunk under the mouse (none when none), and where a button is drawn
    // (empty when it is not shown).
    bool IsButtonEnabled(TMPBtnType button) const { return Enabled() && bar_.IsEnabled(button); }
    TMPBtnType FocusedButton() const { return bar_.Focused(); }
    std::optional<TMPBtnType> SunkButton() const { return bar_.Sunk(); }
    TRect ButtonRect(TMPBtnType button) const { return bar_.ButtonRect(button); }

    // The bar: raised faces with vector glyphs, coloured when enabled and grey when not, the
    // held button sunk, the focused one with a dotted rectangle 3 pixels inside its edges.
    void Paint(TCanvas& canvas) override;
    // The mouse rules of the bar (see TransportBar); a release over the held button acts.
    void MouseDown(TMouseButton button, int x, int y) override;
    void MouseMove(bool leftHeld, int x, int y) override;
    void MouseUp(TMouseButton button, int x, int y) override;
    void CancelMode() override;
    // Left and Right move the focus between the shown buttons, stopping at the first and the
    // last; Space and Return carry out the focused button's action when that button is enabled.
    void KeyDown(std::uintptr_t key) override;
    // Repaints the focused button, whose focus rectangle comes or goes.
    void FocusChanged(bool focused) override;
    // Opens FileName when AutoOpen is on (see AutoOpen).
    void Loaded() override;

    // Each shown button is named "Play", "Pause" or "Stop", enabled and pressed as it is drawn,
    // focused while it has the focus on the active window, focusable while the control can take
    // the focus, with the action "click", which the button's click would carry out (nothing
    // while it is disabled). Play and Stop are push buttons; Pause is a toggle button, checked
    // while it has paused the device.
    int AccessibleCount() const override { return static_cast<int>(ShownButtons().size()); }
    AccessibleElement DescribeAccessible(int part) const override;
    void DoAccessibleAction(int part, int action) override;

    // MessageReceiver: takes the completion notices of the open device.
    void HandleMessage(const Message& message) override;

protected:
    // The buttons' enabled states, which the media controls show, depend on it.
    void EnabledChanged() override { MediaChanged(); }

private:
    // Tells the media controls, if published, that what they show may have changed.
    void MediaChanged();

    // The shown buttons among Play, Pause and Stop, left to right: the accessible parts.
    std::vector<TMPBtnType> ShownButtons() const;
    // The accessible states of the shown buttons, and the announcement of those that differ
    // from `before` (a change in the buttons shown announces the children instead).
    std::vector<AccessibleStates> ButtonStates() const;
    void AnnounceButtons(const std::vector<AccessibleStates>& before) const;

    // The one setter of what the bar shows; `paused` says the device is paused (Pause is in).
    void SetState(TransportState state, bool paused = false);
    // Sets the buttons' enabled states from the state, and announces what changed since `before`
    // (the buttons' accessible states as they were; now, without it).
    void UpdateButtons();
    void UpdateButtons(const std::vector<AccessibleStates>& before);

    // The actions on the open device, answering the media layer's error code; DoPlay, DoPause
    // and DoStop are called with a device open.
    MCIERROR DoClose();
    MCIERROR DoPlay();
    MCIERROR DoPause();
    MCIERROR DoStop();
    // Carries out a button's action from the bar; a failure raises as the actions above do.
    void Perform(std::optional<TMPBtnType> button);
    void RaiseOnError(MCIERROR error) const;
    // Raises EMCIDeviceError "No MCI device open" without a device.
    void RequireDevice() const;

    TButtonSet visibleButtons_ = kAllButtons;
    TButtonSet enabledButtons_ = kAllButtons;
    TButtonSet coloredButtons_ = kAllButtons;
    bool autoEnable_ = true;
    bool autoOpen_ = false;
    bool autoRewind_ = true;
    TMPDeviceTypes deviceType_ = TMPDeviceTypes::dtAutoSelect;
    bool shareable_ = false;
    std::string fileName_;

    WindowHandle handle_;
    MciClient device_;
    bool canPlay_ = false;
    TransportState state_ = TransportState::NoDevice;
    bool paused_ = false; // paused by Pause, and neither resumed, played, stopped nor closed since
    TransportBar bar_;
    std::string openFile_; // the file of the open device
    unsigned opens_ = 0; // successful opens so far
    std::unique_ptr<MediaPlayerControls> mediaControls_;
};

} // namespace corvane
