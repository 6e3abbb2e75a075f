#pragma once

// The wave device: a WAVE file streamed through libsndfile into the output.
//
// Opening reads only the header, so it takes the same time and memory for a one-hour file as for
// a one-second one; the callback decodes each buffer as it is asked for it. Any encoding that
// libsndfile reads plays (PCM, float, u-law, A-law, GSM, ADPCM, extensible, up to 8 channels, any
// rate); the output runs at the file's own rate, channel count and precision (16-bit samples for a
// file of 16 bits or fewer), and the sound server converts behind it.

#include <sndfile.h>

#include <memory>
#include <vector>

#include "platform/media/MediaDevice.h"

namespace corvane {

class WaveDevice final : public MediaDevice {
public:
    // Takes ownership of `fd` (a regular file whose content is RIFF, RIFX or RF64 WAVE), reads
    // its header and checks that an output can be had (the output itself opens at Play). Returns 0
    // and the device, or MCIERR_INVALID_WAVE, MCIERR_WAVE_CHANNELS or MCIERR_NO_OUTPUT_DEVICE; `fd`
    // is closed in every case.
    static MCIERROR Create(int fd, std::unique_ptr<MediaDevice>& device);
    // The decoding path without an output, for tests and fuzzing: takes `fd` as Create does,
    // decodes the sound's first `frames` frames into `first` (interleaved, `channels` floats a
    // frame) in the pieces an audio callback asks for, goes back to the start as a play from the
    // start after a stop does, and decodes them again into `again`. A sound shorter than `frames`
    // gives all of itself; a read that fails before the length the header promised ends the pass
    // there, as it ends a play. Returns 0, or the error Create would give for the header
    // (MCIERR_INVALID_WAVE, MCIERR_WAVE_CHANNELS) or MCIERR_FILE_READ when going back fails,
    // with both vectors empty. `fd` is closed in every case.
    static MCIERROR RenderOffline(
        int fd, std::size_t frames, std::vector<float>& first, std::vector<float>& again, int& channels);
    ~WaveDevice() override;

    std::uint32_t DeviceType() const override { return MCI_DEVTYPE_WAVEFORM_AUDIO; }

private:
    WaveDevice(int fd, SNDFILE* file, const SF_INFO& info);
    // Reads the header of `fd` (which it owns from then on); the output is left closed.
    static MCIERROR Build(int fd, std::unique_ptr<WaveDevice>& device);
    // Decodes up to `frames` frames from where the file stands, appending them to `out`.
    void RenderInto(std::size_t frames, std::vector<float>& out);

    std::size_t Render(float* out, std::size_t frames) noexcept override;
    MCIERROR Rewind() override;
    // A file rewritten in place since its header was read is read again by its new header, when
    // that header describes a sound of the same rate, channels and precision; otherwise the play
    // is refused (MCIERR_FILE_CHANGED). Changed means its size or modification time changed.
    MCIERROR Reread(std::uint64_t& lengthFrames, bool& changed) override;
    bool FileChanged() const noexcept override;
    bool Repositions() const noexcept override { return seekable_; }
    bool Reposition(std::uint64_t frame) noexcept override;
    void MovedToEnd() noexcept override { atStart_ = false; }
    // Opens a fresh libsndfile handle on the file from its first byte.
    static SNDFILE* OpenHandle(int fd, SF_INFO& info);
    // Notes the file's size and modification time, against which Reread tells a change.
    void NoteFileState();

    const int channels_;
    int fd_; // kept open so that a format which cannot seek can be read again from the start
    SNDFILE* file_;
    bool seekable_;
    bool atStart_ = true;
    const int rate_;
    const int format_; // libsndfile's format of the header the device was opened with
    // The file as it was when its header was last read.
    std::int64_t fileSize_ = -1;
    std::int64_t fileModified_ = -1; // its modification time, in nanoseconds
};

} // namespace corvane
