// The first MIDI open of a process, SoundFont load included:
//   bench_first_open FILE
// makes the player's window on the headless backend, then runs the folder button's handler for
// FILE (the dialog answering at once) and prints the milliseconds until Play is enabled.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/inprocess/PlayerHarness.h"

using corvane::bench::PlayerHarness;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    PlayerHarness player;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    const bool enabled = player.Open(argv[1], error);
    const auto end = std::chrono::steady_clock::now();
    if (!enabled) {
        const char* reason = error.empty() ? "Play is not enabled after the open" : error.c_str();
        std::fprintf(stderr, "bench_first_open: %s\n", reason);
        return 1;
    }
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
    return 0;
}
