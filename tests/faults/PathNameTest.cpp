// File names that a shell or a text field would stumble on, picked through the program's own
// handler: the file opens and plays, the media control holds the path byte for byte, and the
// caption names the file. A name on Linux is any bytes but '/' and NUL; what reaches GTK must be
// UTF-8, so the GTK backend shows each byte that is not as U+FFFD and keeps the rest readable.
#include "platform/desktop/GlibUtf8.h"
#include "tests/faults/FaultSupport.h"

namespace corvane::test {
namespace {

struct OddName {
    const char* label;
    const char* name; // the file's name as bytes
    const char* shown; // the caption's name part as GTK shows it (UTF-8)
    bool midi;
};

const OddName kNames[] = {
    { "spaces", "  two  spaces .wav", "  two  spaces .wav", false },
    { "quotes", "it's \"quoted\".wav", "it's \"quoted\".wav", false },
    { "newline", "first\nsecond.mid", "first\nsecond.mid", true },
    { "tab_and_backslash", "tab\there\\there.wav", "tab\there\\there.wav", false },
    { "leading_dash", "-rf.wav", "-rf.wav", false },
    { "leading_double_dash", "--help.mid", "--help.mid", true },
    { "shell_characters", "$(echo gone); *.wav", "$(echo gone); *.wav", false },
    { "utf8", "gr\xC3\xBC\xC3\x9F dich \xE2\x99\xAB.wav", "gr\xC3\xBC\xC3\x9F dich \xE2\x99\xAB.wav", false },
    // Latin-1 bytes: the e-acute alone is not UTF-8.
    { "latin1", "caf\xE9.wav", "caf\xEF\xBF\xBD.wav", false },
    { "bytes_that_are_never_utf8", "\xFF\xFE.mid", "\xEF\xBF\xBD\xEF\xBF\xBD.mid", true },
    // Each byte of a sequence cut short counts as one bad byte.
    { "cut_utf8_sequence", "note\xE2\x99.wav", "note\xEF\xBF\xBD\xEF\xBF\xBD.wav", false },
};

class OddNames : public PlayerTest, public ::testing::WithParamInterface<OddName> { };

TEST_P(OddNames, OpenPlayAndShowAReadableCaption)
{
    const OddName& c = GetParam();
    const std::string path = dir.File(c.name);
    if (c.midi)
        WriteTune(path, 2);
    else
        WriteTone(path, 0.5);
    Pick(path, c.midi ? 2 : 1);
    ASSERT_TRUE(backend.boxes.empty()) << backend.boxes[0].request.text;
    EXPECT_EQ(form->MediaPlayer1->FileName(), path);
    EXPECT_EQ(form->Caption(), std::string("My Media Player - ") + c.name);
    EXPECT_EQ(window->caption, form->Caption()) << "the headless window takes the caption as it is";
    EXPECT_EQ(ValidUtf8(window->caption), std::string("My Media Player - ") + c.shown);
    EXPECT_EQ(form->Gauge1->MaxValue(), 500);
    EXPECT_EQ(Buttons(), "P..");
    Press(TMPBtnType::btPlay);
    RunUntil([&] { return Buttons() == "P.."; });
    Tick();
    EXPECT_EQ(form->Gauge1->PercentDone(), 100);
}

INSTANTIATE_TEST_SUITE_P(Names, OddNames, ::testing::ValuesIn(kNames),
    [](const ::testing::TestParamInfo<OddName>& p) { return std::string(p.param.label); });

} // namespace
} // namespace corvane::test
