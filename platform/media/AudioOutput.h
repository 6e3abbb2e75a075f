#pragma once

// One output stream playing 32-bit float samples that it asks a Source for, open only while a
// sound plays or is paused. A sound of 16 bits or fewer goes to the sound server as 16-bit
// samples, as its file holds them, so that a 16-bit sink converts nothing.
//
// The stream goes to the desktop's sound server through libpulse's asynchronous API (PulseAudio,
// or PipeWire's pulse server) with a large buffer: two seconds, of which the server asks for
// 50 ms at a time, so that its sink mixes 1.9 s ahead and wakes about once in two seconds,
// while the sound thread wakes for each request and each block the server gives back. The
// position is the server's count of frames played out, its latency accounted for. Where no
// server answers, the output is SDL 2's ALSA driver with short buffers (a bare system); naming one
// of SDL's drivers in SDL_AUDIODRIVER picks that path outright (disk and dummy for tests, alsa to
// bypass a server). A server that answers but gives no stream (it has no sink, or it has stopped
// answering mid-way) fails the open: SDL is not tried behind it.
//
// Every call but the Source's is made by the device that owns the output, with its command lock
// held; Played and IsOpen may be read from any thread.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/media/Mci.h"

namespace corvane {

// The precision of what a stream carries to the sound server. kInt16 is for a sound that has no
// more than 16 bits a sample: its floats are then exact multiples of 1/32768, which the output
// turns into 16-bit samples without loss.
enum class SampleFormat : std::uint8_t { kFloat32, kInt16 };

// A sample of a kInt16 sound as the 16-bit value it is, and back; out-of-range floats clip.
inline std::int16_t ToInt16(float sample)
{
    return static_cast<std::int16_t>(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f));
}
inline float FromInt16(std::int16_t sample) { return static_cast<float>(sample) * (1.0f / 32768.0f); }

class AudioOutput {
public:
    // What the stream plays. Both calls come on the output's own thread, never at the same time
    // and never while the owner holds Lock.
    class Source {
    public:
        // Writes up to `frames` interleaved frames and returns how many it wrote. Fewer than asked
        // means that nothing follows (the end of the sound, or a failure): the output plays out
        // what it has and then calls Ended, and asks for nothing more.
        virtual std::size_t Fill(float* out, std::size_t frames) noexcept = 0;
        // The last frame filled has been played (`lost` false), or the output went away under the
        // play (`lost` true: the server quit, the card was unplugged). Called at most once for each
        // Open; Played no longer moves afterwards.
        virtual void Ended(bool lost) noexcept = 0;

    protected:
        ~Source() = default;
    };

    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput() { Close(); }

    // The most frames at `rate` that an open output may have been given and not yet played: what
    // its owner keeps to give again after a close.
    static std::size_t UnplayedFramesAtMost(int rate);

    // Tells whether an output can be had, without opening one: 0, or MCIERR_NO_OUTPUT_DEVICE when
    // neither the sound server nor SDL's fallback offers one. A stream may still fail to open
    // later (a server that quits).
    static MCIERROR Check();

    // Opens a stream at exactly `rate` and `channels`, carrying `format` to the sound server (which
    // converts to what its sink takes; SDL's devices always take floats), held: Played stays at 0
    // until SetPaused(false). `mediaName` is what the desktop's mixer shows beside the
    // application's name. The source may be asked for sound at once. Returns 0, or
    // MCIERR_NO_OUTPUT_DEVICE when no stream can be had. Opening an open output closes it first.
    MCIERROR Open(int rate, int channels, SampleFormat format, const std::string& mediaName, Source* source);
    // Ends the stream at once, dropping what is buffered; Fill and Ended are not running when it
    // returns and are not called again. Does nothing when not open.
    void Close();

    // Holds or releases the sound. Holding stops it at once; what is buffered stays and is heard
    // when released. A stream of the server is held when this returns, and Played is where the
    // sink stopped; Fill and Ended may run meanwhile, so never call it with the output locked,
    // but for releasing. Does nothing when not open.
    void SetPaused(bool paused);
    // Keeps Fill and Ended out while held. Hold briefly. Does nothing when not open.
    void Lock();
    void Unlock();
    // True from a successful Open to the next Close; safe from any thread.
    bool IsOpen() const { return open_.load(); }
    // True when a held stream keeps its buffered sound for the release (the server's streams);
    // false when holding also drops it (SDL's devices), where the owner closes the output instead.
    bool HoldsWhilePaused() const { return pulse_ != nullptr; }
    // Frames of this stream played out so far: from the server's timing while playing, never
    // more than were filled and never going back. Safe from any thread; after Close, what the
    // closed stream had played, until the next Open.
    std::uint64_t Played() const;
    // Frames of this stream the sink is known to have played: what Played reckons, but allowed to
    // be less than an earlier reading of Played, which may have run a little ahead of the server's
    // clock. Once the stream is held, it is exactly what the sink played, so that the next stream
    // can go on from the first frame not heard.
    std::uint64_t Heard() const;

    struct Pulse;
    struct Sdl;

    // What the output's thread tells readers on other threads of the stream's progress: the frames
    // filled, and the frames played at a moment of the steady clock and whether they were moving
    // then, from which a reader reckons the frames played now. It belongs to the AudioOutput, not
    // to a stream, so that a reader never touches a stream that is being closed.
    class Clock {
    public:
        void Reset(std::uint32_t rate);
        void AddFilled(std::uint64_t frames) { filled_.fetch_add(frames); }
        std::uint64_t Filled() const { return filled_.load(); }
        // The frames heard now, and whether they move on with the clock from here. Less than 0
        // while the sink plays what it had mixed before the stream's first frame: a moving clock
        // reaches 0 when that frame is heard.
        void Set(std::int64_t played, bool moving);
        bool Moving() const;
        std::uint32_t Rate() const;
        std::uint64_t Played() const;
        std::uint64_t Heard() const;

    private:
        mutable std::mutex mutex_;
        std::uint32_t rate_ = 0;
        std::int64_t played_ = 0;
        std::int64_t atNs_ = 0;
        bool moving_ = false;
        std::atomic<std::uint64_t> filled_ { 0 };
        mutable std::atomic<std::uint64_t> reported_ { 0 };
    };

private:
    Clock clock_;
    Pulse* pulse_ = nullptr;
    Sdl* sdl_ = nullptr;
    std::atomic<bool> open_ { false };
};

} // namespace corvane
