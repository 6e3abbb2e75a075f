/*
 * Runs TOpenDialog against the headless backend, with the test playing the user. A test queues its
 * answers first, calls Execute, then compares what the backend recorded with the dialog's own
 * properties. Execute takes the answers in the order they were queued, and one run uses more than
 * one of them when a name is refused. The last two tests open no dialog and call the static
 * CheckChoice and ParseFilter directly.
 */
#include "platform/controls/OpenDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/controls/PlayerWindow.h"
#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

class OpenDialogTest : public PlayerWindowTest {
protected:
    // The backend comes from HeadlessBackend::Current() and is not made anew here, so whatever an
    // earlier test left in its lists is dropped. Checks such as dialogRuns.size() being 1 depend
    // on starting empty.
    OpenDialogTest()
    {
        backend.dialogAnswers.clear();
        backend.dialogRuns.clear();
        backend.dialogMessages.clear();
    }
    ~OpenDialogTest() override { backend.dialogAnswers.clear(); }

    // The user types `name` in the dialog's name box, with filter entry `filter` in use.
    void Type(const std::string& name, int filter = 1)
    {
        // Captured by value, because the callback runs later, inside Execute, when the arguments
        // of Type may be gone. Returning true stands for confirming the dialog, and false, as in
        // Cancel, for closing it.
        backend.dialogAnswers.push_back([name, filter](OpenDialogRequest& request) {
            request.fileName = name;
            request.filterIndex = filter;
            return true;
        });
    }
    void Cancel()
    {
        backend.dialogAnswers.push_back([](OpenDialogRequest&) { return false; });
    }

    TOpenDialog& dialog = *form->OpenDialog1;
};

TEST_F(OpenDialogTest, TheLayoutsSettingsReachTheDialog)
{
    // A cancelled run still hands the backend a full request, so cancelling is enough to see what
    // was asked.
    Cancel();
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(backend.dialogRuns.size(), 1u);
    const OpenDialogRequest& asked = backend.dialogRuns[0];
    EXPECT_EQ(asked.title, "Open Sound File");
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].name, "Wav files");
    EXPECT_EQ(asked.filters[0].patterns, "*.wav");
    EXPECT_EQ(asked.filters[1].name, "Midi files");
    EXPECT_EQ(asked.filters[1].patterns, "*.mid");
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(asked.defaultExt, "WAV");
    EXPECT_EQ(asked.initialDir, std::filesystem::current_path().string());
    EXPECT_EQ(asked.fileName, "");
    EXPECT_TRUE(asked.fileMustExist);
    EXPECT_TRUE(asked.hideReadOnly);
    EXPECT_TRUE(asked.validate);
    EXPECT_EQ(dialog.Options(), ofReadOnly | ofHideReadOnly | ofFileMustExist);
}

TEST_F(OpenDialogTest, ASuccessfulRunKeepsTheFilterInUseAndACancelChangesNothing)
{
    TempDir dir;
    ASSERT_TRUE(dir.Made());
    const std::string tune = dir.Touch("tune.mid");
    Type(tune, 2);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), tune);
    EXPECT_EQ(dialog.FilterIndex(), 2);

    // Emptied so that the next request shows the property's current value and not the earlier
    // pick. The filter index is left alone and must come back as 2.
    dialog.SetFileName("");
    Cancel();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(backend.dialogRuns.back().filterIndex, 2);
    EXPECT_EQ(backend.dialogRuns.back().fileName, "");
    EXPECT_EQ(dialog.FileName(), "");
    EXPECT_EQ(dialog.FilterIndex(), 2);

    // An index past the entries preselects the first one.
    dialog.SetFilterIndex(7);
    Cancel();
    dialog.Execute();
    EXPECT_EQ(backend.dialogRuns.back().filterIndex, 1);
}

TEST_F(OpenDialogTest, AMissingFileKeepsTheDialogUpWithAMessage)
{
    TempDir dir;
    ASSERT_TRUE(dir.Made());
    dialog.SetInitialDir(dir.Path());
    const std::string bell = dir.Touch("bell.wav");
    // Both answers serve one Execute: gong.wav does not exist, so refusing it adds a message and
    // the dialog asks again, then bell is completed to bell.wav and accepted.
    Type(dir.File("gong.wav"));
    Type("bell");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), bell);
    EXPECT_EQ(backend.dialogMessages,
        std::vector<std::string> {
            "The file \"" + dir.File("gong.wav") + "\" does not exist. Check the name and try again." });
    EXPECT_EQ(backend.dialogRuns.back().initialDir, dir.Path());
}

