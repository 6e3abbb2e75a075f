#pragma once

// Reads the events of one track chunk of a Standard MIDI File into a MidiSequence, with their
// times still in ticks: channel messages (with running status), whole system-exclusive messages
// (also when sent in parts) and the two meta events that matter for timing, tempo and end of
// track. Other meta events are skipped.

#include <cstddef>
#include <cstdint>

#include "platform/media/ByteCursor.h"
#include "platform/media/MidiSequence.h"

namespace corvane {

// Meta events as they are kept in MidiEvent: status kSmfMeta, data1 the type.
inline constexpr std::uint8_t kSmfMeta = 0xFF;
inline constexpr std::uint8_t kSmfMetaTempo = 0x51; // value: microseconds per quarter note
inline constexpr std::uint8_t kSmfMetaEnd = 0x2F;

class SmfTrackParser {
public:
    explicit SmfTrackParser(MidiSequence& out)
        : out_(out)
    {
    }

    // Appends the track's events to the sequence, each track ending with an end-of-track event
    // (one is added when the track lacks it). False when the track is damaged: an event runs past
    // the chunk, a number is longer than four bytes, a data byte comes with no status to go with
    // it, or a status byte has no place in a file. What was appended before the damage stays.
    bool Parse(ByteCursor track);

private:
    void Push(std::uint64_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t value);
    void Sysex(std::uint64_t tick, std::uint8_t lead, ByteCursor body);

    MidiSequence& out_;
    bool assembling_ = false;
    std::size_t start_ = 0;
};

} // namespace corvane
