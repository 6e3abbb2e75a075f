// The player reaches its devices through the media module beside it. Without the module every
// command is refused with a code that has a text for the error box, and the program goes on.

#include <gtest/gtest.h>

#include <string>

#include "platform/media/Mci.h"
#include "platform/media/MciErrors.h"

namespace corvane {
namespace {

TEST(MediaLoader, WithoutTheModuleEveryCommandIsRefusedWithAText)
{
    MciOpenParams open;
    open.elementName = "tune.mid";
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, &open), MCIERR_NO_MEDIA_MODULE);
    // The load is tried once; later commands get the same answer.
    MciStatusParams status;
    status.item = MCI_STATUS_MODE;
    EXPECT_EQ(mciSendCommandA(1, MCI_STATUS, MCI_STATUS_ITEM, &status), MCIERR_NO_MEDIA_MODULE);

    char text[256];
    ASSERT_TRUE(mciGetErrorStringA(MCIERR_NO_MEDIA_MODULE, text, sizeof text));
    EXPECT_NE(std::string(text).find("corvane-media.so"), std::string::npos) << text;
}

}  // namespace
}  // namespace corvane
