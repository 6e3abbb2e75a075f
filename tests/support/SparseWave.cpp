/*
 * Turns a small genuine file into a huge one: it has a short file written, reads it back, patches
 * the size fields at offsets reckoned from the chunk tags, and writes the bytes out again.
 * Stretching the file comes last, because reopening it for the rewrite empties it.
 */
#include "tests/support/SparseWave.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/SoundFiles.h"

namespace corvane::test {

namespace {

// Little-endian, as every size in a RIFF or RF64 header.
void Patch(std::vector<char>& bytes, std::size_t at, std::uint64_t value, int width)
{
    // The low byte goes first: 0x1234 at width 4 becomes 34 12 00 00.
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::size_t Find(const std::vector<char>& bytes, const char* tag)
{
    // Takes the first place where the four characters occur. A missing tag records a failure
    // without stopping the test and yields bytes.size().
    const auto it = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    EXPECT_NE(it, bytes.end()) << "no " << tag << " chunk";
    return static_cast<std::size_t>(it - bytes.begin());
}

} // namespace

void WriteSparseWave(const std::string& path, std::uint64_t dataBytes, WaveSizes sizes)
{
    const int format = (sizes == WaveSizes::Rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    ASSERT_TRUE(WriteWave(path, format, 2, 44100, 1000, [](std::int64_t i, int) { return (i % 50) / 100.0f; }));
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t data = Find(bytes, "data");
    ASSERT_LT(data, bytes.size());
    switch (sizes) {
    case WaveSizes::Rf64: {
        // ds64: the form's size, the data chunk's size and the frame count, 64 bits each.
        const std::size_t ds64 = Find(bytes, "ds64");
        // The form's size leaves out its own 8-byte tag and size field: (data + 8 + dataBytes) -
        // 8.
        Patch(bytes, ds64 + 8, data + dataBytes, 8);
        Patch(bytes, ds64 + 16, dataBytes, 8);
        // A frame is two 16-bit samples, 4 bytes.
        Patch(bytes, ds64 + 24, dataBytes / 4, 8);
        break;
    }
    case WaveSizes::Riff:
        ASSERT_LT(dataBytes, std::uint64_t { 1 } << 32);
        Patch(bytes, 4, data + dataBytes, 4);
        Patch(bytes, data + 4, dataBytes, 4);
        break;
    case WaveSizes::RiffUnknown:
        Patch(bytes, 4, 0xFFFFFFFFu, 4);
        Patch(bytes, data + 4, 0xFFFFFFFFu, 4);
        break;
    }
    // Skips the chunk's 8-byte tag and size, then keeps 1000 frames of 4 bytes; anything written
    // after them is dropped.
    bytes.resize(data + 8 + 4000); // the header and the 1000 frames libsndfile wrote
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    // The added bytes read as zeros, which is silence in 16-bit PCM. The length follows
    // `dataBytes` even when the header states unknown sizes; a value under 4000 would cut into the
    // real frames.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(data + 8 + dataBytes)), 0) << std::strerror(errno);
}

} // namespace corvane::test
