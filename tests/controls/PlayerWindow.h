#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/controls/Gauge.h"
#include "platform/controls/Image.h"
#include "platform/controls/MediaPlayer.h"
#include "platform/controls/OpenDialog.h"
#include "platform/controls/SpeedButton.h"
#include "platform/controls/Timer.h"
#include "platform/forms/Application.h"
#include "platform/forms/ClassRegistry.h"
#include "platform/forms/Form.h"

namespace corvane::test {

// The layouts read here name the program's form class at their root; TPlayerWindow and the
// tests' bare forms stand in for it.
inline const bool kProgramFormClass = [] {
    RegisterAbstractClass<TForm>("TForm1", "TForm");
    return true;
}();

// The player's window as the program's stored layout "TFORM1" describes it, read with the
// real controls; its two handlers only count their calls (and may run a test's hook).
class TPlayerWindow : public TForm {
public:
    TGauge* Gauge1 = nullptr;
    TMediaPlayer* MediaPlayer1 = nullptr;
    TTimer* Timer1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TImage* Image1 = nullptr;
    TImage* Image2 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;

    int clicks = 0;
    int ticks = 0;
    // The sender each handler was last called with.
    TObject* clickSender = nullptr;
    TObject* tickSender = nullptr;
    std::function<void()> onTick;

    explicit TPlayerWindow(TComponent* owner)
        : TForm(owner)
    {
        ReadLayout("TFORM1",
            LayoutBindings()
                .Field("Gauge1", Gauge1)
                .Field("MediaPlayer1", MediaPlayer1)
                .Field("Timer1", Timer1)
                .Field("OpenDialog1", OpenDialog1)
                .Field("Image1", Image1)
                .Field("Image2", Image2)
                .Field("SpeedButton1", SpeedButton1)
                .Handler("SpeedButton1Click",
                    [this](TObject* sender) {
                        ++clicks;
                        clickSender = sender;
                    })
                .Handler("Timer1Timer", [this](TObject* sender) {
                    ++ticks;
                    tickSender = sender;
                    if (onTick)
                        onTick();
                }));
    }
};

// Each test gets a fresh window, shown on the headless backend at the layout's own density.
class PlayerWindowTest : public ::testing::Test {
protected:
    PlayerWindowTest()
        : backend(HeadlessBackend::Current())
    {
        backend.pixelsPerInch = 120;
        form = new TPlayerWindow(Application);
        form->Show();
        window = backend.LastWindow();
        Drain();
        window->TakeInvalidations();
    }
    ~PlayerWindowTest() override { delete form; }

    // Dispatches everything that waits, input included; timers only when they are due, and
    // the virtual clock stands still meanwhile.
    void Drain()
    {
        while (Application->ProcessMessage()) { }
    }

    const TBitmap& Render() { return window->Render(); }

    HeadlessBackend& backend;
    TPlayerWindow* form;
    HeadlessWindow* window;
};

} // namespace corvane::test
