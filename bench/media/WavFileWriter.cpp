/*
 * Fills one block with copies of a single computed period, then hands that same block to
 * libsndfile until the frames run out. No sample is computed after the first period, and the block
 * is never changed between writes. The first failure ends the loop and becomes the result.
 */
#include "bench/media/WavFileWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace corvane::bench {

namespace {

// A 441 Hz tone has a period of exactly 100 frames at 44.1 kHz, so one period repeated gives the
// same samples as computing every one, and the block loop stays a copy.
constexpr std::size_t kPeriod = 100;
// Must stay a whole number of periods (65500 frames), so that each block starts at phase zero and
// the tone has no jump at the seam.
constexpr std::size_t kBlockFrames = kPeriod * 655;

std::array<short, kPeriod * WavFileWriter::kChannels> OnePeriod()
{
    std::array<short, kPeriod * WavFileWriter::kChannels> period {};
    for (std::size_t i = 0; i < kPeriod; ++i) {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / kPeriod;
        const auto left = static_cast<short>(std::lround(8000.0 * std::sin(phase)));
        const auto right = static_cast<short>(std::lround(8000.0 * std::cos(phase)));
        period[i * 2] = left;
        period[i * 2 + 1] = right;
    }
    return period;
}

} // namespace

std::string WavFileWriter::Write(const std::string& path, std::uint64_t frames)
{
    SF_INFO info {};
    info.samplerate = kRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return sf_strerror(nullptr);

    const auto period = OnePeriod();
    std::vector<short> block(kBlockFrames * kChannels);
    for (std::size_t i = 0; i < block.size(); i += period.size())
        std::copy(period.begin(), period.end(), block.begin() + static_cast<std::ptrdiff_t>(i));

    std::string error;
    for (std::uint64_t left = frames; left > 0 && error.empty();) {
        // Only the last block can be short: 200000 frames go out as three of 65500 and one of
        // 3500.
        const auto count = static_cast<sf_count_t>(std::min<std::uint64_t>(left, kBlockFrames));
        if (sf_writef_short(file, block.data(), count) != count)
            error = sf_strerror(file);
        left -= static_cast<std::uint64_t>(count);
    }
    // Runs after a failed write too, to release the handle, but an earlier error keeps precedence.
    if (sf_close(file) != 0 && error.empty())
        error = "the file could not be closed";
    return error;
}

} // namespace corvane::bench
