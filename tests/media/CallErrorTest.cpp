// Wrong calls: an unknown device, command, flag or item, a missing parameter block. Each is refused
// with its code and leaves the device as it was; and the error texts themselves.

#include <gtest/gtest.h>

#include <cmath>

#include "MediaTestSupport.h"

namespace corvane::test {
namespace {

// One row per wrong call. The command, flags and item go to the device as they stand, and
// withParams decides whether a parameter block or a null pointer goes with them.
struct CallCase {
    const char* name;
    bool openDevice; // false: the call names a device id that was never given out
    std::uint32_t command;
    std::uint32_t flags;
    bool withParams;
    std::uint32_t item; // for MCI_STATUS and MCI_GETDEVCAPS
    MCIERROR expected;
};

class CallErrors : public testing::TestWithParam<CallCase> { };

// Sends one wrong call either to a stopped device holding a tenth of a second of sound (800 frames
// at 8000 Hz) or to an id that no open returned. The open must succeed first, hence the ASSERTs;
// otherwise the refusal could come from a bad id.
TEST_P(CallErrors, AreRefusedWithACode)
{
    const CallCase& c = GetParam();
    TempDir dir;
    CaptureSink sink(dir.File("out.raw"));
    ASSERT_TRUE(WriteWave(dir.File("ok.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800,
        [](std::int64_t i, int) { return 0.1f * std::sin(0.1f * float(i)); }));
    MCIDEVICEID id = 0xFFFF0000;
    if (c.openDevice) {
        ASSERT_EQ(OpenFile(dir.File("ok.wav"), id), 0u);
    }
    // The item is set for every command, though only the status and capability rows depend on it.
    MciStatusParams params; // big enough for every command's block
    params.item = c.item;
    // The second send, inside the message, runs only when the comparison has failed, so a passing
    // case issues the command once.
    EXPECT_EQ(mciSendCommandA(id, c.command, c.flags, c.withParams ? &params : nullptr), c.expected)
        << ErrorText(mciSendCommandA(id, c.command, c.flags, c.withParams ? &params : nullptr));
    EXPECT_FALSE(ErrorText(c.expected).empty());
    if (c.openDevice) {
        // The file was opened but not played, so a refused MCI_PLAY or MCI_SEEK must still leave
        // it stopped.
        EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP) << "a refused call changed the device";
        EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
        // The first close gave the id back, so using it again must be refused like an unknown one.
        EXPECT_EQ(Send(id, MCI_CLOSE), MCIERR_INVALID_DEVICE_ID) << "a closed device answered";
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, CallErrors,
    testing::Values(CallCase { "unknown_device_play", false, MCI_PLAY, 0, true, 0, MCIERR_INVALID_DEVICE_ID },
        CallCase { "unknown_device_status", false, MCI_STATUS, MCI_STATUS_ITEM, true, MCI_STATUS_MODE,
            MCIERR_INVALID_DEVICE_ID },
        CallCase { "unknown_device_close", false, MCI_CLOSE, 0, false, 0, MCIERR_INVALID_DEVICE_ID },
        CallCase { "device_zero", false, MCI_STOP, 0, false, 0, MCIERR_INVALID_DEVICE_ID },
        CallCase { "unknown_command", true, 0x0899, 0, true, 0, MCIERR_UNRECOGNIZED_COMMAND },
        CallCase { "unknown_flag", true, MCI_PLAY, 0x00010000, true, 0, MCIERR_BAD_FLAGS },
        CallCase { "status_without_item_flag", true, MCI_STATUS, 0, true, MCI_STATUS_MODE, MCIERR_MISSING_PARAMETER },
        CallCase { "status_without_block", true, MCI_STATUS, MCI_STATUS_ITEM, false, 0, MCIERR_MISSING_PARAMETER },
        CallCase { "status_unknown_item", true, MCI_STATUS, MCI_STATUS_ITEM, true, 0x77, MCIERR_BAD_ITEM },
        CallCase { "devcaps_unknown_item", true, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, true, 0x77, MCIERR_BAD_ITEM },
        CallCase { "seek_nowhere", true, MCI_SEEK, 0, true, 0, MCIERR_MISSING_PARAMETER },
        CallCase { "seek_both_ways", true, MCI_SEEK, MCI_SEEK_TO_START | MCI_SEEK_TO_END, true, 0,
            MCIERR_FLAGS_NOT_COMPATIBLE },
        CallCase { "notify_without_window", true, MCI_STOP, MCI_NOTIFY, false, 0, MCIERR_MISSING_PARAMETER },
        CallCase { "open_without_block", false, MCI_OPEN, MCI_OPEN_ELEMENT, false, 0, MCIERR_MISSING_PARAMETER },
        CallCase { "open_without_element", false, MCI_OPEN, 0, true, 0, MCIERR_MISSING_ELEMENT }),
    [](const testing::TestParamInfo<CallCase>& p) { return std::string(p.param.name); });

TEST(ErrorText, IsCutToFitAndSaysWhenACodeHasNone)
{
    // Eight bytes hold seven characters and the terminating zero, hence "The fil".
    char small[8];
    EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, small, sizeof small));
    EXPECT_STREQ(small, "The fil");
    char buffer[128];
    // A code without a text returns false but still fills the buffer, so a caller can show it
    // regardless.
    EXPECT_FALSE(mciGetErrorStringA(99999, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Error 99999 has no text.");
    EXPECT_FALSE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, nullptr, 10));
    // Each code from MCIERR_BASE + 1 to MCIERR_LAST needs a text, so a code added inside that
    // range without one fails here.
    for (MCIERROR code = MCIERR_BASE + 1; code <= MCIERR_LAST; ++code)
        EXPECT_TRUE(mciGetErrorStringA(code, buffer, sizeof buffer)) << code;
}

} // namespace
} // namespace corvane::test
