#include "platform/media/MediaDevice.h"

#include <malloc.h>

#include <algorithm>

#include "platform/media/MciErrors.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

// A device's rings of frames are a megabyte or more, made at each Play and Stop and freed
// again. After the first such block is freed, glibc raises its threshold for mapping blocks of
// their own past that size and carves the next ones from the heap, where the holes they leave
// among the toolkit's small blocks are seldom given back: a long use grew in steps of a
// megabyte. With the threshold set once at its default, glibc keeps it there, and each ring
// is mapped and unmapped whole.
void KeepLargeBlocksMapped()
{
    static const bool kept = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
    static_cast<void>(kept);
}

} // namespace

MediaDevice::MediaDevice(std::uint64_t lengthFrames, std::uint32_t rate, int channels, SampleFormat format)
    : lengthFrames_(lengthFrames)
    , rate_(rate)
    , channels_(channels)
    , format_(format)
{
    KeepLargeBlocksMapped();
}

namespace {

std::atomic<WindowHandle> endReceiver { kNoWindow };

} // namespace

void MediaDevice::SetEndReceiver(WindowHandle receiver) { endReceiver.store(receiver); }

void MediaDevice::SetMediaName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    mediaName_ = slash == std::string::npos ? path : path.substr(slash + 1);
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
    if (state_.load() == kPaused && streaming_.load() && FileChanged()) {
        // The held stream holds sound of the file as it was: the play goes on afresh below, by the
        // file as it now is, from the frame where the sound was paused.
        Halt(kPaused);
    }
    const std::uint32_t state = state_.load();
    if (state == kPlaying || (state == kPaused && streaming_.load())) {
        // The output is held, so a play that is running cannot end between taking the old notice
        // and leaving the new one: exactly one of the two is delivered for each play. A held
        // stream plays on from its buffer.
        output_.Lock();
        if (state_.load() == state && streaming_.load()) {
            state_.store(kPlaying);
            const WindowHandle superseded = notify ? TakeNotice(callback) : kNoWindow;
            output_.SetPaused(false);
            output_.Unlock();
            Post(superseded, MCI_NOTIFY_SUPERSEDED);
            return 0;
        }
        output_.Unlock(); // it reached its end or lost its output meanwhile: start afresh below
    }
    // Not playing, so nothing is filled; an output that a finished play left open is closed
    // first, which also makes sure the output's thread is out before the source is touched.
    output_.Close();
    if (const MCIERROR error = Refresh(); error != 0)
        return error;
    if (played_.load() >= lengthFrames_.load()) {
        // Nothing left to play: the play is complete as soon as it is asked for (what rang out
        // after the end and was cut short by a stop is not played again).
        DropCarry();
        state_.store(kStopped);
        if (notify)
            Post(callback, MCI_NOTIFY_SUCCESSFUL);
        return 0;
    }
    if (!Repositions())
        history_.Reset(
            AudioOutput::UnplayedFramesAtMost(static_cast<int>(rate_)), static_cast<std::size_t>(channels_), format_);
    given_ = 0;
    sourceFailed_ = false;
    streamOver_.store(false);
    // The output opens held, so the state and the notice below are in place before anything is
    // heard; when it cannot open, the device stays as it was (paused or stopped).
    if (const MCIERROR error = output_.Open(static_cast<int>(rate_), channels_, format_, mediaName_, this);
        error != 0) {
        history_.Clear();
        return error;
    }
    output_.Lock();
    if (streamOver_.load()) {
        // The server dropped the stream before it could play: as good as no output.
        output_.Unlock();
        output_.Close();
        return MCIERR_NO_OUTPUT_DEVICE;
    }
    {
        std::lock_guard lock(positionMutex_);
        streaming_.store(true);
    }
    state_.store(kPlaying);
    const WindowHandle superseded = notify ? TakeNotice(callback) : kNoWindow;
    output_.SetPaused(false);
    output_.Unlock();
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
    if (state_.load() != kPlaying)
        return 0;
    if (!output_.HoldsWhilePaused()) {
        Halt(kPaused);
        return 0;
    }
    // Held first, without the lock: the play may reach its end meanwhile, and then there is
    // nothing to pause.
    output_.SetPaused(true);
    output_.Lock();
    const bool holding = state_.load() == kPlaying && streaming_.load();
    if (holding)
        state_.store(kPaused);
    const WindowHandle aborted = holding ? TakeNotice() : kNoWindow;
    output_.Unlock();
    Post(aborted, MCI_NOTIFY_ABORTED);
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
    if (const MCIERROR error = Refresh(); error != 0)
        return error;
    if (const MCIERROR error = Rewind(); error != 0)
        return error;
    DropCarry();
    source_ = 0;
    played_.store(0);
    return 0;
}

MCIERROR MediaDevice::SeekToEnd()
{
    Halt(kStopped);
    MovedToEnd();
    DropCarry();
    source_ = lengthFrames_.load();
    played_.store(source_);
    return 0;
}

void MediaDevice::Close()
{
    if (closed_.load())
        return;
    closed_.store(true);
    Halt(kStopped);
    Released();
}

void MediaDevice::Halt(std::uint32_t newState)
{
    if (streaming_.load() && output_.HoldsWhilePaused()) {
        // Held, the server tells exactly which frames its sink played: the rest are kept.
        output_.SetPaused(true);
    }
    // Once Close returns the output's thread is out for good, so the source and the synthesizer
    // are ours until the next play opens the output again, and what it played is final: the frames
    // it was given up to the last moment are counted, heard or kept. Kept from the first frame the
    // sink did not play, even where the gauge had shown a few milliseconds more.
    output_.Close();
    if (streaming_.load())
        SettleStream(output_.Heard());
    const std::uint32_t current = state_.load();
    if (newState == kPaused && current != kPlaying)
        newState = current; // the play reached its end meanwhile: there is nothing to pause
    state_.store(newState);
    Silence();
    Post(TakeNotice(), MCI_NOTIFY_ABORTED);
}

