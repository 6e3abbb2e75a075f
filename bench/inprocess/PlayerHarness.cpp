/*
 * Drives the player's window by calling its handlers and its media player directly. Open queues
 * the dialog's answer first, because the click handler asks for it at once. Run advances the
 * headless clock, while Tick updates the gauge without it.
 */
#include "bench/inprocess/PlayerHarness.h"

#include <stdexcept>

#include "platform/system/Exceptions.h"

namespace corvane::bench {

PlayerHarness::PlayerHarness()
{
    if (player_.form == nullptr)
        throw std::runtime_error("the main window could not be made from its layout");
    player_.Drain();
}

PlayerHarness::~PlayerHarness() = default;

bool PlayerHarness::Open(const std::string& path, std::string& error)
{
    player_.Answer(path);
    try {
        player_.form->SpeedButton1Click(player_.form->SpeedButton1);
    } catch (const Exception& e) {
        // Drops an answer left unused, so the next Open cannot receive this path.
        player_.backend.dialogAnswers.clear();
        error = e.Message();
        return false;
    }
    // False here leaves error untouched, which tells this case from an exception.
    return PlayEnabled();
}

void PlayerHarness::Close() { player_.form->MediaPlayer1->Close(); }
void PlayerHarness::Play() { player_.form->MediaPlayer1->Play(); }
void PlayerHarness::Pause() { player_.form->MediaPlayer1->Pause(); }
void PlayerHarness::Stop() { player_.form->MediaPlayer1->Stop(); }
bool PlayerHarness::PlayEnabled() const { return player_.form->MediaPlayer1->IsButtonEnabled(TMPBtnType::btPlay); }
void PlayerHarness::Tick() { player_.form->Timer1Timer(player_.form->Timer1); }

// Rounds up to whole steps: 25 takes three, 30 ms in all; zero or less takes none.
void PlayerHarness::Run(int ms)
{
    // In steps of 10 ms, so that every tick of the 100 ms timer falls due and is dispatched on
    // its own, as on a real clock.
    for (int passed = 0; passed < ms; passed += 10)
        player_.Tick(10);
}

std::size_t PlayerHarness::TakeInvalidations()
{
    return player_.window == nullptr ? 0 : player_.window->TakeInvalidations().size();
}

} // namespace corvane::bench
