// A small program on the GTK backend for the end-to-end scripts: one form, shaped like the
// player's main window, that reports on standard output what reached it, one line an event.
//
//   corvane_gtk_probe window           shows the window; reports the density, the first paint
//                                      and every mouse and key message
//   corvane_gtk_probe box              as window, then shows an error box while a timer ticks
//   corvane_gtk_probe dialog DIR N [NAME [again]]
//                                      as window, then runs the open-file dialog in DIR with
//                                      filter N preselected and NAME chosen, taking only
//                                      existing files; with "again", after a choice it runs the
//                                      dialog once more as the player does: in the chosen
//                                      file's folder, with the filter in use, no name chosen
//
// Closing the window ends the program with exit code 0.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/OpenDialogService.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/graphics/Picture.h"

using namespace corvane;

namespace {

const auto kStarted = std::chrono::steady_clock::now();
std::string mode = "window";
std::string dialogFolder;
int dialogFilter = 1;
std::string dialogName;
bool dialogAgain = false;

constexpr std::uint32_t kStart = msg::User;
constexpr std::uint32_t kTickTimer = 1;

void Report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A 48 x 48 icon in ICO form, made by gdk-pixbuf, so the window gets its icon from encoded bytes
// as the program's does.
const TPicture& ProbeIcon()
{
    static std::vector<unsigned char> bytes;
    static TPicture icon;
    if (icon.IsEmpty()) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 48, 48);
        gdk_pixbuf_fill(pixbuf, 0x2060C0FF);
        gchar* buffer = nullptr;
        gsize size = 0;
        if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "ico", nullptr, nullptr)) {
            bytes.assign(buffer, buffer + size);
            g_free(buffer);
            icon = TPicture::FromBytes(bytes, "probe icon");
        }
        g_object_unref(pixbuf);
    }
    return icon;
}

class ProbeForm : public TForm {
public:
    explicit ProbeForm(TComponent* owner)
        : TForm(owner)
    {
        SetCaption("Corvane Media Player");
        SetBounds(239, 115, 406, 125);
        SetColor(MakeColor(0x30, 0x90, 0x50));
        Native().SetIcon(ProbeIcon());
        Report("ppi " + std::to_string(Application->Platform().ScreenPixelsPerInch()));
        if (mode == "box" || mode == "dialog")
            PostMessage(Handle(), kStart);
    }

    void PaintClient(TCanvas& canvas, const TRect& dirty) override
    {
        if (!painted_) {
            painted_ = true;
            const auto ms
                = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kStarted);
            const TPoint size = ClientSize();
            Report("first-paint " + std::to_string(ms.count()) + " ms " + std::to_string(size.x) + "x"
                + std::to_string(size.y));
        }
        TForm::PaintClient(canvas, dirty);
    }

    void ClientResized(int width, int height) override
    {
        Report("resized " + std::to_string(width) + "x" + std::to_string(height));
        TForm::ClientResized(width, height);
    }

    void HandleMessage(const Message& message) override
    {
        switch (message.id) {
        case kStart:
            Start();
            return;
        case msg::Timer:
            ++ticks_;
            return;
        case msg::MouseDown:
        case msg::MouseUp:
        case msg::MouseMove:
            Report(std::string(message.id == msg::MouseDown ? "down "
                           : message.id == msg::MouseUp     ? "up "
                                                            : "move ")
                + std::to_string(message.wParam) + " " + std::to_string(PointX(message.lParam)) + " "
                + std::to_string(PointY(message.lParam)));
            break;
        case msg::KeyDown:
        case msg::KeyUp:
            Report(std::string(message.id == msg::KeyDown ? "keydown " : "keyup ") + std::to_string(message.wParam));
            break;
        case msg::Close:
            Report("close");
            break;
        default:
            break;
        }
        TForm::HandleMessage(message);
    }

private:
    void Start()
    {
        TheMessageQueue().SetTimer(Handle(), kTickTimer, 20);
        ticks_ = 0;
        if (mode == "box") {
            Report("box-open");
            Application->ShowException("Something went wrong");
            Report("box-closed ticks " + std::string(ticks_ > 0 ? "arrived" : "missing"));
        } else {
            OpenDialogRequest request;
            request.title = "Open Sound File";
            request.filters = { { "Wav files", "*.wav" }, { "Midi files", "*.mid" } };
            request.filterIndex = dialogFilter;
            request.initialDir = dialogFolder;
            request.fileName = dialogName;
            request.validate = [](std::string& path) {
                return std::filesystem::is_regular_file(path) ? std::string() : "Cannot find the file " + path;
            };
            bool chosen = RunDialog(request);
            if (chosen && dialogAgain) {
                request.initialDir = std::filesystem::path(request.fileName).parent_path().string();
                request.fileName.clear();
                RunDialog(request);
            }
        }
        TheMessageQueue().KillTimer(Handle(), kTickTimer);
    }

    bool RunDialog(OpenDialogRequest& request)
    {
        Report("dialog-open");
        const bool chosen = Application->Platform().Find<OpenDialogService>()->RunOpenDialog(&Native(), request);
        Report("dialog " + std::string(chosen ? "chosen " : "cancelled ") + request.fileName + " filter "
            + std::to_string(request.filterIndex) + " ticks " + (ticks_ > 0 ? "arrived" : "missing"));
        return chosen;
    }

    bool painted_ = false;
    int ticks_ = 0;
};

ProbeForm* probe = nullptr;

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        mode = argv[1];
    if (argc > 2)
        dialogFolder = argv[2];
    if (argc > 3)
        dialogFilter = std::atoi(argv[3]);
    if (argc > 4)
        dialogName = argv[4];
    dialogAgain = argc > 5 && std::string(argv[5]) == "again";
    Application->Initialize();
    Application->CreateForm(probe);
    Application->Run();
    Report("exit " + std::to_string(Application->ExitCode()));
    return Application->ExitCode();
}
