// A program that links the media layer itself (the tests, the benchmarks) reaches the devices
// in process.
#include "platform/media/InProcessMedia.h"

namespace corvane {

MediaLayer& TheMediaLayer() { return InProcessMedia(); }

} // namespace corvane
