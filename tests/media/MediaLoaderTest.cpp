// The player reaches its devices through the media module beside it. Without the module every
// command is refused with a code that has a text for the error box, and the program goes on.

#include <gtest/gtest.h>

#include <string>

#include "platform/media/MciErrors.h"
#include "platform/media/MediaLayer.h"

namespace corvane {
namespace {

TEST(MediaLoader, WithoutTheModuleEveryCommandIsRefusedWithAText)
{
    MediaLayer& media = TheMediaLayer();
    const MediaResult<MCIDEVICEID> opened = media.Open("tune.mid", MediaDeviceKind::FromContent, false, {});
    EXPECT_EQ(opened.error, MCIERR_NO_MEDIA_MODULE);
    EXPECT_EQ(opened.value, 0u);
    // The load is tried once; later commands get the same answer.
    EXPECT_EQ(media.Status(1, MediaStatusItem::Mode).error, MCIERR_NO_MEDIA_MODULE);
    EXPECT_EQ(media.Play(1, {}, false), MCIERR_NO_MEDIA_MODULE);

    EXPECT_NE(media.ErrorText(MCIERR_NO_MEDIA_MODULE).find("corvane-media.so"), std::string::npos)
        << media.ErrorText(MCIERR_NO_MEDIA_MODULE);
}

} // namespace
} // namespace corvane
