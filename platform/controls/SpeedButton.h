#pragma once

#include <string>
#include <utility>

#include "platform/forms/Control.h"
#include "platform/forms/ShortCut.h"

namespace corvane {

// A push button drawn by the form, with a caption and no picture: it sinks while the mouse
// holds it and fires OnClick when the mouse is released over it. It never takes the
// keyboard focus, so it can be pressed with the mouse only.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);

    // The text centred on the face in the button's font (grey while the button is disabled).
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // A flat button draws no edges at rest; it shows sunk edges while it is held.
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    // The handler a click calls with the button as its sender; empty: a click does nothing.
    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }

    // Fires OnClick (nothing when no handler is set), as a release over the button does.
    void Click();
    // True while the mouse holds the button down over it.
    bool Down() const { return down_; }
    // A key that clicks the button from anywhere on its form ("Ctrl+O"; see TShortCut), while the
    // button is visible and enabled and the form takes input; the button still takes no focus.
    // Empty, the default: none. A text that is no shortcut raises EInvalidOperation.
    const TShortCut& ShortCut() const { return shortCut_; }
    void SetShortCut(std::string text) { shortCut_ = TShortCut::Parse(text); }
    // Whether the files the desktop hands the program (named on its command line, dropped on
    // its window; TForm::OpenHandedFile) are opened by this button: a click with the file
    // already picked for the open dialog that the click runs (TOpenDialog::HandedPick), so that
    // the button's handler does what it does for a pick. False, the default: the button takes
    // none. A disabled or hidden button takes none either.
    bool OpensHandedFiles() const { return opensHandedFiles_; }
    void SetOpensHandedFiles(bool opens) { opensHandedFiles_ = opens; }

    // One push button, named by AccessibleName or else its caption, pressed while held, with
    // the action "click", which clicks it as the mouse does.
    int AccessibleCount() const override { return 1; }
    AccessibleElement DescribeAccessible(int part) const override;
    void DoAccessibleAction(int part, int action) override;
    bool ShortCutKey(std::uintptr_t key, std::intptr_t modifiers) override;
    bool OpenHandedFile(const std::string& path) override;

    // A raised 3-D face in clBtnFace, sunk while held, with the caption one pixel down and
    // right when sunk.
    void Paint(TCanvas& canvas) override;
    // The left button sinks an enabled button and holds the mouse; moves raise and sink it as
    // the pointer leaves and comes back; a release over it fires OnClick, elsewhere nothing.
    void MouseDown(TMouseButton button, int x, int y) override;
    void MouseMove(bool leftHeld, int x, int y) override;
    void MouseUp(TMouseButton button, int x, int y) override;
    // The form takes the mouse away (an error box came up): the button rises, nothing fires.
    void CancelMode() override;

private:
    void SetDown(bool down);

    std::string caption_;
    bool flat_ = false;
    bool tracking_ = false; // the left button went down on this button and is still held
    bool down_ = false;
    TNotifyEvent onClick_;
    TShortCut shortCut_;
    bool opensHandedFiles_ = false;
};

} // namespace corvane
