// The player reaches its devices through the media module beside it. Without the module every
// command is refused with a code that has a text for the error box, and the program goes on.

#include "platform/media/MediaLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/media/MciErrors.h"
#include "platform/media/MediaLayer.h"

namespace corvane::test {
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

// A module is used only when it is of the program's own build: one of another build is refused
// with a text that tells the user to restart the player, before any command reaches it.
struct ModuleCase {
    const char* name;
    const char* module;
    MCIERROR expected; // for an open of a file that does not exist
    const char* inText;
};

class ModuleBuilds : public ::testing::TestWithParam<ModuleCase> { };

TEST_P(ModuleBuilds, DecideWhetherTheModuleIsUsed)
{
    const ModuleCase& c = GetParam();
    const std::unique_ptr<MediaLayer> media = MediaOverModule(c.module);
    const MediaResult<MCIDEVICEID> opened
        = media->Open("/nonexistent/tune.mid", MediaDeviceKind::FromContent, false, {});
    EXPECT_EQ(opened.error, c.expected) << media->ErrorText(opened.error);
    EXPECT_EQ(opened.value, 0u);
    EXPECT_EQ(media->Status(1, MediaStatusItem::Mode).error,
        c.expected == MCIERR_FILE_NOT_FOUND ? MCIERR_INVALID_DEVICE_ID : c.expected);
    EXPECT_NE(media->ErrorText(opened.error).find(c.inText), std::string::npos) << media->ErrorText(opened.error);
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleBuilds,
    ::testing::Values(ModuleCase { "the_players_own", PLAYER_MODULE, MCIERR_FILE_NOT_FOUND, "not found" },
        ModuleCase { "of_another_build", OTHER_BUILD_MODULE, MCIERR_MEDIA_MODULE_MISMATCH, "start it again" },
        ModuleCase { "missing", "/nonexistent/corvane-media.so", MCIERR_NO_MEDIA_MODULE, "corvane-media.so" }),
    [](const ::testing::TestParamInfo<ModuleCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace corvane::test
