// What the capture comparers read: a sound file decoded as the player decodes it, and a capture
// of raw 32-bit float samples.
#pragma once

#include <sndfile.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

struct DecodedSound {
    SF_INFO info {};
    std::vector<float> samples; // interleaved
};

// SOUND decoded by libsndfile, or nothing (with the reason on stderr) when it cannot be read.
inline std::optional<DecodedSound> ReadSound(const char* path)
{
    DecodedSound sound;
    SNDFILE* file = sf_open(path, SFM_READ, &sound.info);
    if (!file) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, sf_strerror(nullptr));
        return std::nullopt;
    }
    sound.samples.resize(static_cast<std::size_t>(sound.info.frames * sound.info.channels));
    sf_readf_float(file, sound.samples.data(), sound.info.frames);
    sf_close(file);
    return sound;
}

// Every whole 32-bit float sample of the capture at PATH.
inline std::vector<float> ReadCapture(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples;
    float sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        samples.push_back(sample);
    return samples;
}
