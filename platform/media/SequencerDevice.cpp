#include "platform/media/SequencerDevice.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "platform/media/MciErrors.h"
#include "platform/media/SmfReader.h"
#include "platform/media/Synthesizer.h"

namespace corvane {

namespace {

MCIERROR ReadWhole(int fd, std::uint64_t size, std::vector<std::uint8_t>& bytes)
{
    if (size > SmfReader::kMaxFileBytes)
        return MCIERR_MIDI_TOO_LARGE;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return MCIERR_FILE_READ;
        if (got == 0)
            break; // the file shrank since it was measured: read what is there
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return 0;
}

} // namespace

MCIERROR SequencerDevice::Build(const std::uint8_t* data, std::size_t size, std::unique_ptr<SequencerDevice>& device)
{
    MidiSequence sequence;
    if (const MCIERROR error = SmfReader::Read(data, size, Synthesizer::kRate, sequence); error != 0)
        return error;
    if (const MCIERROR error = Synthesizer::Instance().Acquire(); error != 0)
        return error;
    try {
        device.reset(
            new SequencerDevice(std::move(sequence), Synthesizer::Instance().Library(), Synthesizer::Instance().Get()));
    } catch (...) {
        Synthesizer::Instance().Release();
        throw;
    }
    // From here the destructor gives the synthesizer back, whatever happens.
    return 0;
}

MCIERROR SequencerDevice::Create(int fd, std::uint64_t size, std::unique_ptr<MediaDevice>& device)
{
    std::vector<std::uint8_t> bytes;
    const MCIERROR readError = ReadWhole(fd, size, bytes);
    ::close(fd);
    if (readError != 0)
        return readError;
    std::unique_ptr<SequencerDevice> sequencer;
    if (const MCIERROR error = Build(bytes.data(), bytes.size(), sequencer); error != 0)
        return error;
    bytes = {};
    if (const MCIERROR error = CheckOutput(); error != 0)
        return error;
    device = std::move(sequencer);
    return 0;
}

MCIERROR SequencerDevice::RenderOffline(const std::uint8_t* data, std::size_t size, std::size_t frames,
    std::vector<float>& first, std::vector<float>& again)
{
    first.clear();
    again.clear();
    std::unique_ptr<SequencerDevice> sequencer;
    if (const MCIERROR error = Build(data, size, sequencer); error != 0)
        return error;
    sequencer->RenderInto(frames, first);
    sequencer->Silence();
    if (const MCIERROR error = sequencer->Rewind(); error != 0) {
        first.clear();
        return error;
    }
    sequencer->RenderInto(frames, again);
    return 0;
}

void SequencerDevice::RenderInto(std::size_t frames, std::vector<float>& out)
{
    constexpr std::size_t kPiece = 512; // frames per audio callback at the synthesizer's rate
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(frames, LengthFrames() - rendered_));
    std::size_t at = out.size();
    out.resize(at + 2 * wanted);
    for (std::size_t done = 0; done < wanted;) {
        const std::size_t piece = std::min(kPiece, wanted - done);
        Render(out.data() + at, piece);
        at += 2 * piece;
        done += piece;
    }
}

SequencerDevice::SequencerDevice(MidiSequence sequence, const FluidSynthLibrary& fluid, fluid_synth_t* synth)
    : MediaDevice(sequence.lengthFrames, Synthesizer::kRate, 2, SampleFormat::kFloat32)
    , sequence_(std::move(sequence))
    , fluid_(fluid)
    , synth_(synth)
{
}

SequencerDevice::~SequencerDevice() { Close(); }

void SequencerDevice::Released() noexcept
{
    Synthesizer::Instance().SoundsOff();
    Synthesizer::Instance().Release();
}

std::size_t SequencerDevice::Render(float* out, std::size_t frames) noexcept
{
    const std::vector<MidiEvent>& events = sequence_.events;
    std::size_t done = 0;
    while (done < frames) {
        SendDue();
        const std::uint64_t until = next_ < events.size() ? events[next_].time : kMaxU64;
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(frames - done, until - rendered_));
        Synthesizer::Instance().Write(out, done, chunk);
        done += chunk;
        rendered_ += chunk;
    }
    return frames;
}

