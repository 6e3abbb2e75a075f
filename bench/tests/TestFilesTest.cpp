// The benchmark's test files are what the table says they are: a MIDI file lasts the time asked
// for under its tempo changes (read back by the player's own reader), the 5-minute one is about
// 100 KB, and a WAV file has exactly the frames asked for, in the format asked for.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/media/MidiFileWriter.h"
#include "bench/media/WavFileWriter.h"
#include "platform/media/SmfReader.h"
#include "tests/support/TempDir.h"

namespace corvane::bench {
namespace {

class TestFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.Made()); }
    std::string File(const char* name) const { return dir_.File(name); }

private:
    test::TempDir dir_;
};

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST_F(TestFilesTest, MidiFilesLastTheTimeAskedForUnderTheirTempoChanges)
{
    struct Case {
        double seconds;
        bool tempoChanges; // whether the file lasts past its first eight-beat segment
    };
    // A tick lasts 0.78 ms at the fastest tempo (160 beats a minute), so the length can fall short
    // of the time asked for by less than one millisecond.
    for (const Case& c : { Case { 0, false }, Case { 1, false }, Case { 30, true }, Case { 300, true } }) {
        SCOPED_TRACE(c.seconds);
        const std::string path = File("tune.mid");
        ASSERT_EQ(MidiFileWriter::Write(path, c.seconds), "");
        const std::vector<std::uint8_t> bytes = ReadAll(path);
        MidiSequence sequence;
        ASSERT_EQ(SmfReader::Read(bytes.data(), bytes.size(), 44100, sequence), 0u);
        EXPECT_EQ(sequence.format, 1);
        const double ms = static_cast<double>(sequence.lengthFrames) * 1000.0 / 44100.0;
        EXPECT_LE(ms, c.seconds * 1000.0 + 0.05);
        EXPECT_GT(ms, c.seconds * 1000.0 - 1.0);
        // The same ticks at the first segment's 120 beats a minute would last this long; the
        // tempo changes move the length well away from it.
        const double atFirstTempo = MidiFileWriter::TicksFor(c.seconds) * 1000.0 / (2.0 * MidiFileWriter::kDivision);
        if (c.tempoChanges)
            EXPECT_GT(std::abs(atFirstTempo - ms), 1000.0);
        else
            EXPECT_NEAR(atFirstTempo, ms, 1.0);
    }
}

TEST_F(TestFilesTest, TheFiveMinuteMidiFileIsAboutOneHundredKilobytes)
{
    const std::string path = File("tune.mid");
    ASSERT_EQ(MidiFileWriter::Write(path, 300), "");
    const auto size = std::filesystem::file_size(path);
    EXPECT_GT(size, 80'000u);
    EXPECT_LT(size, 120'000u);
}

TEST_F(TestFilesTest, WavFilesHaveTheFramesAskedForAsStereoSixteenBitTones)
{
    for (const std::uint64_t frames : { 0ull, 1ull, 44100ull, 65'501ull, 200'000ull }) {
        SCOPED_TRACE(frames);
        const std::string path = File("tone.wav");
        ASSERT_EQ(WavFileWriter::Write(path, frames), "");
        SF_INFO info {};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.frames, static_cast<sf_count_t>(frames));
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        // The tone runs on across the writer's blocks: frame n is the same wherever a block ends.
        std::vector<short> samples(static_cast<std::size_t>(frames) * 2);
        EXPECT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
        sf_close(file);
        for (std::size_t n = 0; n < frames; n += 997) {
            const double phase = 2.0 * 3.14159265358979 * static_cast<double>(n % 100) / 100.0;
            EXPECT_NEAR(samples[n * 2], 8000.0 * std::sin(phase), 1.0) << "frame " << n;
            EXPECT_NEAR(samples[n * 2 + 1], 8000.0 * std::cos(phase), 1.0) << "frame " << n;
        }
    }
}

} // namespace
} // namespace corvane::bench
