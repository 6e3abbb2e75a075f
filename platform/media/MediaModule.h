#pragma once

// The media layer as a module: the player loads corvane-media.so from its own folder (installed:
// from ../lib/corvane) when it sends its first command, through the one entry below, which
// carries mciSendCommandA's call. The module calls back into the program for one thing only,
// PostMessage, which the program exports.

#include "platform/media/Mci.h"

extern "C" corvane::MCIERROR corvane_media_send_command(
    corvane::MCIDEVICEID device, std::uint32_t command, std::uint32_t flags, void* params);

namespace corvane {

inline constexpr char kMediaModuleFile[] = "corvane-media.so";
inline constexpr char kMediaModuleEntry[] = "corvane_media_send_command";

using MediaModuleEntry = decltype(&corvane_media_send_command);

}  // namespace corvane
