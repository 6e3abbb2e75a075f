/*
 * Opening and closing keep the device id in step with the media layer, so that a non-zero id means
 * a device is open.
 */
#include "platform/controls/MciClient.h"

namespace corvane {

MCIERROR MciClient::Open(const std::string& element, MediaDeviceKind kind, bool shareable)
{
    const MediaResult<MCIDEVICEID> opened = media_.Open(element, kind, shareable, Notice(false));
    if (opened.Ok())
        device_ = opened.value;
    return opened.error;
}

MCIERROR MciClient::Close()
{
    if (device_ == 0)
        return 0;
    // A failed close keeps the id, so the caller can try again.
    const MCIERROR error = media_.Close(device_, Notice(false));
    if (error == 0)
        device_ = 0;
    return error;
}

} // namespace corvane
