#include "platform/media/AudioOutput.h"

#include <SDL2/SDL.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/media/LateLibrary.h"
#include "platform/media/MciErrors.h"
#include "platform/media/PulseOutput.h"

namespace corvane {

namespace {

// SDL 2's functions as the fallback output calls them, taken from the library by the first check
// or open that needs SDL (see LateLibrary.h): a session with a sound server never maps SDL.
struct SdlLibrary {
    decltype(&::SDL_SetHint) setHint = nullptr;
    decltype(&::SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&::SDL_GetCurrentAudioDriver) currentAudioDriver = nullptr;
    decltype(&::SDL_GetNumAudioDevices) numAudioDevices = nullptr;
    decltype(&::SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&::SDL_GetAudioDeviceStatus) audioDeviceStatus = nullptr;
    decltype(&::SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&::SDL_LockAudioDevice) lockAudioDevice = nullptr;
    decltype(&::SDL_UnlockAudioDevice) unlockAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) closeAudioDevice = nullptr;
};

// Loaded by the first call and kept; nullptr when the library, or any of the functions, is not there.
const SdlLibrary* LoadSdl()
{
    static const SdlLibrary* const loaded = []() -> const SdlLibrary* {
        static const LateLibrary library(CORVANE_SDL2_SONAME);
        static SdlLibrary f;
        const bool complete = library.Take("SDL_SetHint", f.setHint)
            && library.Take("SDL_InitSubSystem", f.initSubSystem) && library.Take("SDL_QuitSubSystem", f.quitSubSystem)
            && library.Take("SDL_GetCurrentAudioDriver", f.currentAudioDriver)
            && library.Take("SDL_GetNumAudioDevices", f.numAudioDevices)
            && library.Take("SDL_OpenAudioDevice", f.openAudioDevice)
            && library.Take("SDL_GetAudioDeviceStatus", f.audioDeviceStatus)
            && library.Take("SDL_PauseAudioDevice", f.pauseAudioDevice)
            && library.Take("SDL_LockAudioDevice", f.lockAudioDevice)
            && library.Take("SDL_UnlockAudioDevice", f.unlockAudioDevice)
            && library.Take("SDL_CloseAudioDevice", f.closeAudioDevice);
        return complete ? &f : nullptr;
    }();
    return loaded;
}

// The functions, once StartSubsystem has loaded them: every other use of SDL comes after one.
const SdlLibrary& Sdl2() { return *LoadSdl(); }

// SDL's audio subsystem, the output where no sound server answers. It is started by the first
// check or open that needs it and then kept, since starting it takes longer than everything else
// an open does. It is started again, when no output is open, if SDL_AUDIODRIVER names another
// driver than the one running (tests switch drivers between cases); a failed start is tried
// again next time instead of being remembered.
//
// SDL's subsystem calls are not thread-safe; checks, opens and closes from different threads take
// turns, and the count of open outputs below is kept under the same lock.
std::mutex& SubsystemMutex()
{
    static std::mutex mutex;
    return mutex;
}

int openOutputs = 0;

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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

// The driver SDL is started with where SDL_AUDIODRIVER names none: ALSA, the one thing SDL adds
// where no sound server answers. Its drivers for the sound servers are never tried behind the
// player's own client: where that client cannot have a stream (a server with no sink, one that
// does not answer), they fail in worse ways (SDL's PulseAudio driver reads the absent default
// sink's name as a null string).
constexpr const char* kFallbackDriver = "alsa";

// The drivers asked for: SDL_AUDIODRIVER's list, or the fallback driver when it is unset or empty.
const char* WantedDrivers()
{
    const char* named = std::getenv("SDL_AUDIODRIVER");
    return named != nullptr && *named != '\0' ? named : kFallbackDriver;
}

// True when `current` is none of the drivers asked for (a comma-separated list, as SDL reads it).
bool AnotherDriverWanted(const char* current)
{
    const char* wanted = WantedDrivers();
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
    if (LoadSdl() == nullptr)
        return false; // no SDL 2 library: no fallback output
    if (const char* current = Sdl2().currentAudioDriver(); current != nullptr) {
        if (openOutputs > 0 || !AnotherDriverWanted(current))
            return true;
        Sdl2().quitSubSystem(SDL_INIT_AUDIO);
    }
    // The audio subsystem brings SDL's event subsystem with it, which would otherwise take over
    // SIGINT and SIGTERM from the program.
    Sdl2().setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads SDL_AUDIODRIVER from the environment before this hint, so a driver named there wins.
    Sdl2().setHint(SDL_HINT_AUDIODRIVER, kFallbackDriver);
    return Sdl2().initSubSystem(SDL_INIT_AUDIO) == 0;
}

// Quits a subsystem that found no output, when nothing is open on it, so that the next check or
// open starts afresh and finds a sound server or a card that has come since.
void StopSubsystemIfIdle()
{
    if (openOutputs == 0 && Sdl2().currentAudioDriver() != nullptr)
        Sdl2().quitSubSystem(SDL_INIT_AUDIO);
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

// True when SDL_AUDIODRIVER names one of SDL's drivers: the output is then SDL's alone.
bool SdlAsked()
{
    const char* wanted = std::getenv("SDL_AUDIODRIVER");
    return wanted != nullptr && *wanted != '\0';
}

MCIERROR SdlCheck()
{
    std::lock_guard lock(SubsystemMutex());
    if (!StartSubsystem())
        return MCIERR_NO_OUTPUT_DEVICE;
    // -1 means the driver cannot list its devices; only a list that is known to be empty refuses.
    if (Sdl2().numAudioDevices(0) == 0) {
        StopSubsystemIfIdle();
        return MCIERR_NO_OUTPUT_DEVICE;
    }
    if (strcasecmp(Sdl2().currentAudioDriver(), "disk") == 0 && !DiskFileWritable())
        return MCIERR_NO_OUTPUT_DEVICE;
    return 0;
}

} // namespace

// One SDL device, calling the source from SDL's audio thread in buffers of about 20 ms.
struct AudioOutput::Sdl {
    SDL_AudioDeviceID device = 0;
    AudioOutput::Source* source = nullptr;
    std::size_t frameBytes = 0;
    bool ended = false; // owned by the callback
    AudioOutput::Clock* clock = nullptr;

