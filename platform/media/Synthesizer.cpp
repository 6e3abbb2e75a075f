#include "platform/media/Synthesizer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/media/MciErrors.h"

namespace corvane {

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FirstSoundFontIn(const char* folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.size() > 4 && lower.ends_with(".sf2") && IsRegularFile(entry.path().string()))
            found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

// The SoundFont to use now, or an empty string (with `named` true when CORVANE_SOUNDFONT names
// a file that is not there).
std::string FindSoundFont(fluid_settings_t* settings)
{
    if (const char* named = std::getenv("CORVANE_SOUNDFONT"); named != nullptr && *named != '\0')
        return named;
    char* configured = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK && configured != nullptr) {
        std::string path = configured;
        fluid_free(configured);
        if (IsRegularFile(path))
            return path;
    }
    for (const char* folder : {"/usr/share/sounds/sf2", "/usr/share/soundfonts"})
        if (std::string path = FirstSoundFontIn(folder); !path.empty())
            return path;
    return {};
}

}  // namespace

Synthesizer& Synthesizer::Instance()
{
    static Synthesizer* synthesizer = new Synthesizer;  // never destroyed: audio may still run at exit
    return *synthesizer;
}

MCIERROR Synthesizer::Acquire()
{
    std::lock_guard lock(mutex_);
    if (inUse_)
        return MCIERR_SEQUENCER_IN_USE;
    if (synth_ == nullptr) {
        settings_ = new_fluid_settings();
        if (settings_ == nullptr)
            return MCIERR_SYNTH_FAILED;
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
        // Samples must be in memory before the audio thread needs them: no loading on demand.
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 0);
        fluid_settings_setnum(settings_, "synth.gain", 0.4);
        synth_ = new_fluid_synth(settings_);
        if (synth_ == nullptr) {
            delete_fluid_settings(settings_);
            settings_ = nullptr;
            return MCIERR_SYNTH_FAILED;
        }
    }
    const std::string path = FindSoundFont(settings_);
    if (path.empty() || !std::filesystem::exists(path))
        return MCIERR_NO_SOUNDFONT;
    if (path != loadedPath_)
        if (const MCIERROR error = LoadSoundFont(path); error != 0)
            return error;
    fluid_synth_system_reset(synth_);
    inUse_ = true;
    return 0;
}

MCIERROR Synthesizer::LoadSoundFont(const std::string& path)
{
    if (soundFontId_ >= 0) {
        fluid_synth_sfunload(synth_, soundFontId_, 1);
        soundFontId_ = -1;
        loadedPath_.clear();
    }
    // FluidSynth opens the path itself; a FIFO or a folder would make it wait or fail obscurely.
    if (!IsRegularFile(path))
        return MCIERR_BAD_SOUNDFONT;
    const int id = fluid_synth_sfload(synth_, path.c_str(), 1);
    if (id == FLUID_FAILED)
        return MCIERR_BAD_SOUNDFONT;
    soundFontId_ = id;
    loadedPath_ = path;
    return 0;
}

void Synthesizer::Release()
{
    std::lock_guard lock(mutex_);
    inUse_ = false;
}

}  // namespace corvane
