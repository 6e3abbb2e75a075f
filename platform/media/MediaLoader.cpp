// mciSendCommandA for the player: the devices live in the media module, which is loaded when the
// first command is sent, so that the sound and MIDI libraries cost the window's start nothing.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/media/MciErrors.h"
#include "platform/media/MediaModule.h"

// The module's folder in an installed tree, relative to the program's (bin/../lib/corvane),
// computed by CMake from the install folders.
#ifndef CORVANE_MEDIA_MODULE_DIR_FROM_PROGRAM
#error "CORVANE_MEDIA_MODULE_DIR_FROM_PROGRAM must be defined by the build"
#endif

namespace corvane {

namespace {

// The program's own folder, as the kernel names the running program, with a trailing '/'; empty
// when it cannot be read.
std::string ProgramFolder()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::string path(self, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

// The module's path: beside the program, where the build puts it, or else where an installed
// tree keeps it. When neither exists, the installed path, so that the reason names it.
std::string ModulePath()
{
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return kMediaModuleFile;
    const std::string beside = folder + kMediaModuleFile;
    if (access(beside.c_str(), F_OK) == 0)
        return beside;
    return folder + CORVANE_MEDIA_MODULE_DIR_FROM_PROGRAM + "/" + kMediaModuleFile;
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
