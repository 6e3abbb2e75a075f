// Feeds arbitrary bytes to the wave device's open and read path: the bytes become a file (an
// anonymous one in memory, opened by its path as the player opens any file), the probe decides
// whether it is a WAVE file, and the wave device reads its header and decodes a bounded number of
// frames twice, with a return to the start between, as Play, Stop and Play from the start do.
// No audio device is involved. Beyond the sanitizers' findings, the run fails when an error comes
// back that opening a damaged file does not give, or when the second pass differs from the first.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/FileProbe.h"
#include "platform/media/MciErrors.h"
#include "platform/media/WaveDevice.h"

namespace {

// A few callbacks' worth at common rates; with eight channels at most 64 Ki samples a pass.
constexpr std::size_t kFrames = 8192;

bool IsOpenError(corvane::MCIERROR error)
{
    using namespace corvane;
    return error == MCIERR_UNRECOGNIZED_FORMAT || error == MCIERR_FILE_EMPTY || error == MCIERR_INVALID_WAVE
        || error == MCIERR_WAVE_CHANNELS || error == MCIERR_FILE_READ;
}

// Bit for bit; memcmp is not called for empty vectors, whose data() may be null.
bool Same(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void Fail(const char* what, corvane::MCIERROR error)
{
    std::fprintf(stderr, "wave_fuzzer: %s (error %u)\n", what, error);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane;
    const int memory = ::memfd_create("wave_fuzzer", MFD_CLOEXEC);
    if (memory < 0)
        Fail("memfd_create failed", 0);
    for (std::size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(memory, data + done, size - done);
        if (wrote <= 0)
            Fail("cannot write the input", 0);
        done += static_cast<std::size_t>(wrote);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(memory);
    FileProbe probe;
    const MCIERROR probed = probe.Open(path.c_str());
    ::close(memory);
    if (probed != 0) {
        if (!IsOpenError(probed))
            Fail("unexpected error from the probe", probed);
        return 0;
    }
    if (probe.Kind() != MediaKind::Wave)
        return 0; // a MIDI file: the other fuzzer's ground
    std::vector<float> first, again;
    int channels = 0;
    const MCIERROR error = WaveDevice::RenderOffline(probe.TakeDescriptor(), kFrames, first, again, channels);
    if (error != 0) {
        if (!IsOpenError(error))
            Fail("unexpected error from the wave device", error);
        return 0;
    }
    if (channels < 1 || first.size() % static_cast<std::size_t>(channels) != 0)
        Fail("the decoded samples are not whole frames", 0);
    if (!Same(first, again))
        Fail("the play from the start differs from the first one", 0);
    return 0;
}
