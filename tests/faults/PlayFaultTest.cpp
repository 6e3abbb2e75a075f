// Faults that come while a sound plays: the sound output goes away, or the file is deleted,
// cut short or replaced under the player. None may hang or crash; the play ends with its notice
// and the buttons follow the transport table; the next good file opens and plays.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/system/Strings.h"
#include "tests/faults/FaultSupport.h"
#include "tests/media/SoundServer.h"

namespace corvane::test {
namespace {

using B = TMPBtnType;

// How the output is lost: a sound server of the test's own killed, or its sink removed, while the
// sound plays; or, where SDL's output stands in for a missing server, its disk driver failing to
// write, which SDL treats as the device going away.
enum class Loss {
    ServerKilled,
    SinkRemoved,
    DeviceFull, // the sink is /dev/full: the first buffer cannot be written
    ReaderLeaves, // the sink is a pipe whose reader takes some sound and then goes away
};

struct LostOutput {
    const char* name;
    bool midi;
    Loss loss;
};

// The sink of one lost output, set up before the device opens (the disk driver opens its file
// then) and torn down after: SDL's disk driver, unpaced, into a file that fails. A pipe's reader
// takes about a second of sound and closes its end.
class LosingSink {
public:
    LosingSink(const TempDir& dir, Loss loss)
        : path_(loss == Loss::DeviceFull ? "/dev/full" : dir.File("sink.pipe"))
        , driver_("SDL_AUDIODRIVER", "disk")
        , file_("SDL_DISKAUDIOFILE", path_.c_str())
        , delay_("SDL_DISKAUDIODELAY", "0")
    {
        // Writing to a pipe with no reader raises SIGPIPE, which would end the test process; a
        // sound server's socket does not. Ignored, the write fails with EPIPE instead.
        previous_ = std::signal(SIGPIPE, SIG_IGN);
        if (loss == Loss::ReaderLeaves) {
            EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
            // Opened for reading and writing, which Linux allows for a pipe without waiting: the
            // driver's open for writing then finds a reader, and reads wait for sound instead of
            // seeing the end of the pipe before the driver has opened it.
            reader_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
            EXPECT_GE(reader_, 0);
            thread_ = std::thread([this] { Read(); });
        }
    }
    ~LosingSink()
    {
        if (thread_.joinable())
            thread_.join();
        std::signal(SIGPIPE, previous_);
    }
    LosingSink(const LosingSink&) = delete;
    LosingSink& operator=(const LosingSink&) = delete;

private:
    void Read()
    {
        constexpr std::size_t kSecond = 44100 * 2 * sizeof(float);
        char buffer[16384];
        std::size_t taken = 0;
        // Read until a second of sound has come, or nothing comes for ten seconds (no play).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (taken < kSecond && std::chrono::steady_clock::now() < deadline) {
            pollfd ready { reader_, POLLIN, 0 };
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t got = ::read(reader_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            taken += static_cast<std::size_t>(got);
        }
        ::close(reader_);
    }

    std::string path_;
    ScopedEnv driver_;
    ScopedEnv file_;
    ScopedEnv delay_;
    int reader_ = -1;
    std::thread thread_;
    void (*previous_)(int) = SIG_DFL;
};

// The output of one case, set up before the device opens: a sound server that Lose kills or
// takes the sink from once the sound plays, or an SDL sink that fails by itself. Restore brings
// a good output back.
class LosingOutput {
public:
    LosingOutput(const TempDir& dir, Loss loss)
        : loss_(loss)
    {
        if (loss == Loss::ServerKilled || loss == Loss::SinkRemoved)
            server_.emplace();
        else
            sink_.emplace(dir, loss);
    }
    bool Ready() const { return !server_ || server_->Ready(); }
    // With the play asked for: once `waitUntilPlaying` returns, the server or its sink goes.
    void Lose(const std::function<void()>& waitUntilPlaying)
    {
        if (!server_)
            return;
        waitUntilPlaying();
        if (loss_ == Loss::ServerKilled) {
            server_->Kill();
        } else {
            EXPECT_TRUE(server_->RemoveSink());
        }
    }
    void Restore()
    {
        if (server_) {
            EXPECT_TRUE(server_->Restart());
        }
        sink_.reset();
    }

private:
    Loss loss_;
    std::optional<SoundServer> server_;
    std::optional<LosingSink> sink_;
};

// Whether the machine has an ALSA playback device, which SDL's output would reach where no
// sound server answers.
bool HasSoundCard()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error))
        if (entry.path().filename().string().rfind("pcmC", 0) == 0)
            return true;
    return false;
}

