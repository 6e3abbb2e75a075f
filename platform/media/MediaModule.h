#pragma once

// The media layer as a module: the player loads corvane-media.so from its own folder (installed:
// from ../lib/corvane) at its first media command. The module exports one C entry, which returns
// a table of plain functions, one a command of MediaLayer. The program hands the module, through
// the table's `connect`, the one function the module may call back: posting a completion notice
// to the program's message queue (and the receiver there that each play ending by itself is
// posted to, so that the program calls `ended` for it on its GUI thread). Nothing else crosses: no C++ name, no object,
// no exception.
//
// The module and the program are one build: both carry the build's identity, and the program
// compares the table's `build` with its own before it uses anything else of the table. A module
// of another build (a package upgrade while the player runs puts a newer module beside the older
// program) is refused and never called. The first two members keep their place in every build,
// so that the check can be made whatever else changed.

#include <cstdint>

extern "C" {

// Posts a message to the program's queue, from any thread; false when nobody receives it.
typedef bool (*CorvaneMediaPost)(std::uint32_t window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam);

// The commands of MediaLayer, with its enumerations as their numbers and each MediaNotice as a
// window and a flag. Every function returns an error code of MciErrors.h; the answer of open,
// status and capability goes to the last argument.
struct CorvaneMediaModule {
    std::uint32_t size; // sizeof(CorvaneMediaModule) as the module was built
    const char* build; // the build's identity
    // Hands the module the program's poster and its end receiver (MediaDevice::SetEndReceiver);
    // called once, before any command.
    void (*connect)(CorvaneMediaPost post, std::uint32_t endReceiver);
    std::uint32_t (*open)(
        const char* path, std::uint32_t kind, int shareable, std::uint32_t window, int notify, std::uint32_t* device);
    std::uint32_t (*close)(std::uint32_t device, std::uint32_t window, int notify);
    std::uint32_t (*play)(std::uint32_t device, std::uint32_t window, int notify, int wait);
    std::uint32_t (*resume)(std::uint32_t device, std::uint32_t window, int notify, int wait);
    std::uint32_t (*pause)(std::uint32_t device, std::uint32_t window, int notify);
    std::uint32_t (*stop)(std::uint32_t device, std::uint32_t window, int notify);
    std::uint32_t (*seek)(std::uint32_t device, std::uint32_t target, std::uint32_t window, int notify);
    std::uint32_t (*status)(std::uint32_t device, std::uint32_t item, std::uint32_t* value);
    std::uint32_t (*capability)(std::uint32_t device, std::uint32_t item, std::uint32_t* value);
    // On the GUI thread, when the end receiver is told of a play that ended by itself: lets the
    // play's output go.
    void (*ended)(std::uint32_t device);
};

// The module's one entry: the table, which lives as long as the module.
const CorvaneMediaModule* corvane_media_module(void);
}

namespace corvane {

inline constexpr char kMediaModuleFile[] = "corvane-media.so";
inline constexpr char kMediaModuleEntry[] = "corvane_media_module";

using MediaModuleEntry = decltype(&corvane_media_module);

} // namespace corvane
