/*
 * Builds the starting inputs for the layout, MIDI and wave fuzzers in memory. AllSeeds passes one
 * vector through three builders: layouts are literal text, MIDI files come from the smf writer,
 * partly with hand-set bytes, and waves are encoded by libsndfile into a MemoryFile through
 * callbacks. A wave format that libsndfile refuses is left out, so the number of seeds can vary
 * with the library.
 */
#include "tests/fuzz/Seeds.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "tools/smf/SmfWriter.h"

namespace corvane::fuzz {

namespace {

Seed Text(std::string kind, std::string name, std::string_view text)
{
    return Seed { std::move(kind), std::move(name), std::vector<unsigned char>(text.begin(), text.end()) };
}

void AddLayoutSeeds(std::vector<Seed>& seeds)
{
    // SpeedButton1Click and Timer1Timer are the handler names the layout fuzzer binds; with
    // another name here the seed would end in an unknown-handler error.
    seeds.push_back(Text("layout", "window.layout", R"(Form1: TForm1 {
    Left: 239
    Caption: "Corvane Media Player"
    Font.Height: -13
    Font.Name: "MS Sans Serif"
    Font.Style: []
    PixelsPerInch: 120
    TextHeight: 16
    Gauge1: TGauge { Left: 104 Top: 48 Width: 185 Height: 25 ForeColor: clFuchsia Progress: 0 MaxValue: 0x7fffffff }
    SpeedButton1: TSpeedButton { Caption: "1" Font.Charset: SYMBOL_CHARSET ParentFont: false OnClick: SpeedButton1Click }
    MediaPlayer1: TMediaPlayer { VisibleButtons: [btPlay, btPause, btStop] TabOrder: 0 }
    Timer1: TTimer { Enabled: false Interval: 100 OnTimer: Timer1Timer }
    OpenDialog1: TOpenDialog { Filter: "Wav files|*.wav|Midi files|*.mid" Options: [ofFileMustExist] }
}
)"));
    // Once C++ has resolved its own escapes, the caption still holds \", \\, \n and \t for the
    // layout reader to resolve.
    seeds.push_back(Text("layout", "escapes.layout", "F: TForm1 {\n Caption: \"a\\\"b\\\\c\\n\\t\" # note\n}\n"));
    seeds.push_back(Text("layout", "bad-value.layout", "F: TForm1 { Gauge1: TGauge { MaxValue: -1 } }"));
}

void AddMidiSeeds(std::vector<Seed>& seeds)
{
    auto add = [&](std::string name, const smf::Bytes& bytes) {
        seeds.push_back(Seed { "midi", std::move(name), std::vector<unsigned char>(bytes.begin(), bytes.end()) });
    };
    smf::Track tune;
    tune.Name(0, "tune").Program(0, 0, 0).Controller(0, 0, 7, 100);
    // Eight notes, 60 to 67, each 120 ticks long and followed at once by the next: 960 ticks, or
    // two quarter notes at a division of 480.
    for (int i = 0; i < 8; ++i)
        tune.NoteOn(0, 0, 60 + i, 100).NoteOff(120, 0, 60 + i);
    tune.End(0);
    add("format0.mid", smf::File { 0, 480, { tune } }.Smf());
    add("format0.rmi", smf::File { 0, 480, { tune } }.Rmid());

    // Tempo changes in a track of their own, every channel message kind, running status.
    smf::Track tempo;
    tempo.Tempo(0, 250000).Tempo(240, 1000000).Tempo(240, 60000).End(0);
    smf::Track voices(true);
    voices.Program(0, 1, 40).Controller(0, 1, 64, 127).NoteOn(0, 1, 64, 90).NoteOn(10, 1, 67, 90);
    // Key pressure, channel pressure (one data byte only) and pitch bend, all on channel 1. The
    // bend's low seven bits come first: 0x00, 0x50 is 0x50 * 128 = 10240, which is 2048 above the
    // centre of 8192.
    voices.Channel(10, 0xA1, 64, 50).Channel(10, 0xD1, 70).Channel(10, 0xE1, 0x00, 0x50).NoteOff(60, 1, 64);
    // The last note-on has velocity 0, which MIDI treats as a note-off.
    voices.NoteOff(0, 1, 67).Controller(0, 1, 64, 0).NoteOn(0, 9, 36, 127).NoteOn(30, 9, 36, 0).End(0);
    add("format1-tempo.mid", smf::File { 1, 96, { tempo, voices } }.Smf());
    add("format2.mid", smf::File { 2, 96, { voices, tune } }.Smf());

    // System-exclusive messages: a GM reset whole, one sent in two packets, a stray F7 packet.
    smf::Track sysex;
    // The raw bytes are delta time, status, length and data. This F0 packet carries three bytes
    // without a closing F7, so the message stays open until the next packet, five ticks later,
    // ends it with F7.
    sysex.Sysex(0, { 0x7E, 0x7F, 0x09, 0x01 }).Raw({ 0x00, 0xF0, 0x03, 0x41, 0x10, 0x42 });
    sysex.Raw({ 0x05, 0xF7, 0x03, 0x12, 0x40, 0xF7 }).Raw({ 0x00, 0xF7, 0x02, 0x01, 0x02 });
    sysex.NoteOn(0, 2, 72, 80).NoteOff(48, 2, 72).End(0);
    add("sysex.mid", smf::File { 0, 96, { sysex } }.Smf());

    // SMPTE divisions: 25 frames of 40 ticks, and 29.97 frames of 4 ticks.
    add("smpte25.mid", smf::File { 0, 0xE728, { tune } }.Smf());
    // The high byte is the negated frame rate and the low byte the ticks per frame. 0xE728 above
    // is -25 and 40, or 1000 ticks a second; 0xE304 is -29 and 4, where 29 stands for 29.97.
    add("smpte2997.mid", smf::File { 0, 0xE304, { tune } }.Smf());

    // An RMID form with a chunk of another kind (odd-sized, so padded) before its data chunk.
    const smf::Bytes smf0 = smf::File { 0, 480, { tune } }.Smf();
    // The four zeros after RIFF hold the place of the form size, filled in below. The LIST chunk
    // states 3 bytes; its padding zero is not counted.
    smf::Bytes rmid { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c',
        0 };
    rmid.insert(rmid.end(), { 'd', 'a', 't', 'a' });
    smf::File::PutLittleEndian(rmid, static_cast<std::uint32_t>(smf0.size()));
    rmid.insert(rmid.end(), smf0.begin(), smf0.end());
    // A RIFF size leaves out its own eight bytes of tag and size. With 32 bytes ahead of the MIDI
    // data, it comes to that data's size plus 24.
    const std::uint32_t form = static_cast<std::uint32_t>(rmid.size() - 8);
    for (int i = 0; i < 4; ++i)
        rmid[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(form >> (8 * i));
    add("list-then-data.rmi", rmid);
}

// A file in memory that libsndfile writes through its virtual I/O.
struct MemoryFile {
    std::vector<unsigned char> bytes;
    // Never negative, but may lie past the end after a Seek: Read then returns 0, and Write fills
    // the gap with zeros.
    sf_count_t at = 0;
};

sf_count_t Length(void* self) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* self)
{
    auto* file = static_cast<MemoryFile*>(self);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->at : Length(self);
    file->at = std::max<sf_count_t>(0, base + offset);
    return file->at;
}

sf_count_t Read(void* out, sf_count_t count, void* self)
{
    auto* file = static_cast<MemoryFile*>(self);
    // With 10 bytes stored and the position at 8, a request for 4 gets 2.
    const sf_count_t got = std::clamp<sf_count_t>(Length(self) - file->at, 0, count);
    std::memcpy(out, file->bytes.data() + file->at, static_cast<std::size_t>(got));
    file->at += got;
    return got;
}

sf_count_t Write(const void* in, sf_count_t count, void* self)
{
    auto* file = static_cast<MemoryFile*>(self);
    const std::size_t end = static_cast<std::size_t>(file->at + count);
    // Grows only when the write passes the end, so going back to rewrite a header keeps the data
    // behind it.
    if (end > file->bytes.size())
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->at, in, static_cast<std::size_t>(count));
    file->at += count;
    return count;
}

sf_count_t Tell(void* self) { return static_cast<MemoryFile*>(self)->at; }

// A short two-tone sound encoded by libsndfile in `format`; empty when libsndfile refuses.
std::vector<unsigned char> EncodeWave(int format, int channels, int rate, int frames)
{
    // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
    SF_VIRTUAL_IO io { &Length, &Seek, &Read, &Write, &Tell };
    MemoryFile memory;
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (file == nullptr)
        return {};
    // Samples are interleaved: in stereo, frame 1 of the second channel is at index 3. The
    // amplitude of 0.5 stays clear of clipping.
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] = 0.5f * std::sin(0.05f * float(i) * float(c + 1));
    sf_writef_float(file, samples.data(), frames);
    // Closing comes before the bytes are taken, because libsndfile completes the header and any
    // pending block only then.
    return sf_close(file) == 0 ? memory.bytes : std::vector<unsigned char> {};
}

