// capture_resembles SOUND CAPTURE: exit 0 when CAPTURE, raw 32-bit float stereo frames at
// 44.1 kHz recorded from a sound server's sink, holds SOUND as a listener hears it: the loudness
// over time (in 10-millisecond steps) follows the file's with a correlation of at least 0.9, at
// about the file's level, all of it, and nothing but silence follows. A server converts rates and
// formats on the way, so the samples themselves are not compared (capture_matches does that
// where the output is written bit for bit).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CaptureFiles.h"

namespace {

// The root mean square of each whole window of `window` frames of the mono mix of `samples`.
std::vector<double> Envelope(const std::vector<float>& samples, int channels, int window)
{
    std::vector<double> envelope;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    for (std::size_t start = 0; start + static_cast<std::size_t>(window) <= frames; start += window) {
        double sum = 0;
        for (std::size_t f = start; f < start + static_cast<std::size_t>(window); ++f) {
            double mono = 0;
            for (int c = 0; c < channels; ++c)
                mono += samples[f * channels + c];
            mono /= channels;
            sum += mono * mono;
        }
        envelope.push_back(std::sqrt(sum / window));
    }
    return envelope;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b, std::size_t offset)
{
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[offset + i];
    }
    ma /= a.size();
    mb /= a.size();
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[offset + i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[offset + i] - mb) * (b[offset + i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOUND CAPTURE\n", argv[0]);
        return 2;
    }
    std::optional<DecodedSound> sound = ReadSound(argv[1]);
    if (!sound)
        return 2;
    const SF_INFO info = sound->info;
    std::vector<float> expected = std::move(sound->samples);
    std::vector<float> heard = ReadCapture(argv[2]);

    const std::vector<double> want = Envelope(expected, info.channels, info.samplerate / 100);
    const std::vector<double> got = Envelope(heard, 2, 441);
    if (want.size() < 10) {
        std::fprintf(stderr, "%s is too short to compare\n", argv[1]);
        return 2;
    }
    if (got.size() < want.size()) {
        std::fprintf(stderr, "the capture holds %zu ms, the sound lasts %zu ms\n", got.size() * 10, want.size() * 10);
        return 1;
    }
    std::size_t best = 0;
    double bestCorrelation = -2;
    for (std::size_t offset = 0; offset + want.size() <= got.size(); ++offset)
        if (const double c = Correlation(want, got, offset); c > bestCorrelation) {
            bestCorrelation = c;
            best = offset;
        }
    double wantPeak = 0, gotPeak = 0, after = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        wantPeak = std::max(wantPeak, want[i]);
        gotPeak = std::max(gotPeak, got[best + i]);
    }
    // A few steps of slack at the end for the conversion's filter.
    for (std::size_t i = best + want.size() + 3; i < got.size(); ++i)
        after = std::max(after, got[i]);
    const double level = wantPeak > 0 ? gotPeak / wantPeak : 0;
    std::printf("loudness correlation %.3f from %zu ms into the capture; level %.2f of the file's; loudest after "
                "the end %.4f\n",
        bestCorrelation, best * 10, level, after);
    if (bestCorrelation < 0.9)
        return 1;
    if (level < 0.7 || level > 1.4)
        return 1;
    return after < 0.01 * wantPeak ? 0 : 1;
}
