#pragma once

// The process's one FluidSynth synthesizer and its General MIDI SoundFont.
//
// Loading a SoundFont takes tens of milliseconds, so it is loaded once, at the first MIDI open,
// and kept for the life of the process; later opens with the same SoundFont only claim the synth.
// The SoundFont is found in this order:
//   1. the file named by the environment variable CORVANE_SOUNDFONT, when set and not empty
//      (to point the player at another bank, or a test at a missing or damaged one);
//   2. FluidSynth's own `synth.default-soundfont` setting, when that file exists;
//   3. the first *.sf2 file in /usr/share/sounds/sf2, then in /usr/share/soundfonts.
// Every open looks again, so a change of CORVANE_SOUNDFONT takes effect at the next open.

#include <cstddef>
#include <mutex>
#include <string>

#include "platform/media/FluidSynthLibrary.h"
#include "platform/media/Mci.h"

namespace corvane {

class Synthesizer {
public:
    // The output rate the synth renders at.
    static constexpr int kRate = 44100;
    // FluidSynth's block: it computes this many frames at a time.
    static constexpr std::size_t kBlockFrames = 64;

    static Synthesizer& Instance();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // Claims the synth for one sequencer, loading FluidSynth and the SoundFont if they are not
    // loaded yet, and resets it to its power-on state. Returns 0, or MCIERR_SEQUENCER_IN_USE
    // (another sequencer holds it), MCIERR_NO_SOUNDFONT, MCIERR_BAD_SOUNDFONT or
    // MCIERR_SYNTH_FAILED (no FluidSynth library, or no synth from it).
    MCIERROR Acquire();
    // Gives the claim back. Releasing a synth that is not claimed does nothing.
    void Release();
    // The synth and the library's functions; valid between Acquire and Release.
    fluid_synth_t* Get() const { return synth_; }
    const FluidSynthLibrary& Library() const { return *fluid_; }

    // Renders `frames` interleaved stereo frames at out + 2 * offset. Called by the claimant only:
    // on the audio thread while playing, on the GUI thread while the output is held.
    void Write(float* out, std::size_t offset, std::size_t frames) noexcept;
    // Ends every voice at once (held, sustained and releasing alike). Same callers as Write.
    void SoundsOff() noexcept;
    // Back to the power-on state (programs, controllers, pitch bend) with every voice ended.
    // Same callers as Write.
    void Reset() noexcept;

private:
    Synthesizer() = default;
    ~Synthesizer() = default; // the synth lives as long as the process
    MCIERROR LoadSoundFont(const std::string& path);
    void DropComputedAhead() noexcept;

    std::mutex mutex_;
    const FluidSynthLibrary* fluid_ = nullptr;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::string loadedPath_;
    int soundFontId_ = -1;
    std::size_t blockPhase_ = 0; // frames handed out of the current 64-frame block
    bool inUse_ = false;
};

} // namespace corvane
