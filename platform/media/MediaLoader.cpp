// The media layer for the player: the devices live in the media module, which is loaded at the
// first command, so that the sound and MIDI libraries cost the window's start nothing.
#include "platform/media/MediaLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/media/MciErrors.h"
#include "platform/media/MediaModule.h"
#include "platform/system/MessageQueue.h"

// The module's folder in an installed tree, relative to the program's (bin/../lib/corvane),
// computed by CMake from the install folders.
#ifndef CORVANE_MEDIA_MODULE_DIR_FROM_PROGRAM
#error "CORVANE_MEDIA_MODULE_DIR_FROM_PROGRAM must be defined by the build"
#endif
// The build's identity, which the module must carry too.
#ifndef CORVANE_BUILD_IDENTITY
#error "CORVANE_BUILD_IDENTITY must be defined by the build"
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

// The module's one way back into the program.
bool Post(std::uint32_t window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    return PostMessage(window, id, wParam, lParam);
}

// Each command loads the module first, once; without a module fit to use, every command answers
// the load's error.
// It is also the receiver of the plays that end by themselves: it hands each to the module's
// `ended` on the GUI thread.
class ModuleMedia final : public MediaLayer, public MessageReceiver {
public:
    explicit ModuleMedia(std::string path)
        : path_(std::move(path))
    {
    }

    ~ModuleMedia() override
    {
        if (endReceiver_ != kNoWindow)
            TheMessageQueue().Unregister(endReceiver_);
    }

    void HandleMessage(const Message& message) override
    {
        if (message.id == kMediaPlayEnded && module_)
            module_->ended(static_cast<std::uint32_t>(message.lParam));
    }

    MediaResult<MCIDEVICEID> Open(
        const std::string& path, MediaDeviceKind kind, bool shareable, MediaNotice notice) override
    {
        const CorvaneMediaModule* module = Module();
        if (!module)
            return { loadError_ };
        MCIDEVICEID device = 0;
        const MCIERROR error = module->open(path.c_str(), static_cast<std::uint32_t>(kind), shareable ? 1 : 0,
            notice.window, notice.wanted ? 1 : 0, &device);
        return { error, error == 0 ? device : 0 };
    }

    MCIERROR Close(MCIDEVICEID device, MediaNotice notice) override
    {
        const CorvaneMediaModule* module = Module();
        return module ? module->close(device, notice.window, notice.wanted) : loadError_;
    }

    MCIERROR Play(MCIDEVICEID device, MediaNotice notice, bool wait) override
    {
        const CorvaneMediaModule* module = Module();
        return module ? module->play(device, notice.window, notice.wanted, wait) : loadError_;
    }

    MCIERROR Resume(MCIDEVICEID device, MediaNotice notice, bool wait) override
    {
        const CorvaneMediaModule* module = Module();
        return module ? module->resume(device, notice.window, notice.wanted, wait) : loadError_;
    }

    MCIERROR Pause(MCIDEVICEID device, MediaNotice notice) override
    {
        const CorvaneMediaModule* module = Module();
        return module ? module->pause(device, notice.window, notice.wanted) : loadError_;
    }

    MCIERROR Stop(MCIDEVICEID device, MediaNotice notice) override
    {
        const CorvaneMediaModule* module = Module();
        return module ? module->stop(device, notice.window, notice.wanted) : loadError_;
    }

    MCIERROR Seek(MCIDEVICEID device, MediaSeekTarget target, MediaNotice notice) override
    {
        const CorvaneMediaModule* module = Module();
        return module ? module->seek(device, static_cast<std::uint32_t>(target), notice.window, notice.wanted)
                      : loadError_;
    }

    MediaResult<std::uint32_t> Status(MCIDEVICEID device, MediaStatusItem item) override
    {
        const CorvaneMediaModule* module = Module();
        if (!module)
            return { loadError_ };
        std::uint32_t value = 0;
        const MCIERROR error = module->status(device, static_cast<std::uint32_t>(item), &value);
        return { error, error == 0 ? value : 0 };
    }

    MediaResult<std::uint32_t> Capability(MCIDEVICEID device, MediaCapability item) override
    {
        const CorvaneMediaModule* module = Module();
        if (!module)
            return { loadError_ };
        std::uint32_t value = 0;
        const MCIERROR error = module->capability(device, static_cast<std::uint32_t>(item), &value);
        return { error, error == 0 ? value : 0 };
    }

    std::string ErrorText(MCIERROR error) override
    {
        // The texts are the program's own, so the module is not loaded for them.
        char text[256];
        mciGetErrorStringA(error, text, sizeof text);
        return text;
    }

private:
    const CorvaneMediaModule* Module()
    {
        std::call_once(loaded_, [this] { module_ = Load(); });
        return module_;
    }

    const CorvaneMediaModule* Load()
    {
        const std::string path = path_.empty() ? ModulePath() : path_;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* entry = module ? dlsym(module, kMediaModuleEntry) : nullptr;
        if (!entry) {
            // The box says that nothing can be played; the reason is for whoever installed the player.
            std::fprintf(stderr, "corvane: %s\n", dlerror());
            loadError_ = MCIERR_NO_MEDIA_MODULE;
            return nullptr;
        }
        const CorvaneMediaModule* table = reinterpret_cast<MediaModuleEntry>(entry)();
        if (table == nullptr || table->build == nullptr || std::strcmp(table->build, CORVANE_BUILD_IDENTITY) != 0
            || table->size != sizeof(CorvaneMediaModule)) {
            std::fprintf(stderr, "corvane: %s is of build %s, this program of build %s; it is not used\n", path.c_str(),
                table && table->build ? table->build : "(none)", CORVANE_BUILD_IDENTITY);
            loadError_ = MCIERR_MEDIA_MODULE_MISMATCH;
            return nullptr;
        }
        // The first command comes from the GUI thread, which the receiver is registered on.
        endReceiver_ = TheMessageQueue().Register(this);
        table->connect(&Post, endReceiver_);
        return table;
    }

    const std::string path_; // empty: the program's own module (ModulePath)
    std::once_flag loaded_;
    const CorvaneMediaModule* module_ = nullptr;
    MCIERROR loadError_ = 0; // set with module_ null
    WindowHandle endReceiver_ = kNoWindow;
};

} // namespace

std::unique_ptr<MediaLayer> MediaOverModule(std::string path) { return std::make_unique<ModuleMedia>(std::move(path)); }

MediaLayer& TheMediaLayer()
{
    static ModuleMedia media({});
    return media;
}

} // namespace corvane
