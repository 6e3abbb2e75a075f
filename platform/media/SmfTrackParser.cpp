#include "platform/media/SmfTrackParser.h"

namespace corvane {

bool SmfTrackParser::Parse(ByteCursor track)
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
        if (lead == kSmfMeta || lead == 0xF0 || lead == 0xF7) {
            // The file format lets sysex and meta events cancel running status, so a well-made
            // file always follows them with a status byte. Some files rely on it surviving them;
            // keeping it plays those instead of refusing them, and changes nothing for the rest.
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            ByteCursor body(nullptr, 0);
            if ((lead == kSmfMeta && !track.Byte(type)) || !track.VarLen(length) || !track.Take(length, body))
                return false;
            if (lead == kSmfMeta) {
                if (type == kSmfMetaEnd)
                    break; // anything after the end of the track is not part of it
                if (type == kSmfMetaTempo && body.Left() >= 3)
                    Push(tick, kSmfMeta, kSmfMetaTempo, 0,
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
    Push(tick, kSmfMeta, kSmfMetaEnd, 0, 0);
    return true;
}

void SmfTrackParser::Push(
    std::uint64_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t value)
{
    out_.events.push_back(MidiEvent { tick, value, status, data1, data2, 0 });
}

// A whole message is F0 <bytes> F7. One sent in parts starts with an F0 packet that lacks the
// F7 and goes on in F7 packets; an F7 packet outside such a message carries raw bytes, which a
// synthesizer has no use for and so are skipped.
void SmfTrackParser::Sysex(std::uint64_t tick, std::uint8_t lead, ByteCursor body)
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

} // namespace corvane