TEST_F(OpenDialogTest, ARunStartsInTheFolderOfTheLastFileChosen)
{
    TempDir dir;
    ASSERT_TRUE(dir.Made());
    std::filesystem::create_directories(dir.File("sounds/more"));
    const std::string bell = dir.Touch("sounds/bell.wav");
    const std::string gong = dir.Touch("sounds/more/gong.wav");
    const std::string cwd = std::filesystem::current_path().string();
    // Each step: what the user does at that run, and the folder the run must start in.
    struct Step {
        std::string chosen; // empty: the user cancels
        std::string startsIn;
    };
    // The order matters, as each step starts where the ones before it left off. Picking
    // sounds/bell.wav makes sounds the next start, and more/gong typed there becomes
    // sounds/more/gong.wav, which moves the start to sounds/more.
    const Step steps[] = {
        { bell, cwd }, // before the first pick: the working directory
        { "", dir.File("sounds") }, // a cancel keeps the folder of the last pick
        { "more/gong", dir.File("sounds") }, // a name typed relative to where the run started
        { "", dir.File("sounds/more") },
    };
    for (const Step& step : steps) {
        step.chosen.empty() ? Cancel() : Type(step.chosen);
        EXPECT_EQ(dialog.Execute(), !step.chosen.empty());
        EXPECT_EQ(backend.dialogRuns.back().initialDir, step.startsIn) << step.chosen;
    }
    EXPECT_EQ(dialog.FileName(), gong);

    // A folder that has gone since: the working directory again.
    std::filesystem::remove_all(dir.File("sounds/more"));
    Cancel();
    dialog.Execute();
    EXPECT_EQ(backend.dialogRuns.back().initialDir, cwd);
    // A folder set in the layout wins over the last pick's.
    dialog.SetInitialDir(dir.Path());
    Cancel();
    dialog.Execute();
    EXPECT_EQ(backend.dialogRuns.back().initialDir, dir.Path());
}

struct NameCase {
    const char* what;
    std::vector<const char*> files; // made in the folder first; a name ending in "/" is a folder
    const char* typed; // relative to the folder
    const char* chosen; // the completed name, relative to the folder
    bool accepted;
    const char* ext = "WAV";
    bool mustExist = true;
};

TEST_F(OpenDialogTest, TypedNamesGetTheDefaultExtensionInAnyLetterCase)
{
    // With bell typed and WAV as the extension, an existing bell.WAV wins, then bell.wav, which
    // keeps the typed stem, then BELL.WAV, which differs in the stem's case too. When none of them
    // is a file, the name becomes bell.WAV. The rows with two files that differ only in case need
    // a case-sensitive file system.
    const NameCase cases[] = {
        { "an existing name", { "bell.wav" }, "bell.wav", "bell.wav", true },
        { "lower-case extension", { "bell.wav" }, "bell", "bell.wav", true },
        { "another letter case", { "BELL.WAV" }, "bell", "BELL.WAV", true },
        { "the extension exactly as given first", { "bell.wav", "bell.WAV" }, "bell", "bell.WAV", true },
        { "the typed stem first", { "BELL.wav", "bell.wav" }, "bell", "bell.wav", true },
        { "nothing of that name", { "bells.wav" }, "bell", "bell.WAV", false },
        { "another extension is kept", { "bell.wav" }, "bell.mid", "bell.mid", false },
        { "a folder is not a file", { "bell.wav/" }, "bell.wav", "bell.wav", false },
        { "a folder is no candidate", { "bell.wav/" }, "bell", "bell.WAV", false },
        { "no default extension", { "bell.wav" }, "bell", "bell", false, "" },
        { "need not exist", {}, "bell", "bell.WAV", true, "WAV", false },
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, since a bell.wav left over from one row would change the
        // match in the next.
        TempDir dir;
        ASSERT_TRUE(dir.Made());
        for (const std::string file : c.files) {
            if (file.back() == '/')
                std::filesystem::create_directory(dir.File(file));
            else
                dir.Touch(file);
        }
        // CheckChoice completes path in place, even when it refuses the name. Its result tells the
        // two outcomes apart: an empty message means accepted.
        std::string path = c.typed;
        const std::string message = TOpenDialog::CheckChoice(path, dir.Path(), c.ext, c.mustExist);
        EXPECT_EQ(path, dir.File(c.chosen));
        EXPECT_EQ(message.empty(), c.accepted) << message;
        if (!c.accepted) {
            // The message has to quote the completed full path, for example the one ending in
            // bell.WAV, and not just the bell that was typed.
            EXPECT_NE(message.find("\"" + dir.File(c.chosen) + "\""), std::string::npos) << message;
        }
    }
}

TEST_F(OpenDialogTest, FilterTextsSplitIntoEntries)
{
    struct Case {
        const char* filter;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // Bars separate names and patterns in turn. A semicolon stays inside its pattern text, a name
    // without a partner gets empty patterns, and an empty text gives no entries.
    const Case cases[] = {
        { "Wav files|*.wav|Midi files|*.mid", { { "Wav files", "*.wav" }, { "Midi files", "*.mid" } } },
        { "Sounds|*.wav;*.mid", { { "Sounds", "*.wav;*.mid" } } },
        { "Lonely", { { "Lonely", "" } } },
        { "", {} },
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const FileFilter& f : TOpenDialog::ParseFilter(c.filter))
            got.emplace_back(f.name, f.patterns);
        EXPECT_EQ(got, c.entries) << c.filter;
    }
}

} // namespace
} // namespace corvane::test