std::string WriteLong(PlayerTest& t, bool midi)
{
    // Thirty seconds: far longer than the second the pipe's reader takes.
    const std::string path = t.dir.File(midi ? "long.mid" : "long.wav");
    if (midi)
        WriteTune(path, 120);
    else
        WriteTone(path, 30.0);
    return path;
}

class LostOutputs : public PlayerTest, public ::testing::WithParamInterface<LostOutput> { };

TEST_P(LostOutputs, EndThePlayWithAFailureNotice)
{
    const LostOutput& c = GetParam();
    const std::string path = WriteLong(*this, c.midi);
    NoticeRecorder recorder;
    MCIDEVICEID id = 0;
    LosingOutput losing(dir, c.loss);
    ASSERT_TRUE(losing.Ready());
    ASSERT_EQ(OpenFile(path, id), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, recorder.Handle()), 0u);
    losing.Lose([&] { PlayPast(id, 0, 300); });
    ASSERT_TRUE(recorder.PumpUntil(1)) << "no notice after the output went away";
    losing.Restore();
    recorder.PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(recorder.Notices().size(), 1u);
    EXPECT_EQ(recorder.Notices()[0].wParam, MCI_NOTIFY_FAILURE);
    EXPECT_EQ(recorder.Notices()[0].lParam, static_cast<std::intptr_t>(id));
    // Stopped where the sound had got to, and ready to play again.
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    EXPECT_EQ(Status(id, MCI_STATUS_READY), 1u);
    const std::uint32_t stoppedAt = Status(id, MCI_STATUS_POSITION);
    EXPECT_LT(stoppedAt, Status(id, MCI_STATUS_LENGTH));
    // The sink is good again: the next play opens a new output and goes on from there.
    ASSERT_EQ(Send(id, MCI_PLAY), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    PlayPast(id, stoppedAt, 200);
    EXPECT_EQ(Send(id, MCI_STOP, MCI_WAIT), 0u);
    EXPECT_EQ(Send(id, MCI_CLOSE, MCI_WAIT), 0u);
}

