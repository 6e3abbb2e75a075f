// What the sequencer puts out, read back from a sound server's sink of the test's own: a render is
// the same each time, rings out after its last event, is silent once stopped, and whole again after
// seeking to the start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MediaTestSupport.h"
#include "SoundServer.h"
#include "tools/smf/SmfWriter.h"

namespace corvane::test {
namespace {

// Two renders of one file in one process agree closely but not bit for bit: a FluidSynth voice's
// first block depends a little on what its slot played before (about 0.2 % of the sound's energy
// here). So renders are compared by the energy of their difference against the energy of the
// sound: a note left sounding, a reverb tail carried over a seek, or sound moved by a block make
// far more than the bound.
constexpr double kRenderTolerance = 0.01; // -40 dB

double RelativeDifference(
    std::vector<float>::const_iterator a, std::vector<float>::const_iterator reference, std::size_t count)
{
    double difference = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double d = double(a[std::ptrdiff_t(i)]) - double(reference[std::ptrdiff_t(i)]);
        difference += d * d;
        energy += double(reference[std::ptrdiff_t(i)]) * double(reference[std::ptrdiff_t(i)]);
    }
    return energy == 0.0 ? difference : std::sqrt(difference / energy);
}

// A short tune: a melody on a piano and a bass line, with a tempo change, long enough to stop in.
smf::Bytes Tune()
{
    smf::File f;
    f.division = 240;
    smf::Track conductor;
    conductor.Tempo(0, 400000).Tempo(960, 300000).End(0);
    smf::Track melody(true);
    melody.Program(0, 0, 0).Controller(0, 0, 64, 127); // sustain pedal down: notes must still stop
    const int notes[] = { 60, 64, 67, 72, 71, 67, 64, 62, 60, 64, 67, 72 };
    for (int key : notes)
        melody.NoteOn(0, 0, key, 100).NoteOn(240, 0, key, 0);
    melody.End(0);
    smf::Track bass(true);
    bass.Program(0, 1, 33);
    for (int key : { 36, 43, 41, 36 })
        bass.NoteOn(0, 1, key, 110).NoteOff(720, 1, key);
    bass.End(0);
    f.tracks = { conductor, melody, bass };
    return f.Smf();
}

// The synthesizer's rate and channels, the sink's format; where no position is watched, the sink
// plays eight times faster than the clock. Each capture is trimmed of the sink's silence before and after the sound.
constexpr int kRate = 44100;
constexpr double kSpeed = 8.0;
// Tune(): 960 ticks at 0.4 s a quarter, then 1920 at 0.3 s, at 240 ticks a quarter: 4.0 s.
constexpr std::size_t kTuneFrames = 4 * kRate;

// What rings on after the last event (the sustained notes' releases and the reverb) is played out
// for at most three seconds.
constexpr std::size_t kRingOutFrames = 3 * kRate;

// The tune as the sink heard it, its ring-out included.
std::vector<float> RenderWhole(const std::string& midi)
{
    ServerCapture sink(kRate, 2, kSpeed);
    EXPECT_TRUE(sink.Ready());
    MCIDEVICEID id = 0;
    EXPECT_EQ(OpenFile(midi, id), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 4000u);
    EXPECT_EQ(Send(id, MCI_PLAY, MCI_WAIT), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), Status(id, MCI_STATUS_LENGTH));
    EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
    std::vector<float> heard = Trimmed(sink.Read(), 2);
    // The melody holds the sustain pedal down to the end, so its last notes ring for the longest.
    EXPECT_LE(heard.size(), 2 * (kTuneFrames + kRingOutFrames)) << "the notes rang on too long";
    EXPECT_GE(heard.size(), 2 * (kTuneFrames + kRingOutFrames - kRate / 100))
        << "the notes did not ring out after the last event";
    return heard;
}

TEST(MidiCapture, SameRenderEachTimeAndSilenceAfterStop)
{
    TempDir dir;
    const std::string midi = dir.File("tune.mid");
    ASSERT_TRUE(WriteBytes(midi, Tune()));

    const std::vector<float> first = RenderWhole(midi);
    const std::vector<float> second = RenderWhole(midi);
    ASSERT_EQ(second.size(), first.size());
    ASSERT_GE(first.size(), 2 * kTuneFrames);
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 0.05f) << "the tune made almost no sound";
    EXPECT_LT(RelativeDifference(first.begin(), second.begin(), first.size()), kRenderTolerance)
        << "two renders of the same file differ";

    // Stop in the middle, then seek to the start and play to the end. Heard: the render up to the
    // stop, silence, then the whole render again with nothing left over from before the seek.
    // At the clock's pace until the stop, which the position follows; faster after it.
    ServerCapture sink(kRate, 2, 1.0);
    ASSERT_TRUE(sink.Ready());
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(midi, id), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY), 0u);
    PlayPast(id, 0, 1500);
    ASSERT_EQ(Send(id, MCI_STOP), 0u);
    const std::uint32_t stopped = Status(id, MCI_STATUS_POSITION);
    ASSERT_LT(stopped, Status(id, MCI_STATUS_LENGTH));
    sink.sink.SetSpeed(kSpeed);
    ASSERT_EQ(Send(id, MCI_SEEK, MCI_SEEK_TO_START), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_WAIT), 0u);
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);

    // The second play is the last of the sound; before it, the first play up to the stop and the
    // silence after it.
    const std::vector<float> heard = Trimmed(sink.Read(), 2);
    ASSERT_GT(heard.size(), first.size());
    const std::vector<float> firstPart
        = Trimmed(std::vector<float>(heard.begin(), heard.end() - std::ptrdiff_t(first.size())), 2, false);
    // Any sound after the stop would lengthen the first part past the frames the position counts.
    EXPECT_EQ(firstPart.size() / 2 * 1000 / kRate, stopped) << "sound went on after the stop";
    EXPECT_LT(RelativeDifference(firstPart.begin(), first.begin(), firstPart.size()), kRenderTolerance)
        << "the first play is not the render";
    EXPECT_LT(
        RelativeDifference(heard.end() - std::ptrdiff_t(first.size()), first.begin(), first.size()), kRenderTolerance)
        << "the play after seeking to the start is not the same render";
}

// A short drum hit: it and the reverb ring on after the last event until they have fallen silent,
// well before the three seconds' bound, while the position stays at the length.
TEST(MidiCapture, ALastNoteRingsOutUntilSilent)
{
    TempDir dir;
    smf::File f;
    f.division = 240;
    smf::Track track(true);
    track.Tempo(0, 500000).NoteOn(0, 9, 42, 110).NoteOff(240, 9, 42); // a closed hi-hat
    track.End(0);
    f.tracks = { track };
    const std::string midi = dir.File("note.mid");
    ASSERT_TRUE(WriteBytes(midi, f.Smf()));
    ServerCapture sink(kRate, 2, kSpeed);
    ASSERT_TRUE(sink.Ready());
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(midi, id), 0u);
    const std::uint32_t length = Status(id, MCI_STATUS_LENGTH);
    ASSERT_EQ(length, 500u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_WAIT), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), length);
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);
    const std::size_t frames = Trimmed(sink.Read(), 2).size() / 2;
    EXPECT_GT(frames, std::size_t(kRate * 0.5)) << "the sound stopped dead at the last event";
    EXPECT_LT(frames, std::size_t(kRate * 0.5) + kRingOutFrames) << "the ring-out did not end when it fell silent";
}

} // namespace
} // namespace corvane::test
