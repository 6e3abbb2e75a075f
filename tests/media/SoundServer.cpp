#include "SoundServer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pulse/channelmap.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace corvane::test {

namespace {

// Starts `argv` with exactly `env`, its standard output going to `out` and its errors to `err`
// (appended); -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
    const std::string& err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Ends `pid` with `signal`, then SIGKILL if it has not gone within two seconds, and reaps it.
void End(pid_t& pid, int signal)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

bool Alive(pid_t pid) { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

SoundServer::SoundServer()
{
    // Short and private: a unix socket's path must fit in 108 bytes, wherever TMPDIR points.
    char pattern[] = "/tmp/cvs-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "mkdtemp under /tmp failed";
        return;
    }
    dir_ = pattern;
    for (const char* sub : { "/home", "/home/.config", "/run", "/run/pulse", "/state" })
        ::mkdir((dir_ + sub).c_str(), 0700);
    // The client side of the tests: this server only, and none of the user's files.
    env_.push_back(std::make_unique<ScopedEnv>("PULSE_SERVER", ("unix:" + dir_ + "/s").c_str()));
    env_.push_back(std::make_unique<ScopedEnv>("PULSE_RUNTIME_PATH", (dir_ + "/run/pulse").c_str()));
    env_.push_back(std::make_unique<ScopedEnv>("PULSE_STATE_PATH", (dir_ + "/state").c_str()));
    env_.push_back(std::make_unique<ScopedEnv>("PULSE_COOKIE", (dir_ + "/state/cookie").c_str()));
    env_.push_back(std::make_unique<ScopedEnv>("HOME", (dir_ + "/home").c_str()));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (dir_ + "/home/.config").c_str()));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", (dir_ + "/run").c_str()));
    // The output goes to the server, not to one of SDL's drivers.
    env_.push_back(std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", nullptr));
    ready_ = Start();
}

SoundServer::~SoundServer()
{
    Wake(); // a hung server would not see the SIGTERM
    End(lowLatency_, SIGTERM);
    End(pid_, SIGTERM);
    env_.clear();
    if (!dir_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
}

bool SoundServer::Start()
{
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    // No daemon, no configuration files (-n), no exit when idle, no real-time or D-Bus requests;
    // as root it warns and runs, with this folder as its home.
    // setpriv: the server dies with this process, even when a test crashes.
    pid_ = Spawn(
        { "setpriv", "--pdeathsig", "KILL", "--", "pulseaudio", "--daemonize=no", "--system=no", "--use-pid-file=no",
            "--exit-idle-time=-1", "--disallow-exit=yes", "--realtime=no", "--high-priority=no", "--log-target=stderr",
            "--log-level=info", "-n", "--load=module-native-protocol-unix auth-anonymous=1 socket=" + dir_ + "/s",
            "--load=module-null-sink sink_name=sink format=float32le rate=44100 channels=2" },
        { "PATH=" + path, "HOME=" + dir_ + "/home", "XDG_CONFIG_HOME=" + dir_ + "/home/.config",
            "XDG_RUNTIME_DIR=" + dir_ + "/run", "PULSE_RUNTIME_PATH=" + dir_ + "/run/pulse",
            "PULSE_STATE_PATH=" + dir_ + "/state" },
        dir_ + "/log", dir_ + "/log");
    if (pid_ < 0) {
        ADD_FAILURE() << "cannot start pulseaudio (is the pulseaudio package installed?)";
        return false;
    }
    const bool up = WaitFor([&] { return !Alive(pid_) || Pactl("list short sinks").find("sink") != std::string::npos; },
        std::chrono::seconds(20));
    if (!up || !Alive(pid_)) {
        ADD_FAILURE() << "the tests' sound server did not come up with its sink; its log:\n"
                      << Log() << "\npactl: " << Pactl("info");
        End(pid_, SIGKILL);
        return false;
    }
    return true;
}

void SoundServer::Kill()
{
    End(pid_, SIGKILL);
    ::unlink((dir_ + "/s").c_str());
}

bool SoundServer::Restart()
{
    Wake();
    End(pid_, SIGTERM);
    ready_ = Start();
    return ready_;
}

bool SoundServer::AddLowLatencyStream()
{
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    const std::string before = Pactl("list short sink-inputs");
    lowLatency_ = Spawn(
        { "setpriv", "--pdeathsig", "KILL", "--", "pacat", "--raw", "--latency-msec=5", "--volume=0", "/dev/zero" },
        { "PATH=" + path, "PULSE_SERVER=unix:" + dir_ + "/s", "HOME=" + dir_ + "/home",
            "XDG_RUNTIME_DIR=" + dir_ + "/run", "PULSE_RUNTIME_PATH=" + dir_ + "/run/pulse",
            "PULSE_COOKIE=" + dir_ + "/state/cookie" },
        "/dev/null", dir_ + "/pacat.err");
    return lowLatency_ > 0
        && WaitFor([&] { return Pactl("list short sink-inputs").size() > before.size(); }, std::chrono::seconds(10));
}

void SoundServer::Hang()
{
    if (pid_ > 0)
        ::kill(pid_, SIGSTOP);
}

void SoundServer::Wake()
{
    if (pid_ > 0)
        ::kill(pid_, SIGCONT);
}

bool SoundServer::RemoveSink()
{
    const std::string modules = Pactl("list short modules");
    std::istringstream lines(modules);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("module-null-sink") != std::string::npos)
            return !Pactl("unload-module " + line.substr(0, line.find('\t')) + " && echo ok").empty();
    }
    return false;
}

