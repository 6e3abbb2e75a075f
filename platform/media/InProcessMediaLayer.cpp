// A program that links the media layer itself (the tests, the benchmarks, the fuzzers) reaches
// the devices in process. The layer's end receiver is registered with the GUI queue at the first
// use, which is made on the GUI thread.
#include "platform/media/InProcessMedia.h"
#include "platform/media/MediaDevice.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

// Lets go the output of each play that ended by itself, on the GUI thread.
class EndReceiver final : public MessageReceiver {
public:
    EndReceiver()
        : handle_(TheMessageQueue().Register(this))
    {
        MediaDevice::SetEndReceiver(handle_);
    }

    ~EndReceiver() override
    {
        MediaDevice::SetEndReceiver(kNoWindow);
        TheMessageQueue().Unregister(handle_);
    }

    void HandleMessage(const Message& message) override
    {
        if (message.id == kMediaPlayEnded)
            ReleaseEndedPlay(static_cast<MCIDEVICEID>(message.lParam));
    }

private:
    WindowHandle handle_;
};

} // namespace

MediaLayer& LocalMedia()
{
    static EndReceiver receiver;
    return InProcessMedia();
}

MediaLayer& TheMediaLayer() { return LocalMedia(); }

} // namespace corvane
