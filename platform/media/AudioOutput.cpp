#include "platform/media/AudioOutput.h"

#include <mutex>

#include "platform/media/MciErrors.h"

namespace corvane {

namespace {

// SDL's subsystem calls are not thread-safe; opens and closes from different threads take turns.
std::mutex& SubsystemMutex()
{
    static std::mutex mutex;
    return mutex;
}

// About 20 ms of sound per callback, as a power of two: short enough that Pause is heard at once,
// long enough that a busy machine does not starve the device.
Uint16 BufferFramesFor(int rate)
{
    int frames = 256;
    while (frames < 8192 && frames < rate / 50)
        frames *= 2;
    return static_cast<Uint16>(frames);
}

} // namespace

MCIERROR AudioOutput::Open(int rate, int channels, Render render, void* user)
{
    Close();
    std::lock_guard lock(SubsystemMutex());
    // The audio subsystem brings SDL's event subsystem with it, which would otherwise take over
    // SIGINT and SIGTERM from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return MCIERR_NO_OUTPUT_DEVICE;

    render_ = render;
    user_ = user;
    channels_ = channels;
    SDL_AudioSpec wanted {};
    wanted.freq = rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = BufferFramesFor(rate);
    wanted.callback = &AudioOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained {};
    // No allowed changes: the callback always sees the file's own rate and channel count, and SDL
    // converts behind it when the hardware wants something else.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_.load() == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return MCIERR_NO_OUTPUT_DEVICE;
    }
    bufferFrames_ = obtained.samples;
    return 0;
}

void AudioOutput::Close()
{
    const SDL_AudioDeviceID device = device_.load();
    if (device == 0)
        return;
    std::lock_guard lock(SubsystemMutex());
    // SDL_CloseAudioDevice joins the audio thread, so the callback is out when it returns.
    SDL_CloseAudioDevice(device);
    device_.store(0);
    bufferFrames_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::SetPaused(bool paused)
{
    if (const SDL_AudioDeviceID device = device_.load(); device != 0)
        SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

void AudioOutput::Lock()
{
    if (const SDL_AudioDeviceID device = device_.load(); device != 0)
        SDL_LockAudioDevice(device);
}

void AudioOutput::Unlock()
{
    if (const SDL_AudioDeviceID device = device_.load(); device != 0)
        SDL_UnlockAudioDevice(device);
}

bool AudioOutput::Alive() const
{
    const SDL_AudioDeviceID device = device_.load();
    return device != 0 && SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED;
}

void SDLCALL AudioOutput::Callback(void* self, Uint8* stream, int length)
{
    auto* output = static_cast<AudioOutput*>(self);
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(output->channels_);
    output->render_(output->user_, reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / frameBytes);
}

} // namespace corvane
