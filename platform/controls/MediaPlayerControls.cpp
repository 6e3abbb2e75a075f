/*
 * Lets the desktop's media controls drive a TMediaPlayer and shows them its state. The constructor
 * publishes the object as the host behind entry_, and commands then arrive in MediaCommand, which
 * has Act press the player's own buttons. News goes the other way: Changed tells the entry that
 * something moved, while MediaState and MediaPosition read the player afresh on each call, so no
 * copy of its state is kept here.
 */
#include "platform/controls/MediaPlayerControls.h"

#include "platform/controls/MediaPlayer.h"
#include "platform/forms/Form.h"
#include "platform/system/Exceptions.h"

namespace corvane {

// player_ is declared before entry_, so it is already bound when the service receives *this and
// could call back into it.
MediaPlayerControls::MediaPlayerControls(TMediaPlayer& player, MediaControlsService& service)
    : player_(player)
    , entry_(service.PublishMediaControls(*this))
{
}

MediaPlayerControls::~MediaPlayerControls() = default;

void MediaPlayerControls::Changed()
{
    // Without an entry there is nobody to tell, so the notice is dropped.
    if (entry_)
        entry_->Changed();
}

void MediaPlayerControls::MediaCommand(MediaAction action)
{
    if (player_.Parent() && !player_.Parent()->Enabled())
        return;
    const bool playing = player_.Mode() == TMPModes::mpPlaying;
    // The desktop's call waits for its answer, so no box is shown from inside it: a failed action
    // leaves the buttons as they were, and the state published is what the desktop is told.
    try {
        Act(action, playing);
    } catch (const EMCIDeviceError&) {
    }
}

void MediaPlayerControls::Act(MediaAction action, bool playing)
{
    switch (action) {
    case MediaAction::Play:
        player_.Press(TMPBtnType::btPlay);
        break;
    case MediaAction::Pause:
        if (playing)
            player_.Press(TMPBtnType::btPause);
        break;
    case MediaAction::PlayPause:
        player_.Press(
            playing && player_.IsButtonEnabled(TMPBtnType::btPause) ? TMPBtnType::btPause : TMPBtnType::btPlay);
        break;
    case MediaAction::Stop:
        player_.Press(TMPBtnType::btStop);
        break;
    }
}

MediaControlsState MediaPlayerControls::MediaState() const
{
    using Transport = TMediaPlayer::TransportState;
    MediaControlsState state;
    const Transport transport = player_.Transport();
    // After a resume with Pause, Transport still says Paused while Mode says mpPlaying, so both
    // are needed: Paused with mpPlaying counts as Playing, Paused with any other mode as Paused.
    const bool resumed = transport == Transport::Paused && player_.Mode() == TMPModes::mpPlaying;
    state.status = transport == Transport::Playing || resumed ? MediaStatus::Playing
        : transport == Transport::Paused                      ? MediaStatus::Paused
                                                              : MediaStatus::Stopped;
    if (player_.DeviceID() != 0) {
        const std::string& file = player_.OpenFile();
        state.track = player_.Opens();
        // "/music/bell.wav" gives "bell.wav". With no slash, rfind returns npos, and adding 1
        // wraps to 0, so the whole name is kept.
        state.title = file.substr(file.rfind('/') + 1);
        try {
            state.length = player_.Length();
        } catch (const EMCIDeviceError&) {
            // A device that cannot tell its length shows none.
        }
    }
    state.canPlay = player_.IsButtonEnabled(TMPBtnType::btPlay);
    state.canPause = player_.IsButtonEnabled(TMPBtnType::btPause);
    state.canStop = player_.IsButtonEnabled(TMPBtnType::btStop);
    return state;
}

int MediaPlayerControls::MediaPosition() const { return player_.Position(); }

} // namespace corvane
