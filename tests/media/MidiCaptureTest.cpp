// What the sequencer puts out, read back from a sound server's sink of the test's own: a render is
// the same each time, rings out after its last event, is silent once stopped, and whole again after
// seeking to the start.

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// FluidSynth's own render of a MIDI file, through its own file player, with the player's
// settings (rate and gain) and the SoundFont the player finds by default: `frames` stereo frames.
// Empty when FluidSynth names no SoundFont that exists.
std::vector<float> FluidSynthRender(const std::string& midi, std::size_t frames)
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);
    std::string bank;
    if (const char* named = std::getenv("CORVANE_SOUNDFONT"); named != nullptr && *named != '\0') {
        bank = named;
    } else if (char* system = nullptr;
               fluid_settings_dupstr(settings, "synth.default-soundfont", &system) == FLUID_OK) {
        bank = system;
        fluid_free(system);
    }
    std::vector<float> out;
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::error_code error;
    if (!bank.empty() && std::filesystem::exists(bank, error)
        && fluid_synth_sfload(synth, bank.c_str(), 1) != FLUID_FAILED) {
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add(player, midi.c_str());
        fluid_player_play(player);
        out.resize(2 * frames);
        // The player's events are timed by the frames rendered, as FluidSynth's file renderer does.
        constexpr std::size_t kBlock = 64;
        for (std::size_t at = 0; at < frames; at += kBlock) {
            const int n = static_cast<int>(std::min(kBlock, frames - at));
            fluid_synth_write_float(synth, n, out.data() + 2 * at, 0, 2, out.data() + 2 * at, 1, 2);
        }
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

// The peak level of each 20 ms block of a stereo sound, in dBFS, from frame `from` on.
std::vector<double> BlockLevels(const std::vector<float>& sound, std::size_t from)
{
    constexpr std::size_t kBlock = kRate / 50;
    std::vector<double> levels;
    for (std::size_t at = from; at + kBlock <= sound.size() / 2; at += kBlock) {
        float peak = 0.0f;
        for (std::size_t i = 2 * at; i < 2 * (at + kBlock); ++i)
            peak = std::max(peak, std::abs(sound[i]));
        levels.push_back(20.0 * std::log10(std::max(peak, 1e-12f)));
    }
    return levels;
}

// In most files the last chord's note-offs (and whatever else ends the piece) share their tick
// with the end of the track. They are sent before the play ends: the chord then decays as
// FluidSynth's own render of the file decays, and the sound ends once it has fallen below
// audibility, without a cut.
TEST(MidiCapture, TheLastTicksEventsSoundAndTheRingOutFollowsFluidSynthsRender)
{
    TempDir dir;
    smf::File f;
    f.division = 480;
    smf::Track track(true);
    // A piano chord held by the sustain pedal; the note-offs and the pedal's release come at the
    // end of the track's tick, half a second in.
    track.Tempo(0, 500000).Program(0, 0, 0).Controller(0, 0, 64, 127);
    for (int key : { 60, 64, 67 })
        track.NoteOn(0, 0, key, 100);
    track.NoteOff(480, 0, 60).NoteOff(0, 0, 64).NoteOff(0, 0, 67).Controller(0, 0, 64, 0);
    track.End(0);
    f.tracks = { track };
    const std::string midi = dir.File("chord.mid");
    ASSERT_TRUE(WriteBytes(midi, f.Smf()));
    constexpr std::size_t kEnd = kRate / 2;
    const std::vector<float> render = Trimmed(FluidSynthRender(midi, kEnd + 3 * kRate), 2, true);
    if (render.empty())
        GTEST_SKIP() << "FluidSynth names no SoundFont on this machine";

    ServerCapture sink(kRate, 2, kSpeed);
    ASSERT_TRUE(sink.Ready());
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(midi, id), 0u);
    ASSERT_EQ(Status(id, MCI_STATUS_LENGTH), 500u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_WAIT), 0u);
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);
    const std::vector<float> heard = Trimmed(sink.Read(), 2);
    ASSERT_GT(heard.size(), 2 * kEnd) << "the chord was not heard to the end of the track";

    // From the end of the track, block by block while the render is still well above the floor,
    // the sound heard is as loud as the render (the two start the chord at the same frame).
    const std::vector<double> ours = BlockLevels(heard, kEnd);
    const std::vector<double> theirs = BlockLevels(render, kEnd);
    std::size_t audible = 0; // the render's blocks after the end down to -90 dBFS
    while (audible < theirs.size() && theirs[audible] > -90.0)
        ++audible;
    ASSERT_LT(audible, theirs.size()) << "FluidSynth's render did not fall below -90 dBFS";
    double worst = 0.0;
    std::size_t worstAt = 0;
    for (std::size_t b = 0; b < audible && theirs[b] > -80.0; ++b) {
        ASSERT_LT(b, ours.size()) << "the sound heard ended " << b * 20 << " ms after the end, at " << theirs[b]
                                  << " dBFS in the render";
        if (std::abs(ours[b] - theirs[b]) > std::abs(worst)) {
            worst = ours[b] - theirs[b];
            worstAt = b;
        }
    }
    EXPECT_LT(std::abs(worst), 3.0) << "heard " << worst << " dB from the render " << worstAt * 20
                                    << " ms after the end of the track";
    // The ring-out ends near where the render falls below -90 dBFS, and its last block heard is
    // already near that level: it faded, it was not cut.
    const double endMs = static_cast<double>(heard.size() / 2 - kEnd) * 1000.0 / kRate;
    EXPECT_NEAR(endMs, static_cast<double>(audible) * 20.0, 60.0);
    ASSERT_FALSE(ours.empty());
    EXPECT_LT(ours.back(), -75.0) << "the ring-out was cut while it was still audible";
}

} // namespace
} // namespace corvane::test
