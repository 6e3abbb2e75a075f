#pragma once

#include <memory>
#include <optional>
#include <string>

namespace corvane {

// What the desktop's media controls (the keyboard's media keys, a panel's player applet) may ask
// of a control that plays sound, and what they show of it.
enum class MediaAction { Play, Pause, PlayPause, Stop };
enum class MediaStatus { Stopped, Playing, Paused };

struct MediaControlsState {
    MediaStatus status = MediaStatus::Stopped;
    // Counts the sounds opened, so that each gets an identity of its own; 0 without a sound.
    unsigned track = 0;
    std::string title; // the sound's file name after its last "/"; empty without one
    std::optional<int> length; // in milliseconds; empty without a sound
    // Whether the actions would do anything now: their buttons' enabled states.
    bool canPlay = false;
    bool canPause = false;
    bool canStop = false;
    bool operator==(const MediaControlsState&) const = default;
};

// Implemented by the control that publishes itself (TMediaPlayer). The media controls call
// these on the GUI thread.
class MediaControlsHost {
public:
    virtual ~MediaControlsHost() = default;
    // Carries out an action as the control's own buttons do: one whose button is disabled does
    // nothing, and errors are not raised.
    virtual void MediaCommand(MediaAction action) = 0;
    virtual MediaControlsState MediaState() const = 0;
    // The position in milliseconds, read whenever the desktop asks (it is not published).
    virtual int MediaPosition() const = 0;
};

// The control's entry in the desktop's media controls; destroying it withdraws the entry.
class MediaControls {
public:
    virtual ~MediaControls() = default;
    // The control calls this whenever its state, its buttons or its sound may have changed; the
    // entry reads MediaState again and tells the desktop what differs.
    virtual void Changed() = 0;
};

// The desktop's media controls: the service through which TMediaPlayer publishes itself.
class MediaControlsService {
public:
    virtual ~MediaControlsService() = default;
    // Publishes `host` until the returned entry is destroyed, which must happen before `host`
    // goes. A desktop that cannot be reached is no error (the entry then shows nowhere).
    virtual std::unique_ptr<MediaControls> PublishMediaControls(MediaControlsHost& host) = 0;
};

} // namespace corvane
