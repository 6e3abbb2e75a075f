// Files and conditions that an open must refuse: each gives its error code and our own sentence,
// and none may crash, hang or leave a device behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "MediaTestSupport.h"
#include "tools/smf/SmfWriter.h"

namespace corvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::uint32_t v)
{
    // Lowest byte first, as RIFF sizes are stored: 0x7FFFFFF0 is appended as F0 FF FF 7F.
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

// A 16-bit PCM WAVE header written byte by byte, with any of its sizes or fields made wrong.
Bytes WaveBytes(
    std::uint32_t fmtSize = 16, std::uint32_t dataSize = 8, std::uint16_t tag = 1, std::uint16_t channels = 1)
{
    Bytes b { 'R', 'I', 'F', 'F' };
    // The RIFF size counts everything after its own eight bytes: 36 bytes of header and 8 of
    // samples, 44 in a file of 52. It stays 44 whatever sizes the caller passes, so a bad chunk
    // size is the only thing wrong.
    Put32(b, 36 + 8);
    b.insert(b.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    // Only the stored number changes with fmtSize. The chunk's body below is 16 bytes in any case,
    // so another value makes the header disagree with what follows it.
    Put32(b, fmtSize);
    // The channel count is written as one byte with a zero above it, so a count over 255 would
    // lose its high part.
    b.insert(b.end(), { std::uint8_t(tag), std::uint8_t(tag >> 8), std::uint8_t(channels), 0 });
    Put32(b, 8000);
    Put32(b, 16000u * channels);
    b.insert(b.end(), { std::uint8_t(2 * channels), 0, 16, 0, 'd', 'a', 't', 'a' });
    Put32(b, dataSize);
    // Eight sample bytes are written whatever dataSize claims. With the defaults they are four
    // mono frames of 16 bits.
    b.insert(b.end(), 8, 0x11);
    return b;
}

Bytes GoodMidi()
{
    // One note held for 480 ticks in a single track. Cases that need a damaged file patch bytes of
    // this result at fixed offsets, so a change to the format or to the number of tracks must be
    // checked against them.
    smf::File f;
    f.format = 0;
    smf::Track t;
    t.NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).End(0);
    f.tracks = { t };
    return f.Smf();
}

// An SMF header for one track followed by `track` as the track's bytes, with its true length.
Bytes MidiWithTrack(std::initializer_list<std::uint8_t> track, std::uint16_t format = 0, std::uint16_t division = 480)
{
    smf::File f;
    f.format = format;
    // A division with its top bit set means SMPTE time, its high byte being the negated frame
    // rate: (0x100 - 23) << 8 | 10 is 0xE90A, 23 frames a second with 10 ticks each. SMF knows
    // only 24, 25, 29 and 30.
    f.division = division;
    smf::Track t;
    // The bytes go in unchecked, so a case can hold what the event calls would not write, such as
    // a delta time of five bytes where SMF allows four.
    t.Raw(track);
    f.tracks = { t };
    return f.Smf();
}

// A row may stop after `text` and take the defaults for the rest. One that sets a later field has
// to spell out those before it, which is why some rows repeat "disk" and nullptr.
struct ErrorCase {
    // Becomes part of the GoogleTest name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::function<std::string(const TempDir&)> make; // writes the file; returns its path
    MCIERROR expected;
    const char* text; // part of the sentence that mciGetErrorStringA gives
    const char* audioDriver = "disk"; // SDL_AUDIODRIVER for the open
    const char* soundFont = nullptr; // CORVANE_SOUNDFONT, relative to the folder; nullptr: unset
    const char* deviceType = nullptr; // with MCI_OPEN_TYPE
    // ORed into the flags of the open. A row that names a deviceType must also put MCI_OPEN_TYPE
    // here, since the test does not add it.
    std::uint32_t extraFlags = 0;
    bool holdSequencer = false; // another MIDI file is open meanwhile
};

std::function<std::string(const TempDir&)> Write(const char* name, Bytes bytes)
{
    // The bytes are captured by copy because the lambda runs long after this call has returned.
    // The name is captured as a pointer only, so pass a literal.
    return [=](const TempDir& dir) {
        EXPECT_TRUE(WriteBytes(dir.File(name), bytes));
        return dir.File(name);
    };
}

std::function<std::string(const TempDir&)> Path(const char* path)
{
    // For a path outside the test's folder: nothing is created, and the folder is ignored.
    return [=](const TempDir&) { return std::string(path); };
}

const std::vector<ErrorCase>& Cases()
{
    // Built on the first call and kept until the program ends, so the references that the tests
    // and the name generator take into it stay valid.
    static const std::vector<ErrorCase> cases = {
        { "missing", [](const TempDir& d) { return d.File("nothing-here.wav"); }, MCIERR_FILE_NOT_FOUND, "not found" },
        { "directory",
            [](const TempDir& d) {
                ::mkdir(d.File("folder.wav").c_str(), 0755);
                return d.File("folder.wav");
            },
            MCIERR_NOT_A_FILE, "not a regular file" },
        { "fifo",
            [](const TempDir& d) {
                ::mkfifo(d.File("pipe.wav").c_str(), 0644);
                // Nobody writes to this pipe, and a plain blocking open for reading would wait for
                // a writer forever. The kind of file has to be found out before such an open, or
                // this case hangs.
                return d.File("pipe.wav");
            },
            MCIERR_NOT_A_FILE, "not a regular file" },
        { "device_node", Path("/dev/null"), MCIERR_NOT_A_FILE, "not a regular file" },
        { "empty", Write("empty.wav", {}), MCIERR_FILE_EMPTY, "empty" },
        { "garbage", Write("noise.wav", Bytes { 0x13, 0x37, 0x00, 0xFF, 'x', 'y', 'z', 1, 2, 3, 4, 5, 6, 7, 8, 9 }),
            MCIERR_UNRECOGNIZED_FORMAT, "neither a WAVE sound nor a MIDI file" },
        { "text", Write("notes.mid", Bytes { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n' }),
            MCIERR_UNRECOGNIZED_FORMAT, "neither a WAVE sound nor a MIDI file" },
        { "riff_neither_wave_nor_midi",
            Write("movie.wav", Bytes { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' ' }),
            MCIERR_UNRECOGNIZED_FORMAT, "neither a WAVE sound nor a MIDI file" },
        { "wave_truncated_header",
            Write("short.wav",
                [] {
                    Bytes b = WaveBytes();
                    // The cut falls after the channel count: the fmt chunk starts its body at byte
                    // 20 and promises 16 bytes, but only 4 are left.
                    b.resize(24);
                    return b;
                }()),
            MCIERR_INVALID_WAVE, "damaged" },
        { "wave_hostile_fmt_size", Write("fmt.wav", WaveBytes(0x7FFFFFF0)), MCIERR_INVALID_WAVE, "damaged" },
        { "wave_unknown_encoding", Write("tag.wav", WaveBytes(16, 8, 0x7777)), MCIERR_INVALID_WAVE, "cannot decode" },
        { "wave_nine_channels",
            [](const TempDir& d) {
                // Written through libsndfile as a well-formed file, so that the number of channels
                // is the only reason to refuse it.
                EXPECT_TRUE(WriteWave(d.File("nine.wav"), SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 9, 8000, 100,
                    [](std::int64_t, int) { return 0.1f; }));
                return d.File("nine.wav");
            },
            MCIERR_WAVE_CHANNELS, "at most 8" },
        { "midi_truncated_header", Write("short.mid", Bytes { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0 }), MCIERR_INVALID_MIDI,
            "damaged" },
        { "midi_track_past_the_end",
            [](const TempDir& d) {
                // The MThd chunk takes 14 bytes and "MTrk" four more, so the track's big-endian
                // length is at 18 to 21. The two patched bytes make it at least 0x7F7F, 32639, far
                // more than the few bytes that follow.
                Bytes b = GoodMidi();
                b[18 + 3] = 0x7F; // the track's length, lowest byte
                b[18 + 2] = 0x7F;
                EXPECT_TRUE(WriteBytes(d.File("long.mid"), b));
                return d.File("long.mid");
            },
            MCIERR_INVALID_MIDI, "damaged" },
        { "midi_overflowing_varint",
            Write("varint.mid", MidiWithTrack({ 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100 })), MCIERR_INVALID_MIDI,
            "damaged" },
        { "midi_meta_length_past_the_end",
            Write("meta.mid", MidiWithTrack({ 0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F })), MCIERR_INVALID_MIDI,
            "damaged" },
        { "midi_data_without_status", Write("status.mid", MidiWithTrack({ 0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00 })),
            MCIERR_INVALID_MIDI, "damaged" },
        { "midi_more_tracks_than_there_are",
            [](const TempDir& d) {
                // Bytes 10 and 11 hold the track count, which becomes 65535 while the file has one
                // track.
                Bytes b = GoodMidi();
                b[10] = 0xFF; // the header's track count
                b[11] = 0xFF;
                EXPECT_TRUE(WriteBytes(d.File("tracks.mid"), b));
                return d.File("tracks.mid");
            },
            MCIERR_INVALID_MIDI, "damaged" },
        { "midi_division_zero", Write("div.mid", MidiWithTrack({ 0x00, 0xFF, 0x2F, 0x00 }, 0, 0)), MCIERR_INVALID_MIDI,
            "damaged" },
        { "midi_format_3", Write("fmt3.mid", MidiWithTrack({ 0x00, 0xFF, 0x2F, 0x00 }, 3)), MCIERR_UNSUPPORTED_MIDI,
            "does not play" },
        { "midi_smpte_23fps", Write("smpte.mid", MidiWithTrack({ 0x00, 0xFF, 0x2F, 0x00 }, 0, (0x100 - 23) << 8 | 10)),
            MCIERR_UNSUPPORTED_MIDI, "does not play" },
        { "rmid_without_data",
            Write("nodata.rmi",
                Bytes { 'R', 'I', 'F', 'F', 12, 0, 0, 0, 'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T', 0, 0, 0, 0 }),
            MCIERR_INVALID_MIDI, "damaged" },
        { "rmid_data_past_the_end",
            Write("bigdata.rmi",
                Bytes { 'R', 'I', 'F', 'F', 12, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0x7F,
                    'M', 'T' }),
            MCIERR_INVALID_MIDI, "damaged" },
        { "midi_too_large",
            [](const TempDir& d) {
                Bytes b = GoodMidi();
                // Nine MiB, a valid tune padded with zeros, so the start of the file gives no
                // cause for refusal and the size must.
                b.resize(9u << 20, 0);
                EXPECT_TRUE(WriteBytes(d.File("huge.mid"), b));
                return d.File("huge.mid");
            },
            MCIERR_MIDI_TOO_LARGE, "too large" },
        { "no_output_device_wave",
            [](const TempDir& d) {
                EXPECT_TRUE(WriteBytes(d.File("ok.wav"), WaveBytes()));
                return d.File("ok.wav");
            },
            MCIERR_NO_OUTPUT_DEVICE, "No sound output device", "no-such-driver" },
        { "no_output_device_midi", Write("ok.mid", GoodMidi()), MCIERR_NO_OUTPUT_DEVICE, "No sound output device",
            "no-such-driver" },
        { "missing_soundfont", Write("ok.mid", GoodMidi()), MCIERR_NO_SOUNDFONT, "No SoundFont was found", "disk",
            "missing.sf2" },
        { "damaged_soundfont",
            [](const TempDir& d) {
                // The right signature with an honest size: 4 counts just "sfbk", and no chunk
                // follows. The bank is therefore found and recognisable but has nothing to load.
                EXPECT_TRUE(
                    WriteBytes(d.File("damaged.sf2"), Bytes { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k' }));
                EXPECT_TRUE(WriteBytes(d.File("ok.mid"), GoodMidi()));
                // The MIDI file is what gets opened. The bank reaches the player through the row's
                // soundFont field, which must repeat the name written above.
                return d.File("ok.mid");
            },
            MCIERR_BAD_SOUNDFONT, "could not be loaded", "disk", "damaged.sf2" },
        { "sequencer_in_use", Write("ok.mid", GoodMidi()), MCIERR_SEQUENCER_IN_USE, "in use", "disk", nullptr, nullptr,
            0, true },
        { "type_mismatch", Write("ok.wav", WaveBytes()), MCIERR_TYPE_MISMATCH, "not of the kind", "disk", nullptr,
            "sequencer", MCI_OPEN_TYPE },
        { "unknown_type", Write("ok.wav", WaveBytes()), MCIERR_UNKNOWN_DEVICE_TYPE, "\"waveaudio\" or \"sequencer\"",
            "disk", nullptr, "cdaudio", MCI_OPEN_TYPE },
        { "shareable", Write("ok.wav", WaveBytes()), MCIERR_CANNOT_SHARE, "shareable", "disk", nullptr, nullptr,
            MCI_OPEN_SHAREABLE },
    };
    return cases;
}

// The parameter is an index into Cases(). These tests run as "Files/OpenErrors", apart from the
// plain OpenErrors tests below, which GoogleTest would not let share a suite with another fixture
// class.
class OpenErrors : public testing::TestWithParam<std::size_t> { };

TEST_P(OpenErrors, FailWithCodeAndText)
{
    const ErrorCase& c = Cases()[GetParam()];
    TempDir dir;
    ScopedEnv delay("SDL_DISKAUDIODELAY", "0");
    // SDL's disk driver writes the sound to a file instead of a device; this keeps that file in
    // the test's own folder.
    ScopedEnv file("SDL_DISKAUDIOFILE", dir.File("out.raw").c_str());
    MCIDEVICEID held = 0;
    if (c.holdSequencer) {
        // The first device needs a working output whatever driver the row asks for. This setting
        // is confined to the block, and the row's own driver is set afterwards.
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ASSERT_TRUE(WriteBytes(dir.File("first.mid"), GoodMidi()));
        ASSERT_EQ(OpenFile(dir.File("first.mid"), held), 0u);
    }
    const std::string path = c.make(dir);
    // The named bank need not exist: for "missing.sf2" the path alone is the test.
    const std::string soundFont = c.soundFont ? dir.File(c.soundFont) : std::string();
    ScopedEnv driver("SDL_AUDIODRIVER", c.audioDriver);
    ScopedEnv bank("CORVANE_SOUNDFONT", c.soundFont ? soundFont.c_str() : nullptr);

    MciOpenParams params;
    params.elementName = path.c_str();
    params.deviceType = c.deviceType;
    // Sent directly, not through OpenFile, so that the row's device type and flags can be passed
    // and the returned id examined.
    const MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT | c.extraFlags, &params);
    EXPECT_EQ(error, c.expected) << ErrorText(error);
    EXPECT_EQ(params.deviceId, 0u);
    char text[512];
    EXPECT_TRUE(mciGetErrorStringA(error, text, sizeof text));
    // Only a fragment is compared, so the rest of a sentence can be reworded without touching the
    // table.
    EXPECT_NE(std::string(text).find(c.text), std::string::npos) << text;
    if (held != 0) {
        // Also shows that the refused open left the first device usable.
        EXPECT_EQ(Send(held, MCI_CLOSE), 0u);
    }
}

// The range excludes its end and follows the table's size, so a new row is run without any change
// here.
INSTANTIATE_TEST_SUITE_P(Files, OpenErrors, testing::Range<std::size_t>(0, Cases().size()),
    [](const testing::TestParamInfo<std::size_t>& p) { return std::string(Cases()[p.param].name); });

// The check made for libsndfile's endless walk of a LIST chunk refuses only an entry whose size
// wraps its count: lists as programs write them open, and so do damaged ones that libsndfile
// reads past (an entry too big for its list, a list that runs past the end of the file).
TEST(OpenErrors, WaveFilesWithListChunksStillOpen)
{
    // The size leaves out the padding byte that RIFF adds after an odd body: "Bell" with its
    // terminator is stored as size 5 but takes 14 bytes with tag, size and padding.
    auto chunk = [](const char* tag, Bytes body) {
        Bytes b(tag, tag + 4);
        Put32(b, static_cast<std::uint32_t>(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        if (body.size() & 1)
            b.push_back(0);
        return b;
    };
    auto text = [](const char* s) { return Bytes(s, s + std::strlen(s) + 1); };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes b;
        for (const Bytes& p : parts)
            b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    auto label = [&](std::uint32_t id, const char* s) {
        Bytes b;
        Put32(b, id);
        const Bytes t = text(s);
        b.insert(b.end(), t.begin(), t.end());
        return chunk("labl", b);
    };
    // An entry's tag and size with no body. Its list holds 12 bytes in all: four for "INFO" and
    // eight for this header.
    Bytes tooBig { 'x', 'y', 'z', 'w' };
    Put32(tooBig, 0x7FFFFFF0); // bigger than the list, not wrapping the count
    struct Case {
        const char* name;
        Bytes list; // the LIST chunk, put after the data
    };
    const Case cases[] = {
        { "info",
            chunk("LIST",
                join({ Bytes { 'I', 'N', 'F', 'O' }, chunk("INAM", text("Bell")), chunk("ISFT", text("ed")) })) },
        { "labels", chunk("LIST", join({ Bytes { 'a', 'd', 't', 'l' }, label(1, "one"), label(2, "two") })) },
        { "unknown_entry", chunk("LIST", join({ Bytes { 'a', 'b', 'c', 'd' }, chunk("qwer", Bytes(10, 7)) })) },
        { "entry_too_big_for_its_list", chunk("LIST", join({ Bytes { 'I', 'N', 'F', 'O' }, tooBig })) },
        { "list_past_the_end",
            [&] {
                Bytes b = chunk("LIST", join({ Bytes { 'I', 'N', 'F', 'O' }, chunk("INAM", text("Bell")) }));
                // Byte 4 is the lowest of the size. It was 18, four for "INFO" and 14 for the INAM
                // entry, and becomes 240.
                b[4] = 0xF0; // its size, far past the end of the file
                return b;
            }() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", dir.File("out.raw").c_str());
        Bytes wave = WaveBytes();
        wave.insert(wave.end(), c.list.begin(), c.list.end());
        // WaveBytes gave a size that ends at the samples, which would leave the list outside the
        // RIFF chunk. With the 26-byte list above, the file has 78 bytes and the size becomes 70.
        const std::uint32_t riff = static_cast<std::uint32_t>(wave.size() - 8);
        for (int i = 0; i < 4; ++i)
            wave[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
        ASSERT_TRUE(WriteBytes(dir.File("listed.wav"), wave));
        MCIDEVICEID id = 0;
        // The second open is evaluated only if the first has failed, to get its code for the
        // message.
        ASSERT_EQ(OpenFile(dir.File("listed.wav"), id), 0u) << ErrorText(OpenFile(dir.File("listed.wav"), id));
        // That is half a millisecond, rounded down. Even the shortest list here, 20 bytes, would
        // add ten frames if taken for sound and give 1 ms.
        EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 0u); // four frames at 8000 Hz
        EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
    }
}

TEST(OpenErrors, UnreadableFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file, so permissions cannot be tested";
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir.File("locked.wav"), WaveBytes()));
    ::chmod(dir.File("locked.wav").c_str(), 0);
    MCIDEVICEID id = 0;
    // The file exists and is a sound WAVE, so the refusal must name the permission and not a
    // missing or damaged file.
    EXPECT_EQ(OpenFile(dir.File("locked.wav"), id), MCIERR_FILE_ACCESS_DENIED);
    EXPECT_NE(ErrorText(MCIERR_FILE_ACCESS_DENIED).find("permission"), std::string::npos);
}

} // namespace
} // namespace corvane::test