    static void SDLCALL Callback(void* self, Uint8* stream, int length)
    {
        auto* sdl = static_cast<Sdl*>(self);
        const std::size_t frames = static_cast<std::size_t>(length) / sdl->frameBytes;
        float* out = reinterpret_cast<float*>(stream);
        std::size_t got = 0;
        if (!sdl->ended && Sdl2().audioDeviceStatus(sdl->device) == SDL_AUDIO_STOPPED) {
            // The server or the card went away; SDL keeps calling at the device's pace, but
            // nothing is heard.
            sdl->ended = true;
            sdl->source->Ended(true);
        } else if (!sdl->ended) {
            got = std::min(frames, sdl->source->Fill(out, frames));
            sdl->clock->AddFilled(got);
            // SDL's buffers are short: what was filled is as good as heard.
            sdl->clock->Set(static_cast<std::int64_t>(sdl->clock->Filled()), false);
        }
        std::memset(stream + got * sdl->frameBytes, 0, static_cast<std::size_t>(length) - got * sdl->frameBytes);
        if (!sdl->ended && got < frames) {
            sdl->ended = true;
            sdl->source->Ended(false);
        }
    }
};

std::size_t AudioOutput::UnplayedFramesAtMost(int rate)
{
    // The server's buffer and as much again for its sink's own latency; SDL's two buffers.
    if (SdlAsked())
        return 2 * BufferFramesFor(rate);
    return static_cast<std::size_t>(2 * pulse::BufferUsec() * static_cast<std::uint64_t>(rate) / 1'000'000);
}

MCIERROR AudioOutput::Check()
{
    if (!SdlAsked() && pulse::Available())
        return 0;
    return SdlCheck();
}

// SDL is tried only where no sound server answers: a server that answers and cannot give a
// stream has no sink, or has stopped answering, and SDL can do no better with it.

MCIERROR AudioOutput::Open(int rate, int channels, SampleFormat format, const std::string& mediaName, Source* source)
{
    Close();
    clock_.Reset(static_cast<std::uint32_t>(rate));
    if (!SdlAsked()) {
        pulse_ = pulse::Open(rate, channels, format, mediaName, source, &clock_);
        if (pulse_ != nullptr) {
            open_.store(true);
            return 0;
        }
        if (pulse::Available())
            return MCIERR_NO_OUTPUT_DEVICE;
    }

    std::lock_guard lock(SubsystemMutex());
    if (!StartSubsystem())
        return MCIERR_NO_OUTPUT_DEVICE;
    auto* sdl = new Sdl();
    sdl->source = source;
    sdl->clock = &clock_;
    sdl->frameBytes = sizeof(float) * static_cast<std::size_t>(channels);
    SDL_AudioSpec wanted {};
    wanted.freq = rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = BufferFramesFor(rate);
    wanted.callback = &Sdl::Callback;
    wanted.userdata = sdl;
    SDL_AudioSpec obtained {};
    // No allowed changes: the callback always sees the file's own rate and channel count, and SDL
    // converts behind it when the hardware wants something else. SDL opens the device paused.
    sdl->device = Sdl2().openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (sdl->device == 0) {
        delete sdl;
        StopSubsystemIfIdle();
        return MCIERR_NO_OUTPUT_DEVICE;
    }
    sdl_ = sdl;
    ++openOutputs;
    open_.store(true);
    return 0;
}

void AudioOutput::Close()
{
    if (!open_.load())
        return;
    open_.store(false);
    if (pulse_ != nullptr) {
        pulse::Close(pulse_);
        pulse_ = nullptr;
        return;
    }
    std::lock_guard lock(SubsystemMutex());
    // SDL_CloseAudioDevice joins the audio thread, so the callback is out when it returns. The
    // subsystem stays up for the next open.
    Sdl2().closeAudioDevice(sdl_->device);
    delete sdl_;
    sdl_ = nullptr;
    --openOutputs;
}

void AudioOutput::SetPaused(bool paused)
{
    if (pulse_ != nullptr)
        pulse::SetPaused(pulse_, paused);
    else if (sdl_ != nullptr)
        Sdl2().pauseAudioDevice(sdl_->device, paused ? 1 : 0);
}

void AudioOutput::Lock()
{
    if (pulse_ != nullptr)
        pulse::Lock();
    else if (sdl_ != nullptr)
        Sdl2().lockAudioDevice(sdl_->device);
}

void AudioOutput::Unlock()
{
    if (pulse_ != nullptr)
        pulse::Unlock();
    else if (sdl_ != nullptr)
        Sdl2().unlockAudioDevice(sdl_->device);
}

std::uint64_t AudioOutput::Played() const { return clock_.Played(); }

std::uint64_t AudioOutput::Heard() const { return clock_.Heard(); }

void AudioOutput::Clock::Reset(std::uint32_t rate)
{
    std::lock_guard lock(mutex_);
    rate_ = rate;
    played_ = 0;
    atNs_ = 0;
    moving_ = false;
    filled_.store(0);
    reported_.store(0);
}

void AudioOutput::Clock::Set(std::int64_t played, bool moving)
{
    const std::int64_t now = NowNs();
    std::lock_guard lock(mutex_);
    played_ = played;
    atNs_ = now;
    moving_ = moving;
}

bool AudioOutput::Clock::Moving() const
{
    std::lock_guard lock(mutex_);
    return moving_;
}

std::uint32_t AudioOutput::Clock::Rate() const
{
    std::lock_guard lock(mutex_);
    return rate_;
}

std::uint64_t AudioOutput::Clock::Heard() const
{
    std::int64_t frames;
    {
        std::lock_guard lock(mutex_);
        frames = played_;
        if (moving_)
            frames += std::max<std::int64_t>(0, NowNs() - atNs_) * rate_ / 1'000'000'000;
    }
    return std::min(static_cast<std::uint64_t>(std::max<std::int64_t>(0, frames)), filled_.load());
}

std::uint64_t AudioOutput::Clock::Played() const
{
    const std::uint64_t frames = Heard();
    // Never back: a fresh report may put the server's clock a little behind the reckoning.
    std::uint64_t last = reported_.load();
    while (frames > last && !reported_.compare_exchange_weak(last, frames)) { }
    return std::max(frames, last);
}

} // namespace corvane
