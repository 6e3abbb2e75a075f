#include "platform/media/SmfReader.h"

#include <algorithm>
#include <cstring>

#include "platform/media/MciErrors.h"
#include "platform/media/MediaTime.h"

namespace corvane {

namespace {

constexpr std::uint32_t kDefaultTempo = 500000; // microseconds per quarter: 120 beats a minute
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaEnd = 0x2F;

// A cursor over a bounded span of the file; every read fails instead of passing the end.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , left_(size)
    {
    }
    bool Empty() const { return left_ == 0; }
    std::size_t Left() const { return left_; }
    const std::uint8_t* Here() const { return data_; }

    bool Byte(std::uint8_t& out)
    {
        if (left_ == 0)
            return false;
        out = *data_++;
        --left_;
        return true;
    }
    bool Tag(const char* tag) const { return left_ >= 4 && std::memcmp(data_, tag, 4) == 0; }
    bool BigEndian(std::size_t bytes, std::uint32_t& out)
    {
        out = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b))
                return false;
            out = (out << 8) | b;
        }
        return true;
    }
    bool LittleEndian32(std::uint32_t& out)
    {
        std::uint32_t v = 0;
        if (!BigEndian(4, v))
            return false;
        out = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
        return true;
    }
    // The file format's variable-length number: at most four bytes of seven bits each.
    bool VarLen(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b))
                return false;
            out = (out << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Take(std::size_t bytes, Bytes& out)
    {
        if (bytes > left_)
            return false;
        out = Bytes(data_, bytes);
        data_ += bytes;
        left_ -= bytes;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t left_;
};

struct Timing {
    bool smpte = false;
    std::uint64_t unitsPerTick = 1; // SMPTE: fixed; otherwise the tempo supplies the units
    std::uint64_t unitsPerSecond = 1;
};

class TrackParser {
public:
    explicit TrackParser(MidiSequence& out)
        : out_(out)
    {
    }

    bool Parse(Bytes track)
    {
        std::uint64_t tick = 0;
        std::uint8_t running = 0;
        assembling_ = false; // a message sent in parts does not go on into another track
        while (!track.Empty()) {
            std::uint32_t delta = 0;
            std::uint8_t lead = 0;
            if (!track.VarLen(delta) || !track.Byte(lead))
                return false;
            tick += delta;
            if (lead == kMeta || lead == 0xF0 || lead == 0xF7) {
                // The file format lets sysex and meta events cancel running status, so a well-made
                // file always follows them with a status byte. Some files rely on it surviving them;
                // keeping it plays those instead of refusing them, and changes nothing for the rest.
                std::uint8_t type = 0;
                std::uint32_t length = 0;
                Bytes body(nullptr, 0);
                if ((lead == kMeta && !track.Byte(type)) || !track.VarLen(length) || !track.Take(length, body))
                    return false;
                if (lead == kMeta) {
                    if (type == kMetaEnd)
                        break; // anything after the end of the track is not part of it
                    if (type == kMetaTempo && body.Left() >= 3)
                        Push(tick, kMeta, kMetaTempo, 0,
                            (std::uint32_t { body.Here()[0] } << 16) | (std::uint32_t { body.Here()[1] } << 8)
                                | body.Here()[2]);
                } else {
                    Sysex(tick, lead, body);
                }
                continue;
            }
            if (lead > 0xF0)
                return false; // system common and real-time bytes have no place in a file
            std::uint8_t status = lead;
            std::uint8_t data1 = 0;
            if (lead & 0x80) {
                running = lead;
                if (!track.Byte(data1))
                    return false;
            } else if (running == 0) {
                return false;
            } else {
                status = running;
                data1 = lead;
            }
            std::uint8_t data2 = 0;
            const bool oneByte = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
            if ((!oneByte && !track.Byte(data2)) || (data1 & 0x80) || (data2 & 0x80))
                return false;
            Push(tick, status, data1, data2, 0);
        }
        Push(tick, kMeta, kMetaEnd, 0, 0);
        return true;
    }

private:
    void Push(std::uint64_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t value)
    {
        out_.events.push_back(MidiEvent { tick, value, status, data1, data2, 0 });
    }

    // A whole message is F0 <bytes> F7. One sent in parts starts with an F0 packet that lacks the
    // F7 and goes on in F7 packets; an F7 packet outside such a message carries raw bytes, which a
    // synthesizer has no use for and so are skipped.
    void Sysex(std::uint64_t tick, std::uint8_t lead, Bytes body)
    {
        if (lead == 0xF0) {
            assembling_ = true;
            start_ = out_.sysexBytes.size();
        } else if (!assembling_) {
            return;
        }
        out_.sysexBytes.insert(out_.sysexBytes.end(), body.Here(), body.Here() + body.Left());
        if (body.Left() == 0 || body.Here()[body.Left() - 1] != 0xF7)
            return;
        assembling_ = false;
        out_.sysexBytes.pop_back(); // the closing F7
        const std::size_t size = out_.sysexBytes.size() - start_;
        if (size == 0)
            return;
        out_.sysex.push_back(SysexSpan { static_cast<std::uint32_t>(start_), static_cast<std::uint32_t>(size) });
        Push(tick, 0xF0, 0, 0, static_cast<std::uint32_t>(out_.sysex.size() - 1));
    }

    MidiSequence& out_;
    bool assembling_ = false;
    std::size_t start_ = 0;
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
        if (event.status == kMeta && event.data1 == kMetaTempo && !timing.smpte)
            perTick = event.value;
        if (event.status == kMeta && event.data1 == kMetaEnd && sequence.format == 2) {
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
    Bytes file(data, size);
    if (file.Tag("RIFF")) {
        // RMID: the SMF is the content of the "data" chunk of a RIFF form of type RMID.
        std::uint32_t formSize = 0;
        Bytes skip(nullptr, 0);
        if (!file.Take(4, skip) || !file.LittleEndian32(formSize) || !file.Tag("RMID") || !file.Take(4, skip))
            return MCIERR_INVALID_MIDI;
        bool found = false;
        while (!found && file.Left() >= 8) {
            const bool isData = file.Tag("data");
            std::uint32_t chunkSize = 0;
            Bytes chunk(nullptr, 0);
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
    Bytes header(nullptr, 0), skip(nullptr, 0);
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

    TrackParser parser(out);
    for (std::uint32_t read = 0; read < tracks;) {
        // Chunks of other types may sit between the tracks; they are skipped.
        const bool isTrack = file.Tag("MTrk");
        std::uint32_t chunkSize = 0;
        Bytes chunk(nullptr, 0);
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
    std::erase_if(out.events, [](const MidiEvent& e) { return e.status == kMeta; });
    out.events.shrink_to_fit();
    return 0;
}

} // namespace corvane
