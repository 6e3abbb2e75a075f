// The media module's entry: the in-process media layer behind a table of plain functions.
#include "platform/media/MediaModule.h"

#include <atomic>

#include "platform/media/InProcessMedia.h"
#include "platform/media/MciErrors.h"
#include "platform/media/MediaDevice.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

// Set once by connect, before the first command; read by the audio threads' notices.
std::atomic<CorvaneMediaPost> post { nullptr };

// The flag crosses the table as an int, and any nonzero value asks for the notice: 2 counts the
// same as 1.
MediaNotice Notice(std::uint32_t window, int notify) { return { window, notify != 0 }; }

// The poster is stored before the end receiver is set, so a notice sent to that receiver already
// finds a function in PostMessage.
void Connect(CorvaneMediaPost function, std::uint32_t endReceiver)
{
    post.store(function);
    MediaDevice::SetEndReceiver(endReceiver);
}

void Ended(std::uint32_t device) { ReleaseEndedPlay(device); }

// `device` must point to writable storage. It is zeroed first, so a null path or an exception
// leaves 0 there, not the caller's old value.
std::uint32_t Open(
    const char* path, std::uint32_t kind, int shareable, std::uint32_t window, int notify, std::uint32_t* device)
{
    *device = 0;
    if (path == nullptr)
        return MCIERR_MISSING_ELEMENT;
    // Nothing may be thrown across the table: the path's copy is the one thing here that can.
    try {
        // The cast does not check `kind`; the number has to come from the same enumeration in the
        // caller.
        const MediaResult<MCIDEVICEID> opened
            = InProcessMedia().Open(path, static_cast<MediaDeviceKind>(kind), shareable != 0, Notice(window, notify));
        *device = opened.value;
        return opened.error;
    } catch (...) {
        // An exception skips the assignment above, so `*device` is still 0 here.
        return MCIERR_OUT_OF_MEMORY;
    }
}

std::uint32_t Close(std::uint32_t device, std::uint32_t window, int notify)
{
    return InProcessMedia().Close(device, Notice(window, notify));
}

std::uint32_t Play(std::uint32_t device, std::uint32_t window, int notify, int wait)
{
    return InProcessMedia().Play(device, Notice(window, notify), wait != 0);
}

std::uint32_t Resume(std::uint32_t device, std::uint32_t window, int notify, int wait)
{
    return InProcessMedia().Resume(device, Notice(window, notify), wait != 0);
}

std::uint32_t Pause(std::uint32_t device, std::uint32_t window, int notify)
{
    return InProcessMedia().Pause(device, Notice(window, notify));
}

std::uint32_t Stop(std::uint32_t device, std::uint32_t window, int notify)
{
    return InProcessMedia().Stop(device, Notice(window, notify));
}

std::uint32_t Seek(std::uint32_t device, std::uint32_t target, std::uint32_t window, int notify)
{
    return InProcessMedia().Seek(device, static_cast<MediaSeekTarget>(target), Notice(window, notify));
}

// `value` is written whether or not the command succeeds, so it must not be null, and the returned
// code tells whether the answer counts.
std::uint32_t Status(std::uint32_t device, std::uint32_t item, std::uint32_t* value)
{
    const MediaResult<std::uint32_t> answer = InProcessMedia().Status(device, static_cast<MediaStatusItem>(item));
    *value = answer.value;
    return answer.error;
}

std::uint32_t Capability(std::uint32_t device, std::uint32_t item, std::uint32_t* value)
{
    const MediaResult<std::uint32_t> answer = InProcessMedia().Capability(device, static_cast<MediaCapability>(item));
    *value = answer.value;
    return answer.error;
}

#ifndef CORVANE_BUILD_IDENTITY
#error "CORVANE_BUILD_IDENTITY must be defined by the build"
#endif

// The entries are matched to the struct's members by position. Close, Pause and Stop share one
// signature, as do Play and Resume, and Status and Capability, so swapping two of them would still
// compile and send commands to the wrong function.
constexpr CorvaneMediaModule kTable = {
    sizeof(CorvaneMediaModule),
    CORVANE_BUILD_IDENTITY,
    Connect,
    Open,
    Close,
    Play,
    Resume,
    Pause,
    Stop,
    Seek,
    Status,
    Capability,
    Ended,
};

} // namespace

// In the module, the devices' notices go to the program through the function it connected.
bool PostMessage(WindowHandle window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Loaded once, so the test and the call use the same pointer. Before connect it is null, and
    // the notice is reported as undelivered.
    const CorvaneMediaPost function = post.load();
    return function != nullptr && function(window, id, wParam, lParam);
}

} // namespace corvane

// C linkage keeps the symbol's name equal to kMediaModuleEntry, and default visibility exports it
// even when the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) const CorvaneMediaModule* corvane_media_module(void)
{
    return &corvane::kTable;
}
