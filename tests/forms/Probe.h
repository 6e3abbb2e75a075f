/*
 * Supplies the control and the form that the forms tests work on. RegisterProbe ties layout
 * property names to TProbe's setters, which just store their argument, so a test can read the
 * public fields to see what the layout reader delivered. The destructor and the mouse overrides
 * leave traces of destruction, capture and cancelling.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/forms/ClassRegistry.h"
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"

namespace corvane::test {

// A control that records what happens to it, for tests of the forms layer.
class TProbe : public TGraphicControl {
public:
    explicit TProbe(TComponent* owner)
        : TGraphicControl(owner)
    {
    }
    ~TProbe() override
    {
        // Probes created from a layout have no log unless a test sets one. Name() still works here
        // because the base destructors run after this body.
        if (log)
            log->push_back("destroy " + Name());
    }

    int count = 0;
    std::string label;
    unsigned modes = 0;
    TColor tint = clBlack;
    TNotifyEvent onPing;
    std::vector<std::string>* log = nullptr;
    std::function<void()> onMouseDown;
    int cancelModes = 0;

    void SetCount(int value) { count = value; }
    void SetLabel(std::string value) { label = std::move(value); }
    void SetModes(unsigned value) { modes = value; }
    void SetTint(TColor value) { tint = value; }
    void SetOnPing(TNotifyEvent handler) { onPing = std::move(handler); }

    void Paint(TCanvas& canvas) override { canvas.FillRect(ClientRect(), tint); }
    void MouseDown(TMouseButton, int, int) override
    {
        // Taken before the callback, so onMouseDown runs after the probe has asked for the
        // capture.
        SetCapture();
        if (onMouseDown)
            onMouseDown();
    }
    void CancelMode() override { ++cancelModes; }
};

inline void RegisterProbe()
{
    // The initializer of a local static runs once per process, so every fixture may call this
    // without registering the classes twice.
    static const bool registered = [] {
        RegisterClass<TProbe>("TProbe", "TControl")
            .Integer("Count", &TProbe::SetCount)
            .Text("Label", &TProbe::SetLabel)
            .Flags("Modes", &TProbe::SetModes, { { "mdOne", 1 }, { "mdTwo", 2 }, { "mdFour", 4 } })
            .Color("Tint", &TProbe::SetTint)
            .Event("OnPing", &TProbe::SetOnPing);
        // The test layouts' root names the program's form class, as its own layout does.
        RegisterAbstractClass<TForm>("TForm1", "TForm");
        return true;
    }();
    (void)registered;
}

// A form that tests fill in code.
class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* owner)
        : TForm(owner)
    {
    }
    using TForm::ReadLayout;
};

} // namespace corvane::test
