#include "platform/media/SmfReader.h"

#include <algorithm>

#include "platform/media/MciErrors.h"
#include "platform/media/MediaTime.h"
#include "platform/media/SmfTrackParser.h"

namespace corvane {

namespace {

constexpr std::uint32_t kDefaultTempo = 500000; // microseconds per quarter: 120 beats a minute

struct Timing {
    bool smpte = false;
    std::uint64_t unitsPerTick = 1; // SMPTE: fixed; otherwise the tempo supplies the units
    std::uint64_t unitsPerSecond = 1;
};

// Turns ticks into frames along the tempo map. For format 2 each end of track starts the next
// track at tick 0 and 120 beats a minute, from where the last one ended.
void Time(MidiSequence& sequence, const Timing& timing, std::uint32_t rate)
{
    std::uint64_t units = 0; // seconds * unitsPerSecond since the start
    std::uint64_t previous = 0;
    std::uint64_t perTick = timing.smpte ? timing.unitsPerTick : kDefaultTempo;
    for (MidiEvent& event : sequence.events) {
        const std::uint64_t tick = event.time;
        units = SaturatingAdd(units, SaturatingMul(tick - previous, perTick));
        previous = tick;
        event.time = ScaleToFrames(units, timing.unitsPerSecond, rate);
        sequence.lengthFrames = std::max(sequence.lengthFrames, event.time);
        if (event.status == kSmfMeta && event.data1 == kSmfMetaTempo && !timing.smpte)
            perTick = event.value;
        if (event.status == kSmfMeta && event.data1 == kSmfMetaEnd && sequence.format == 2) {
            previous = 0;
            perTick = timing.smpte ? timing.unitsPerTick : kDefaultTempo;
        }
    }
}

bool ReadTiming(std::uint16_t division, Timing& timing)
{
    if (division & 0x8000) {
        const int fps = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        const std::uint64_t ticksPerFrame = division & 0xFF;
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || ticksPerFrame == 0)
            return false;
        timing.smpte = true;
        // 29 stands for 29.97 frames a second (30000/1001), the drop-frame rate.
        timing.unitsPerTick = fps == 29 ? 1001 : 1;
        timing.unitsPerSecond = (fps == 29 ? 30000 : static_cast<std::uint64_t>(fps)) * ticksPerFrame;
        return true;
    }
    if (division == 0)
        return false;
    timing.unitsPerSecond = std::uint64_t { division } * 1000000; // tempo is in microseconds
    return true;
}

} // namespace

MCIERROR SmfReader::Read(const std::uint8_t* data, std::size_t size, std::uint32_t rate, MidiSequence& out)
{
    out = MidiSequence {};
    if (size > kMaxFileBytes)
        return MCIERR_MIDI_TOO_LARGE;
    ByteCursor file(data, size);
    if (file.Tag("RIFF")) {
        // RMID: the SMF is the content of the "data" chunk of a RIFF form of type RMID.
        std::uint32_t formSize = 0;
        ByteCursor skip(nullptr, 0);
        if (!file.Take(4, skip) || !file.LittleEndian32(formSize) || !file.Tag("RMID") || !file.Take(4, skip))
            return MCIERR_INVALID_MIDI;
        bool found = false;
        while (!found && file.Left() >= 8) {
            const bool isData = file.Tag("data");
            std::uint32_t chunkSize = 0;
            ByteCursor chunk(nullptr, 0);
            if (!file.Take(4, skip) || !file.LittleEndian32(chunkSize) || !file.Take(chunkSize, chunk))
                return MCIERR_INVALID_MIDI;
            if (isData) {
                file = chunk;
                found = true;
            } else if (chunkSize & 1) {
                file.Take(1, skip); // chunks are padded to an even size
            }
        }
        if (!found)
            return MCIERR_INVALID_MIDI;
    }

    std::uint32_t headerSize = 0, format = 0, tracks = 0, division = 0;
    ByteCursor header(nullptr, 0), skip(nullptr, 0);
    if (!file.Tag("MThd") || !file.Take(4, skip) || !file.BigEndian(4, headerSize) || headerSize < 6
        || !file.Take(headerSize, header) || !header.BigEndian(2, format) || !header.BigEndian(2, tracks)
        || !header.BigEndian(2, division))
        return MCIERR_INVALID_MIDI;
    if (format > 2)
        return MCIERR_UNSUPPORTED_MIDI;
    if (tracks == 0)
        return MCIERR_INVALID_MIDI;
    Timing timing;
    if (!ReadTiming(static_cast<std::uint16_t>(division), timing))
        return (division & 0x8000) ? MCIERR_UNSUPPORTED_MIDI : MCIERR_INVALID_MIDI;
    out.format = static_cast<std::uint16_t>(format);

    SmfTrackParser parser(out);
    for (std::uint32_t read = 0; read < tracks;) {
        // Chunks of other types may sit between the tracks; they are skipped.
        const bool isTrack = file.Tag("MTrk");
        std::uint32_t chunkSize = 0;
        ByteCursor chunk(nullptr, 0);
        if (!file.Take(4, skip) || !file.BigEndian(4, chunkSize) || !file.Take(chunkSize, chunk))
            return MCIERR_INVALID_MIDI;
        if (!isTrack)
            continue;
        if (!parser.Parse(chunk))
            return MCIERR_INVALID_MIDI;
        ++read;
    }
    if (format != 2) {
        // Tracks play together: merge them by tick, keeping each tick's events in track order.
        std::stable_sort(out.events.begin(), out.events.end(),
            [](const MidiEvent& a, const MidiEvent& b) { return a.time < b.time; });
    }
    Time(out, timing, rate);
    std::erase_if(out.events, [](const MidiEvent& e) { return e.status == kSmfMeta; });
    out.events.shrink_to_fit();
    return 0;
}

} // namespace corvane
