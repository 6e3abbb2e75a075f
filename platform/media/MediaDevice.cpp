#include "platform/media/MediaDevice.h"

#include <algorithm>

#include "platform/system/MessageQueue.h"

namespace corvane {

MediaDevice::MediaDevice(std::uint64_t lengthFrames, std::uint32_t rate, int channels)
    : lengthFrames_(lengthFrames)
    , rate_(rate)
    , channels_(channels)
{
}

MCIERROR MediaDevice::Play(bool notify, WindowHandle callback) { return Start(notify, callback); }

MCIERROR MediaDevice::Resume(bool notify, WindowHandle callback)
{
    if (state_.load() != kPaused) {
        if (notify)
            Post(callback, MCI_NOTIFY_SUCCESSFUL);
        return 0;
    }
    return Start(notify, callback);
}

MCIERROR MediaDevice::Start(bool notify, WindowHandle callback)
{
    if (state_.load() == kPlaying) {
        // The output is held, so a play that is running cannot end between taking the old notice
        // and leaving the new one: exactly one of the two is delivered for each play.
        output_.Lock();
        if (state_.load() == kPlaying) {
            const WindowHandle superseded = notify ? pending_.exchange(callback) : kNoWindow;
            output_.Unlock();
            Post(superseded, MCI_NOTIFY_SUPERSEDED);
            return 0;
        }
        output_.Unlock(); // it reached its end meanwhile: start afresh below
    }
    // Not playing, so the callback renders nothing; an output that a finished play left open is
    // closed first, which also makes sure the callback is out before the source is touched.
    output_.Close();
    if (played_.load() >= lengthFrames_) {
        // Nothing left to play: the play is complete as soon as it is asked for.
        state_.store(kStopped);
        if (notify)
            Post(callback, MCI_NOTIFY_SUCCESSFUL);
        return 0;
    }
    // The device opens paused, so the state and the notice below are in place before the first
    // callback; when it cannot open, the device stays as it was (paused or stopped).
    if (const MCIERROR error = output_.Open(static_cast<int>(rate_), channels_, &MediaDevice::RenderThunk, this);
        error != 0)
        return error;
    lost_.store(false);
    const WindowHandle superseded = notify ? pending_.exchange(callback) : kNoWindow;
    state_.store(kPlaying);
    output_.SetPaused(false);
    Post(superseded, MCI_NOTIFY_SUPERSEDED);
    return 0;
}

void MediaDevice::WaitWhilePlaying() const
{
    for (std::uint32_t state = state_.load(); state == kPlaying; state = state_.load())
        state_.wait(state);
}

MCIERROR MediaDevice::Pause()
{
    if (state_.load() == kPlaying)
        Halt(kPaused);
    return 0;
}

MCIERROR MediaDevice::Stop()
{
    Halt(kStopped);
    return 0;
}

MCIERROR MediaDevice::SeekToStart()
{
    Halt(kStopped);
    if (const MCIERROR error = Rewind(); error != 0)
        return error;
    played_.store(0);
    return 0;
}

MCIERROR MediaDevice::SeekToEnd()
{
    Halt(kStopped);
    MovedToEnd();
    played_.store(lengthFrames_);
    return 0;
}

void MediaDevice::Close()
{
    if (closed_.load())
        return;
    closed_.store(true);
    output_.Close();
    Released();
    state_.store(kStopped);
    const WindowHandle aborted = pending_.exchange(kNoWindow);
    state_.notify_all();
    if (aborted != kNoWindow)
        Post(aborted, MCI_NOTIFY_ABORTED);
}

void MediaDevice::Halt(std::uint32_t newState)
{
    // Once Close returns the callback is out for good, so the source and the synthesizer are ours
    // until the next play opens the output again.
    output_.Close();
    const std::uint32_t current = state_.load();
    if (newState == kPaused && current != kPlaying)
        newState = current; // the play reached its end meanwhile: there is nothing to pause
    state_.store(newState);
    Silence();
    const WindowHandle aborted = pending_.exchange(kNoWindow);
    state_.notify_all();
    if (aborted != kNoWindow)
        Post(aborted, MCI_NOTIFY_ABORTED);
}

void MediaDevice::ReleaseFinished()
{
    if (state_.load() != kPlaying)
        output_.Close();
}

std::uint32_t MediaDevice::LengthMs() const { return FramesToMilliseconds(lengthFrames_, rate_); }

std::uint32_t MediaDevice::PositionMs() const { return FramesToMilliseconds(played_.load(), rate_); }

std::uint32_t MediaDevice::Mode() const
{
    if (!Ready())
        return MCI_MODE_NOT_READY;
    switch (state_.load()) {
    case kPlaying:
        return MCI_MODE_PLAY;
    case kPaused:
        return MCI_MODE_PAUSE;
    default:
        return MCI_MODE_STOP;
    }
}

void MediaDevice::RenderThunk(void* self, float* out, std::size_t frames)
{
    static_cast<MediaDevice*>(self)->OnAudio(out, frames);
}

void MediaDevice::OnAudio(float* out, std::size_t frames) noexcept
{
    const std::size_t channels = static_cast<std::size_t>(channels_);
    if (state_.load() != kPlaying) {
        std::fill(out, out + frames * channels, 0.0f);
        return;
    }
    if (!output_.Alive()) {
        // The server or the card went away; SDL keeps calling us at the device's pace, but
        // nothing is heard, so the play has failed. The loss is marked before the notice goes out,
        // so that whoever gets the notice finds the device not ready.
        std::fill(out, out + frames * channels, 0.0f);
        lost_.store(true);
        Finish(MCI_NOTIFY_FAILURE);
        return;
    }
    const std::uint64_t played = played_.load();
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(frames, lengthFrames_ - played));
    const std::size_t got = wanted == 0 ? 0 : std::min(Render(out, wanted), wanted);
    std::fill(out + got * channels, out + frames * channels, 0.0f);
    played_.store(played + got);
    if (got < wanted)
        Finish(MCI_NOTIFY_FAILURE);
    else if (played + got >= lengthFrames_)
        Finish(MCI_NOTIFY_SUCCESSFUL);
}

void MediaDevice::Finish(std::uintptr_t outcome) noexcept
{
    std::uint32_t expected = kPlaying;
    if (!state_.compare_exchange_strong(expected, kStopped))
        return;
    const WindowHandle window = pending_.exchange(kNoWindow);
    state_.notify_all();
    if (window != kNoWindow)
        Post(window, outcome);
}

void MediaDevice::Post(WindowHandle window, std::uintptr_t outcome) const
{
    if (window == kNoWindow)
        return;
    try {
        // A receiver that has gone away makes Post return false; there is nobody left to tell.
        PostMessage(window, MM_MCINOTIFY, outcome, static_cast<std::intptr_t>(id_));
    } catch (...) {
        // Out of memory in the queue: the notice is lost, the device itself stays consistent.
    }
}

} // namespace corvane
