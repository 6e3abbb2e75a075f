// Lengths reported by MCI_STATUS_LENGTH for files the tests write themselves, against values
// worked out here from the frame counts and, for MIDI, from the tempo map summed by hand.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>

#include "MediaTestSupport.h"
#include "tools/smf/SmfWriter.h"

namespace corvane::test {
namespace {

struct WaveCase {
    const char* name;
    int format;
    int channels;
    int rate;
    std::int64_t frames; // frames written
    // Used only with 16-bit files that have a plain 44-byte header, because the cut is worked out
    // from those two sizes.
    std::int64_t keptFrames = -1; // frames left after cutting the data chunk short; -1: all
};

class WaveLength : public testing::TestWithParam<WaveCase> { };

// Writes a file, cuts it short if the case asks for that, opens it and compares the reported
// length with frames * 1000 / rate. It also checks that a freshly opened device is stopped, ready
// and at position 0.
TEST_P(WaveLength, MatchesFramesOverRate)
{
    const WaveCase& c = GetParam();
    TempDir dir;
    // Declared after the folder and before the open: the sink is in place when the device opens,
    // and it is destroyed before the folder its file lies in.
    CaptureSink sink(dir.File("out.raw"));
    const std::string path = dir.File("sound.wav");
    ASSERT_TRUE(WriteWave(path, c.format, c.channels, c.rate, c.frames,
        [](std::int64_t i, int ch) { return 0.5f * std::sin(0.01f * (i + 100 * ch)); }));
    std::int64_t frames = c.frames;
    // For truncated_data the file keeps 44 + 10000 * 2 * 2 = 40044 bytes, and the length must
    // follow the 10000 frames present, 226 ms, not the 44100 the header claims.
    if (c.keptFrames >= 0) {
        // A 16-bit file whose data chunk still claims the whole length: the cut leaves a header of
        // 44 bytes and `keptFrames` frames.
        ASSERT_EQ(::truncate(path.c_str(), 44 + c.keptFrames * c.channels * 2), 0);
        frames = c.keptFrames;
    }
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    // Rounded down to whole milliseconds: the pcm16 case has 88217 frames at 44100 Hz, which is
    // 2000.38 ms and must be reported as 2000. The product is taken in 64 bits and before the
    // division, so no fraction is lost early.
    const std::uint64_t expected = static_cast<std::uint64_t>(frames) * 1000 / static_cast<std::uint64_t>(c.rate);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), expected);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    EXPECT_EQ(Status(id, MCI_STATUS_READY), 1u);
    MciGetDevCapsParams caps;
    caps.item = MCI_GETDEVCAPS_DEVICE_TYPE;
    EXPECT_EQ(mciSendCommandA(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps), 0u);
    EXPECT_EQ(caps.value, MCI_DEVTYPE_WAVEFORM_AUDIO);
    EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
}

