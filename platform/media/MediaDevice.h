#pragma once

// What the wave device and the sequencer share: the transport (stop, play, pause), the position
// that has been heard, and the completion notices.
//
// The output stream is open only while a sound plays or is paused: Play opens it, Stop, Seek and
// Close close it, and the end of the sound or a lost output ends it. Pause holds a stream of the
// sound server (corked: what it holds is heard on Resume); SDL's devices cannot hold their sound,
// so there Pause closes the output as Stop does. The position is what the output reports as
// played, added to where its stream began; when a stream is closed before it has played all it
// was given, the frames not yet heard are kept and given first to the next stream, so that a play
// after a pause or a stop goes on from the very frame where the sound stopped, whatever the
// output's buffer. The GUI side (every public member) and the output's thread meet only in
// atomics and under the output's lock: the output thread fills from the source and, when the last
// frame has been played (or the output went away), takes the pending notice and posts it. Closing
// waits for a running fill to return, so the source is never touched from two threads at once.
// Public members are called with the device's own command lock held by the caller (see
// DeviceTable); status reads need no lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/AudioOutput.h"
#include "platform/media/FrameRing.h"
#include "platform/media/Mci.h"
#include "platform/media/MediaTime.h"

namespace corvane {

class MediaDevice : private AudioOutput::Source {
public:
    // Any thread: the receiver on the GUI thread that each play ending by itself (its end, or a
    // lost output) is posted to, before the play's own notice, so that it lets the play's output
    // go (ReleaseFinished) before anyone hears of the end. kNoWindow (the start): nobody, and an
    // ended play's output then stays open until the device's next command.
    static void SetEndReceiver(WindowHandle receiver);

    MediaDevice(const MediaDevice&) = delete;
    MediaDevice& operator=(const MediaDevice&) = delete;
    virtual ~MediaDevice() = default;

    // The id that notices carry in lParam; set once, before the device is used.
    void SetId(MCIDEVICEID id) { id_ = id; }
    MCIDEVICEID Id() const { return id_; }
    // The name the desktop's mixer shows for the stream: the last part of `path`. Set once, before
    // the first play.
    void SetMediaName(const std::string& path);

    // Opens the output and starts playing from the current position, and returns; with `notify`,
    // `callback` gets the notice when the play ends. At the end already, completes at once
    // (SUCCESSFUL when `notify`) without opening anything. A notice still pending from an earlier
    // play is SUPERSEDED by a new one that asks for one; a play without `notify` while playing
    // changes nothing. MCIERR_NO_OUTPUT_DEVICE when the output cannot be opened: then nothing
    // changes and no notice comes.
    MCIERROR Play(bool notify, WindowHandle callback);
    // Returns once the device is no longer playing (at once when it is not). Called without the
    // device's command lock, so that Stop or Close from another thread can end the wait.
    void WaitWhilePlaying() const;
    // Pause holds the sound where it is (a pending notice is ABORTED); Resume plays on from there,
    // as Play does. Pause when not playing does nothing; Resume when not paused
    // completes at once.
    MCIERROR Pause();
    MCIERROR Resume(bool notify, WindowHandle callback);
    // Stops the sound, closes the output and leaves the position where it stopped; a pending notice
    // is ABORTED. When already stopped it only closes an output that a finished play left open.
    MCIERROR Stop();
    // Stops (ABORTED for a pending notice) and moves to the first frame or past the last one.
    MCIERROR SeekToStart();
    MCIERROR SeekToEnd();
    // Stops for good: the callback is out when this returns, and a pending notice is ABORTED.
    // Every later command is refused by the device table; calling Close twice does nothing.
    void Close();
    // True once Close has run.
    bool Closed() const { return closed_.load(); }
    // Closes the output that a play which ended by itself (its end, or a failure) left open; does
    // nothing while playing or paused, or with no output open. Called with the command lock held,
    // by the end receiver; everything has been played by then, so it never waits on sound.
    void ReleaseFinished();
    // True while the output is open: from Play or Resume until the sound stops and the output has
    // been closed (by a command, or by ReleaseFinished after the end). A status read: it changes
    // nothing.
    bool OutputOpen() const { return output_.IsOpen(); }

    // Status, read from atomics without waiting for the output. Length and position are
    // floor(frames * 1000 / rate) of the same frame counts, so at the end they are equal; the
    // position counts frames played out, and never goes back but by a seek. When the output goes
    // away under a play, the play ends with a failure notice and the device is stopped where the
    // sound had got to; the next play opens an output again. When the source's data runs out early
    // (a file cut short or damaged past its header), the frame where it ran out is the sound's end
    // from then on: the length drops to it, the play ends there with a failure notice, and a later
    // play starts again from the beginning of what is there. Mode is MCI_MODE_NOT_READY and Ready
    // false after Close only.
    std::uint32_t LengthMs() const;
    std::uint32_t PositionMs() const;
    std::uint32_t Mode() const;
    bool Ready() const { return !closed_.load(); }
    virtual std::uint32_t DeviceType() const = 0;

protected:
    // `format` is the precision of the sound that Render gives (see SampleFormat).
    MediaDevice(std::uint64_t lengthFrames, std::uint32_t rate, int channels, SampleFormat format);

    // Checks at open that an output can be had (AudioOutput::Check); 0 or MCIERR_NO_OUTPUT_DEVICE.
    // The output itself opens at Play.
    static MCIERROR CheckOutput() { return AudioOutput::Check(); }

