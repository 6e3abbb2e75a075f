#pragma once

// The media layer over a media module (MediaModule.h). The player's TheMediaLayer is the one over
// the module beside the program, or else in the installed tree's ../lib/corvane.

#include <memory>
#include <string>

#include "platform/media/MediaLayer.h"

namespace corvane {

// A media layer that loads the module at `path` at its first command, once. When the module
// cannot be loaded every command answers MCIERR_NO_MEDIA_MODULE; when it is of another build
// than this program, MCIERR_MEDIA_MODULE_MISMATCH, and nothing of it is called but its entry.
// The reason goes to standard error as well, for whoever installed the player. The module is
// never unloaded: its devices and the synthesizer live until the program ends.
std::unique_ptr<MediaLayer> MediaOverModule(std::string path);

} // namespace corvane
