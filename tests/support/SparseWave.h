#pragma once

// WAVE files of gigabytes that take no disk space, for the fault and soak tests.

#include <cstdint>
#include <string>

namespace corvane::test {

// How the header states the data's size.
enum class WaveSizes {
    Riff, // a plain RIFF file with true 32-bit sizes (the data under 4 GiB)
    RiffUnknown, // a plain RIFF file whose sizes say 0xFFFFFFFF, as a recorder that never
                 // finished its header leaves them
    Rf64, // an RF64 file whose ds64 chunk carries the true 64-bit sizes
};

// A WAVE file whose data chunk holds `dataBytes` bytes of 16-bit stereo at 44.1 kHz. libsndfile
// writes the header and a thousand real frames; the header's sizes are then set as `sizes` asks,
// and the file is made as long as they say by extending it with a hole, so it takes no space.
// Fails the test when the file cannot be made.
void WriteSparseWave(const std::string& path, std::uint64_t dataBytes, WaveSizes sizes);

} // namespace corvane::test
