// Measures and draws a few fonts in a process of its own and prints what it found, one line a
// font, so that a test can compare fonts made ready ahead with fonts loaded where they are used:
//   font_probe prepared     the fonts are prepared (PrepareFonts) and then used at once, while
//                           the preparation may still be under way
//   font_probe unprepared   the fonts are used as they are
//   font_probe unused       the fonts are prepared and the program ends without using them
#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"

using namespace corvane;

namespace {

TFont MakeFont(const char* name, int height, TFontCharset charset)
{
    TFont font;
    font.SetName(name);
    font.SetHeight(height);
    font.SetCharset(charset);
    return font;
}

// A digest of the pixels that `draw` leaves on a white image.
template <class Draw> std::uint64_t Drawn(Draw&& draw)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 40);
    cairo_t* context = cairo_create(image);
    {
        TCanvas canvas(context);
        canvas.FillRect({ 0, 0, 160, 40 }, clWhite);
        draw(canvas);
    }
    cairo_destroy(context);
    cairo_surface_flush(image);
    std::uint64_t digest = 1469598103934665603ull;
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int i = 0; i < stride * 40; ++i)
        digest = (digest ^ pixels[i]) * 1099511628211ull;
    cairo_surface_destroy(image);
    return digest;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "prepared" && mode != "unprepared" && mode != "unused") {
        std::fprintf(stderr, "usage: font_probe prepared|unprepared|unused\n");
        return 2;
    }
    const std::vector<TFont> fonts { MakeFont("MS Sans Serif", -13, TFontCharset::Default),
        MakeFont("MS Sans Serif", -16, TFontCharset::Default), MakeFont("Wingdings", -13, TFontCharset::Symbol) };
    if (mode != "unprepared")
        PrepareFonts(fonts);
    if (mode == "unused")
        return 0;
    const std::string text = "01 45%";
    for (const TFont& font : fonts) {
        const std::uint64_t shown = Drawn([&](TCanvas& canvas) { canvas.TextOut(2, 2, text, font, clBlack); });
        const std::uint64_t inverted = Drawn([&](TCanvas& canvas) { canvas.InvertText(2, 2, text, font); });
        std::printf("%s %d: size %d, height %d, width %d, drawn %016llx, inverted %016llx\n", font.Name().c_str(),
            font.Height(), pango_font_description_get_size(font.Description()), font.TextHeight(), font.TextWidth(text),
            static_cast<unsigned long long>(shown), static_cast<unsigned long long>(inverted));
    }
    return 0;
}
