#pragma once

#include <string>
#include <vector>

namespace corvane::fuzz {

struct Seed {
    std::string kind; // the fuzzer it feeds: layout, midi, wave
    std::string name;
    std::vector<unsigned char> bytes;
};

// Every seed of every fuzzer, made in memory by our own writers.
std::vector<Seed> AllSeeds();

} // namespace corvane::fuzz
