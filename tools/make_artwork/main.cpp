// make_artwork: draws the player's artwork with cairo and writes the files that the program
// embeds as resources. Usage: make_artwork [output-folder], by default app/resources under the
// current folder. A file that cannot be written stops the program with a message and exit
// status 1, so a failed run never looks like a successful one.

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BitmapWriter.h"
#include "IconWriter.h"
#include "NotesPicture.h"
#include "Palette.h"
#include "PlayerIcon.h"
#include "Raster.h"
#include "SpeakerPicture.h"
#include "Theme.h"

namespace corvane::artwork {

namespace {

namespace fs = std::filesystem;

// An icon keeps the pixels that its shape covers at least half; the rest show what lies behind.
constexpr std::uint8_t kMaskThreshold = 128;

void CheckDrawing(const Raster& raster, const char* what)
{
    if (cairo_status(raster.Context()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(
            std::string("drawing the ") + what + " failed: " + cairo_status_to_string(cairo_status(raster.Context())));
    }
}

// Maps an opaque picture onto a palette made for it; no dithering, each pixel takes its nearest entry.
IndexedImage Quantize(const Raster& raster, Rgb background)
{
    const std::vector<Rgb> pixels = raster.AllOver(background);
    const Palette palette(theme::KeyColours(), pixels);
    IndexedImage image { raster.Width(), raster.Height(), palette.Entries(), {}, {} };
    for (const Rgb& pixel : pixels) {
        image.indices.push_back(palette.IndexOf(pixel));
    }
    return image;
}

// Maps an icon onto a palette whose first entry is black, the colour that the pixels behind the
// mask must hold; the kept pixels take their own colour so no fringe of a made-up background shows.
IndexedImage QuantizeMasked(const Raster& raster)
{
    std::vector<Rgb> fixed { theme::kBlack };
    for (const Rgb& colour : theme::KeyColours()) {
        fixed.push_back(colour);
    }
    std::vector<Rgb> kept;
    std::vector<bool> transparent;
    for (int y = 0; y < raster.Height(); ++y) {
        for (int x = 0; x < raster.Width(); ++x) {
            const bool shown = raster.Alpha(x, y) >= kMaskThreshold;
            transparent.push_back(!shown);
            kept.push_back(shown ? raster.Unpremultiplied(x, y) : theme::kBlack);
        }
    }
    const Palette palette(fixed, kept);
    IndexedImage image { raster.Width(), raster.Height(), palette.Entries(), {}, std::move(transparent) };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        image.indices.push_back(image.transparent[i] ? 0 : palette.IndexOf(kept[i]));
    }
    return image;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    std::printf("wrote %s (%zu bytes)\n", path.string().c_str(), bytes.size());
}

void MakeAll(const fs::path& folder)
{
    fs::create_directories(folder);

    Raster speaker(kSpeakerWidth, kSpeakerHeight);
    DrawSpeakerPicture(speaker.Context());
    CheckDrawing(speaker, "speaker picture");
    WriteFile(folder / "Image1.bmp", BitmapWriter::Rgb24File(speaker, theme::kWindow));

    Raster notes(kNotesWidth, kNotesHeight);
    DrawNotesPicture(notes.Context());
    CheckDrawing(notes, "notes picture");
    WriteFile(folder / "Image2.bmp", BitmapWriter::Indexed8File(Quantize(notes, theme::kWindow)));

    Raster icon(kIconSize, kIconSize);
    DrawPlayerIcon(icon.Context());
    CheckDrawing(icon, "icon");
    WriteFile(folder / "MAINICON.ico", IconWriter::SingleImageFile(QuantizeMasked(icon)));
}

} // namespace

} // namespace corvane::artwork

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: %s [output-folder]   (default: app/resources)\n", argv[0]);
        return argc > 2 ? 2 : 0;
    }
    try {
        corvane::artwork::MakeAll(argc == 2 ? argv[1] : "app/resources");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_artwork: %s\n", error.what());
        return 1;
    }
    return 0;
}
