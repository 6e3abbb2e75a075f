#pragma once

#include <string>
#include <vector>

#include "platform/controls/OpenDialogService.h"
#include "platform/forms/Component.h"

namespace corvane {

// The options of an open-file dialog, or-ed together into TOpenOptions.
enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0, // the read-only box starts ticked (the desktop's dialog has none)
    ofHideReadOnly = 1u << 1, // no read-only box is shown
    ofFileMustExist = 1u << 2, // a name that does not exist is refused while the dialog stays up
};
using TOpenOptions = unsigned;

// A non-visual component that runs the desktop's modal open-file dialog.
//
// The filter is a text of name|patterns pairs ("Wav files|*.wav|Midi files|*.mid"; several
// patterns in one entry are separated by ";"); patterns match regardless of letter case, so
// BELL.WAV is a wav file. A typed name without an extension gets "." + DefaultExt, where an
// existing file of that name in another letter case is preferred ("bell" opens BELL.WAV).
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& Filter() const { return filter_; }
    void SetFilter(std::string filter) { filter_ = std::move(filter); }
    // The 1-based filter entry preselected at the next run; after a successful run, the entry
    // that was in use. An index outside the entries preselects the first one.
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }
    // Without a leading "." ("WAV"); empty: typed names are taken as they are.
    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(std::string ext) { defaultExt_ = std::move(ext); }
    TOpenOptions Options() const { return options_; }
    void SetOptions(TOpenOptions options) { options_ = options; }
    // In: the name box's text at the next run. Out: the chosen file's full path.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string name) { fileName_ = std::move(name); }
    // The folder the dialog starts in. Empty: the folder of the file chosen at the last
    // successful run, or before the first one (or when that folder has gone) the process's
    // current working directory. Nothing of it is kept beyond the process.
    const std::string& InitialDir() const { return initialDir_; }
    void SetInitialDir(std::string dir) { initialDir_ = std::move(dir); }

    // Runs the dialog over the owner's form and waits for the user. True when a file was
    // chosen: FileName holds its full path and FilterIndex the entry in use. False when the
    // user cancelled or the dialog could not run; then nothing changes. While a HandedPick
    // waits, the run takes its file instead (see there).
    bool Execute();

    // A file picked before the dialog runs: while one lives, the next run of an open dialog
    // shows nothing and answers at once with `path`, as if the user had picked it there, so that
    // a file the desktop hands the program goes through the same handler as a pick
    // (TSpeedButton::OpensHandedFiles). The file is taken as it is named (the default extension
    // is for typed names) and FilterIndex stays; a file that must exist and does not, or a
    // folder, raises Exception with the message the dialog would show. One pick waits at a time:
    // a new one replaces it; the scope's end drops a pick that no run took.
    class HandedPick {
    public:
        explicit HandedPick(std::string path);
        ~HandedPick();
        HandedPick(const HandedPick&) = delete;
        HandedPick& operator=(const HandedPick&) = delete;
    };

    // The filter's entries, in order. A name without patterns gives an entry with none.
    static std::vector<FileFilter> ParseFilter(const std::string& filter);
    // The typed-name rules, as the dialog applies them to the user's choice before it closes:
    // completes `path` (relative names count from `folder`) and returns an empty text to
    // accept it, or the message to show while the dialog stays up.
    static std::string CheckChoice(
        std::string& path, const std::string& folder, const std::string& defaultExt, bool mustExist);

private:
    // Where a run starts when no InitialDir is set.
    std::string StartingFolder() const;
    // A run's answer: the file chosen, at `path`.
    void Chosen(std::string path);

    std::string title_;
    std::string filter_;
    int filterIndex_ = 1;
    std::string defaultExt_;
    TOpenOptions options_ = ofHideReadOnly;
    std::string fileName_;
    std::string initialDir_;
    std::string lastFolder_; // of the file chosen at the last successful run
};

} // namespace corvane