TEST_P(LostOutputs, LeaveThePlayerWorking)
{
    const LostOutput& c = GetParam();
    const std::string path = WriteLong(*this, c.midi);
    LosingOutput losing(dir, c.loss);
    ASSERT_TRUE(losing.Ready());
    Pick(path, c.midi ? 2 : 1);
    ASSERT_TRUE(backend.boxes.empty());
    ASSERT_EQ(Buttons(), "P..");
    Press(B::btPlay);
    // A full device fails at its first write, and its failure notice may already have been
    // handled when the press returns.
    if (c.loss != Loss::DeviceFull) {
        EXPECT_EQ(Buttons(), ".AS");
    }
    losing.Lose([&] { RunUntil([&] { return form->MediaPlayer1->Position() >= 300; }); });
    // The failure notice ends the play and the device reports stopped: Play is enabled.
    RunUntil([&] { return Buttons() == "P.."; });
    EXPECT_EQ(form->MediaPlayer1->Mode(), TMPModes::mpStopped);
    if (c.loss == Loss::ServerKilled && !HasSoundCard()) {
        // With no server and no sound card, Play cannot play and says so; the buttons stay. (In a
        // process whose SDL output was already started on its disk driver, as an earlier case of
        // this program run whole leaves it, SDL would write to a file instead; CTest runs each
        // case in a process of its own.)
        Press(B::btPlay);
        ASSERT_EQ(backend.boxes.size(), 1u);
        EXPECT_EQ(backend.boxes[0].request.text, WithFinalPeriod(ErrorText(MCIERR_NO_OUTPUT_DEVICE)));
        EXPECT_EQ(Buttons(), "P..");
        backend.boxes.clear();
    }
    losing.Restore();
    const int stoppedAt = form->MediaPlayer1->Position();
    EXPECT_LT(stoppedAt, form->Gauge1->MaxValue());
    Tick(300);
    EXPECT_EQ(form->Gauge1->Progress(), stoppedAt) << "the gauge moves with no sound";
    // With the output back, Play opens it again and plays on from where the sound stopped.
    Press(B::btPlay);
    EXPECT_EQ(Buttons(), ".AS");
    RunUntil([&] { return form->MediaPlayer1->Position() > stoppedAt; });
    Press(B::btStop);
    EXPECT_EQ(Buttons(), "P..");
    EXPECT_TRUE(backend.boxes.empty());
    ExpectAGoodFilePlays(*this, false);
    ExpectAGoodFilePlays(*this, true);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LostOutputs,
    ::testing::Values(LostOutput { "wave_server_killed", false, Loss::ServerKilled },
        LostOutput { "midi_server_killed", true, Loss::ServerKilled },
        LostOutput { "wave_sink_removed", false, Loss::SinkRemoved },
        LostOutput { "midi_sink_removed", true, Loss::SinkRemoved },
        LostOutput { "wave_into_a_full_device", false, Loss::DeviceFull },
        LostOutput { "midi_into_a_full_device", true, Loss::DeviceFull },
        LostOutput { "wave_into_a_pipe_whose_reader_leaves", false, Loss::ReaderLeaves },
        LostOutput { "midi_into_a_pipe_whose_reader_leaves", true, Loss::ReaderLeaves }),
    [](const ::testing::TestParamInfo<LostOutput>& p) { return std::string(p.param.name); });

// A sound server that answers but has no stream to give a Play: it has no sink, its sink went
// while a sound played, or it has stopped (SIGSTOP) and takes connections without answering.
// Play fails with "no output device" within the output's bound on the server's answers, never a
// crash and never a wait without end, and plays once the server is back.
enum class Unusable { NoSink, SinkRemovedThenPlay, Hung };

struct UnusableServer {
    const char* name;
    bool midi;
    Unusable state;
};

class UnusableServers : public PlayerTest, public ::testing::WithParamInterface<UnusableServer> { };

TEST_P(UnusableServers, FailPlayAndPlayOnceTheServerIsBack)
{
    using Clock = std::chrono::steady_clock;
    const UnusableServer& c = GetParam();
    const std::string path = WriteLong(*this, c.midi);
    SoundServer unusable;
    ASSERT_TRUE(unusable.Ready());
    if (c.state == Unusable::NoSink) {
        ASSERT_TRUE(unusable.RemoveSink());
    }
    NoticeRecorder recorder;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    std::uint32_t from = 0;
    if (c.state == Unusable::SinkRemovedThenPlay) {
        ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, recorder.Handle()), 0u);
        PlayPast(id, 0, 300);
        ASSERT_TRUE(unusable.RemoveSink());
        ASSERT_TRUE(recorder.PumpUntil(1)) << "no notice after the sink went";
        EXPECT_EQ(recorder.Notices()[0].wParam, MCI_NOTIFY_FAILURE);
        from = Status(id, MCI_STATUS_POSITION);
    }
    if (c.state == Unusable::Hung) {
        unusable.Hang();
    }
    const auto pressed = Clock::now();
    EXPECT_EQ(Send(id, MCI_PLAY), MCIERR_NO_OUTPUT_DEVICE);
    // The output gives the server two seconds to answer; a hung one must cost no more.
    EXPECT_LT(Clock::now() - pressed, std::chrono::seconds(4)) << "Play waited on the server without bound";
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), from);
    EXPECT_EQ(Send(id, MCI_CLOSE, MCI_WAIT), 0u);

    // The window's Play does no worse, and once the server is back it plays.
    Pick(path, c.midi ? 2 : 1);
    ASSERT_TRUE(backend.boxes.empty());
    Press(TMPBtnType::btPlay);
    EXPECT_NE(form->MediaPlayer1->Mode(), TMPModes::mpPlaying);
    if (c.state == Unusable::Hung) {
        unusable.Wake();
    } else {
        ASSERT_TRUE(unusable.Restart());
    }
    Press(TMPBtnType::btPlay);
    EXPECT_EQ(Buttons(), ".AS");
    RunUntil([&] { return form->MediaPlayer1->Position() > 0; });
    Press(TMPBtnType::btStop);
    EXPECT_EQ(Buttons(), "P..");
}

