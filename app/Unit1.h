#pragma once

#include "platform/controls/Gauge.h"
#include "platform/controls/Image.h"
#include "platform/controls/MediaPlayer.h"
#include "platform/controls/OpenDialog.h"
#include "platform/controls/SpeedButton.h"
#include "platform/controls/Timer.h"
#include "platform/forms/Form.h"

// The player's one window. Its components and their settings come from the stored layout
// "TFORM1"; the two handlers below are all the program adds.
class TForm1 : public corvane::TForm {
public:
    corvane::TGauge* Gauge1 = nullptr;
    corvane::TMediaPlayer* MediaPlayer1 = nullptr;
    corvane::TTimer* Timer1 = nullptr;
    corvane::TOpenDialog* OpenDialog1 = nullptr;
    corvane::TImage* Image1 = nullptr;
    corvane::TImage* Image2 = nullptr;
    corvane::TSpeedButton* SpeedButton1 = nullptr;

    // Lets the user pick a sound file, names it in the caption, opens it and sizes the gauge.
    void SpeedButton1Click(corvane::TObject* Sender);
    // Copies the playback position into the gauge, ten times a second.
    void Timer1Timer(corvane::TObject* Sender);

    explicit TForm1(corvane::TComponent* Owner);
};

extern TForm1* Form1;
