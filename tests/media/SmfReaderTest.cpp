// The MIDI file reader on damaged input, without the output or the synthesizer: thousands of
// mutations of a valid file (flipped bytes, cuts, absurd lengths) must each be read or refused,
// never crash, never keep more events than the file has bytes for. Run under the address
// sanitizer this is a small fuzzer with a fixed seed.

#include "platform/media/SmfReader.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/media/MciErrors.h"
#include "tools/smf/SmfWriter.h"

namespace corvane::test {
namespace {

smf::Bytes Seed()
{
    smf::File f;
    f.division = 96;
    smf::Track conductor;
    conductor.Tempo(0, 500000).Tempo(96, 400000).Name(0, "seed").End(10);
    smf::Track notes(true);
    notes.Program(0, 0, 5).Sysex(0, { 0x7E, 0x7F, 0x09, 0x01 }).Controller(0, 0, 7, 100);
    for (int i = 0; i < 16; ++i)
        notes.NoteOn(i ? 24 : 0, 0, 60 + i, 90).NoteOn(24, 0, 60 + i, 0);
    notes.Channel(0, 0xE0, 0, 64).End(0);
    f.tracks = { conductor, notes };
    return f.Smf();
}

TEST(SmfReader, MutatedFilesAreReadOrRefusedWithinBounds)
{
    const smf::Bytes seed = Seed();
    MidiSequence sequence;
    ASSERT_EQ(SmfReader::Read(seed.data(), seed.size(), 44100, sequence), 0u);
    ASSERT_GT(sequence.events.size(), 30u);

    std::mt19937 random(20240611);
    int read = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        smf::Bytes file = seed;
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % file.size();
            switch (random() % 4) {
            case 0:
                file[at] = std::uint8_t(random());
                break; // any byte
            case 1:
                file[at] ^= std::uint8_t(1u << (random() % 8));
                break; // one bit
            case 2:
                file.resize(std::max<std::size_t>(1, at));
                break; // cut short
            default:
                file[at] = std::uint8_t(0xFF);
                break; // the largest lengths
            }
        }
        const MCIERROR error = SmfReader::Read(file.data(), file.size(), 44100, sequence);
        if (error == 0) {
            ++read;
            EXPECT_LE(sequence.events.size(), file.size() / 2);
            for (std::size_t i = 1; i < sequence.events.size(); ++i)
                ASSERT_LE(sequence.events[i - 1].time, sequence.events[i].time) << "events out of order";
            if (!sequence.events.empty()) {
                EXPECT_LE(sequence.events.back().time, sequence.lengthFrames);
            }
        } else {
            ++refused;
            EXPECT_TRUE(error == MCIERR_INVALID_MIDI || error == MCIERR_UNSUPPORTED_MIDI) << error;
        }
    }
    // Both ways must have been taken many times for the sweep to mean anything.
    EXPECT_GT(read, 1000);
    EXPECT_GT(refused, 1000);
}

TEST(SmfReader, RmidWithAChunkBeforeTheDataAndOddPadding)
{
    const smf::Bytes smf = Seed();
    smf::Bytes riff { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'I', 'N', 'F', 'O', 3, 0, 0, 0, 'a', 'b', 'c',
        0, 'd', 'a', 't', 'a' };
    smf::File::PutLittleEndian(riff, std::uint32_t(smf.size()));
    riff.insert(riff.end(), smf.begin(), smf.end());
    MidiSequence fromRiff, plain;
    ASSERT_EQ(SmfReader::Read(riff.data(), riff.size(), 44100, fromRiff), 0u);
    ASSERT_EQ(SmfReader::Read(smf.data(), smf.size(), 44100, plain), 0u);
    EXPECT_EQ(fromRiff.lengthFrames, plain.lengthFrames);
    EXPECT_EQ(fromRiff.events.size(), plain.events.size());
    EXPECT_EQ(fromRiff.sysex.size(), 1u);
}

TEST(SmfReader, AMillionEventsAreReadInBoundedMemory)
{
    // One track of a million running-status note events of three bytes each, one tick apart.
    smf::Bytes track { 0x00, 0x90, 60, 100 };
    const std::size_t count = 1000000;
    for (std::size_t i = 1; i < count; ++i)
        track.insert(track.end(), { 0x01, std::uint8_t(60 + i % 12), std::uint8_t(i % 2 ? 0 : 100) });
    track.insert(track.end(), { 0x00, 0xFF, 0x2F, 0x00 });
    smf::Bytes file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k' };
    smf::PutBigEndian(file, std::uint32_t(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    ASSERT_LT(file.size(), SmfReader::kMaxFileBytes);

    MidiSequence sequence;
    ASSERT_EQ(SmfReader::Read(file.data(), file.size(), 44100, sequence), 0u);
    EXPECT_EQ(sequence.events.size(), count);
    EXPECT_LE(sequence.events.capacity() * sizeof(MidiEvent), 16 * file.size()) << "memory beyond the bound";
    // 999999 ticks at 480 a quarter and 120 beats a minute.
    EXPECT_EQ(sequence.lengthFrames, 999999ull * 500000 * 44100 / (480ull * 1000000));
}

} // namespace
} // namespace corvane::test