INSTANTIATE_TEST_SUITE_P(Servers, UnusableServers,
    ::testing::Values(UnusableServer { "wave_no_sink", false, Unusable::NoSink },
        UnusableServer { "midi_no_sink", true, Unusable::NoSink },
        UnusableServer { "wave_sink_removed_then_play", false, Unusable::SinkRemovedThenPlay },
        UnusableServer { "midi_sink_removed_then_play", true, Unusable::SinkRemovedThenPlay },
        UnusableServer { "wave_server_hung", false, Unusable::Hung }),
    [](const ::testing::TestParamInfo<UnusableServer>& p) { return std::string(p.param.name); });

// What happens to the file while it plays. The wave device reads the file as it plays through
// the descriptor it opened, and reads its header again at the next play or rewind when the file
// was changed in place; the sequencer read the whole file at open.
enum class Change { Delete, CutToTheHeader, CutToNothing, CutAhead, Replace, Rewrite, RewriteAsAnotherFormat };

// What is left of a wave file cut ahead of the play: its first ten seconds.
constexpr int kKeptMs = 10000;

struct FileChange {
    const char* name;
    bool midi;
    Change change;
    // -1: the play goes on to the end of what was opened. Otherwise it ends early with a failure
    // where the data ran out, and this is what plays from the start afterwards (in ms).
    int keptMs;
    // Not 0: the next Play is refused with this error in the error box instead.
    MCIERROR refused = 0;
};

