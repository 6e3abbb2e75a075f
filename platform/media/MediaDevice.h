#pragma once

// What the wave device and the sequencer share: the transport (stop, play, pause), the position
// counted in frames handed to the output, and the completion notices.
//
// The GUI side (every public member) and the audio callback meet only through atomics: the
// callback reads the state, renders, adds to the frame count, and at the natural end takes the
// pending notice and posts it. Every command that changes what the callback would do first holds
// the output (AudioOutput::SetPaused(true) waits for a running callback to return), so the source
// is never touched from two threads at once. Public members are called with the device's own
// command lock held by the caller (see DeviceTable); status reads need no lock.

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

    // Starts playing from the current position and returns; with `notify`, `callback` gets the
    // notice when the play ends. At the end already, completes at once (SUCCESSFUL when `notify`).
    // A notice still pending from an earlier play is SUPERSEDED by a new one that asks for one;
    // a play without `notify` while playing changes nothing.
    MCIERROR Play(bool notify, WindowHandle callback);
    // Returns once the device is no longer playing (at once when it is not). Called without the
    // device's command lock, so that Stop or Close from another thread can end the wait.
    void WaitWhilePlaying() const;
    // Pause holds the sound where it is (a pending notice is ABORTED); Resume plays on from there,
    // as Play does. Pause when not playing does nothing; Resume when not paused completes at once.
    MCIERROR Pause();
    MCIERROR Resume(bool notify, WindowHandle callback);
    // Stops the sound and leaves the position where it stopped; a pending notice is ABORTED.
    MCIERROR Stop();
    // Stops (ABORTED for a pending notice) and moves to the first frame or past the last one.
    MCIERROR SeekToStart();
    MCIERROR SeekToEnd();
    // Stops for good: the callback is out when this returns, and a pending notice is ABORTED.
    // Every later command is refused by the device table; calling Close twice does nothing.
    void Close();
    // True once Close has run; read with the command lock held.
    bool Closed() const { return closed_; }

    // Status, read from atomics without waiting for the audio thread. Length and position are
    // floor(frames * 1000 / rate) of the same frame counts, so at the natural end they are equal;
    // the position counts frames handed to the output. Mode is MCI_MODE_NOT_READY and Ready false
    // once the output has gone (a sound server that quit, or after Close).
    std::uint32_t LengthMs() const;
    std::uint32_t PositionMs() const;
    std::uint32_t Mode() const;
    bool Ready() const { return output_.Alive(); }
    virtual std::uint32_t DeviceType() const = 0;

protected:
    MediaDevice(std::uint64_t lengthFrames, std::uint32_t rate, int channels);

    // Opens the output for this device's rate and channels; 0 or MCIERR_NO_OUTPUT_DEVICE.
    MCIERROR OpenOutput();
    // Closes the output. Derived destructors call it first, so the callback never runs against a
    // half-destroyed device.
    void CloseOutput();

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
    // Holds the output and leaves the play state, posting ABORTED for a pending notice.
    void Halt(std::uint32_t newState);
    MCIERROR Start(bool notify, WindowHandle callback);
    void Post(WindowHandle window, std::uintptr_t outcome) const;

    AudioOutput output_;
    MCIDEVICEID id_ = 0;
    const std::uint64_t lengthFrames_;
    const std::uint32_t rate_;
    const int channels_;
    bool closed_ = false;

    std::atomic<std::uint32_t> state_ { kStopped };
    std::atomic<std::uint64_t> played_ { 0 };
    std::atomic<WindowHandle> pending_ { kNoWindow };
};

} // namespace corvane
