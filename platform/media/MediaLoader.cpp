// mciSendCommandA for the player: the devices live in the media module beside the program, which
// is loaded when the first command is sent, so that the sound and MIDI libraries cost the
// window's start nothing.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/media/MciErrors.h"
#include "platform/media/MediaModule.h"

namespace corvane {

namespace {

// The module's path: the program's own folder, as the kernel names the running program.
std::string ModulePath()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return kMediaModuleFile;
    std::string path(self, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + kMediaModuleFile;
}

MediaModuleEntry LoadModule()
{
    const std::string path = ModulePath();
    // Never unloaded: its devices and the synthesizer live until the program ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, kMediaModuleEntry) : nullptr;
    if (!entry) {
        // The box says that nothing can be played; the reason is for whoever installed the player.
        std::fprintf(stderr, "corvane: %s\n", dlerror());
        return nullptr;
    }
    return reinterpret_cast<MediaModuleEntry>(entry);
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags, void* params)
{
    static const MediaModuleEntry entry = LoadModule();
    return entry ? entry(device, command, flags, params) : MCIERR_NO_MEDIA_MODULE;
}

}  // namespace corvane