// Writes the bytes of the sound file at `from` over the file at `path`, in place (the same
// file, emptied and written again, as a copy onto it does). With `padding`, a JUNK chunk of that
// many bytes goes before the data of `from`'s 44-byte header, so that the samples no longer start
// where the old header says.
void WriteInPlace(const std::string& from, const std::string& path, std::uint32_t padding = 0)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (padding > 0) {
        ASSERT_GT(bytes.size(), 44u);
        std::string junk = "JUNK";
        for (int i = 0; i < 4; ++i)
            junk += static_cast<char>(padding >> (8 * i));
        junk.append(padding, '\0');
        bytes.insert(36, junk);
        const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(4 + i)] = static_cast<char>(riff >> (8 * i));
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void Apply(PlayerTest& t, const std::string& path, Change change, bool midi)
{
    switch (change) {
    case Change::Delete:
        ASSERT_EQ(::unlink(path.c_str()), 0);
        break;
    case Change::CutToTheHeader:
        ASSERT_EQ(::truncate(path.c_str(), midi ? 22 : 44), 0);
        break;
    case Change::CutToNothing:
        ASSERT_EQ(::truncate(path.c_str(), 0), 0);
        break;
    case Change::CutAhead:
        // 44100 stereo 16-bit frames a second after the 44-byte header.
        ASSERT_EQ(::truncate(path.c_str(), 44 + 44100 * 4 * (kKeptMs / 1000)), 0);
        break;
    case Change::Replace: {
        // As an editor saves: a new file under a temporary name, renamed over the old one.
        const std::string fresh = t.dir.File(midi ? "fresh.mid" : "fresh.wav");
        midi ? WriteTune(fresh, 4) : WriteTone(fresh, 1.0);
        ASSERT_EQ(::rename(fresh.c_str(), path.c_str()), 0);
        break;
    }
    case Change::Rewrite:
        // Another second of sound in the same format, its samples 4008 bytes further in: read by
        // the old header, they would be 22 ms longer (and noise).
        WriteTone(t.dir.File("fresh.wav"), 1.0);
        WriteInPlace(t.dir.File("fresh.wav"), path, 4000);
        break;
    case Change::RewriteAsAnotherFormat:
        ASSERT_TRUE(WriteWave(t.dir.File("fresh.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, 22050,
            [](std::int64_t, int) { return 0.25f; }));
        WriteInPlace(t.dir.File("fresh.wav"), path);
        break;
    }
}

class FileChanges : public PlayerTest, public ::testing::WithParamInterface<FileChange> {
protected:
    // Into a sound server of the test's own whose sink plays at the clock's pace until the change,
    // which so comes well inside the thirty seconds, and twenty times faster after it.
    FileChanges()
        : sink_(server_, "pipe", 44100, 2, 1.0, false)
    {
    }
    SoundServer server_;
    PipeSink sink_;
};

TEST_P(FileChanges, WhilePlayingEndThePlayCleanly)
{
    const FileChange& c = GetParam();
    ASSERT_TRUE(server_.Ready() && sink_.Ready());
    const std::string path = WriteLong(*this, c.midi);
    Pick(path, c.midi ? 2 : 1);
    ASSERT_EQ(Buttons(), "P..");
    const int length = form->Gauge1->MaxValue();
    Press(B::btPlay);
    RunUntil([&] { return form->MediaPlayer1->Position() >= 1000; });
    Apply(*this, path, c.change, c.midi);
    sink_.SetSpeed(20.0);
    RunUntil([&] { return Buttons() == "P.."; }, std::chrono::seconds(20));
    Tick();
    if (c.refused != 0) {
        // The file no longer holds a sound that the device can play as the one it opened: Play
        // says so, and the buttons stay as they were.
        EXPECT_LT(form->Gauge1->Progress(), length);
        Press(B::btPlay);
        ASSERT_EQ(backend.boxes.size(), 1u);
        EXPECT_EQ(backend.boxes[0].request.text, WithFinalPeriod(ErrorText(c.refused)));
        EXPECT_EQ(Buttons(), "P..");
        Press(B::btPlay);
        EXPECT_EQ(backend.boxes.size(), 2u) << "a second Play was not refused too";
        EXPECT_EQ(Buttons(), "P..");
        ExpectAGoodFilePlays(*this, c.midi);
        return;
    }
    if (c.keptMs < 0) {
        EXPECT_EQ(form->Gauge1->Progress(), length);
        // Play after the end starts again from the beginning of what was opened.
        Press(B::btPlay);
        EXPECT_EQ(Buttons(), ".AS");
        RunUntil([&] { return form->MediaPlayer1->Position() > 0 && form->MediaPlayer1->Position() < length; });
        Press(B::btStop);
    } else {
        // Where the data ran out counts as the end of the sound, so Play starts again from the
        // beginning and plays what is left, to its end.
        EXPECT_LT(form->Gauge1->Progress(), length);
        EXPECT_EQ(form->MediaPlayer1->Position(), form->MediaPlayer1->Length());
        if (c.change == Change::CutAhead) {
            EXPECT_EQ(form->MediaPlayer1->Length(), c.keptMs);
        }
        Press(B::btPlay);
        if (c.keptMs > 0) {
            EXPECT_LT(form->MediaPlayer1->Position(), c.keptMs);
        }
        RunUntil([&] { return Buttons() == "P.."; });
        EXPECT_EQ(form->MediaPlayer1->Length(), c.keptMs);
        EXPECT_EQ(form->MediaPlayer1->Position(), c.keptMs);
    }
    EXPECT_EQ(Buttons(), "P..");
    EXPECT_TRUE(backend.boxes.empty());
    if (c.change == Change::Replace) {
        // Opening the name again opens the new file.
        Pick(path, c.midi ? 2 : 1);
        EXPECT_EQ(form->Gauge1->MaxValue(), 1000);
        EXPECT_EQ(Buttons(), "P..");
    }
    ExpectAGoodFilePlays(*this, c.midi);
}

INSTANTIATE_TEST_SUITE_P(Changes, FileChanges,
    ::testing::Values(FileChange { "wave_deleted", false, Change::Delete, -1 },
        FileChange { "wave_cut_to_its_header", false, Change::CutToTheHeader, 0 },
        FileChange { "wave_cut_to_nothing", false, Change::CutToNothing, 0, MCIERR_FILE_CHANGED },
        FileChange { "wave_cut_ahead_of_the_play", false, Change::CutAhead, kKeptMs },
        FileChange { "wave_replaced", false, Change::Replace, -1 },
        FileChange { "wave_rewritten_in_place", false, Change::Rewrite, 1000 },
        FileChange { "wave_rewritten_in_place_as_another_format", false, Change::RewriteAsAnotherFormat, 0,
            MCIERR_FILE_CHANGED },
        FileChange { "midi_deleted", true, Change::Delete, -1 },
        FileChange { "midi_cut_to_nothing", true, Change::CutToNothing, -1 },
        FileChange { "midi_replaced", true, Change::Replace, -1 }),
    [](const ::testing::TestParamInfo<FileChange>& p) { return std::string(p.param.name); });

// A file rewritten in place while its sound is paused: the sound server holds what was decoded
// before, and the resume reads the file by its new header from where the sound was paused, or is
// refused when the file no longer holds a sound of the same kind.
class PausedFileChanges : public FileChanges {
protected:
    // `refused`: not 0 when the resume is refused with this error.
    void Run(Change change, MCIERROR refused)
    {
        ASSERT_TRUE(server_.Ready() && sink_.Ready());
        const std::string path = WriteLong(*this, false);
        Pick(path);
        Press(B::btPlay);
        RunUntil([&] { return form->MediaPlayer1->Position() >= 300; });
        Press(B::btPause);
        ASSERT_EQ(Buttons(), "PAS");
        const int pausedAt = form->MediaPlayer1->Position();
        Apply(*this, path, change, false);
        sink_.SetSpeed(20.0);
        Press(B::btPause); // resumes
        if (refused != 0) {
            ASSERT_EQ(backend.boxes.size(), 1u);
            EXPECT_EQ(backend.boxes[0].request.text, WithFinalPeriod(ErrorText(refused)));
            EXPECT_EQ(Buttons(), "PAS");
            EXPECT_EQ(form->MediaPlayer1->Mode(), TMPModes::mpPaused);
        } else {
            EXPECT_TRUE(backend.boxes.empty());
            EXPECT_EQ(form->MediaPlayer1->Length(), 1000);
            // On from about where it paused (the frames the sink had not played yet come again),
            // not from the start.
            EXPECT_GT(form->MediaPlayer1->Position(), pausedAt / 2);
            RunUntil([&] { return Buttons() == "P.."; });
            EXPECT_EQ(form->MediaPlayer1->Position(), 1000);
        }
        ExpectAGoodFilePlays(*this, false);
    }
};

TEST_F(PausedFileChanges, AWaveRewrittenInPlaceResumesByItsNewHeader) { Run(Change::Rewrite, 0); }

TEST_F(PausedFileChanges, AWaveRewrittenAsAnotherFormatIsRefusedAtTheResume)
{
    Run(Change::RewriteAsAnotherFormat, MCIERR_FILE_CHANGED);
}

} // namespace
} // namespace corvane::test