void SequencerDevice::SendDue() noexcept
{
    const std::vector<MidiEvent>& events = sequence_.events;
    while (next_ < events.size() && events[next_].time <= rendered_)
        Send(events[next_++]);
}

std::size_t SequencerDevice::RingOut(float* out, std::size_t frames) noexcept
{
    // The events at the very end come first: in most files the last notes' note-offs share the
    // end of the track's tick, and the render has stopped just before it.
    SendDue();
    // Then the notes' releases and the reverb's tail, as FluidSynth's own render lets them sound,
    // until a block falls below audibility (-90 dBFS) or three seconds have rung; what still
    // sounds then (notes that the file never releases) fades out over the last tenth of a second
    // instead of stopping with a click.
    constexpr std::uint64_t kLongest = 3 * Synthesizer::kRate;
    constexpr std::uint64_t kFade = Synthesizer::kRate / 10;
    constexpr float kSilent = 3.1623e-5f; // -90 dBFS
    constexpr std::size_t kBlock = 1024;
    std::size_t done = 0;
    while (done < frames && rungOut_ < kLongest) {
        const std::size_t chunk
            = static_cast<std::size_t>(std::min<std::uint64_t>(std::min(kBlock, frames - done), kLongest - rungOut_));
        Synthesizer::Instance().Write(out, done, chunk);
        float peak = 0.0f;
        for (std::size_t i = 2 * done; i < 2 * (done + chunk); ++i)
            peak = std::max(peak, std::abs(out[i]));
        if (peak < kSilent) {
            rungOut_ = kLongest; // fallen below audibility: nothing more to ring
            break;
        }
        for (std::size_t i = 0; i < chunk; ++i) {
            const std::uint64_t at = rungOut_ + i;
            if (at + kFade > kLongest) {
                const float gain = static_cast<float>(kLongest - at) / static_cast<float>(kFade);
                out[2 * (done + i)] *= gain;
                out[2 * (done + i) + 1] *= gain;
            }
        }
        done += chunk;
        rungOut_ += chunk;
    }
    return done;
}

void SequencerDevice::Send(const MidiEvent& event) noexcept
{
    const int channel = event.status & 0x0F;
    switch (event.status & 0xF0) {
    case 0x80:
        fluid_.noteOff(synth_, channel, event.data1);
        break;
    case 0x90:
        // A note-on of velocity 0 is a note-off; FluidSynth takes it as one.
        fluid_.noteOn(synth_, channel, event.data1, event.data2);
        break;
    case 0xA0:
        fluid_.keyPressure(synth_, channel, event.data1, event.data2);
        break;
    case 0xB0:
        fluid_.controlChange(synth_, channel, event.data1, event.data2);
        break;
    case 0xC0:
        fluid_.programChange(synth_, channel, event.data1);
        break;
    case 0xD0:
        fluid_.channelPressure(synth_, channel, event.data1);
        break;
    case 0xE0:
        fluid_.pitchBend(synth_, channel, event.data1 | (event.data2 << 7));
        break;
    case 0xF0: {
        const SysexSpan& span = sequence_.sysex[event.value];
        fluid_.sysex(synth_, reinterpret_cast<const char*>(sequence_.sysexBytes.data() + span.offset),
            static_cast<int>(span.size), nullptr, nullptr, nullptr, 0);
        break;
    }
    default:
        break;
    }
}

void SequencerDevice::Silence() noexcept
{
    // Every voice ends at once, held notes and sustained ones alike, so nothing hangs over a pause
    // or a stop; the channels keep their programs and controllers for the play that follows.
    Synthesizer::Instance().SoundsOff();
}

MCIERROR SequencerDevice::Rewind()
{
    // Back to the power-on state: programs, controllers and pitch bend as at the first play.
    Synthesizer::Instance().Reset();
    next_ = 0;
    rendered_ = 0;
    rungOut_ = 0;
    return 0;
}

void SequencerDevice::MovedToEnd() noexcept
{
    next_ = sequence_.events.size();
    rendered_ = sequence_.lengthFrames;
    rungOut_ = 0;
}

} // namespace corvane
