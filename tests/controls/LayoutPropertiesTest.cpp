/*
 * Feeds one-component layout texts to the layout reader and checks which properties, values and
 * handlers each control takes and what an error says. Read wraps a body in a form, parses it and
 * applies it to a fresh bare form, turning an ELayoutError into a string, so the table test can
 * compare plain text. The last test follows AutoOpen from the layout into the fake media layer,
 * whose record it resets before and after because the fake is a shared instance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/ClassRegistry.h"
#include "platform/forms/LayoutReader.h"
#include "platform/system/Exceptions.h"
#include "tests/controls/FakeMci.h"
#include "tests/controls/PlayerWindow.h"

namespace corvane::test {
namespace {

class TBareForm : public TForm {
public:
    using TForm::TForm;
};

// Reads `body` as the only component of a form; returns the error's text, or "" when none.
std::string Read(const std::string& body, std::unique_ptr<TBareForm>& form)
{
    // The caller's earlier form is destroyed here, before the layout is applied; the new one stays
    // with the caller, who can look up the components it was given.
    form = std::make_unique<TBareForm>(nullptr);
    LayoutBindings bindings;
    // Clicked is the one bound name, so "OnClick: Clicked" resolves while "OnClick: Pressed" must
    // end in the unknown handler error.
    bindings.Handler("Clicked", [](TObject*) {});
    try {
        ApplyLayout(ParseLayout("Form1: TForm1 {\n" + body + "\n}", "TTEST"), *form,
            *ClassRegistry::Instance().Find("TForm"), bindings, "TTEST");
    } catch (const ELayoutError& e) {
        return e.Message();
    }
    return "";
}

struct PropertyCase {
    const char* body;
    const char* error; // a part of the error's text; "" when the layout is accepted
};

TEST(LayoutProperties, EveryControlTakesItsTypedPropertiesAndRefusesTheRest)
{
    const PropertyCase cases[] = {
        { "G: TGauge { Kind: gkHorizontalBar BorderStyle: bsNone BackColor: clSilver ShowText: false }", "" },
        { "G: TGauge { MinValue: -5 MaxValue: 5 Progress: 1 ForeColor: 0x123456 }", "" },
        { "G: TGauge { Kind: gkPie }", "line 2: Kind of G: Only the horizontal bar gauge" },
        { "G: TGauge { Kind: gkRound }", "unknown value \"gkRound\"" },
        { "G: TGauge { Colour: clRed }", "unknown property \"Colour\" of TGauge" },
        { "G: TGauge { MaxValue: -1 }", "Value must be between 1 and 2147483647" },
        { "I: TImage { Picture: \"IMAGE2\" Stretch: false Center: true Transparent: false }", "" },
        { "I: TImage { Picture: \"NOPE\" }", "Resource NOPE not found" },
        { "I: TImage { Picture: IMAGE2 }", "expected a quoted text" },
        { "I: TImage { Stretch: true }", "Stretched pictures are not supported" },
        { "B: TSpeedButton { Caption: \"1\" Flat: false OnClick: Clicked Font.Name: \"Wingdings\" }", "" },
        { "B: TSpeedButton { OnClick: Pressed }", "unknown handler \"Pressed\"" },
        { "T: TTimer { Enabled: false Interval: 250 OnTimer: Clicked }", "" },
        { "T: TTimer { Interval: -5 }", "cannot be negative" },
        { "T: TTimer { Left: 3 }", "unknown property \"Left\" of TTimer" },
        { "D: TOpenDialog { Title: \"t\" Filter: \"a|*.a\" FilterIndex: 1 DefaultExt: \"a\" InitialDir: \"/\" }", "" },
        { "D: TOpenDialog { Options: [ofReadOnly, ofHideReadOnly, ofFileMustExist] FileName: \"x\" }", "" },
        { "D: TOpenDialog { Options: [ofCreatePrompt] }", "unknown value \"ofCreatePrompt\"" },
        { "M: TMediaPlayer { VisibleButtons: [btPlay, btNext, btPrev, btStep, btBack, btRecord, btEject] }", "" },
        { "M: TMediaPlayer { ColoredButtons: [] EnabledButtons: [btStop] AutoEnable: false AutoRewind: false }", "" },
        { "M: TMediaPlayer { DeviceType: dtWaveAudio Shareable: true FileName: \"x.wav\" TabOrder: 3 }", "" },
        { "M: TMediaPlayer { VisibleButtons: [btPlay, btFast] }", "unknown value \"btFast\"" },
        { "M: TMediaPlayer { DeviceType: dtCDAudio }", "unknown value \"dtCDAudio\"" },
    };
    for (const PropertyCase& c : cases) {
        std::unique_ptr<TBareForm> form;
        const std::string error = Read(c.body, form);
        // An accepted layout needs the exact comparison: searching for "" succeeds in any string,
        // so the find below would pass whatever error came back.
        if (*c.error == '\0')
            EXPECT_EQ(error, "") << c.body;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.body << "\n  gave: " << error;
    }
}

TEST(LayoutProperties, AutoOpenOpensTheFileOnceTheLayoutIsRead)
{
    FakeMci& mci = FakeMci::Instance();
    mci.Reset();
    std::unique_ptr<TBareForm> form;
    // AutoOpen stands before FileName on purpose: opening as soon as the property is set would
    // find no file name yet, and the element checked below would differ.
    ASSERT_EQ(Read("M: TMediaPlayer { AutoOpen: true FileName: \"/sounds/bell.wav\" }", form), "");
    auto* player = dynamic_cast<TMediaPlayer*>(form->FindComponent("M"));
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->DeviceID(), 0u);
    ASSERT_FALSE(mci.calls.empty());
    EXPECT_EQ(mci.calls[0].element, "/sounds/bell.wav");
    EXPECT_TRUE(player->IsButtonEnabled(TMPBtnType::btPlay));
    // The form takes its player with it, and the player must close the device it opened, which
    // leaves the fake with none.
    form.reset();
    EXPECT_TRUE(mci.devices.empty());
    mci.Reset();
}

} // namespace
} // namespace corvane::test
