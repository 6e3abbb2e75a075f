#pragma once

// The sequencer: a Standard MIDI File played by our own sequencer on the process's FluidSynth.
//
// The whole file is read at open (it is small; SmfReader caps it) into events at exact output
// frames. The audio callback renders with fluid_synth_write_float up to each event's frame, sends
// the event, and goes on, so timing is exact to the frame whatever the buffer size. Only one
// sequencer can be open at a time, since there is one synthesizer.

#include <memory>
#include <vector>

#include "platform/media/FluidSynthLibrary.h"
#include "platform/media/MediaDevice.h"
#include "platform/media/MidiSequence.h"

namespace corvane {

class SequencerDevice final : public MediaDevice {
public:
    // Takes ownership of `fd` (a regular file of `size` bytes starting with MThd or RIFF RMID),
    // reads it, claims the synthesizer and checks that an output can be had (the output itself
    // opens at Play). Returns 0 and the device, or an error from reading (MCIERR_FILE_READ,
    // MCIERR_INVALID_MIDI, MCIERR_UNSUPPORTED_MIDI, MCIERR_MIDI_TOO_LARGE), the synthesizer
    // (MCIERR_SEQUENCER_IN_USE, MCIERR_NO_SOUNDFONT, MCIERR_BAD_SOUNDFONT, MCIERR_SYNTH_FAILED) or
    // the output (MCIERR_NO_OUTPUT_DEVICE).
    static MCIERROR Create(int fd, std::uint64_t size, std::unique_ptr<MediaDevice>& device);
    // The reader and the sequencer without an output, for tests and fuzzing: reads `size` bytes
    // at `data` as Create reads a file, renders the sound's first `frames` frames into `first`
    // (interleaved stereo at Synthesizer::kRate) in the pieces an audio callback asks for, goes
    // back to the start as a play from the start after a stop does, and renders them again into
    // `again`. A sound shorter than `frames` gives all of itself. Returns 0, or the error Create
    // would give for the content or the synthesizer (MCIERR_SEQUENCER_IN_USE while a sequencer is
    // open), with both vectors empty.
    static MCIERROR RenderOffline(const std::uint8_t* data, std::size_t size, std::size_t frames,
        std::vector<float>& first, std::vector<float>& again);
    ~SequencerDevice() override;

    std::uint32_t DeviceType() const override { return MCI_DEVTYPE_SEQUENCER; }

private:
    SequencerDevice(MidiSequence sequence, const FluidSynthLibrary& fluid, fluid_synth_t* synth);
    // Reads the file's bytes and claims the synthesizer; the output is left closed.
    static MCIERROR Build(const std::uint8_t* data, std::size_t size, std::unique_ptr<SequencerDevice>& device);
    // Renders up to `frames` frames from where the sequencer stands, appending them to `out`.
    void RenderInto(std::size_t frames, std::vector<float>& out);

    std::size_t Render(float* out, std::size_t frames) noexcept override;
    std::size_t RingOut(float* out, std::size_t frames) noexcept override;
    void Silence() noexcept override;
    MCIERROR Rewind() override;
    void MovedToEnd() noexcept override;
    // Frees the synthesizer for the next MIDI open as soon as this device closes.
    void Released() noexcept override;
    void Send(const MidiEvent& event) noexcept;
    // Sends every event not yet sent whose frame has been reached.
    void SendDue() noexcept;

    const MidiSequence sequence_;
    const FluidSynthLibrary& fluid_;
    fluid_synth_t* const synth_;
    // Owned by the audio callback while playing, by the GUI thread while the output is held.
    std::size_t next_ = 0; // the first event not yet sent
    std::uint64_t rendered_ = 0; // frames rendered since the start
    std::uint64_t rungOut_ = 0; // frames rendered after the end
};

} // namespace corvane