// IMA ADPCM keeps 505 frames in each block of a mono file at 8 kHz; a whole number of blocks
// leaves no padding, so the length is the frames written.
INSTANTIATE_TEST_SUITE_P(Variants, WaveLength,
    testing::Values(WaveCase { "pcm8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 12345 },
        WaveCase { "pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 2 * 44100 + 17 },
        WaveCase { "pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000, 33333 },
        WaveCase { "pcm32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, 96000, 100001 },
        WaveCase { "float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, 22051 },
        WaveCase { "double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 11025, 5000 },
        WaveCase { "ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000, 7999 },
        WaveCase { "alaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000, 8001 },
        WaveCase { "ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 8000, 505 * 20 },
        WaveCase { "extensible_6ch", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, 48000, 24000 },
        WaveCase { "extensible_8ch_float", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 8, 32000, 16003 },
        WaveCase { "rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 44100, 4410 },
        WaveCase { "odd_rate_7350", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 7350, 7351 },
        WaveCase { "odd_rate_11111", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 11111, 22223 },
        WaveCase { "rate_192000", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 192000, 192000 * 3 + 191 },
        WaveCase { "no_frames", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0 },
        WaveCase { "truncated_data", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100, 10000 }),
    [](const testing::TestParamInfo<WaveCase>& p) { return std::string(p.param.name); });

// The hand calculation: a tempo map is a list of (ticks, microseconds per quarter) pieces in
// order; the length in frames is floor(total microseconds * 44100 / 1e6) and the reported length
// is floor(frames * 1000 / 44100).
struct Piece {
    std::uint64_t ticks;
    std::uint64_t tempo;
};

// Sums the pieces and rounds down twice, first to frames and then to milliseconds. For the
// tempo_changes pieces the sum is 1056000000 over a denominator of 480000000, giving 97020 frames
// and 2200 ms.
std::uint32_t ExpectedMs(const std::vector<Piece>& pieces, std::uint64_t division)
{
    // Kept undivided until all pieces are added, so that rounding does not build up from one piece
    // to the next.
    std::uint64_t units = 0; // microseconds * division
    for (const Piece& p : pieces)
        units += p.ticks * p.tempo;
    const std::uint64_t denominator = division * 1000000;
    // Whole seconds and the remainder are scaled apart, which keeps the products small while
    // giving the same result as one division.
    const std::uint64_t frames = units / denominator * 44100 + units % denominator * 44100 / denominator;
    // The order of the two roundings matters: exactly 1 ms is 44.1 frames, cut to 44, and 44
    // frames come to 0 ms.
    return static_cast<std::uint32_t>(frames * 1000 / 44100);
}

// Both members are functions, so a file is built and its length worked out only when its own test
// runs.
struct MidiCase {
    const char* name;
    std::function<smf::Bytes()> make;
    std::function<std::uint32_t()> expected;
};

// Built with and without running status, and also wrapped by Rmid(); the three cases share one
// expected length, since the encoding must not change the timing.
smf::File TempoChangesFile(bool running)
{
    smf::File f;
    f.division = 480;
    smf::Track tempo;
    // The first argument is the delta from the event before, so the tempos start at ticks 0, 960,
    // 1440 and 1680. The last one holds until the notes end.
    tempo.Tempo(0, 500000).Tempo(960, 250000).Tempo(480, 1000000).Tempo(240, 600000).End(0);
    smf::Track notes(running);
    notes.Program(0, 0, 0);
    for (int i = 0; i < 8; ++i)
        notes.NoteOn(i == 0 ? 0 : 0, 0, 60 + i, 90).NoteOn(240, 0, 60 + i, 0); // note-on velocity 0 ends it
    // The 120 ticks before the end event count towards the length although nothing sounds in them.
    notes.End(120);
    f.tracks = { tempo, notes };
    return f;
}

// The tempo track stops at tick 1680; the notes run to 8 * 240 + 120 = 2040.
std::uint32_t TempoChangesMs()
{
    return ExpectedMs({ { 960, 500000 }, { 480, 250000 }, { 240, 1000000 }, { 360, 600000 } }, 480);
}

// The table is built on the first call and kept, so the indices in the test parameters, the test
// names and the test bodies refer to the same rows.
const std::vector<MidiCase>& MidiCases()
{
    static const std::vector<MidiCase> cases = {
        { "default_tempo_format0",
            [] {
                // With no tempo event the default of 500000 microseconds a quarter applies: 1920
                // ticks are four quarters, 2000 ms.
                smf::File f;
                f.format = 0;
                smf::Track t;
                t.NoteOn(0, 0, 60, 100).NoteOff(4 * 480, 0, 60).End(0);
                f.tracks = { t };
                return f.Smf();
            },
            [] {
                return ExpectedMs({ { 4 * 480, 500000 } }, 480);
            } },
        { "tempo_changes", [] { return TempoChangesFile(false).Smf(); }, TempoChangesMs },
        { "running_status", [] { return TempoChangesFile(true).Smf(); }, TempoChangesMs },
        { "rmid", [] { return TempoChangesFile(false).Rmid(); }, TempoChangesMs },
        { "many_tempo_changes_in_second_track",
            [] {
                // The tempo events sit in the second track but must also time the first, which is
                // the longer one. They fall 7 ticks apart, the last at tick 1393, and its tempo
                // holds for the remaining 3607 ticks.
                smf::File f;
                f.division = 96;
                smf::Track first;
                first.NoteOn(0, 0, 60, 100).NoteOff(5000, 0, 60).End(0);
                smf::Track second;
                for (int i = 0; i < 200; ++i)
                    second.Tempo(i == 0 ? 0 : 7, 300000 + 1234 * static_cast<std::uint32_t>(i));
                second.End(0);
                f.tracks = { first, second };
                return f.Smf();
            },
            [] {
                std::vector<Piece> pieces;
                // Only 199 pieces are 7 ticks long; the 200th tempo gets the rest of the file
                // below.
                for (int i = 0; i < 199; ++i)
                    pieces.push_back({ 7, 300000 + 1234 * static_cast<std::uint64_t>(i) });
                pieces.push_back({ 5000 - 199 * 7, 300000 + 1234 * 199 });
                return ExpectedMs(pieces, 96);
            } },
        { "sysex_and_other_meta",
            [] {
                // The deltas 10 + 470 + 480 make 960 ticks, so 1000 ms. The sysex and name events
                // take no time, and misreading their sizes would upset what follows.
                smf::File f;
                f.format = 0;
                smf::Track t;
                t.Sysex(0, { 0x7E, 0x7F, 0x09, 0x01 })
                    .Name(0, "tune")
                    .NoteOn(10, 9, 36, 100)
                    .NoteOff(470, 9, 36)
                    .End(480);
                f.tracks = { t };
                return f.Smf();
            },
            [] {
                return ExpectedMs({ { 960, 500000 } }, 480);
            } },
        { "format2_tracks_in_turn",
            [] {
                // Format 2 tracks play one after another, so their lengths add up: 400 ms for the
                // first and 1000 ms for the second. Carrying the first track's tempo over would
                // give 1200 ms.
                smf::File f;
                f.format = 2;
                smf::Track a, b;
                a.Tempo(0, 400000).NoteOn(0, 0, 60, 90).NoteOff(480, 0, 60).End(0);
                b.NoteOn(0, 0, 64, 90).NoteOff(960, 0, 64).End(0); // starts again at 120 beats a minute
                f.tracks = { a, b };
                return f.Smf();
            },
            [] {
                return ExpectedMs({ { 480, 400000 }, { 960, 500000 } }, 480);
            } },
        { "smpte_25fps",
            [] {
                smf::File f;
                f.format = 0;
                // The high byte is the negative frame rate, 256 - 25 = 0xE7, and the low byte the
                // ticks per frame. 25 * 40 makes 1000 ticks a second, so 1500 ticks last 1500 ms.
                f.division = static_cast<std::uint16_t>((0x100 - 25) << 8 | 40); // 25 frames of 40 ticks
                smf::Track t;
                t.Tempo(0, 250000).NoteOn(0, 0, 60, 90).NoteOff(1500, 0, 60).End(0); // tempo has no effect
                f.tracks = { t };
                return f.Smf();
            },
            [] { return 1500u * 1000 / 1000; } },
        { "smpte_29_97fps",
            [] {
                smf::File f;
                f.format = 0;
                // In this form 29 stands for 30000 / 1001 frames a second, not for 29 exactly.
                f.division = static_cast<std::uint16_t>((0x100 - 29) << 8 | 4);
                smf::Track t;
                t.NoteOn(0, 0, 60, 90).NoteOff(1000, 0, 60).End(0);
                f.tracks = { t };
                return f.Smf();
            },
            // 1000 ticks of 1001 / (30000 * 4) s: 8.341666 s, 367867 frames.
            [] { return static_cast<std::uint32_t>(1000ull * 1001 * 44100 / 120000 * 1000 / 44100); } },
        { "length_saturates",
            [] {
                smf::File f;
                f.format = 0;
                // One tick is a whole quarter here, and with the longest tempo three bytes can
                // hold it lasts almost 16.8 s.
                f.division = 1;
                smf::Track t;
                t.Tempo(0, 0xFFFFFF);
                // 64 of the longest deltas a MIDI file can store run far past 32 bits of
                // milliseconds. The expected value is written out because ExpectedMs would keep
                // only the low 32 bits instead of stopping at the maximum.
                for (int i = 0; i < 64; ++i)
                    t.NoteOn(0x0FFFFFFF, 0, 60, 0);
                t.End(0);
                f.tracks = { t };
                return f.Smf();
            },
            [] { return 0xFFFFFFFFu; } },
    };
    return cases;
}

class MidiLength : public testing::TestWithParam<std::size_t> { };

// Writes the case's bytes to disk and opens them like any file, then checks the length and that
// the device chosen is the sequencer.
TEST_P(MidiLength, MatchesTempoMapSummedByHand)
{
    const MidiCase& c = MidiCases()[GetParam()];
    TempDir dir;
    CaptureSink sink(dir.File("out.raw"));
    const std::string path = dir.File("tune.mid");
    ASSERT_TRUE(WriteBytes(path, c.make()));
    MCIDEVICEID id = 0;
    const MCIERROR error = OpenFile(path, id);
    // Without an open device the checks below would mean nothing, so the test stops here and
    // prints the error's text.
    ASSERT_EQ(error, 0u) << ErrorText(error);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), c.expected());
    MciGetDevCapsParams caps;
    caps.item = MCI_GETDEVCAPS_DEVICE_TYPE;
    EXPECT_EQ(mciSendCommandA(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps), 0u);
    EXPECT_EQ(caps.value, MCI_DEVTYPE_SEQUENCER);
    EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
}

// Range leaves out its end, so the parameters are the valid indices of the table. The case names
// become test names and must stay unique, with only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, MidiLength, testing::Range<std::size_t>(0, MidiCases().size()),
    [](const testing::TestParamInfo<std::size_t>& p) { return std::string(MidiCases()[p.param].name); });

} // namespace
} // namespace corvane::test
