/*
 * Builds the player's window from its stored layout and reacts to two events. A click on the
 * button loads the chosen file and enables the timer. Each tick then copies the playback position
 * into the gauge.
 */
#include "app/Unit1.h"

#include "platform/forms/ClassRegistry.h"
#include "platform/system/Strings.h"

using namespace corvane;

TForm1* Form1 = nullptr;

namespace {

// The stored layout's root names the window's class, which takes the properties of every form.
const bool kRegistered = [] {
    RegisterAbstractClass<TForm1>("TForm1", "TForm");
    return true;
}();

} // namespace

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner)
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
            .Handler("SpeedButton1Click", [this](TObject* Sender) { SpeedButton1Click(Sender); })
            .Handler("Timer1Timer", [this](TObject* Sender) { Timer1Timer(Sender); }));
}

void TForm1::SpeedButton1Click(TObject*)
{
    if (!OpenDialog1->Execute())
        return;
    SetCaption("My Media Player - " + ExtractFileName(OpenDialog1->FileName()));
    MediaPlayer1->SetFileName(OpenDialog1->FileName());
    // Cleared only after the caption and the player have read the name; any earlier, they would
    // read an empty one.
    OpenDialog1->SetFileName("");
    MediaPlayer1->Open();
    // Length is read after Open, once the file is loaded. If Open throws, gauge and timer stay as
    // they were.
    Gauge1->SetMaxValue(MediaPlayer1->Length());
    Gauge1->SetProgress(0);
    Timer1->SetEnabled(true);
}

void TForm1::Timer1Timer(TObject*) { Gauge1->SetProgress(MediaPlayer1->Position()); }