void MediaDevice::SettleStream(std::uint64_t heard) noexcept
{
    streamOver_.store(true);
    heard = std::min(heard, given_);
    if (Repositions()) {
        // Everything given came from the source, which goes back to the first frame not heard.
        const std::uint64_t back = given_ - heard;
        if (back > 0 && Reposition(source_ - back))
            source_ -= back;
        else
            heard = given_;
        std::lock_guard lock(positionMutex_);
        played_.store(std::min(played_.load() + heard, lengthFrames_.load()));
        streaming_.store(false);
        return;
    }
    // The frames given and not heard are the last ones given; the ring holds them unless the
    // output held more than it ever should, when the oldest of them are lost.
    const std::size_t unheard = static_cast<std::size_t>(std::min<std::uint64_t>(given_ - heard, history_.Frames()));
    std::size_t kept = 0;
    try {
        carry_.Keep(history_, given_ - unheard, unheard);
        kept = unheard;
    } catch (...) {
        carry_.Clear(); // out of memory: the frames not heard are skipped, and the position with them
    }
    carryAt_ = 0;
    history_.Clear();
    std::lock_guard lock(positionMutex_);
    played_.store(std::min(played_.load() + given_ - kept, lengthFrames_.load()));
    streaming_.store(false);
}

MCIERROR MediaDevice::Refresh()
{
    std::uint64_t length = 0;
    bool changed = false;
    if (const MCIERROR error = Reread(length, changed); error != 0 || !changed)
        return error;
    // What was kept for the next stream is of the sound as it was.
    DropCarry();
    std::uint64_t at = std::min(played_.load(), length);
    if (at > 0 && !Reposition(at))
        at = 0;
    lengthFrames_.store(length);
    source_ = at;
    played_.store(at);
    return 0;
}

void MediaDevice::DropCarry()
{
    carry_.Clear();
    carryAt_ = 0;
}

void MediaDevice::ReleaseFinished()
{
    // Not streaming: the output is closed already, or its stream has ended (played out or lost).
    if (!streaming_.load())
        output_.Close();
}

std::uint32_t MediaDevice::LengthMs() const { return FramesToMilliseconds(lengthFrames_.load(), rate_); }

std::uint32_t MediaDevice::PositionMs() const
{
    std::uint64_t frames;
    {
        std::lock_guard lock(positionMutex_);
        frames = played_.load();
        if (streaming_.load())
            frames = std::min(frames + output_.Played(), lengthFrames_.load());
    }
    return FramesToMilliseconds(frames, rate_);
}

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

std::size_t MediaDevice::Fill(float* out, std::size_t frames) noexcept
{
    const std::size_t width = static_cast<std::size_t>(channels_);
    std::size_t done = 0;
    // First what an earlier stream was given and did not play.
    if (carryAt_ < carry_.Frames()) {
        done = std::min(frames, carry_.Frames() - carryAt_);
        carry_.Get(carryAt_, out, done);
        carryAt_ += done;
        if (carryAt_ >= carry_.Frames())
            DropCarry(); // noexcept: freeing
    }
    if (done < frames && !sourceFailed_) {
        const std::size_t wanted
            = static_cast<std::size_t>(std::min<std::uint64_t>(frames - done, lengthFrames_.load() - source_));
        const std::size_t got = wanted == 0 ? 0 : std::min(Render(out + done * width, wanted), wanted);
        source_ += got;
        done += got;
        sourceFailed_ = got < wanted;
        if (sourceFailed_)
            lengthFrames_.store(source_); // where the data ran out is the end of the sound now
    }
    if (done < frames && !sourceFailed_ && source_ >= lengthFrames_.load())
        done += std::min(frames - done, RingOut(out + done * width, frames - done));
    if (history_.Frames() > 0)
        history_.Put(given_, out, done);
    given_ += done;
    return done;
}

void MediaDevice::Ended(bool lost) noexcept
{
    // The output's thread, with the output held: the owner's Halt waits for this to return.
    // Everything given has been played at the end; after a loss, what the output had played.
    SettleStream(lost ? output_.Played() : given_);
    Finish(lost || sourceFailed_ ? MCI_NOTIFY_FAILURE : MCI_NOTIFY_SUCCESSFUL);
}

void MediaDevice::Finish(std::uintptr_t outcome) noexcept
{
    std::uint32_t expected = kPlaying;
    if (!state_.compare_exchange_strong(expected, kStopped)) {
        // A held stream that the server dropped: nothing is playing to end, but the pause can
        // no longer be resumed from the stream; the next Resume opens a new one.
        return;
    }
    const WindowHandle window = TakeNotice();
    // The end receiver first: the queue keeps the order, so the output is let go before the
    // notice reaches its window.
    if (const WindowHandle receiver = endReceiver.load(); receiver != kNoWindow) {
        try {
            PostMessage(receiver, kMediaPlayEnded, 0, static_cast<std::intptr_t>(id_));
        } catch (...) {
            // Out of memory in the queue: the output stays open until the next command.
        }
    }
    Post(window, outcome);
}

WindowHandle MediaDevice::TakeNotice(WindowHandle next) noexcept
{
    const WindowHandle taken = pending_.exchange(next);
    state_.notify_all();
    return taken;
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
