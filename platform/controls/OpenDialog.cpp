/*
 * Runs the desktop's modal open-file dialog for a TOpenDialog, or answers from a file handed over
 * beforehand. Execute looks for a waiting pick first; otherwise it fills a request from the
 * properties, gives it CheckChoice as validator and passes it to the platform's service. Both
 * routes end in Chosen, which records the file and its folder, and StartingFolder offers that
 * folder to the next run. The properties are written only after a choice has been accepted, so a
 * cancelled run leaves them alone.
 */
#include "platform/controls/OpenDialog.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/forms/Application.h"
#include "platform/forms/ClassRegistry.h"
#include "platform/forms/Form.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Strings.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The file a HandedPick holds until a run takes it (GUI thread only).
std::optional<std::string> handedPick;

// The lambda runs while the program's statics are initialised; its result only gives the
// registration a variable to hang on.
const bool kRegistered = [] {
    RegisterClass<TOpenDialog>("TOpenDialog", "")
        .Text("Title", &TOpenDialog::SetTitle)
        .Text("Filter", &TOpenDialog::SetFilter)
        .Integer("FilterIndex", &TOpenDialog::SetFilterIndex)
        .Text("DefaultExt", &TOpenDialog::SetDefaultExt)
        .Flags("Options", &TOpenDialog::SetOptions,
            { { "ofReadOnly", ofReadOnly }, { "ofHideReadOnly", ofHideReadOnly },
                { "ofFileMustExist", ofFileMustExist } })
        .Text("FileName", &TOpenDialog::SetFileName)
        .Text("InitialDir", &TOpenDialog::SetInitialDir);
    return true;
}();

std::string CurrentDirectory()
{
    // The error_code overload does not throw, so a working directory that cannot be read becomes
    // an empty text.
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    return error ? std::string() : cwd.string();
}

// The window of the form that owns `component`, if it has one yet (the dialog is modal for it).
NativeWindow* OwnerWindow(const TComponent& component)
{
    // The walk ends at the nearest form, even one without a native window yet; the dialog then
    // gets a null owner rather than an outer form's window.
    for (TComponent* owner = component.Owner(); owner; owner = owner->Owner())
        if (auto* form = dynamic_cast<TForm*>(owner))
            return form->HasNative() ? &form->Native() : nullptr;
    return nullptr;
}

// `chosen` with "." + `ext` appended, or the existing file whose name is that in another letter
// case. The name exactly as typed comes first, then a file whose stem is spelled as typed, then
// any other spelling; within each group, in name order, so the choice does not depend on the
// order in which the folder lists its entries.
fs::path WithDefaultExtension(const fs::path& chosen, const std::string& ext)
{
    // With "bell" and "WAV", wanted is "bell.WAV". If that is missing but "BELL.WAV" and
    // "bell.wav" exist, "bell.wav" wins because it starts with the stem as typed. With only
    // "BELL.WAV" and "Bell.wav", both are other spellings and "BELL.WAV" sorts first.
    const std::string stem = chosen.filename().string();
    const std::string wanted = stem + "." + ext;
    const fs::path folder = chosen.parent_path();
    std::error_code error;
    if (fs::is_regular_file(folder / wanted, error))
        return folder / wanted;
    std::vector<std::string> sameStem;
    std::vector<std::string> otherSpelling;
    // A bare name has an empty parent path, which cannot be listed, so "." stands in for it;
    // results are still built on the empty folder and stay bare. A listing error ends the loop,
    // leaving the candidates found so far.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        if (!EqualsIgnoreCase(name, wanted) || it->is_directory(statusError))
            continue;
        (name.compare(0, stem.size(), stem) == 0 ? sameStem : otherSpelling).push_back(name);
    }
    std::sort(sameStem.begin(), sameStem.end());
    std::sort(otherSpelling.begin(), otherSpelling.end());
    if (!sameStem.empty())
        return folder / sameStem.front();
    if (!otherSpelling.empty())
        return folder / otherSpelling.front();
    // With no match the typed spelling is completed anyway, and the caller decides whether a
    // missing file is acceptable.
    return folder / wanted;
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* owner)
    : TComponent(owner)
{
}

std::vector<FileFilter> TOpenDialog::ParseFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop admits start == size so that a trailing bar still yields an empty last part; the
    // second test keeps an empty filter from yielding one entry.
    while (start <= filter.size() && !filter.empty()) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    // Parts are taken in twos: "Wav files|*.wav|Other" gives "Wav files" with "*.wav", then
    // "Other" with no patterns.
    for (std::size_t i = 0; i < parts.size(); i += 2)
        filters.push_back(FileFilter { parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string() });
    return filters;
}

