#include "platform/media/AudioOutput.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/media/MciErrors.h"

namespace corvane {

namespace {

// SDL's subsystem calls are not thread-safe; checks, opens and closes from different threads take
// turns, and the count of open outputs below is kept under the same lock.
std::mutex& SubsystemMutex()
{
    static std::mutex mutex;
    return mutex;
}

int openOutputs = 0;

// About 20 ms of sound per callback, as a power of two: short enough that Pause is heard at once,
// long enough that a busy machine does not starve the device.
Uint16 BufferFramesFor(int rate)
{
    int frames = 256;
    while (frames < 8192 && frames < rate / 50)
        frames *= 2;
    return static_cast<Uint16>(frames);
}

// True when SDL_AUDIODRIVER names drivers (a comma-separated list, as SDL reads it) and `current`
// is none of them. Unset or empty asks for nothing in particular, so the running driver stays.
bool AnotherDriverWanted(const char* current)
{
    const char* wanted = std::getenv("SDL_AUDIODRIVER");
    if (wanted == nullptr || *wanted == '\0')
        return false;
    const std::size_t length = std::strlen(current);
    for (std::string_view rest = wanted; !rest.empty();) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        if (name.size() == length && strncasecmp(name.data(), current, length) == 0)
            return false;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return true;
}

// Starts the subsystem unless it runs already with the driver asked for; with SubsystemMutex held.
// A driver change waits until no output is open, since quitting would close those outputs.
bool StartSubsystem()
{
    if (const char* current = SDL_GetCurrentAudioDriver(); current != nullptr) {
        if (openOutputs > 0 || !AnotherDriverWanted(current))
            return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The audio subsystem brings SDL's event subsystem with it, which would otherwise take over
    // SIGINT and SIGTERM from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// Quits a subsystem that found no output, when nothing is open on it, so that the next check or
// open starts afresh and finds a sound server or a card that has come since.
void StopSubsystemIfIdle()
{
    if (openOutputs == 0 && SDL_GetCurrentAudioDriver() != nullptr)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's disk driver opens its file only when a device opens, so an open that plays nothing yet
// asks the file system instead: the file must be writable, or creatable in its folder.
bool DiskFileWritable()
{
    const char* named = std::getenv("SDL_DISKAUDIOFILE");
    const std::string path = named != nullptr && *named != '\0' ? named : "sdlaudio.raw";
    if (::access(path.c_str(), W_OK) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

MCIERROR AudioOutput::Check()
{
    std::lock_guard lock(SubsystemMutex());
    if (!StartSubsystem())
        return MCIERR_NO_OUTPUT_DEVICE;
    // -1 means the driver cannot list its devices; only a list that is known to be empty refuses.
    if (SDL_GetNumAudioDevices(0) == 0) {
        StopSubsystemIfIdle();
        return MCIERR_NO_OUTPUT_DEVICE;
    }
    if (strcasecmp(SDL_GetCurrentAudioDriver(), "disk") == 0 && !DiskFileWritable())
        return MCIERR_NO_OUTPUT_DEVICE;
    return 0;
}

MCIERROR AudioOutput::Open(int rate, int channels, Render render, void* user)
{
    Close();
    std::lock_guard lock(SubsystemMutex());
    if (!StartSubsystem())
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
    // converts behind it when the hardware wants something else. SDL opens the device paused.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        StopSubsystemIfIdle();
        return MCIERR_NO_OUTPUT_DEVICE;
    }
    bufferFrames_ = obtained.samples;
    device_.store(device);
    ++openOutputs;
    return 0;
}

void AudioOutput::Close()
{
    const SDL_AudioDeviceID device = device_.load();
    if (device == 0)
        return;
    std::lock_guard lock(SubsystemMutex());
    // SDL_CloseAudioDevice joins the audio thread, so the callback is out when it returns. The
    // subsystem stays up for the next open.
    SDL_CloseAudioDevice(device);
    device_.store(0);
    bufferFrames_ = 0;
    --openOutputs;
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
