#pragma once

// What the wave device and the sequencer share: the transport (stop, play, pause), the position
// counted in frames handed to the output, and the completion notices.
//
// The output is open only while a sound plays: Play and Resume open it, Pause, Stop, Seek and
// Close close it, so a paused or stopped device costs nothing. The position lives in our own
// frame count, not in the output, so a play after a pause or a stop goes on from the very frame
// where the sound stopped. The GUI side (every public member) and the audio callback meet only
// through atomics: the callback reads the state, renders, adds to the frame count, and at the
// natural end (or a failure) takes the pending notice and posts it. The callback cannot close its
// own output, so a play that ended by itself keeps it, writing silence, until the next command or
// ReleaseFinished. Closing waits for a running callback to return, so the source is never touched
// from two threads at once. Public members are called with the device's own command lock held by
// the caller (see DeviceTable); status reads need no lock.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/media/AudioOutput.h"
#include "platform/media/Mci.h"
#include "platform/media/MediaTime.h"

namespace corvane {

class MediaDevice {
public:
    MediaDevice(const MediaDevice&) = delete;
    MediaDevice& operator=(const MediaDevice&) = delete;
    virtual ~MediaDevice() = default;

    // The id that notices carry in lParam; set once, before the device is used.
    void SetId(MCIDEVICEID id) { id_ = id; }
    MCIDEVICEID Id() const { return id_; }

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
    // Pause holds the sound where it is and closes the output (a pending notice is ABORTED); Resume
    // plays on from there, as Play does. Pause when not playing does nothing; Resume when not paused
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
    // nothing while playing or with no output open. Called with the command lock held, from the
    // next status query. The callback has finished by then, so the wait is only SDL's own drain of
    // the last two buffers (about 50 ms at 44.1 kHz), never a render.
    void ReleaseFinished();
    // True while the output is open: from Play or Resume until the sound stops and the output has
    // been closed (by a command, or by ReleaseFinished after the natural end).
    bool OutputOpen() const { return output_.IsOpen(); }

    // Status, read from atomics without waiting for the audio thread. Length and position are
    // floor(frames * 1000 / rate) of the same frame counts, so at the natural end they are equal;
    // the position counts frames handed to the output. Mode is MCI_MODE_NOT_READY and Ready false
    // after Close, and once the output went away during a play (a sound server that quit) until a
    // later play opens one again.
    std::uint32_t LengthMs() const;
    std::uint32_t PositionMs() const;
    std::uint32_t Mode() const;
    bool Ready() const { return !closed_.load() && !lost_.load(); }
    virtual std::uint32_t DeviceType() const = 0;

protected:
    MediaDevice(std::uint64_t lengthFrames, std::uint32_t rate, int channels);

    // Checks at open that an output can be had (AudioOutput::Check); 0 or MCIERR_NO_OUTPUT_DEVICE.
    // The output itself opens at Play.
    static MCIERROR CheckOutput() { return AudioOutput::Check(); }

    // Audio thread: writes up to `frames` frames and returns how many it wrote. Fewer than asked
    // means the source failed (a read error); the rest is silenced by the caller.
    virtual std::size_t Render(float* out, std::size_t frames) noexcept = 0;
    // GUI thread with the output held: silence anything still sounding (the sequencer's voices).
    virtual void Silence() noexcept { }
    // GUI thread with the output held: make the next Render start at frame 0. Returns 0 or an
    // error; on an error the position is left as it was.
    virtual MCIERROR Rewind() = 0;
    // Called by SeekToEnd with the output held, so the next Rewind knows the source moved on.
    virtual void MovedToEnd() noexcept { }
    // Called once by Close after the output has closed: give back what the device holds for others.
    virtual void Released() noexcept { }

    std::uint64_t LengthFrames() const { return lengthFrames_; }

private:
    enum : std::uint32_t { kStopped, kPlaying, kPaused };

    static void RenderThunk(void* self, float* out, std::size_t frames);
    void OnAudio(float* out, std::size_t frames) noexcept;
    // Ends the play from the audio thread, posting `outcome` for a pending notice.
    void Finish(std::uintptr_t outcome) noexcept;
    // Closes the output and leaves the play state, posting ABORTED for a pending notice.
    void Halt(std::uint32_t newState);
    MCIERROR Start(bool notify, WindowHandle callback);
    void Post(WindowHandle window, std::uintptr_t outcome) const;

    AudioOutput output_;
    MCIDEVICEID id_ = 0;
    const std::uint64_t lengthFrames_;
    const std::uint32_t rate_;
    const int channels_;
    std::atomic<bool> closed_ { false };
    // Set by the callback when the output went away under a play; cleared by the next open.
    std::atomic<bool> lost_ { false };

    std::atomic<std::uint32_t> state_ { kStopped };
    std::atomic<std::uint64_t> played_ { 0 };
    std::atomic<WindowHandle> pending_ { kNoWindow };
};

} // namespace corvane
