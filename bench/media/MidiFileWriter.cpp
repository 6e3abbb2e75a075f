/*
 * Converts the length in seconds to ticks once and builds every track against that end tick, so
 * they all finish together. The track builders work in absolute ticks and remember the last one
 * written, because a MIDI track stores each event's distance from the one before. TicksFor and
 * TempoTrack must step through the tempo table in the same way, or the file's length drifts from
 * the time asked for.
 */
#include "bench/media/MidiFileWriter.h"

#include <algorithm>
#include <array>

namespace corvane::bench {

namespace {

// Beats a minute, one entry per eight-beat segment, repeated for as long as the file lasts.
constexpr std::array<std::uint32_t, 6> kTempos = { 120, 96, 144, 80, 160, 108 };
constexpr std::uint32_t kSegmentTicks = 8 * MidiFileWriter::kDivision;

} // namespace

// Takes whole segments off the time until the rest fits inside one, then converts that rest at its
// tempo. For 5 s, the first segment uses 4 s and 3840 ticks; the last second at 96 beats a minute
// is 1.6 beats or 768 ticks, giving 4608.
std::uint32_t MidiFileWriter::TicksFor(double seconds)
{
    std::uint32_t ticks = 0;
    for (std::size_t segment = 0; seconds > 0; ++segment) {
        const double beatSeconds = 60.0 / kTempos[segment % kTempos.size()];
        const double segmentSeconds = 8 * beatSeconds;
        if (seconds < segmentSeconds)
            return ticks + static_cast<std::uint32_t>(seconds / beatSeconds * kDivision);
        ticks += kSegmentTicks;
        seconds -= segmentSeconds;
    }
    return ticks;
}

smf::Track MidiFileWriter::TempoTrack(std::uint32_t endTick)
{
    smf::Track track;
    track.Meta(0, 0x58, { 0x04, 0x02, 0x18, 0x08 }); // 4/4
    std::uint32_t last = 0;
    std::size_t segment = 0;
    // The test for tick 0 gives even an empty file its first tempo; a change falling exactly on
    // endTick is left out.
    for (std::uint32_t tick = 0; tick < endTick || tick == 0; tick += kSegmentTicks, ++segment) {
        track.Tempo(tick - last, 60'000'000u / kTempos[segment % kTempos.size()]);
        last = tick;
    }
    track.End(endTick - last);
    return track;
}

smf::Track MidiFileWriter::NoteTrack(const Voice& voice, std::uint32_t endTick)
{
    std::vector<Event> events;
    const auto noteOn = static_cast<std::uint8_t>(0x90 | voice.channel);
    std::size_t index = 0;
    // A note that would end after endTick is dropped whole, so the closing delta cannot wrap below
    // zero.
    for (std::uint32_t tick = 0; tick + voice.length <= endTick; tick += voice.step) {
        for (int n = 0; n < voice.notesPerStep; ++n, ++index) {
            const auto pitch = static_cast<std::uint8_t>(voice.pitches[index % voice.pitches.size()] + 4 * n);
            // Stays within 64 to 111, so a note-on never gets the velocity 0 that would end it.
            const auto velocity = static_cast<std::uint8_t>(64 + (index * 7) % 48);
            events.push_back({ tick, false, noteOn, pitch, velocity });
            // A note-on of velocity 0 ends the note, so running status covers both events.
            events.push_back({ tick + voice.length, true, noteOn, pitch, 0 });
        }
    }
    // Chord notes are pushed as on/off pairs, so their ticks jump back and forth; unsorted, the
    // unsigned deltas would wrap.
    std::stable_sort(events.begin(), events.end(),
        [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.noteOff > b.noteOff; });

    smf::Track track(true);
    track.Program(0, voice.channel, voice.program);
    std::uint32_t last = 0;
    for (const Event& event : events) {
        track.Channel(event.tick - last, event.status, event.data1, event.data2);
        last = event.tick;
    }
    track.End(endTick - last);
    return track;
}

std::string MidiFileWriter::Write(const std::string& path, double seconds)
{
    const std::uint32_t end = TicksFor(seconds);
    constexpr std::uint32_t q = kDivision;
    const std::array<Voice, 6> voices = { {
        { 0, 0, q / 4, q / 4 - 30, 1, { 60, 64, 67, 72, 71, 67, 64, 62 } }, // piano, sixteenths
        { 3, 73, q / 4, q / 4 - 20, 1, { 76, 74, 72, 71, 72, 74, 76, 79 } }, // flute, sixteenths
        { 4, 12, q / 4, q / 4 - 30, 1, { 55, 60, 64, 67, 64, 60 } }, // marimba, arpeggios
        { 1, 33, q / 2, q / 2 - 40, 1, { 36, 36, 43, 41 } }, // bass, eighths
        { 2, 45, q / 2, q / 2 - 40, 3, { 48, 53, 55, 52 } }, // pizzicato strings, chords
        { 9, 0, q / 4, 60, 2, { 36, 42, 38, 42 } }, // drums, sixteenths
    } };

    smf::File file;
    file.division = kDivision;
    file.tracks.push_back(TempoTrack(end));
    for (const Voice& voice : voices)
        file.tracks.push_back(NoteTrack(voice, end));
    return smf::Save(path, file.Smf()) ? std::string() : "cannot write " + path;
}

} // namespace corvane::bench