    // Output thread: writes up to `frames` frames and returns how many it wrote. Fewer than asked
    // means the source's data ran out (a read error): the sound ends there, and the play with a
    // failure.
    virtual std::size_t Render(float* out, std::size_t frames) noexcept = 0;
    // Output thread, once the source has given its last frame: writes up to `frames` frames of
    // what still sounds after the end (the sequencer's releases and reverb) and returns how many;
    // 0 when all is silent. The position stays at the length meanwhile.
    virtual std::size_t RingOut(float* /*out*/, std::size_t /*frames*/) noexcept { return 0; }
    // GUI thread with the output held: silence anything still sounding (the sequencer's voices).
    virtual void Silence() noexcept { }
    // GUI thread with the output held: make the next Render start at frame 0. Returns 0 or an
    // error; on an error the position is left as it was.
    virtual MCIERROR Rewind() = 0;
    // True when the source can go back to any frame it has given (Reposition): the device then
    // keeps no copy of what it gave to the output, and reads the frames not heard again instead.
    virtual bool Repositions() const noexcept { return false; }
    // With the output closed or held, on the thread that last filled: make the next Render start
    // at `frame`, which the source has given before. False when that failed; the frames from
    // there to where the source stood are then skipped.
    virtual bool Reposition(std::uint64_t /*frame*/) noexcept { return false; }
    // With the output closed, before a play from where the device stands or a rewind reads the
    // source again: when the file under the source changed since it was read, read it again.
    // 0 with `changed` false when nothing changed; 0 with `changed` true and the sound's length
    // in `lengthFrames` when the source now reads the file as it is, from its first frame; or
    // an error (MCIERR_FILE_CHANGED) when it cannot play the file as it now is, and nothing
    // changes.
    virtual MCIERROR Reread(std::uint64_t& /*lengthFrames*/, bool& changed)
    {
        changed = false;
        return 0;
    }
    // GUI thread, at any time: true when the file under the source changed since it was read, so
    // that Reread would read it again.
    virtual bool FileChanged() const noexcept { return false; }
    // Called by SeekToEnd with the output held, so the next Rewind knows the source moved on.
    virtual void MovedToEnd() noexcept { }
    // Called once by Close after the output has closed: give back what the device holds for others.
    virtual void Released() noexcept { }

    std::uint64_t LengthFrames() const { return lengthFrames_.load(); }

private:
    enum : std::uint32_t { kStopped, kPlaying, kPaused };

    // AudioOutput::Source, on the output's thread.
    std::size_t Fill(float* out, std::size_t frames) noexcept override;
    void Ended(bool lost) noexcept override;
    // Ends the play from the output's thread, posting `outcome` for a pending notice.
    void Finish(std::uintptr_t outcome) noexcept;
    // Closes the output and leaves the play state, posting ABORTED for a pending notice.
    void Halt(std::uint32_t newState);
    // With the output held or closed: takes the stream's count of frames heard into the position,
    // keeps the frames given to it and not yet heard for the next stream, and ends the stream's
    // part in the position.
    void SettleStream(std::uint64_t heard) noexcept;
    // Forgets the frames kept for the next stream (a seek moved away from them).
    void DropCarry();
    // With the output closed: takes a file that changed under the source as the source now reads
    // it (Reread). The length is the new one, and the position stays where it was as far as the
    // new sound reaches, or goes back to the start where the source cannot go there.
    MCIERROR Refresh();
    MCIERROR Start(bool notify, WindowHandle callback);
    // After a change of state_: takes the pending notice, leaving `next` in its place, and wakes
    // whoever waits on the state. Answers the notice taken (kNoWindow when none) for the caller
    // to Post; a command posts it once it has let the output's lock go.
    WindowHandle TakeNotice(WindowHandle next = kNoWindow) noexcept;
    // Posts `outcome` to `window` for this device; nothing for kNoWindow.
    void Post(WindowHandle window, std::uintptr_t outcome) const;

    AudioOutput output_;
    MCIDEVICEID id_ = 0;
    std::string mediaName_;
    // Lowered by the output's thread when the source's data runs out before it, and set by Refresh
    // with the output closed.
    std::atomic<std::uint64_t> lengthFrames_;
    const std::uint32_t rate_;
    const int channels_;
    const SampleFormat format_;
    std::atomic<bool> closed_ { false };

    std::atomic<std::uint32_t> state_ { kStopped };
    // The position heard when no stream is open, and where the open stream began.
    std::atomic<std::uint64_t> played_ { 0 };
    // True while a stream's count of frames played is part of the position; changed together with
    // played_ under positionMutex_, which readers of the position take for a moment.
    std::atomic<bool> streaming_ { false };
    mutable std::mutex positionMutex_;
    // Set when the open stream has been settled (its end, a loss, or a close).
    std::atomic<bool> streamOver_ { true };
    std::atomic<WindowHandle> pending_ { kNoWindow };

    // Owned by the output's thread while a stream is open, by the GUI thread otherwise.
    std::uint64_t source_ = 0; // frames taken from Render since the start
    std::uint64_t given_ = 0; // frames given to the open stream
    bool sourceFailed_ = false; // Render gave fewer frames than asked for
    // The last frames given to the output (frame n of the stream at n), from which the frames not
    // yet heard are kept when a stream closes early; empty for a source that Repositions.
    FrameRing history_;
    // Frames given to an earlier stream and not heard, to be given first to the next one.
    FrameRing carry_;
    std::size_t carryAt_ = 0; // in frames
};

} // namespace corvane
