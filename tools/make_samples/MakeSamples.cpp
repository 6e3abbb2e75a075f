// Writes the two sample sounds that a first run of the player can open:
//   chime.wav  a bell chord that rings out over two and a half seconds (44.1 kHz, 16-bit stereo);
//   tune.mid   a ten-second melody over a bass line (format 1, three tracks, one tempo change).
// Usage: make_samples OUTPUT_FOLDER  (the repository's samples/ folder holds their outputs).

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/smf/SmfWriter.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A struck bell: each note is a few inharmonic partials, the higher ones dying away sooner, so the
// chord starts bright and settles into its fundamentals. The notes sit a little apart in the
// stereo field and are struck a few milliseconds after one another, like a hand across the bars.
bool WriteChime(const std::string& path)
{
    const double seconds = 2.5;
    const int frames = static_cast<int>(seconds * kRate);
    const double notes[] = { 523.25, 659.25, 783.99, 1046.50 }; // C5 E5 G5 C6
    const double pans[] = { 0.3, 0.6, 0.45, 0.7 };
    const double partials[][3]
        = { { 1.0, 1.0, 1.6 }, { 2.0, 0.5, 2.6 }, { 2.76, 0.35, 3.6 }, { 5.4, 0.2, 6.0 }, { 8.93, 0.1, 9.0 } };
    std::vector<double> left(frames), right(frames);
    for (int n = 0; n < 4; ++n) {
        const int start = n * static_cast<int>(0.012 * kRate);
        for (int i = start; i < frames; ++i) {
            const double t = double(i - start) / kRate;
            const double attack = std::min(1.0, t / 0.004);
            double v = 0.0;
            for (const auto& p : partials)
                v += p[1] * std::exp(-p[2] * t) * std::sin(2 * kPi * notes[n] * p[0] * t);
            // A short fade at the very end, so the file does not stop on a click.
            const double tail = std::min(1.0, (frames - i) / (0.05 * kRate));
            v *= attack * tail;
            left[i] += v * (1.0 - pans[n]);
            right[i] += v * pans[n];
        }
    }
    double peak = 0.0;
    for (int i = 0; i < frames; ++i)
        peak = std::max({ peak, std::fabs(left[i]), std::fabs(right[i]) });
    std::vector<float> interleaved(2 * static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        interleaved[2 * i] = static_cast<float>(0.8 * left[i] / peak);
        interleaved[2 * i + 1] = static_cast<float>(0.8 * right[i] / peak);
    }
    SF_INFO info {};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    const bool ok = sf_writef_float(file, interleaved.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

// Nine bars of 2/4 at 480 ticks a quarter: four at 100 beats a minute (4.8 s), then the rest at
// 120 (4 s of tune and a closing chord of 1 s): 9.8 s in all.
bool WriteTune(const std::string& path)
{
    using corvane::smf::Track;
    const std::uint32_t q = 480;
    Track conductor;
    conductor.Name(0, "Corvane tune").Meta(0, 0x58, { 2, 2, 24, 8 }).Tempo(0, 600000).Tempo(8 * q, 500000);
    conductor.End(10 * q); // the end of the closing chord

    Track melody(true);
    melody.Name(0, "Melody").Program(0, 0, 11).Controller(0, 0, 91, 50); // vibraphone, some reverb
    // (key, length in eighths)
    const int tune[][2] = { { 72, 2 }, { 76, 1 }, { 79, 1 }, { 77, 2 }, { 76, 2 }, { 74, 1 }, { 72, 1 }, { 74, 2 },
        { 67, 4 }, { 72, 2 }, { 76, 1 }, { 79, 1 }, { 84, 2 }, { 83, 1 }, { 81, 1 }, { 79, 2 }, { 77, 1 }, { 74, 1 },
        { 72, 4 } };
    std::uint32_t rest = 0;
    for (const auto& note : tune) {
        const std::uint32_t length = static_cast<std::uint32_t>(note[1]) * q / 2;
        melody.NoteOn(rest, 0, note[0], 96).NoteOn(length - 20, 0, note[0], 0);
        rest = 20;
    }
    melody.NoteOn(rest, 0, 72, 80).NoteOn(0, 0, 76, 70).NoteOn(0, 0, 79, 70);
    melody.NoteOn(2 * q - 20, 0, 72, 0).NoteOn(0, 0, 76, 0).NoteOn(0, 0, 79, 0).End(0);

    Track bass(true);
    bass.Name(0, "Bass").Program(0, 1, 32).Controller(0, 1, 7, 110); // acoustic bass
    const int line[] = { 48, 43, 45, 43, 48, 41, 43, 48 };
    rest = 0;
    for (int key : line) {
        bass.NoteOn(rest, 1, key, 100).NoteOn(2 * q - 30, 1, key, 0);
        rest = 30;
    }
    bass.NoteOn(rest, 1, 36, 100).NoteOn(2 * q - 30, 1, 36, 0).End(0);

    corvane::smf::File file;
    file.format = 1;
    file.division = static_cast<std::uint16_t>(q);
    file.tracks = { conductor, melody, bass };
    return corvane::smf::Save(path, file.Smf());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    if (!WriteChime(folder + "/chime.wav") || !WriteTune(folder + "/tune.mid")) {
        std::fprintf(stderr, "%s: cannot write the samples into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
