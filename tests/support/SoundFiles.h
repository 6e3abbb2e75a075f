#pragma once

// Sound files made to measure for the tests: WAVE files written with libsndfile and Standard MIDI
// Files written with the project's own small writer.

#include <sndfile.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane::test {

// Writes `frames` frames of `channels` channels at `rate` in libsndfile `format`; sample i of
// channel c is `sample(i, c)`. False when libsndfile refuses.
bool WriteWave(const std::string& path, int format, int channels, int rate, std::int64_t frames,
    const std::function<float(std::int64_t, int)>& sample);
// All frames of a file as libsndfile decodes them to floats.
std::vector<float> DecodeWave(const std::string& path, int& channels);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A tone of `seconds` at 44.1 kHz, stereo, 16-bit, different in each channel; fails the test
// when it cannot be written.
void WriteTone(const std::string& path, double seconds);
// A short tune: `notes` quarter notes at 240 beats a minute (a quarter of a second each); fails
// the test when it cannot be written.
void WriteTune(const std::string& path, int notes);

} // namespace corvane::test
