#pragma once

// A small writer of Standard MIDI Files, for the sample generator and for tests that need MIDI
// files made to measure. Header-only so both can use it without a library of their own.
//
// A Track collects events with their delta times; running status is used when asked for. File
// puts tracks behind a header and can wrap the result in a RIFF RMID form.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace corvane::smf {

using Bytes = std::vector<std::uint8_t>;

inline void PutVarLen(Bytes& out, std::uint32_t value)
{
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 5);
    while (count > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

inline void PutBigEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

class Track {
public:
    // With running status, a channel event whose status equals the previous one leaves it out.
    explicit Track(bool runningStatus = false)
        : running_(runningStatus)
    {
    }

    Track& Channel(std::uint32_t delta, std::uint8_t status, std::uint8_t data1, int data2 = -1)
    {
        PutVarLen(bytes_, delta);
        if (!running_ || status != last_)
            bytes_.push_back(status);
        last_ = status;
        bytes_.push_back(data1);
        if (data2 >= 0)
            bytes_.push_back(static_cast<std::uint8_t>(data2));
        return *this;
    }
    Track& NoteOn(std::uint32_t delta, int channel, int key, int velocity)
    {
        return Channel(delta, static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key), velocity);
    }
    Track& NoteOff(std::uint32_t delta, int channel, int key)
    {
        return Channel(delta, static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 64);
    }
    Track& Program(std::uint32_t delta, int channel, int program)
    {
        return Channel(delta, static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program));
    }
    Track& Controller(std::uint32_t delta, int channel, int controller, int value)
    {
        return Channel(delta, static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller), value);
    }
    Track& Meta(std::uint32_t delta, std::uint8_t type, const Bytes& data)
    {
        PutVarLen(bytes_, delta);
        bytes_.push_back(0xFF);
        bytes_.push_back(type);
        PutVarLen(bytes_, static_cast<std::uint32_t>(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        last_ = 0;
        return *this;
    }
    Track& Tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter)
    {
        return Meta(delta, 0x51,
            Bytes { static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
                static_cast<std::uint8_t>(microsecondsPerQuarter) });
    }
    Track& Name(std::uint32_t delta, const std::string& name)
    {
        return Meta(delta, 0x03, Bytes(name.begin(), name.end()));
    }
    // A whole system-exclusive message: `body` is what goes between F0 and F7.
    Track& Sysex(std::uint32_t delta, const Bytes& body)
    {
        PutVarLen(bytes_, delta);
        bytes_.push_back(0xF0);
        PutVarLen(bytes_, static_cast<std::uint32_t>(body.size() + 1));
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        bytes_.push_back(0xF7);
        last_ = 0;
        return *this;
    }
    Track& End(std::uint32_t delta = 0) { return Meta(delta, 0x2F, Bytes {}); }
    // Bytes exactly as given, for damaged files.
    Track& Raw(std::initializer_list<std::uint8_t> raw)
    {
        bytes_.insert(bytes_.end(), raw.begin(), raw.end());
        return *this;
    }

    const Bytes& Data() const { return bytes_; }

private:
    Bytes bytes_;
    bool running_;
    std::uint8_t last_ = 0;
};

struct File {
    std::uint16_t format = 1;
    std::uint16_t division = 480; // ticks per quarter note, or an SMPTE division with bit 15 set
    std::vector<Track> tracks;
    int declaredTracks = -1; // the header's track count; -1 for the real one

    Bytes Smf() const
    {
        Bytes out { 'M', 'T', 'h', 'd', 0, 0, 0, 6 };
        PutBigEndian(out, format, 2);
        PutBigEndian(out,
            declaredTracks >= 0 ? static_cast<std::uint32_t>(declaredTracks)
                                : static_cast<std::uint32_t>(tracks.size()),
            2);
        PutBigEndian(out, division, 2);
        for (const Track& track : tracks) {
            out.insert(out.end(), { 'M', 'T', 'r', 'k' });
            PutBigEndian(out, static_cast<std::uint32_t>(track.Data().size()), 4);
            out.insert(out.end(), track.Data().begin(), track.Data().end());
        }
        return out;
    }

    // The SMF wrapped as the "data" chunk of a RIFF RMID form.
    Bytes Rmid() const
    {
        const Bytes smf = Smf();
        const std::uint32_t dataSize = static_cast<std::uint32_t>(smf.size());
        const std::uint32_t padded = dataSize + (dataSize & 1);
        Bytes out { 'R', 'I', 'F', 'F' };
        PutLittleEndian(out, 4 + 8 + padded);
        out.insert(out.end(), { 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a' });
        PutLittleEndian(out, dataSize);
        out.insert(out.end(), smf.begin(), smf.end());
        if (dataSize & 1)
            out.push_back(0);
        return out;
    }

    static void PutLittleEndian(Bytes& out, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
};

// Writes `bytes` to `path`; false when the file cannot be written.
inline bool Save(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace corvane::smf
