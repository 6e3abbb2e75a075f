#pragma once

// A Standard MIDI File made ready to play: every event that reaches the synthesizer, in play
// order, each at the exact output frame where it falls under the file's tempo map.

#include <cstdint>
#include <vector>

namespace corvane {

struct MidiEvent {
    std::uint64_t time = 0; // the output frame (while reading the file: the track's tick)
    std::uint32_t value = 0; // sysex: index into MidiSequence::sysex; tempo: microseconds per quarter
    std::uint8_t status = 0; // a channel status byte, 0xF0 for sysex, 0xFF for a meta event
    std::uint8_t data1 = 0; // meta events: the meta type (0x51 tempo, 0x2F end of track)
    std::uint8_t data2 = 0;
    std::uint8_t spare = 0;
};

struct SysexSpan {
    std::uint32_t offset = 0; // into MidiSequence::sysexBytes
    std::uint32_t size = 0; // the message without its leading F0 and trailing F7
};

struct MidiSequence {
    std::vector<MidiEvent> events;
    std::vector<SysexSpan> sysex;
    std::vector<std::uint8_t> sysexBytes;
    std::uint64_t lengthFrames = 0; // the time of the last event of any track, end of track included
    std::uint16_t format = 0;
};

} // namespace corvane
