// Feeds arbitrary bytes to the MIDI file reader and the sequencer: the bytes are read as a file
// would be read at open, and what reads is rendered through the synthesizer for a bounded number
// of frames, twice with a return to the start between, as Play, Stop and Play from the start do.
// No audio device is involved. Beyond the sanitizers' findings, the run fails when an error comes
// back that the reader does not give, or when the second pass does not sound like the first.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/media/MciErrors.h"
#include "platform/media/SequencerDevice.h"
#include "tools/smf/SmfWriter.h"

namespace {

// About 0.2 s at the synthesizer's rate: long enough for the events at the start of a file and a
// few callbacks' worth of voices, short enough for thousands of inputs a second.
constexpr std::size_t kFrames = 8192;

// Sample for sample within kTolerance. The synthesizer mixes its voices in an order that depends
// on which voices ended before, so the same notes can round differently by about 1e-13; a
// rewind that missed a program, a controller or an event differs by far more than the bound.
constexpr float kTolerance = 1e-4f;

bool Close(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= kTolerance) && !(std::isnan(a[i]) && std::isnan(b[i])))
            return false;
    return true;
}

bool IsReaderError(corvane::MCIERROR error)
{
    using namespace corvane;
    return error == MCIERR_INVALID_MIDI || error == MCIERR_UNSUPPORTED_MIDI || error == MCIERR_MIDI_TOO_LARGE;
}

} // namespace

// The SoundFont is loaded once per process, here, so that a missing one stops the run at once
// instead of making every input fail the same way.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace corvane;
    smf::Track track;
    track.NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).End(0);
    const smf::Bytes bytes = smf::File { 0, 96, { track } }.Smf();
    std::vector<float> first, again;
    if (const MCIERROR error = SequencerDevice::RenderOffline(bytes.data(), bytes.size(), kFrames, first, again)) {
        std::fprintf(stderr,
            "midi_fuzzer: the synthesizer cannot start (error %u); install a General MIDI SoundFont "
            "or point CORVANE_SOUNDFONT at one\n",
            error);
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane;
    std::vector<float> first, again;
    const MCIERROR error = SequencerDevice::RenderOffline(data, size, kFrames, first, again);
    if (error != 0) {
        if (!IsReaderError(error)) {
            std::fprintf(stderr, "midi_fuzzer: unexpected error %u\n", error);
            std::abort();
        }
        return 0;
    }
    if (Close(first, again))
        return 0;
    // FluidSynth measures each sample of the SoundFont the first time it sounds and keeps the
    // figure, and that first sound differs from the later ones by up to a few parts in a thousand.
    // Everything this input plays has sounded once now, so from here on every pass must sound the
    // same: the second pass above and both passes of a new run.
    std::vector<float> warmFirst, warmAgain;
    if (SequencerDevice::RenderOffline(data, size, kFrames, warmFirst, warmAgain) != 0 || !Close(warmFirst, warmAgain)
        || !Close(again, warmFirst)) {
        std::fprintf(stderr, "midi_fuzzer: the play from the start differs from the first one\n");
        std::abort();
    }
    return 0;
}
