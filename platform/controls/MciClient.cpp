#include "platform/controls/MciClient.h"

namespace corvane {

MCIERROR MciClient::Open(const std::string& element, const char* deviceType, bool shareable)
{
    MciOpenParams params;
    params.callback = callback_;
    params.elementName = element.c_str();
    std::uint32_t flags = MCI_OPEN_ELEMENT | MCI_WAIT;
    if (deviceType) {
        flags |= MCI_OPEN_TYPE;
        params.deviceType = deviceType;
    }
    if (shareable)
        flags |= MCI_OPEN_SHAREABLE;
    const MCIERROR error = mciSendCommandA(0, MCI_OPEN, flags, &params);
    if (error == 0)
        device_ = params.deviceId;
    return error;
}

MCIERROR MciClient::Close()
{
    if (device_ == 0)
        return 0;
    const MCIERROR error = Send(MCI_CLOSE, MCI_WAIT);
    if (error == 0)
        device_ = 0;
    return error;
}

MCIERROR MciClient::Send(std::uint32_t command, std::uint32_t flags) const
{
    // Each command gets the parameter block the interface names for it.
    if (command == MCI_PLAY) {
        MciPlayParams params;
        params.callback = callback_;
        return mciSendCommandA(device_, command, flags, &params);
    }
    if (command == MCI_SEEK) {
        MciSeekParams params;
        params.callback = callback_;
        return mciSendCommandA(device_, command, flags, &params);
    }
    MciGenericParams params;
    params.callback = callback_;
    return mciSendCommandA(device_, command, flags, &params);
}

MCIERROR MciClient::Status(std::uint32_t item, std::uint32_t& value) const
{
    MciStatusParams params;
    params.callback = callback_;
    params.item = item;
    const MCIERROR error = mciSendCommandA(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &params);
    value = error ? 0 : params.value;
    return error;
}

bool MciClient::Capability(std::uint32_t item) const
{
    MciGetDevCapsParams params;
    params.callback = callback_;
    params.item = item;
    return mciSendCommandA(device_, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, &params) == 0 && params.value != 0;
}

std::string MciClient::ErrorText(MCIERROR error)
{
    char text[256];
    mciGetErrorStringA(error, text, sizeof(text));
    return text;
}

} // namespace corvane
