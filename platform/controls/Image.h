#pragma once

#include <string>

#include "platform/forms/Control.h"
#include "platform/graphics/Picture.h"

namespace corvane {

// A picture on the form. The picture is drawn at its own size, never scaled: from the box's
// top-left corner (or centred in the box with Center), cut off at the box's edges; where the
// picture is smaller than the box, the form's background shows.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);

    // The picture shown; empty until one is set or loaded.
    const TPicture& Picture() const { return picture_; }
    // Takes `picture` and repaints; an empty picture draws nothing.
    void SetPicture(TPicture picture);
    // Loads the embedded bitmap resource `name` (what a layout's Picture: "NAME" gives).
    // A missing resource raises EResNotFound and a resource that is not a picture raises
    // EInvalidOperation; the old picture stays in either case.
    void LoadPicture(std::string name);

    bool Stretch() const { return stretch_; }
    bool Center() const { return center_; }
    bool Transparent() const { return transparent_; }
    // Stretching and transparency are not drawn by this platform: true raises
    // EInvalidOperation, false is accepted.
    void SetStretch(bool stretch);
    void SetTransparent(bool transparent);
    // Centres the picture in the box instead of placing it at the top-left corner.
    void SetCenter(bool center);

    // Draws the picture at its own size; the form's clip cuts it at the box's edges.
    void Paint(TCanvas& canvas) override;

private:
    TPicture picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};

} // namespace corvane
