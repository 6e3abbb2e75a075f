// Times a program from its start to the first frame that shows a known picture on the screen:
//   bench_first_frame [--complete SETTLE_MS] TITLE IMAGE X Y TIMEOUT_MS -- PROGRAM [ARGS...]
// starts PROGRAM, waits for a viewable window titled TITLE whose client area shows IMAGE with its
// top-left corner at (X, Y), prints the milliseconds from the start to that frame, and ends the
// program. Exits 1 when the frame does not appear within TIMEOUT_MS or the program dies first.
//
// With --complete, the frame timed is the finished window instead: the whole client area as it
// stands once no draw has come for SETTLE_MS (and showing IMAGE). From the moment the window is
// viewable, the client area is read at once and again after every draw into it; the line printed
// is then "MS UNFINISHED REPAINTS": the milliseconds from the start to the first of those readings
// that equals the finished window, how many readings showed anything else (a black window, a
// half-drawn one), and how many draws came after that first complete frame. Each reading is also
// described on the standard error.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/window/XWindowProbe.h"

using corvane::bench::XWindowProbe;

namespace {

struct Sample {
    int x, y;
    std::uint32_t rgb;
};

// Five points of the picture, its centre and the middle of each quarter: enough that a plain
// background or a half-drawn frame does not pass for the picture.
bool PickSamples(const char* path, int left, int top, std::vector<Sample>& samples)
{
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path, &error);
    if (picture == nullptr) {
        std::fprintf(stderr, "bench_first_frame: %s\n", error->message);
        g_error_free(error);
        return false;
    }
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture), channels = gdk_pixbuf_get_n_channels(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    const std::array<std::array<int, 2>, 5> at = { { { 2, 2 }, { 1, 1 }, { 3, 1 }, { 1, 3 }, { 3, 3 } } };
    for (const auto& [qx, qy] : at) {
        const int x = width * qx / 4, y = height * qy / 4;
        const guchar* p = pixels + y * stride + x * channels;
        samples.push_back({ left + x, top + y, (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2] });
    }
    g_object_unref(picture);
    return true;
}

// The user and system time `pid` has used so far, in milliseconds; 0 when it cannot be read.
double CpuMs(pid_t pid)
{
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (file == nullptr)
        return 0;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    const char* fields = read ? std::strrchr(line, ')') : nullptr;
    unsigned long user = 0, system = 0;
    // After the name: state, then ten numbers, then utime and stime (fields 14 and 15).
    if (fields == nullptr
        || std::sscanf(fields + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return 0;
    return 1000.0 * static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One reading of the client area: when it was taken, and what it showed.
struct Reading {
    double ms;
    std::vector<std::uint32_t> pixels;
};

// The share of `pixels` that is black, in percent.
double BlackPercent(const std::vector<std::uint32_t>& pixels)
{
    if (pixels.empty())
        return 0;
    const auto black = std::count(pixels.begin(), pixels.end(), 0u);
    return 100.0 * static_cast<double>(black) / static_cast<double>(pixels.size());
}

// The --complete mode's watch, from the moment `window` is viewable; false when the window never
// settled before `deadline`.
using Clock = std::chrono::steady_clock;

bool WatchUntilFinished(XWindowProbe& probe, Window window, const std::vector<Sample>& samples, Clock::time_point start,
    Clock::time_point deadline, int settleMs)
{
    const auto since = [start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    std::vector<Reading> readings;
    if (!probe.WatchDamage(window)) {
        std::fprintf(stderr, "bench_first_frame: the X server has no XDamage extension\n");
        return false;
    }
    readings.push_back({ since(), probe.ClientImage(window) });
    bool settled = false;
    while (!settled && Clock::now() < deadline) {
        settled = !probe.NextDamage(settleMs);
        if (!settled)
            readings.push_back({ since(), probe.ClientImage(window) });
    }
    if (!settled || readings.back().pixels.empty())
        return false;
    // The finished window shows the picture, or it is not the window that was meant.
    for (const Sample& sample : samples)
        if (probe.ClientPixel(window, sample.x, sample.y) != sample.rgb)
            return false;
    const std::vector<std::uint32_t>& finished = readings.back().pixels;
    std::optional<double> first;
    int unfinished = 0, repaints = 0;
    for (const Reading& reading : readings) {
        const bool complete = reading.pixels == finished;
        if (first)
            ++repaints; // each reading after the first is taken after a draw
        else if (complete)
            first = reading.ms;
        unfinished += complete ? 0 : 1;
        std::fprintf(stderr, "bench_first_frame: at %.2f ms: %s, %.0f %% black\n", reading.ms,
            complete ? "the finished window" : "unfinished", BlackPercent(reading.pixels));
    }
    std::printf("%.2f %d %d\n", *first, unfinished, repaints);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // With --complete, the arguments after its value are read as without it.
    const bool complete = argc > 2 && std::string(argv[1]) == "--complete";
    const int settleMs = complete ? std::atoi(argv[2]) : 0;
    if (complete) {
        argc -= 2;
        argv += 2;
    }
    if (argc < 8 || std::string(argv[6]) != "--" || (complete && settleMs <= 0)) {
        std::fprintf(stderr, "usage: bench_first_frame [--complete SETTLE_MS] TITLE IMAGE X Y TIMEOUT_MS -- PROGRAM\n");
        return 2;
    }
    const std::string title = argv[1];
    std::vector<Sample> samples;
    if (!PickSamples(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), samples))
        return 2;
    const auto timeout = std::chrono::milliseconds(std::atoi(argv[5]));
    XWindowProbe probe;
    if (!probe.Connected()) {
        std::fprintf(stderr, "bench_first_frame: cannot open the display\n");
        return 2;
    }

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[7], argv + 7);
        std::perror("bench_first_frame: exec");
        _exit(127);
    }
    int result = 1;
    std::optional<Window> window;
    while (Clock::now() - start < timeout) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "bench_first_frame: %s ended before its first frame\n", argv[7]);
            return 1;
        }
        if (!window)
            window = probe.FindByTitle(title);
        if (window && complete) {
            // Watched from the moment it is viewable, whatever it shows then.
            result = WatchUntilFinished(probe, *window, samples, start, start + timeout, settleMs) ? 0 : 1;
            break;
        }
        bool shown = window.has_value();
        for (const Sample& s : samples) {
            if (!shown)
                break;
            const auto rgb = probe.ClientPixel(*window, s.x, s.y);
            shown = rgb && *rgb == s.rgb;
        }
        if (shown) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("%.2f\n", ms);
            // How much of that the program spent computing, against waiting (for the display,
            // the window manager, the disk): printed for whoever looks into a slow start.
            std::fprintf(
                stderr, "bench_first_frame: %s: first frame at %.2f ms, %.0f ms of CPU\n", argv[7], ms, CpuMs(child));
            result = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (result != 0)
        std::fprintf(stderr, "bench_first_frame: no frame showing the picture within %lld ms\n",
            static_cast<long long>(timeout.count()));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return result;
}
