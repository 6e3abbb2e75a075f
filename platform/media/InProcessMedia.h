#pragma once

// The media layer of this process: the wave device and the sequencer, kept in the device table.
// The player reaches it through its media module; tests, benchmarks and fuzzers link it directly.

#include "platform/media/MediaLayer.h"

namespace corvane {

// The one instance; every call may be made from any thread (see MediaLayer and DeviceTable).
MediaLayer& InProcessMedia();

} // namespace corvane
