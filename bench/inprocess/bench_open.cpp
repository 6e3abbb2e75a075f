// In-process benchmarks of the player's own code on the headless backend, with the real media
// layer and whatever output SDL_AUDIODRIVER names:
//   bench_open --wav-short FILE --wav-long FILE --midi FILE [--opens N] [Google Benchmark flags]
// open_wav/short, open_wav/long and open_midi run the folder button's handler (the dialog
// answering at once) until Play is enabled; open_midi has the SoundFont loaded already. The
// device is closed between iterations, outside the timing; closing waits for the output's
// thread, so the opens run a fixed N times (default 30) instead of for a minimum time. timer_tick
// is one tick of the progress timer while a WAV plays: the status query and the gauge update.
// Each runs five times and the median is reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/inprocess/PlayerHarness.h"

using corvane::bench::PlayerHarness;

namespace {

PlayerHarness* harness = nullptr;

void OpenUntilPlayEnabled(benchmark::State& state, const std::string& path)
{
    std::string error;
    for (auto _ : state) {
        if (!harness->Open(path, error)) {
            state.SkipWithError(error.empty() ? "Play is not enabled after the open" : error.c_str());
            break;
        }
        state.PauseTiming();
        harness->Close();
        state.ResumeTiming();
    }
}

void WarmOpen(benchmark::State& state, const std::string& path)
{
    // The first MIDI open loads the SoundFont; that one is measured on its own (bench_first_open).
    std::string error;
    if (!harness->Open(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    harness->Close();
    OpenUntilPlayEnabled(state, path);
}

void TimerTick(benchmark::State& state, const std::string& path)
{
    std::string error;
    if (!harness->Open(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    harness->Play();
    for (auto _ : state)
        harness->Tick();
    harness->Stop();
    harness->Close();
}

} // namespace

int main(int argc, char** argv)
{
    std::string wavShort, wavLong, midi;
    long opens = 30;
    std::vector<char*> rest = { argv[0] };
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (hasValue && std::strcmp(argv[i], "--wav-short") == 0)
            wavShort = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--wav-long") == 0)
            wavLong = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--midi") == 0)
            midi = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--opens") == 0)
            opens = std::max(1L, std::strtol(argv[++i], nullptr, 10));
        else
            rest.push_back(argv[i]);
    }
    if (wavShort.empty() || wavLong.empty() || midi.empty()) {
        std::fprintf(stderr, "usage: %s --wav-short FILE --wav-long FILE --midi FILE [benchmark flags]\n", argv[0]);
        return 2;
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    PlayerHarness player;
    harness = &player;
    const auto opensOf = [opens](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Iterations(opens)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    opensOf(benchmark::RegisterBenchmark("open_wav/short", OpenUntilPlayEnabled, wavShort));
    opensOf(benchmark::RegisterBenchmark("open_wav/long", OpenUntilPlayEnabled, wavLong));
    opensOf(benchmark::RegisterBenchmark("open_midi", WarmOpen, midi));
    benchmark::RegisterBenchmark("timer_tick", TimerTick, wavLong)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    harness = nullptr;
    return 0;
}
