#pragma once

// One SDL audio device playing 32-bit float samples through a callback, open only while a sound
// plays.
//
// SDL's audio subsystem is started by the first check or open that needs it and then kept, since
// starting it (connecting to the sound server) takes longer than everything else an open does. It
// is started again, when no output is open, if SDL_AUDIODRIVER names another driver than the one
// running (tests switch drivers between cases); a failed start is tried again next time instead of
// being remembered. Devices are opened at Play and closed at Pause or Stop, so a paused or stopped
// player has no audio thread and hands the sound server nothing.

#include <SDL2/SDL.h>

#include <atomic>
#include <cstddef>

#include "platform/media/Mci.h"

namespace corvane {

class AudioOutput {
public:
    // Called on SDL's audio thread for `frames` interleaved frames of `channels` floats.
    using Render = void (*)(void* user, float* out, std::size_t frames);

    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput() { Close(); }

    // Tells whether an output can be had, without opening one: 0, or MCIERR_NO_OUTPUT_DEVICE when
    // the subsystem cannot start, when the driver lists its devices and has none, or when SDL's disk
    // driver could not write its file. A device may still fail to open later (a server that quits).
    static MCIERROR Check();

    // Opens the default output at exactly `rate` and `channels` (SDL converts to what the hardware
    // takes), paused: the callback does not run before SetPaused(false), so whatever it reads can be
    // set up in between. Returns 0, or MCIERR_NO_OUTPUT_DEVICE when no driver or device can be had.
    // Opening an output that is already open closes the old one first.
    MCIERROR Open(int rate, int channels, Render render, void* user);
    // Stops the callback for good, waiting until it has returned (SDL also lets the last buffers
    // drain, two buffers' time). Does nothing when not open. Never call it from the callback.
    void Close();

    // Starts or holds the callback. On return from SetPaused(true) the callback is not running and
    // will not run again until SetPaused(false). Does nothing when not open.
    void SetPaused(bool paused);
    // Keeps the callback out while held, without the gap in the sound that pausing would make:
    // for changing what a running callback reads. Hold briefly. Does nothing when not open.
    void Lock();
    void Unlock();
    // True when the device is open and the driver still has it (false after a server went away,
    // and when not open). Safe from the audio callback: it reads SDL's flags without a lock.
    bool Alive() const;
    // True from a successful Open to the next Close; safe from any thread.
    bool IsOpen() const { return device_.load() != 0; }
    // The frames per callback SDL settled on; 0 when not open.
    int BufferFrames() const { return bufferFrames_; }

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int length);

    // Atomic because status queries may read it from another thread while a close clears it.
    std::atomic<SDL_AudioDeviceID> device_ { 0 };
    Render render_ = nullptr;
    void* user_ = nullptr;
    int channels_ = 0;
    int bufferFrames_ = 0;
};

} // namespace corvane
