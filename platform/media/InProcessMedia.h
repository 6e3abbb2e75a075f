#pragma once

// The media layer of this process: the wave device and the sequencer, kept in the device table.
// The player reaches it through its media module; tests, benchmarks and fuzzers link it directly.

#include "platform/media/MediaLayer.h"

namespace corvane {

// The one instance; every call may be made from any thread (see MediaLayer and DeviceTable).
MediaLayer& InProcessMedia();

// The devices for a program that links the media layer in process (corvane_media, not the
// module): InProcessMedia with its end receiver registered on the GUI queue, at the first call,
// which is to be made on the GUI thread. The adapter of Mci.h and TheMediaLayer answer through it.
MediaLayer& LocalMedia();

// GUI thread, from the end receiver (MediaDevice::SetEndReceiver): lets go the output of the
// device's play that ended by itself. Nothing for a device closed meanwhile, or playing again.
void ReleaseEndedPlay(MCIDEVICEID device);

} // namespace corvane
