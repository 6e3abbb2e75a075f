// capture_matches SOUND CAPTURE: exit 0 when CAPTURE, the raw 32-bit float frames that SDL's
// disk driver wrote, holds SOUND's samples from its first frame to its last (libsndfile decodes
// SOUND the way the player does), followed by nothing but silence. The driver writes silence
// while the device waits for Play, so leading silence is skipped on both sides.
#include <cmath>
#include <cstdio>
#include <vector>

#include "CaptureFiles.h"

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
    const auto firstSound = [&](const std::vector<float>& samples) {
        std::size_t i = 0;
        while (i < samples.size() && samples[i] == 0.0f)
            ++i;
        return i - i % static_cast<std::size_t>(info.channels);
    };
    expected.erase(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(firstSound(expected)));
    heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(firstSound(heard)));
    if (heard.size() < expected.size()) {
        std::fprintf(stderr, "captured %zu samples, the sound has %zu\n", heard.size(), expected.size());
        return 1;
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (heard[i] != expected[i]) {
            std::fprintf(stderr, "sample %zu: heard %g, the sound has %g\n", i, heard[i], expected[i]);
            return 1;
        }
    for (std::size_t i = expected.size(); i < heard.size(); ++i)
        if (heard[i] != 0.0f) {
            std::fprintf(stderr, "sample %zu after the end is %g, not silence\n", i, heard[i]);
            return 1;
        }
    std::printf("%zu samples match\n", expected.size());
    return 0;
}
