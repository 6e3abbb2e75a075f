#pragma once

#include <cstdint>
#include <string>

#include "platform/media/Mci.h"
#include "platform/system/Messages.h"

namespace corvane {

// The media control's side of one device of the media control interface: the device's id and
// the commands sent to it, each with the control's handle as the window for notices. It holds
// no state but the id, so whatever it reports comes from the device itself.
class MciClient {
public:
    explicit MciClient(WindowHandle callback)
        : callback_(callback)
    {
    }

    bool IsOpen() const { return device_ != 0; }
    // The open device's id; 0 without one.
    MCIDEVICEID Id() const { return device_; }

    // Opens a device for the file `element`, waiting: of the kind `deviceType` ("waveaudio",
    // "sequencer"), or chosen from the file's content when it is null. Returns 0 and records
    // the device, or the error code and records nothing. Call it with no device open.
    MCIERROR Open(const std::string& element, const char* deviceType, bool shareable);
    // Closes the device, waiting, and forgets it on success; 0 at once when none is open.
    MCIERROR Close();
    // Sends `command` with `flags` and no parameters beyond the notice window.
    MCIERROR Send(std::uint32_t command, std::uint32_t flags) const;
    // Reads the status `item` (MCI_STATUS_*) into `value`, waiting; `value` is 0 on an error.
    MCIERROR Status(std::uint32_t item, std::uint32_t& value) const;
    // True when the device reports the capability `item` (MCI_GETDEVCAPS_*); false when it
    // does not, or cannot tell.
    bool Capability(std::uint32_t item) const;

    // The media layer's sentence for `error`.
    static std::string ErrorText(MCIERROR error);

private:
    WindowHandle callback_;
    MCIDEVICEID device_ = 0;
};

} // namespace corvane
