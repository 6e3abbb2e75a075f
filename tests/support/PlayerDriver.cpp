/*
 * Plays the user's part on the headless backend: it creates and shows the form, then clicks in the
 * middle of its controls and dispatches what follows. A dialog's answer is queued before the click
 * that opens the dialog, since the click and the drain after it leave no later chance to give one.
 * The driver owns the global Form1 and deletes it at the end.
 */
#include "tests/support/PlayerDriver.h"

#include <utility>

#include "platform/forms/Application.h"

namespace corvane::test {

PlayerDriver::PlayerDriver()
    : PlayerDriver(Options {})
{
}

PlayerDriver::PlayerDriver(const Options& options)
    : backend(HeadlessBackend::Current())
{
    // Settings and leftover records are dealt with before the form exists, so that it starts under
    // these options.
    backend.realTime = options.realTime;
    backend.pixelsPerInch = options.pixelsPerInch;
    backend.boxes.clear();
    backend.dialogAnswers.clear();
    backend.dialogRuns.clear();
    backend.dialogMessages.clear();
    Application->CreateForm(Form1);
    form = Form1;
    if (form != nullptr) {
        form->Show();
        window = backend.LastWindow();
    }
}

PlayerDriver::~PlayerDriver()
{
    delete Form1;
    Form1 = nullptr;
}

void PlayerDriver::Answer(const std::string& path, int filterIndex)
{
    backend.dialogAnswers.push_back([path, filterIndex](OpenDialogRequest& request) {
        request.fileName = path;
        // Zero or less leaves the request's own filter entry as it was.
        if (filterIndex > 0)
            request.filterIndex = filterIndex;
        return true;
    });
}

void PlayerDriver::ClickFolder()
{
    const TRect button = form->SpeedButton1->BoundsRect();
    window->Click(button.left + button.Width() / 2, button.top + button.Height() / 2);
    Drain();
}

void PlayerDriver::Pick(const std::string& path, int filterIndex)
{
    Answer(path, filterIndex);
    ClickFolder();
}

void PlayerDriver::Cancel()
{
    backend.dialogAnswers.push_back([](OpenDialogRequest&) { return false; });
    ClickFolder();
}

void PlayerDriver::Press(TMPBtnType button)
{
    const TRect bar = form->MediaPlayer1->BoundsRect();
    // The face is measured from the bar's corner, so both offsets are added: a bar at 10 with a
    // face at 30, 20 wide, is clicked at 50.
    const TRect face = form->MediaPlayer1->ButtonRect(button);
    window->Click(bar.left + face.left + face.Width() / 2, bar.top + face.top + face.Height() / 2);
    Drain();
}

void PlayerDriver::Drain()
{
    while (Application->ProcessMessage()) { }
}

void PlayerDriver::Tick(int ms)
{
    backend.Advance(static_cast<std::uint64_t>(ms));
    Drain();
}

bool PlayerDriver::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return backend.RunUntil(done, timeout);
}

std::string PlayerDriver::Buttons() const
{
    std::string shown;
    for (const auto& [button, letter] : { std::pair { TMPBtnType::btPlay, 'P' }, std::pair { TMPBtnType::btPause, 'A' },
             std::pair { TMPBtnType::btStop, 'S' } })
        shown += form->MediaPlayer1->IsButtonEnabled(button) ? letter : '.';
    return shown;
}

} // namespace corvane::test
