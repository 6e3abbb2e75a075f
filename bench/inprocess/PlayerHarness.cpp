#include "bench/inprocess/PlayerHarness.h"

#include <stdexcept>

#include "platform/forms/Application.h"
#include "platform/system/Exceptions.h"

namespace corvane::bench {

PlayerHarness::PlayerHarness()
    : backend_(HeadlessBackend::Current())
{
    Application->CreateForm(Form1);
    if (Form1 == nullptr)
        throw std::runtime_error("the main window could not be made from its layout");
    form_ = Form1;
    form_->Show();
    window_ = backend_.LastWindow();
    Drain();
}

PlayerHarness::~PlayerHarness()
{
    delete Form1;
    Form1 = nullptr;
}

bool PlayerHarness::Open(const std::string& path, std::string& error)
{
    backend_.dialogAnswers.push_back([path](OpenDialogRequest& request) {
        request.fileName = path;
        return true;
    });
    try {
        form_->SpeedButton1Click(form_->SpeedButton1);
    } catch (const Exception& e) {
        backend_.dialogAnswers.clear();
        error = e.Message();
        return false;
    }
    return PlayEnabled();
}

void PlayerHarness::Close() { form_->MediaPlayer1->Close(); }
void PlayerHarness::Play() { form_->MediaPlayer1->Play(); }
void PlayerHarness::Pause() { form_->MediaPlayer1->Pause(); }
void PlayerHarness::Stop() { form_->MediaPlayer1->Stop(); }
bool PlayerHarness::PlayEnabled() const { return form_->MediaPlayer1->IsButtonEnabled(TMPBtnType::btPlay); }
void PlayerHarness::Tick() { form_->Timer1Timer(form_->Timer1); }

void PlayerHarness::Run(int ms)
{
    // In steps of 10 ms, so that every tick of the 100 ms timer falls due and is dispatched on
    // its own, as on a real clock.
    for (int passed = 0; passed < ms; passed += 10) {
        backend_.Advance(10);
        Drain();
    }
}

std::size_t PlayerHarness::TakeInvalidations() { return window_ == nullptr ? 0 : window_->TakeInvalidations().size(); }

void PlayerHarness::Drain()
{
    while (Application->ProcessMessage()) { }
}

} // namespace corvane::bench
