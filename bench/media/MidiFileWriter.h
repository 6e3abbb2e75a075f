#pragma once

// Writes a Standard MIDI File (format 1) that lasts a given time: a tempo track whose tempo
// changes every eight beats, and six instrument tracks (two melodies, an arpeggio, bass, plucked chords, drums) dense
// enough that five minutes come to about 100 KB. The bytes are laid out by the project's own SMF
// writer (tools/smf); this class only decides which notes fall where.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/smf/SmfWriter.h"

namespace corvane::bench {

class MidiFileWriter {
public:
    static constexpr std::uint16_t kDivision = 480; // ticks per quarter note

    // Writes a file of `seconds` seconds to `path`, replacing any file there. A length of zero
    // gives a file with its tracks but no notes. Returns an empty text on success, or the reason.
    static std::string Write(const std::string& path, double seconds);

    // The number of ticks that `seconds` of this file's tempo map take, rounded down.
    static std::uint32_t TicksFor(double seconds);

private:
    // One channel event at an absolute tick; note-offs sort ahead of note-ons on the same tick.
    struct Event {
        std::uint32_t tick;
        bool noteOff;
        std::uint8_t status, data1, data2;
    };
    struct Voice {
        int channel, program;
        std::uint32_t step, length; // ticks from one note to the next, and each note's length
        int notesPerStep; // 1 for a melody, 3 for chords (stacked a major third apart)
        std::vector<int> pitches;
    };

    static smf::Track TempoTrack(std::uint32_t endTick);
    static smf::Track NoteTrack(const Voice& voice, std::uint32_t endTick);
};

} // namespace corvane::bench
