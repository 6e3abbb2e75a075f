// The floor under the player's sound output: SDL 2's audio output alone, as the player uses it
// (32-bit float, 44.1 kHz stereo, a callback), with nothing to decode.
//   bench_sdl_output opens N FRAMES    prints the median milliseconds of N rounds of starting
//                                      the audio subsystem and opening the device (each round
//                                      closes both again, as the player does between files)
//   bench_sdl_output play FRAMES       plays silence with FRAMES frames a buffer until ended
//   bench_sdl_output pause FRAMES      opens the device and leaves it paused until ended
// The output is whatever SDL_AUDIODRIVER names.
#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void SDLCALL Silence(void*, Uint8* stream, int length) { std::memset(stream, 0, static_cast<std::size_t>(length)); }

SDL_AudioDeviceID Open(int frames)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    SDL_AudioSpec wanted {};
    wanted.freq = 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(frames);
    wanted.callback = &Silence;
    SDL_AudioSpec obtained {};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

volatile sig_atomic_t ended = 0;
void End(int) { ended = 1; }

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 3 ? argv[1] : "";
    const int frames = argc >= 3 ? std::atoi(argv[argc - 1]) : 0;
    if ((mode != "opens" || argc != 4) && ((mode != "play" && mode != "pause") || argc != 3)) {
        std::fprintf(stderr, "usage: %s opens N FRAMES | play FRAMES | pause FRAMES\n", argv[0]);
        return 2;
    }
    if (frames < 64 || frames > 32768) {
        std::fprintf(stderr, "bench_sdl_output: FRAMES must be from 64 to 32768\n");
        return 2;
    }
    if (mode == "opens") {
        std::vector<double> times;
        for (int i = 0, rounds = std::max(1, std::atoi(argv[2])); i < rounds; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const SDL_AudioDeviceID device = Open(frames);
            const auto end = std::chrono::steady_clock::now();
            if (device == 0) {
                std::fprintf(stderr, "bench_sdl_output: %s\n", SDL_GetError());
                return 1;
            }
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            SDL_CloseAudioDevice(device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        std::sort(times.begin(), times.end());
        std::printf("%.3f\n", times[times.size() / 2]);
        return 0;
    }
    signal(SIGTERM, End);
    signal(SIGINT, End);
    const SDL_AudioDeviceID device = Open(frames);
    if (device == 0) {
        std::fprintf(stderr, "bench_sdl_output: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(device, mode == "pause" ? 1 : 0);
    while (!ended)
        pause();
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}