std::string TOpenDialog::CheckChoice(
    std::string& path, const std::string& folder, const std::string& defaultExt, bool mustExist)
{
    // With folder "/music" and extension "WAV", "bell" becomes "/music/bell" and then
    // "/music/bell.WAV". The folder must be joined first, since the search for another letter case
    // looks in the parent path. A path ending in a slash has no filename and gets no extension;
    // "bell." already counts as having one.
    fs::path chosen(path);
    if (chosen.is_relative() && !folder.empty())
        chosen = fs::path(folder) / chosen;
    if (!defaultExt.empty() && chosen.has_filename() && !chosen.filename().has_extension())
        chosen = WithDefaultExtension(chosen, defaultExt);
    // The completed path is stored before any check, so the caller sees it even on a refusal and
    // the messages name the file that was really looked for.
    path = chosen.string();
    if (!mustExist)
        return {};
    std::error_code error;
    const fs::file_status status = fs::status(chosen, error);
    if (!fs::exists(status))
        return "The file \"" + path + "\" does not exist. Check the name and try again.";
    if (fs::is_directory(status))
        return "\"" + path + "\" is a folder. Choose a file and try again.";
    return {};
}

std::string TOpenDialog::StartingFolder() const
{
    std::error_code error;
    // The remembered folder is tested at every run because it may have been removed since.
    if (!lastFolder_.empty() && fs::is_directory(lastFolder_, error))
        return lastFolder_;
    return CurrentDirectory();
}

// The path is kept at file level, not in the scope object, so whichever dialog runs next can find
// it without knowing the scope.
TOpenDialog::HandedPick::HandedPick(std::string path) { handedPick = std::move(path); }

TOpenDialog::HandedPick::~HandedPick() { handedPick.reset(); }

void TOpenDialog::Chosen(std::string path)
{
    // fileName_ is set first because the folder is derived from it: "/music/bell.wav" leaves
    // "/music" in lastFolder_.
    fileName_ = std::move(path);
    lastFolder_ = fs::path(fileName_).parent_path().string();
}

bool TOpenDialog::Execute()
{
    // The pick is cleared before it is checked, so one refused with an exception is not met again
    // by the next run. The empty folder and extension switch off CheckChoice's completion.
    if (handedPick) {
        std::string path = std::move(*handedPick);
        handedPick.reset();
        if (const std::string refusal = CheckChoice(path, {}, {}, (options_ & ofFileMustExist) != 0); !refusal.empty())
            throw Exception(refusal);
        Chosen(std::move(path));
        return true;
    }
    OpenDialogRequest request;
    request.title = title_;
    request.filters = ParseFilter(filter_);
    const int entries = static_cast<int>(std::min<std::size_t>(request.filters.size(), INT_MAX));
    // With two entries, an index of 2 is kept while 0 or 3 becomes 1; without entries the request
    // carries 0.
    request.filterIndex = entries == 0 ? 0 : (filterIndex_ >= 1 && filterIndex_ <= entries ? filterIndex_ : 1);
    request.defaultExt = defaultExt_;
    request.initialDir = initialDir_.empty() ? StartingFolder() : initialDir_;
    request.fileName = fileName_;
    request.fileMustExist = (options_ & ofFileMustExist) != 0;
    request.hideReadOnly = (options_ & ofHideReadOnly) != 0;
    // The validator holds copies, so relative names count from the folder this run started in,
    // even if a property is set while the dialog is up.
    request.validate = [folder = request.initialDir, ext = defaultExt_, mustExist = request.fileMustExist](
                           std::string& path) { return CheckChoice(path, folder, ext, mustExist); };
    OpenDialogService* dialogs = Application->Platform().Find<OpenDialogService>();
    if (!dialogs)
        return false;
    bool chosen = false;
    {
        // The dialog is modal: no window of the program takes input while it is up.
        const TApplication::ModalScope modal;
        chosen = dialogs->RunOpenDialog(OwnerWindow(*this), request);
    }
    if (!chosen)
        return false;
    Chosen(request.fileName);
    // Without filters the request went out with 0, so the property keeps its own value for a later
    // filter.
    if (entries > 0)
        filterIndex_ = request.filterIndex;
    return true;
}

} // namespace corvane
