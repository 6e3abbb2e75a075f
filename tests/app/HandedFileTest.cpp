// Files the desktop hands the player (named on its command line, dropped on its window): each
// is a pick, through the folder button's own handler, without the dialog.
#include <functional>
#include <string>
#include <vector>

#include "platform/system/Strings.h"
#include "tests/app/PlayerFixture.h"

namespace corvane::test {
namespace {

using B = TMPBtnType;

// Real time, so that a sound still plays when the next file comes.
class HandedOver : public PlayerTest {
protected:
    HandedOver()
        : PlayerTest("")
    {
    }

    void Drop(const std::string& path)
    {
        window->Drop({ path, {} });
        Drain();
    }
};

TEST_F(HandedOver, IsAPickWithoutTheDialogAndTheDialogThenOpensInItsFolder)
{
    const std::string path = dir.File("bell.wav");
    WriteTone(path, 0.5);
    Drop(path);
    EXPECT_TRUE(backend.dialogRuns.empty());
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(form->Caption(), "My Media Player - bell.wav");
    EXPECT_EQ(form->MediaPlayer1->FileName(), path);
    EXPECT_EQ(form->OpenDialog1->FileName(), "");
    EXPECT_EQ(form->Gauge1->MaxValue(), 500);
    EXPECT_EQ(form->Gauge1->Progress(), 0);
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(Buttons(), "P..");

    Cancel();
    ASSERT_EQ(backend.dialogRuns.size(), 1u);
    EXPECT_EQ(backend.dialogRuns[0].initialDir, dir.Path());
    EXPECT_EQ(backend.dialogRuns[0].fileName, "");
    EXPECT_EQ(backend.dialogRuns[0].filterIndex, 1);
}

TEST_F(HandedOver, WhileASoundPlaysClosesItFirstAsAPickDoes)
{
    const std::string first = dir.File("first.wav"), second = dir.File("second.mid");
    WriteTone(first, 3.0);
    WriteTune(second, 2);
    Pick(first);
    Press(B::btPlay);
    ASSERT_EQ(Buttons(), ".AS");
    const MCIDEVICEID old = form->MediaPlayer1->DeviceID();
    Drop(second);
    EXPECT_NE(form->MediaPlayer1->DeviceID(), old);
    EXPECT_EQ(form->Caption(), "My Media Player - second.mid");
    EXPECT_EQ(form->Gauge1->PercentDone(), 0);
    EXPECT_EQ(Buttons(), "P..");
    // The first sound's notice finds nobody to re-enable.
    Wait(250);
    EXPECT_EQ(Buttons(), "P..");
    EXPECT_TRUE(backend.boxes.empty());
}

// Every other input is refused while a box or the dialog is up, and so is a file: the one
// dropped then is gone, not kept for later.
TEST_F(HandedOver, IsRefusedWhileABoxOrTheDialogIsUp)
{
    const std::string good = dir.File("good.wav");
    WriteTone(good, 0.5);
    const auto handOverMeanwhile = [&] {
        window->Drop({ good, {} });
        form->OpenHandedFile({ good, {} }); // past the window's own check, as a late drop would come
        Application->ProcessMessages();
    };
    backend.onMessageBox = [&](const MessageBoxRequest&) { handOverMeanwhile(); };
    Drop(dir.File("missing.wav"));
    backend.onMessageBox = nullptr;
    backend.dialogAnswers.push_back([&](OpenDialogRequest&) {
        handOverMeanwhile();
        return false;
    });
    window->Key(key::Letter('O'), modifier::Ctrl);
    Drain();
    Drain();
    EXPECT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.dialogRuns.size(), 1u);
    EXPECT_EQ(form->Caption(), "Corvane Media Player");
    EXPECT_EQ(form->MediaPlayer1->DeviceID(), 0u);
    EXPECT_EQ(Buttons(), "...");
}

// A file the player cannot take gets the error box; after it, a good file plays.
TEST_F(HandedOver, ThatCannotBeOpenedGetsTheErrorBoxAndThePlayerGoesOn)
{
    const std::string damaged = dir.File("damaged.wav");
    ASSERT_TRUE(WriteBytes(damaged, std::vector<std::uint8_t>(64, 0x5A)));
    MCIDEVICEID probe = 0;
    char mediaError[256];
    mciGetErrorStringA(OpenFile(damaged, probe), mediaError, sizeof mediaError);
    struct Case {
        HandedFile file;
        std::string box;
        std::string caption; // afterwards: a damaged file is named, as when it is picked
    };
    const std::string missing = dir.File("missing.wav");
    const std::string remote
        = "\"sftp://host/bell.wav\" is not a file on this computer: only local files can be played";
    const std::string start = "Corvane Media Player";
    for (const Case& c : std::vector<Case> {
             { { missing, {} }, "The file \"" + missing + "\" does not exist. Check the name and try again.", start },
             { { dir.Path(), {} }, "\"" + dir.Path() + "\" is a folder. Choose a file and try again.", start },
             { { {}, remote }, remote + ".", start },
             { { damaged, {} }, WithFinalPeriod(mediaError), "My Media Player - damaged.wav" },
         }) {
        backend.boxes.clear();
        form->OpenHandedFile(c.file);
        Drain();
        ASSERT_EQ(backend.boxes.size(), 1u) << c.box;
        EXPECT_EQ(backend.boxes[0].request.text, c.box);
        EXPECT_EQ(backend.boxes[0].request.caption, Application->Title());
        EXPECT_EQ(form->Caption(), c.caption);
        EXPECT_EQ(Buttons(), "...");
        EXPECT_TRUE(backend.dialogRuns.empty());
    }
    const std::string good = dir.File("good.wav");
    WriteTone(good, 0.3);
    Drop(good);
    Press(B::btPlay);
    RunUntil([&] { return form->Gauge1->PercentDone() == 100; });
    EXPECT_EQ(backend.boxes.size(), 1u);
}

} // namespace
} // namespace corvane::test
