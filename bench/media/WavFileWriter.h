#pragma once

// Writes a 44.1 kHz stereo 16-bit WAVE file of a steady tone through libsndfile, a block at a
// time, so an hour of sound (about 635 MB) never sits in memory.

#include <cstdint>
#include <string>

namespace corvane::bench {

class WavFileWriter {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // Writes `frames` frames to `path`, replacing any file there. Zero frames gives a valid file
    // with an empty data chunk. Returns an empty text on success, or libsndfile's reason.
    static std::string Write(const std::string& path, std::uint64_t frames);
};

} // namespace corvane::bench
