/*
 * Derives the sink's speed and the headless clock's mode from the same pacing text, and turns a
 * driver wait that runs out of time into a test failure.
 */
#include "tests/app/PlayerFixture.h"

namespace corvane::test {

CapturedOutput::CapturedOutput(const char* pacing)
    : sink(server, "capture", SoundServer::kRate, SoundServer::kChannels, pacing[0] != '\0' ? kUnpacedSpeed : 1.0)
{
}

PlayerTest::PlayerTest(const char* pacing, int ppi)
    : CapturedOutput(pacing)
    , PlayerDriver(Options { .pixelsPerInch = ppi, .realTime = pacing[0] == '\0' })
{
}

void PlayerTest::Wait(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // A second of slack: Wait(250) ends at 250 ms and times out at 1250.
    RunUntil([&] { return std::chrono::steady_clock::now() >= until; }, std::chrono::milliseconds(ms + 1000));
}

void PlayerTest::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    ASSERT_TRUE(PlayerDriver::RunUntil(done, timeout)) << "timed out";
}

} // namespace corvane::test
