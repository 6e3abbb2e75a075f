#pragma once

#include <memory>

#include "platform/controls/MediaControlsService.h"

namespace corvane {

class TMediaPlayer;

// The media player control's entry in the desktop's media controls: what the desktop asks of
// the control and what it shows of it, in the control's own terms.
//
// Their Play and Stop are the control's buttons' actions; their Pause is the Pause button's while
// the device plays and nothing otherwise (it does not resume); PlayPause pauses when Pause is
// enabled and the device plays, and is Play otherwise. Unlike the bar's, a failed action raises
// nothing (the desktop's caller waits for its answer, and a box would hold it up), and a disabled
// button's action does nothing; while the form takes no input (a box or dialog is up), no action
// does anything. The status is Playing for a device resumed with Pause, which the
// bar shows as paused.
class MediaPlayerControls final : private MediaControlsHost {
public:
    // Publishes `player` through `service` until destroyed; `player` must outlive it.
    MediaPlayerControls(TMediaPlayer& player, MediaControlsService& service);
    ~MediaPlayerControls() override;

    // The control calls this whenever its state, its buttons or its sound may have changed.
    void Changed();

private:
    void MediaCommand(MediaAction action) override;
    // Presses the button that carries `action` out; a failure raises as TMediaPlayer::Press does.
    void Act(MediaAction action, bool playing);
    MediaControlsState MediaState() const override;
    int MediaPosition() const override;

    TMediaPlayer& player_;
    std::unique_ptr<MediaControls> entry_;
};

} // namespace corvane
