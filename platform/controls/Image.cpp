/*
 * Holds one picture and draws it at its own size, at the top left of the box or centred in it. A
 * picture arrives ready-made or by resource name, and both ways end in SetPicture, which asks for
 * the repaint.
 */
#include "platform/controls/Image.h"

#include <utility>

#include "platform/forms/ClassRegistry.h"
#include "platform/system/Exceptions.h"

namespace corvane {

namespace {
const bool kRegistered = [] {
    RegisterClass<TImage>("TImage", "TControl")
        .Text("Picture", &TImage::LoadPicture)
        .Boolean("Stretch", &TImage::SetStretch)
        .Boolean("Center", &TImage::SetCenter)
        .Boolean("Transparent", &TImage::SetTransparent);
    return true;
}();
} // namespace

TImage::TImage(TComponent* owner)
    : TGraphicControl(owner)
{
}

void TImage::SetPicture(TPicture picture)
{
    picture_ = std::move(picture);
    Invalidate();
}

void TImage::LoadPicture(std::string name) { SetPicture(TPicture::FromResource(name)); }

void TImage::SetStretch(bool stretch)
{
    if (stretch)
        throw EInvalidOperation("Stretched pictures are not supported; a picture is drawn at its own size");
    stretch_ = false;
}

void TImage::SetTransparent(bool transparent)
{
    if (transparent)
        throw EInvalidOperation("Transparent pictures are not supported");
    transparent_ = false;
}

void TImage::SetCenter(bool center)
{
    if (center != center_) {
        center_ = center;
        Invalidate();
    }
}

// Centring a picture 40 wide in a box of 100 puts it at 30; one 140 wide starts at -20 and loses
// 20 on each side.
void TImage::Paint(TCanvas& canvas)
{
    // The form clips painting to the box, which cuts off what does not fit.
    if (center_)
        canvas.Draw((Width() - picture_.Width()) / 2, (Height() - picture_.Height()) / 2, picture_);
    else
        canvas.Draw(0, 0, picture_);
}

} // namespace corvane
