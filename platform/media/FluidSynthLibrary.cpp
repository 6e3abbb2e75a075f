/*
 * Looks up FluidSynth's C functions by name at run time and shares them as one table that is
 * handed out whole or not at all.
 */
#include "platform/media/FluidSynthLibrary.h"

#include "platform/media/LateLibrary.h"

namespace corvane {

const FluidSynthLibrary* LoadFluidSynth()
{
    // The static's initializer runs once while other callers wait, so none sees a half-filled
    // table. A failure is kept as well: later calls get the same nullptr without another try.
    static const FluidSynthLibrary* const loaded = []() -> const FluidSynthLibrary* {
        static const LateLibrary library(CORVANE_FLUIDSYNTH_SONAME);
        // Static because the returned pointer must outlive the lambda.
        static FluidSynthLibrary f;
        // The chain stops at the first name not found, at once if the library did not open. A
        // field added to the struct needs its Take here, or it stays null in a table that passes
        // as complete.
        const bool complete = library.Take("new_fluid_settings", f.newSettings)
            && library.Take("delete_fluid_settings", f.deleteSettings)
            && library.Take("fluid_settings_setnum", f.settingsSetNum)
            && library.Take("fluid_settings_setint", f.settingsSetInt)
            && library.Take("fluid_settings_dupstr", f.settingsDupStr) && library.Take("fluid_free", f.free)
            && library.Take("new_fluid_synth", f.newSynth) && library.Take("fluid_synth_sfload", f.soundFontLoad)
            && library.Take("fluid_synth_sfunload", f.soundFontUnload)
            && library.Take("fluid_synth_write_float", f.writeFloat)
            && library.Take("fluid_synth_all_sounds_off", f.allSoundsOff)
            && library.Take("fluid_synth_system_reset", f.systemReset)
            && library.Take("fluid_synth_set_sample_rate", f.setSampleRate)
            && library.Take("fluid_synth_noteon", f.noteOn) && library.Take("fluid_synth_noteoff", f.noteOff)
            && library.Take("fluid_synth_key_pressure", f.keyPressure)
            && library.Take("fluid_synth_cc", f.controlChange)
            && library.Take("fluid_synth_program_change", f.programChange)
            && library.Take("fluid_synth_channel_pressure", f.channelPressure)
            && library.Take("fluid_synth_pitch_bend", f.pitchBend) && library.Take("fluid_synth_sysex", f.sysex);
        return complete ? &f : nullptr;
    }();
    return loaded;
}

} // namespace corvane
