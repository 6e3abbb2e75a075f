// Makes the benchmark's test files:
//   make_bench_media wav PATH SECONDS    a 44.1 kHz stereo 16-bit tone
//   make_bench_media midi PATH SECONDS   a multi-track MIDI file with tempo changes
// and prints the size of the file it wrote, in bytes.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/media/MidiFileWriter.h"
#include "bench/media/WavFileWriter.h"

using namespace corvane::bench;

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s wav|midi PATH SECONDS\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const std::string path = argv[2];
    char* end = nullptr;
    const double seconds = std::strtod(argv[3], &end);
    if (end == argv[3] || *end != '\0' || !(seconds >= 0) || seconds > 24 * 3600) {
        std::fprintf(stderr, "%s: SECONDS must be a number from 0 to 86400\n", argv[0]);
        return 2;
    }

    std::string error;
    if (kind == "wav")
        error = WavFileWriter::Write(path, static_cast<std::uint64_t>(std::llround(seconds * WavFileWriter::kRate)));
    else if (kind == "midi")
        error = MidiFileWriter::Write(path, seconds);
    else
        error = "unknown kind " + kind + " (wav or midi)";
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    struct stat info { };
    if (stat(path.c_str(), &info) != 0) {
        std::fprintf(stderr, "%s: %s was not written\n", argv[0], path.c_str());
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(info.st_size));
    return 0;
}
