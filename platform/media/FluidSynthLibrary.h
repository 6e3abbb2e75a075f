#pragma once

// FluidSynth's functions as the synthesizer and the sequencer call them, taken from the library at
// the first MIDI open rather than linked with the media layer (see LateLibrary.h).

#include <fluidsynth.h>

namespace corvane {

struct FluidSynthLibrary {
    decltype(&::new_fluid_settings) newSettings = nullptr;
    decltype(&::delete_fluid_settings) deleteSettings = nullptr;
    decltype(&::fluid_settings_setnum) settingsSetNum = nullptr;
    decltype(&::fluid_settings_setint) settingsSetInt = nullptr;
    decltype(&::fluid_settings_dupstr) settingsDupStr = nullptr;
    decltype(&::fluid_free) free = nullptr;
    decltype(&::new_fluid_synth) newSynth = nullptr;
    decltype(&::fluid_synth_sfload) soundFontLoad = nullptr;
    decltype(&::fluid_synth_sfunload) soundFontUnload = nullptr;
    decltype(&::fluid_synth_write_float) writeFloat = nullptr;
    decltype(&::fluid_synth_all_sounds_off) allSoundsOff = nullptr;
    decltype(&::fluid_synth_system_reset) systemReset = nullptr;
    // Marked deprecated for real-time use; the synthesizer calls it only while no audio renders.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    decltype(&::fluid_synth_set_sample_rate) setSampleRate = nullptr;
#pragma GCC diagnostic pop
    decltype(&::fluid_synth_noteon) noteOn = nullptr;
    decltype(&::fluid_synth_noteoff) noteOff = nullptr;
    decltype(&::fluid_synth_key_pressure) keyPressure = nullptr;
    decltype(&::fluid_synth_cc) controlChange = nullptr;
    decltype(&::fluid_synth_program_change) programChange = nullptr;
    decltype(&::fluid_synth_channel_pressure) channelPressure = nullptr;
    decltype(&::fluid_synth_pitch_bend) pitchBend = nullptr;
    decltype(&::fluid_synth_sysex) sysex = nullptr;
};

// The library's functions, loaded by the first call (from any thread) and kept for the life of
// the process; nullptr when the library, or any of the functions, is not there.
const FluidSynthLibrary* LoadFluidSynth();

} // namespace corvane