std::string SoundServer::Pactl(const std::string& arguments) const
{
    const std::string command = "env -i PATH=\"$PATH\" PULSE_SERVER=unix:" + dir_ + "/s HOME=" + dir_
        + "/home XDG_RUNTIME_DIR=" + dir_ + "/run PULSE_RUNTIME_PATH=" + dir_ + "/run/pulse PULSE_COOKIE=" + dir_
        + "/state/cookie pactl " + arguments + " 2>>" + dir_ + "/pactl.err";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    return ::pclose(pipe) == 0 ? out : std::string();
}

std::string SoundServer::Log() const { return ReadAll(dir_ + "/log") + ReadAll(dir_ + "/pactl.err"); }

namespace {

// The pipe's size, and at most what the sink holds of its own beyond the pipe (one pipe's worth
// that it is writing).
constexpr int kPipeBytes = 4096;
constexpr std::size_t kInFlightBytes = 2 * kPipeBytes;

} // namespace

PipeSink::PipeSink(SoundServer& server, const std::string& name, int rate, int channels, double speed, bool keep)
    : server_(server)
    , name_(name)
    , secondBytes_(double(rate) * channels * double(sizeof(float)))
    , bytesPerSecond_(speed * secondBytes_)
    , keep_(keep)
{
    pa_channel_map map;
    char positions[PA_CHANNEL_MAP_SNPRINT_MAX];
    if (pa_channel_map_init_auto(&map, unsigned(channels), PA_CHANNEL_MAP_WAVEEX) == nullptr) {
        ADD_FAILURE() << "no channel map for " << channels << " channels";
        return;
    }
    pa_channel_map_snprint(positions, sizeof positions, &map);
    // The pipe is made and opened here first, for reading and writing (which does not wait for the
    // other end), and cut to one page, so that the sink holds no more than that ahead of the test.
    const std::string fifo = server.Path(name + ".pipe");
    if (::mkfifo(fifo.c_str(), 0600) != 0 || (reader_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) < 0) {
        ADD_FAILURE() << "cannot make the pipe " << fifo;
        return;
    }
    ::fcntl(reader_, F_SETPIPE_SZ, kPipeBytes);
    thread_ = std::thread([this] { Pump(); });
    const std::string loaded
        = server.Pactl("load-module module-pipe-sink sink_name=" + name + " file=" + fifo + " format=float32le rate="
            + std::to_string(rate) + " channels=" + std::to_string(channels) + " channel_map=" + positions);
    module_ = loaded.substr(0, loaded.find_first_not_of("0123456789"));
    ready_ = !module_.empty() && !server.Pactl("set-default-sink " + name + " && echo ok").empty();
    if (!ready_)
        ADD_FAILURE() << "the pipe sink " << name << " did not come up; the server's log:\n" << server.Log();
}

PipeSink::~PipeSink()
{
    if (!module_.empty())
        server_.Pactl("unload-module " + module_);
    done_.store(true);
    if (thread_.joinable())
        thread_.join();
    if (reader_ >= 0)
        ::close(reader_);
}

void PipeSink::Pump()
{
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double credit = 0.0; // bytes the sink may still play at its pace
    std::vector<char> buffer(65536);
    while (!done_.load()) {
        const auto now = Clock::now();
        credit += std::chrono::duration<double>(now - last).count() * bytesPerSecond_.load();
        last = now;
        ssize_t got = 0;
        if (credit >= 1.0) {
            got = ::read(reader_, buffer.data(), std::min(buffer.size(), std::size_t(credit)));
            if (got > 0) {
                std::lock_guard lock(mutex_);
                if (keep_)
                    bytes_.insert(bytes_.end(), buffer.data(), buffer.data() + got);
                credit -= double(got);
                taken_.fetch_add(std::size_t(got));
            }
        }
        if (got <= 0 && credit >= 1.0) {
            // Nothing played (no stream, or the sink is late): no credit for it, so that the sink
            // never catches up faster than its pace.
            credit = 0.0;
            empty_.fetch_add(1);
            pollfd ready { reader_, POLLIN, 0 };
            ::poll(&ready, 1, 1);
        } else if (got <= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
}

void PipeSink::SetSpeed(double speed) { bytesPerSecond_.store(speed * secondBytes_); }

std::vector<float> PipeSink::Read() const
{
    // What the sink had taken is in the pipe or on its way there: read on until that much more
    // has come, or the pipe has run dry twice.
    const std::size_t taken = taken_.load(), empty = empty_.load();
    WaitFor(
        [&] { return taken_.load() >= taken + kInFlightBytes || empty_.load() >= empty + 2; }, std::chrono::seconds(5));
    std::lock_guard lock(mutex_);
    std::vector<float> samples(bytes_.size() / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes_.data(), samples.size() * sizeof(float));
    return samples;
}

} // namespace corvane::test
