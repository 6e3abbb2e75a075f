// Opens that fail: no sound output, no usable SoundFont, something that is not a regular file,
// a file the player does not read. Each is refused with an error box that says why, and the
// next good file opens and plays. (A name that does not exist, or a folder, never gets this far:
// the open-file dialog refuses it.)
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/faults/FaultSupport.h"

namespace corvane::test {
namespace {

struct OpenFault {
    const char* name;
    // Makes the file (and anything around it) and returns the path the user picks.
    std::string (*make)(PlayerTest& t);
    MCIERROR expected;
    // Environment for the failing open only: SDL_AUDIODRIVER, SDL_DISKAUDIOFILE and
    // CORVANE_SOUNDFONT; a value starting with '@' names a file of the test's folder.
    const char* driver = nullptr;
    const char* sink = nullptr;
    const char* soundFont = nullptr;
};

std::string Tone(PlayerTest& t)
{
    WriteTone(t.dir.File("tone.wav"), 0.25);
    return t.dir.File("tone.wav");
}

std::string Tune(PlayerTest& t)
{
    WriteTune(t.dir.File("tune.mid"), 2);
    return t.dir.File("tune.mid");
}

std::string TuneWithBank(PlayerTest& t, const std::vector<std::uint8_t>& bank)
{
    EXPECT_TRUE(WriteBytes(t.dir.File("bank.sf2"), bank));
    return Tune(t);
}

std::string Link(PlayerTest& t, const char* target, const char* name)
{
    EXPECT_EQ(::symlink(target, t.dir.File(name).c_str()), 0);
    return t.dir.File(name);
}

std::string Resolve(PlayerTest& t, const char* value)
{
    return value[0] == '@' ? t.dir.File(value + 1) : std::string(value);
}

const OpenFault kFaults[] = {
    // No sound output: a driver SDL does not have, and one that cannot open its device.
    { "wave_with_an_unknown_audio_driver", Tone, MCIERR_NO_OUTPUT_DEVICE, "no-such-driver" },
    { "midi_with_an_unknown_audio_driver", Tune, MCIERR_NO_OUTPUT_DEVICE, "no-such-driver" },
    { "wave_with_a_sink_that_cannot_open", Tone, MCIERR_NO_OUTPUT_DEVICE, "disk", "@no/such/folder/out.raw" },
    { "midi_with_a_sink_that_cannot_open", Tune, MCIERR_NO_OUTPUT_DEVICE, "disk", "@no/such/folder/out.raw" },
    // The SoundFont: missing, not a SoundFont, cut short, a folder, a pipe nobody writes to.
    { "soundfont_missing", Tune, MCIERR_NO_SOUNDFONT, nullptr, nullptr, "@missing.sf2" },
    { "soundfont_of_garbage", [](PlayerTest& t) { return TuneWithBank(t, std::vector<std::uint8_t>(4096, 0x5A)); },
        MCIERR_BAD_SOUNDFONT, nullptr, nullptr, "@bank.sf2" },
    { "soundfont_header_only",
        [](PlayerTest& t) {
            return TuneWithBank(t, { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k' });
        },
        MCIERR_BAD_SOUNDFONT, nullptr, nullptr, "@bank.sf2" },
    { "soundfont_cut_short",
        [](PlayerTest& t) {
            std::ifstream in(SystemSoundFont(), std::ios::binary);
            std::vector<std::uint8_t> bank(64 * 1024);
            in.read(reinterpret_cast<char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
            bank.resize(static_cast<std::size_t>(in.gcount()));
            EXPECT_GT(bank.size(), 1000u) << "no system SoundFont to cut";
            return TuneWithBank(t, bank);
        },
        MCIERR_BAD_SOUNDFONT, nullptr, nullptr, "@bank.sf2" },
    { "soundfont_is_a_folder",
        [](PlayerTest& t) {
            ::mkdir(t.dir.File("bank.sf2").c_str(), 0755);
            return Tune(t);
        },
        MCIERR_BAD_SOUNDFONT, nullptr, nullptr, "@bank.sf2" },
    { "soundfont_is_a_pipe",
        [](PlayerTest& t) {
            ::mkfifo(t.dir.File("bank.sf2").c_str(), 0644);
            return Tune(t);
        },
        MCIERR_BAD_SOUNDFONT, nullptr, nullptr, "@bank.sf2" },
    // Not a regular file, or nothing to play.
    { "pipe_with_no_writer",
        [](PlayerTest& t) {
            ::mkfifo(t.dir.File("pipe.wav").c_str(), 0644);
            return t.dir.File("pipe.wav");
        },
        MCIERR_NOT_A_FILE },
    // Device nodes reached through links with a sound file's name, since the dialog asks for one.
    { "endless_device", [](PlayerTest& t) { return Link(t, "/dev/zero", "zero.wav"); }, MCIERR_NOT_A_FILE },
    { "empty_device", [](PlayerTest& t) { return Link(t, "/dev/null", "null.mid"); }, MCIERR_NOT_A_FILE },
    { "zero_bytes",
        [](PlayerTest& t) {
            EXPECT_TRUE(WriteBytes(t.dir.File("empty.wav"), {}));
            return t.dir.File("empty.wav");
        },
        MCIERR_FILE_EMPTY },
    // Wave64 has no RIFF WAVE header; libsndfile would read it, the player does not take it.
    { "wave64_larger_than_4_gib",
        [](PlayerTest& t) {
            EXPECT_TRUE(WriteWave(t.dir.File("long.w64"), SF_FORMAT_W64 | SF_FORMAT_PCM_16, 2, 44100, 1000,
                [](std::int64_t, int) { return 0.1f; }));
            EXPECT_EQ(::truncate(t.dir.File("long.w64").c_str(), off_t { 5 } << 30), 0);
            return t.dir.File("long.w64");
        },
        MCIERR_UNRECOGNIZED_FORMAT },
};

class OpenFaults : public PlayerTest, public ::testing::WithParamInterface<OpenFault> { };

TEST_P(OpenFaults, AreReportedAndTheNextFilePlays)
{
    const OpenFault& c = GetParam();
    if (c.soundFont != nullptr && SystemSoundFont().empty())
        GTEST_SKIP() << "no General MIDI SoundFont on this machine";
    // A good file first, so that the failure closes a device and the gauge keeps its range.
    ExpectAGoodFilePlays(*this, false);
    const std::string path = c.make(*this);
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        const std::string sinkPath = c.sink ? Resolve(*this, c.sink) : std::string();
        const std::string bank = c.soundFont ? Resolve(*this, c.soundFont) : std::string();
        if (c.driver)
            env.push_back(std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", c.driver));
        if (c.sink)
            env.push_back(std::make_unique<ScopedEnv>("SDL_DISKAUDIOFILE", sinkPath.c_str()));
        if (c.soundFont)
            env.push_back(std::make_unique<ScopedEnv>("CORVANE_SOUNDFONT", bank.c_str()));
        ExpectRefused(*this, path, c.expected);
        EXPECT_EQ(form->Gauge1->MaxValue(), 500) << "the gauge keeps the earlier range";
        EXPECT_TRUE(form->Timer1->Enabled());
    }
    ExpectAGoodFilePlays(*this, false);
    ExpectAGoodFilePlays(*this, true);
}

INSTANTIATE_TEST_SUITE_P(Faults, OpenFaults, ::testing::ValuesIn(kFaults),
    [](const ::testing::TestParamInfo<OpenFault>& p) { return std::string(p.param.name); });

// Damaged WAVE headers on which libsndfile's own reader never returns (kept as the wave fuzzer's
// regressions): each is refused as damaged, at once, and the next good file plays. An open that
// does not return ends the test program instead of hanging it.
class HangingHeaders : public PlayerTest, public ::testing::WithParamInterface<const char*> { };

// Aborts the process unless it is dismissed within `limit`: the guard of a call that may never
// return on the thread that made it.
class Deadline {
public:
    Deadline(std::chrono::seconds limit, std::string what)
        : thread_([this, limit, what = std::move(what)] {
            std::unique_lock lock(mutex_);
            if (!done_.wait_for(lock, limit, [this] { return dismissed_; })) {
                std::fprintf(
                    stderr, "%s did not return within %lld s\n", what.c_str(), static_cast<long long>(limit.count()));
                std::abort();
            }
        })
    {
    }
    ~Deadline()
    {
        {
            std::lock_guard lock(mutex_);
            dismissed_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool dismissed_ = false;
    std::thread thread_;
};

TEST_P(HangingHeaders, AreRefusedAsDamagedAtOnce)
{
    const std::string path = std::string(CORVANE_WAVE_REGRESSIONS) + "/" + GetParam();
    ASSERT_EQ(::access(path.c_str(), R_OK), 0) << path;
    ExpectAGoodFilePlays(*this, false);
    {
        // Far beyond the bound of a second, so that a loaded machine never trips it.
        const Deadline deadline(std::chrono::seconds(10), std::string("opening ") + GetParam());
        ExpectRefused(*this, path, MCIERR_INVALID_WAVE);
    }
    EXPECT_EQ(form->Gauge1->MaxValue(), 500) << "the gauge keeps the earlier range";
    ExpectAGoodFilePlays(*this, false);
}

INSTANTIATE_TEST_SUITE_P(Regressions, HangingHeaders,
    ::testing::Values("list-type-with-a-size-near-4-gib.wav", "list-of-another-type.wav",
        "info-list-entry-size-near-4-gib.wav", "list-after-the-data.wav", "rifx-list-size-near-4-gib.wav",
        "top-level-info-chunk.wav", "rf64-list-size-near-4-gib.wav", "info-chunk-after-the-data.wav",
        "info-chunk-subchunk-size-wraps.wav", "rf64-list-subchunk-size-wraps.wav", "rifx-list-subchunk-size-wraps.wav",
        "info-chunk-behind-a-short-fact-chunk.wav"),
    [](const ::testing::TestParamInfo<const char*>& p) {
        std::string name = p.param;
        name.resize(name.size() - 4);
        for (char& c : name)
            c = c == '-' ? '_' : c;
        return name;
    });

// Files larger than 4 GiB, made of a hole: RF64 carries the size; a plain RIFF file whose sizes
// say 0xFFFFFFFF plays what the 32-bit sizes can reach.
struct LargeFile {
    const char* name;
    bool rf64;
    std::uint64_t dataBytes;
    std::uint64_t frames; // as far as the header's sizes reach
};

class LargeFiles : public PlayerTest, public ::testing::WithParamInterface<LargeFile> { };

TEST_P(LargeFiles, OpenWithTheirWholeLengthAndPlay)
{
    const LargeFile& c = GetParam();
    const std::string path = dir.File(std::string(c.name) + ".wav");
    WriteSparseWave(path, c.dataBytes, c.rf64 ? WaveSizes::Rf64 : WaveSizes::RiffUnknown);
    Pick(path);
    ASSERT_TRUE(backend.boxes.empty()) << backend.boxes[0].request.text;
    const int lengthMs = static_cast<int>(c.frames * 1000 / 44100);
    EXPECT_EQ(form->Gauge1->MaxValue(), lengthMs);
    EXPECT_EQ(Buttons(), "P..");
    Press(TMPBtnType::btPlay);
    RunUntil([&] { return form->MediaPlayer1->Position() > 100; });
    Press(TMPBtnType::btStop);
    EXPECT_EQ(Buttons(), "P..");
    EXPECT_LT(form->MediaPlayer1->Position(), lengthMs);
    ExpectAGoodFilePlays(*this, false);
}

INSTANTIATE_TEST_SUITE_P(Sparse, LargeFiles,
    ::testing::Values(LargeFile { "rf64_5_gib", true, std::uint64_t { 5 } << 30, (std::uint64_t { 5 } << 30) / 4 },
        LargeFile { "riff_sizes_unknown", false, std::uint64_t { 5 } << 30, 0xFFFFFFFFu / 4 }),
    [](const ::testing::TestParamInfo<LargeFile>& p) { return std::string(p.param.name); });

} // namespace
} // namespace corvane::test
