#pragma once

#include <cstdint>
#include <string>

#include "platform/media/MediaLayer.h"
#include "platform/system/Messages.h"

namespace corvane {

// The media control's side of one device of the media layer: whether a device is open and its
// id, and the commands sent to it, each with the control's handle as the window for notices.
// "No device" is this client's own state: a command is sent only with a device open (callers
// check IsOpen), so no error code stands for it. Beyond the id it holds nothing, so whatever it
// reports comes from the device itself.
class MciClient {
public:
    explicit MciClient(WindowHandle callback, MediaLayer& media = TheMediaLayer())
        : callback_(callback)
        , media_(media)
    {
    }

    bool IsOpen() const { return device_ != 0; }
    // The open device's id; 0 without one.
    MCIDEVICEID Id() const { return device_; }

    // Opens a device of `kind` for the file `element`, waiting. Returns 0 and records the
    // device, or the error code and records nothing. Call it with no device open.
    MCIERROR Open(const std::string& element, MediaDeviceKind kind, bool shareable);
    // Closes the device, waiting, and forgets it on success; 0 at once when none is open.
    MCIERROR Close();
    // Starts playing without waiting and asks for the play's notice.
    MCIERROR Play() const { return media_.Play(device_, Notice(true), false); }
    MCIERROR Resume() const { return media_.Resume(device_, Notice(true), false); }
    // Pause, Stop and the seek to the start wait and ask for no notice.
    MCIERROR Pause() const { return media_.Pause(device_, Notice(false)); }
    MCIERROR Stop() const { return media_.Stop(device_, Notice(false)); }
    MCIERROR SeekToStart() const { return media_.Seek(device_, MediaSeekTarget::Start, Notice(false)); }
    // Reads a status item; its value is 0 on an error.
    MediaResult<std::uint32_t> Status(MediaStatusItem item) const { return media_.Status(device_, item); }
    // True when the device reports the capability `item`; false when it does not, or cannot tell.
    bool Capability(MediaCapability item) const
    {
        const MediaResult<std::uint32_t> answer = media_.Capability(device_, item);
        return answer.Ok() && answer.value != 0;
    }

    // The media layer's sentence for `error`.
    std::string ErrorText(MCIERROR error) const { return media_.ErrorText(error); }

private:
    MediaNotice Notice(bool wanted) const { return { callback_, wanted }; }

    WindowHandle callback_;
    MediaLayer& media_;
    MCIDEVICEID device_ = 0;
};

} // namespace corvane
