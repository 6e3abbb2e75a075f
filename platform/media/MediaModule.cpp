#include "platform/media/MediaModule.h"

extern "C" __attribute__((visibility("default"))) corvane::MCIERROR corvane_media_send_command(
    corvane::MCIDEVICEID device, std::uint32_t command, std::uint32_t flags, void* params)
{
    return corvane::mciSendCommandA(device, command, flags, params);
}
