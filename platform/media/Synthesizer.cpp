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
    struct stat info { };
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
    // Debian's alternatives link names the system's chosen General MIDI bank; otherwise the first
    // by name, so the choice does not depend on the order of the folder.
    std::sort(found.begin(), found.end());
    for (const std::string& path : found)
        if (path.ends_with("/default-GM.sf2"))
            return path;
    return found.empty() ? std::string() : found.front();
}

// The SoundFont to use now, or an empty string when there is none. A path from
// CORVANE_SOUNDFONT is returned as it is, even when nothing is there, so that the open fails
// instead of quietly playing with another bank.
std::string FindSoundFont(const FluidSynthLibrary& fluid, fluid_settings_t* settings)
{
    if (const char* named = std::getenv("CORVANE_SOUNDFONT"); named != nullptr && *named != '\0')
        return named;
    char* configured = nullptr;
    if (fluid.settingsDupStr(settings, "synth.default-soundfont", &configured) == FLUID_OK && configured != nullptr) {
        std::string path = configured;
        fluid.free(configured);
        if (IsRegularFile(path))
            return path;
    }
    for (const char* folder : { "/usr/share/sounds/sf2", "/usr/share/soundfonts" })
        if (std::string path = FirstSoundFontIn(folder); !path.empty())
            return path;
    return {};
}

} // namespace

Synthesizer& Synthesizer::Instance()
{
    static Synthesizer* synthesizer = new Synthesizer; // never destroyed: audio may still run at exit
    return *synthesizer;
}

MCIERROR Synthesizer::Acquire()
{
    std::lock_guard lock(mutex_);
    if (inUse_)
        return MCIERR_SEQUENCER_IN_USE;
    if (synth_ == nullptr) {
        if (fluid_ == nullptr)
            fluid_ = LoadFluidSynth();
        if (fluid_ == nullptr)
            return MCIERR_SYNTH_FAILED;
        settings_ = fluid_->newSettings();
        if (settings_ == nullptr)
            return MCIERR_SYNTH_FAILED;
        fluid_->settingsSetNum(settings_, "synth.sample-rate", kRate);
        // Samples must be in memory before the audio thread needs them: no loading on demand.
        fluid_->settingsSetInt(settings_, "synth.dynamic-sample-loading", 0);
        // FluidSynth's own gain of 0.2 leaves a General MIDI file quiet beside a WAV; twice that
        // still leaves room for a dozen loud voices before the float output clips.
        fluid_->settingsSetNum(settings_, "synth.gain", 0.4);
        synth_ = fluid_->newSynth(settings_);
        if (synth_ == nullptr) {
            fluid_->deleteSettings(settings_);
            settings_ = nullptr;
            return MCIERR_SYNTH_FAILED;
        }
    }
    const std::string path = FindSoundFont(*fluid_, settings_);
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return MCIERR_NO_SOUNDFONT;
    if (path != loadedPath_)
        if (const MCIERROR failed = LoadSoundFont(path); failed != 0)
            return failed;
    Reset();
    inUse_ = true;
    return 0;
}

MCIERROR Synthesizer::LoadSoundFont(const std::string& path)
{
    if (soundFontId_ >= 0) {
        fluid_->soundFontUnload(synth_, soundFontId_, 1);
        soundFontId_ = -1;
        loadedPath_.clear();
    }
    // FluidSynth opens the path itself; a FIFO or a folder would make it wait or fail obscurely.
    if (!IsRegularFile(path))
        return MCIERR_BAD_SOUNDFONT;
    const int id = fluid_->soundFontLoad(synth_, path.c_str(), 1);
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

void Synthesizer::Write(float* out, std::size_t offset, std::size_t frames) noexcept
{
    // Interleaved stereo: left at even floats, right at odd ones.
    fluid_->writeFloat(synth_, static_cast<int>(frames), out, static_cast<int>(2 * offset), 2, out,
        static_cast<int>(2 * offset + 1), 2);
    blockPhase_ = (blockPhase_ + frames) % kBlockFrames;
}

void Synthesizer::SoundsOff() noexcept
{
    fluid_->allSoundsOff(synth_, -1);
    DropComputedAhead();
}

void Synthesizer::Reset() noexcept
{
    // The voices are ended (and their last fade computed) before the reset; the other order leaves
    // work for both, since a system reset sends voices into their release instead of ending them.
    SoundsOff();
    fluid_->systemReset(synth_);
    // The system reset clears the reverb's delay lines but not the rest of its state, which after
    // a loud passage colours the next few seconds by a few percent: a play from the start would not
    // sound like the first one. Setting the sample rate builds the reverb and chorus anew. The call
    // is marked deprecated because it is not real-time safe; here the output is held, so no audio
    // thread renders meanwhile, which is the condition it needs.
    fluid_->setSampleRate(synth_, static_cast<float>(kRate));
    DropComputedAhead();
}

void Synthesizer::DropComputedAhead() noexcept
{
    // FluidSynth computes sound in blocks of 64 frames and hands out the rest of a block on the
    // next call, so a change is heard from the next block on, and ended voices fade out over that
    // block. Dropping the rest of the current block and one block more means nothing of the old
    // voices is heard, and frame 0 of the next play starts a block, so the same file renders the
    // same samples every time.
    float scratch[2 * kBlockFrames];
    if (blockPhase_ != 0)
        Write(scratch, 0, kBlockFrames - blockPhase_);
    Write(scratch, 0, kBlockFrames);
}

} // namespace corvane