void AddWaveSeeds(std::vector<Seed>& seeds)
{
    struct Variant {
        const char* name;
        int format;
        int channels;
    };
    const Variant variants[] = {
        { "pcm-u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1 },
        { "pcm-16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2 },
        { "pcm-24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2 },
        { "pcm-32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1 },
        { "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2 },
        { "double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1 },
        { "ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1 },
        { "alaw.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1 },
        { "ima-adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2 },
        { "ms-adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1 },
        { "gsm610.wav", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1 },
        { "extensible-6ch.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6 },
        { "rf64.wav", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2 },
    };
    for (const Variant& variant : variants) {
        std::vector<unsigned char> bytes = EncodeWave(variant.format, variant.channels, 8000, 600);
        if (!bytes.empty())
            seeds.push_back(Seed { "wave", variant.name, std::move(bytes) });
    }
    // Cut inside the data, and just after the header: the header promises more than is there.
    std::vector<unsigned char> pcm = EncodeWave(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 600);
    // Keeps both cuts inside the vector, also when encoding gave nothing. 600 frames of two 16-bit
    // channels make 2400 data bytes, so a cut at 1000 falls well inside them.
    if (pcm.size() > 1000) {
        seeds.push_back(Seed { "wave", "truncated.wav", std::vector<unsigned char>(pcm.begin(), pcm.begin() + 1000) });
        seeds.push_back(Seed { "wave", "header-only.wav", std::vector<unsigned char>(pcm.begin(), pcm.begin() + 44) });
    }
}

} // namespace

std::vector<Seed> AllSeeds()
{
    std::vector<Seed> seeds;
    AddLayoutSeeds(seeds);
    AddMidiSeeds(seeds);
    AddWaveSeeds(seeds);
    return seeds;
}

} // namespace corvane::fuzz
