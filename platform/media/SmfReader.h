#pragma once

// Reads a Standard MIDI File (or the one inside a RIFF RMID file) into a MidiSequence.
//
// Formats 0 and 1 play all tracks together under one tempo map made of the tempo events of every
// track. Format 2 plays its tracks one after another, each with its own tempo from 120 beats per
// minute. Both kinds of division are read: ticks per quarter note, and SMPTE frames (24, 25, 29.97
// or 30 per second) with ticks per frame, where tempo events do not apply. Times are kept as exact
// fractions of a second until they are turned into frames, so no error adds up over tempo changes.
//
// The reader trusts nothing in the file: every length is checked against the bytes that are
// there, variable-length numbers longer than four bytes are refused, and what it keeps is bounded
// by the file's size (an event takes at least two bytes of the file and sixteen of memory).

#include <cstddef>
#include <cstdint>

#include "platform/media/Mci.h"
#include "platform/media/MidiSequence.h"

namespace corvane {

class SmfReader {
public:
    // Files larger than this are refused before they are read.
    static constexpr std::uint64_t kMaxFileBytes = 8u << 20;

    // Reads `size` bytes at `data` into `out`, with times in frames at `rate`. Returns 0, or
    // MCIERR_INVALID_MIDI (damaged: a length past the end, a bad number, a missing track) or
    // MCIERR_UNSUPPORTED_MIDI (a format above 2 or an SMPTE rate that does not exist).
    static MCIERROR Read(const std::uint8_t* data, std::size_t size, std::uint32_t rate, MidiSequence& out);
};

} // namespace corvane
