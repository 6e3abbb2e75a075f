#include "tests/app/PlayerFixture.h"

namespace corvane::test {

PlayerTest::PlayerTest(const char* pacing, int ppi)
    : backend(HeadlessBackend::Current())
{
    sink = std::make_unique<CaptureSink>(dir.File("out.raw"), pacing[0] != '\0' ? pacing : nullptr);
    backend.realTime = pacing[0] == '\0';
    backend.pixelsPerInch = ppi;
    backend.boxes.clear();
    backend.dialogAnswers.clear();
    backend.dialogRuns.clear();
    backend.dialogMessages.clear();
    Application->CreateForm(Form1);
    form = Form1;
    if (form) {
        form->Show();
        window = backend.LastWindow();
    }
}

PlayerTest::~PlayerTest()
{
    delete Form1;
    Form1 = nullptr;
}

void PlayerTest::Pick(const std::string& path, int filterIndex)
{
    backend.dialogAnswers.push_back([path, filterIndex](OpenDialogRequest& request) {
        request.fileName = path;
        request.filterIndex = filterIndex;
        return true;
    });
    const TRect button = form->SpeedButton1->BoundsRect();
    window->Click(button.left + button.Width() / 2, button.top + button.Height() / 2);
    Drain();
}

void PlayerTest::Cancel()
{
    backend.dialogAnswers.push_back([](OpenDialogRequest&) { return false; });
    const TRect button = form->SpeedButton1->BoundsRect();
    window->Click(button.left + button.Width() / 2, button.top + button.Height() / 2);
    Drain();
}

void PlayerTest::Press(TMPBtnType button)
{
    const TRect bar = form->MediaPlayer1->BoundsRect();
    const TRect face = form->MediaPlayer1->ButtonRect(button);
    window->Click(bar.left + face.left + face.Width() / 2, bar.top + face.top + face.Height() / 2);
    Drain();
}

void PlayerTest::Drain()
{
    while (Application->ProcessMessage()) { }
}

void PlayerTest::Tick(int ms)
{
    backend.Advance(static_cast<std::uint64_t>(ms));
    Drain();
}

void PlayerTest::Wait(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    RunUntil([&] { return std::chrono::steady_clock::now() >= until; }, std::chrono::milliseconds(ms + 1000));
}

void PlayerTest::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    ASSERT_TRUE(backend.RunUntil(done, timeout)) << "timed out";
}

std::string PlayerTest::Buttons() const
{
    std::string shown;
    for (const auto& [button, letter] : { std::pair { TMPBtnType::btPlay, 'P' }, std::pair { TMPBtnType::btPause, 'A' },
             std::pair { TMPBtnType::btStop, 'S' } })
        shown += form->MediaPlayer1->IsButtonEnabled(button) ? letter : '.';
    return shown;
}

} // namespace corvane::test
