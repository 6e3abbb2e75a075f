#include "platform/graphics/Font.h"

#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <tuple>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Geometry.h"

namespace corvane {

namespace {

// A character of a symbol face and the stand-in's glyph that shows it, as UTF-8.
struct SymbolGlyph {
    char from;
    const char* to;
};

// A face that layouts name, the face drawn in its place, and the ratio of its cell height to
// its character height (for negative heights). A symbol face also names the characters it shows
// as the stand-in's glyphs, and the glyph whose ink is fitted to the character height (symbol
// faces have tall lines around small glyphs, and it is the glyph that must fill the height);
// other faces fit their line height to the cell height.
struct StandIn {
    std::string_view name;
    std::string_view family;
    int cellNumerator;
    int cellDenominator;
    std::span<const SymbolGlyph> symbols = {};
    hb_codepoint_t fittedGlyph = 0; // 0: the line height is fitted
};

// The symbol face's characters that the layouts use, and the icon font's glyphs they show: its
// outlined folders, closed and open (at private-use code points of the icon font).
constexpr SymbolGlyph kIconFolders[] = {
    { '0', "\uF114" }, // closed folder
    { '1', "\uF115" }, // open folder
};

// The symbol face's stand-in is an icon font drawn for interface sizes: its outlined open folder
// keeps closed strokes from 10 to 20 pixels, where an emoji font's detailed drawing fades to a
// few grey dots. It is fitted on that open folder.
constexpr StandIn kStandIns[] = {
    { "MS Sans Serif", "DejaVu Sans", 16, 13 },
    { "Wingdings", "FontAwesome", 16, 13, kIconFolders, 0xF115 },
};

// A face with no stand-in is asked of fontconfig by its own name.
StandIn StandInFor(std::string_view name)
{
    for (const StandIn& standIn : kStandIns)
        if (standIn.name == name)
            return standIn;
    return StandIn { name, name, 16, 13 };
}

// The UTF-8 text of one code point.
std::string GlyphText(hb_codepoint_t glyph)
{
    char text[8] = {};
    g_unichar_to_utf8(static_cast<gunichar>(glyph), text);
    return text;
}

PangoContext* MeasuringContext()
{
    AwaitPreparedFonts();
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        PangoContext* created = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        pango_cairo_context_set_font_options(created, options);
        cairo_font_options_destroy(options);
        return created;
    }();
    return context;
}

// The height of `text` in pixels: its line's (logical) height, or its glyphs' ink.
int MeasuredHeight(PangoFontDescription* description, const char* text = "0", bool ink = false)
{
    PangoLayout* layout = pango_layout_new(MeasuringContext());
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle inked, logical;
    pango_layout_get_pixel_extents(layout, &inked, &logical);
    g_object_unref(layout);
    return ink ? inked.height : logical.height;
}

int LogicalHeight(PangoFontDescription* description) { return MeasuredHeight(description); }

// How far a face reaches above and below its baseline, as fractions of its size, from its
// outlines before hinting: its ascent and descent, or the ink of the glyph it is fitted on.
struct Reach {
    double above = 0;
    double below = 0;
};

std::optional<Reach> OutlineReach(const PangoFontDescription* description, hb_codepoint_t fittedGlyph)
{
    PangoContext* context = MeasuringContext();
    PangoFont* font = pango_font_map_load_font(pango_context_get_font_map(context), context, description);
    if (!font)
        return std::nullopt;
    hb_font_t* shaper = pango_font_get_hb_font(font);
    int xScale = 0, yScale = 0;
    hb_font_get_scale(shaper, &xScale, &yScale);
    std::optional<Reach> reach;
    if (fittedGlyph != 0) {
        hb_codepoint_t glyph = 0;
        hb_glyph_extents_t ink {};
        if (hb_font_get_nominal_glyph(shaper, fittedGlyph, &glyph) && hb_font_get_glyph_extents(shaper, glyph, &ink))
            reach = Reach { double(ink.y_bearing), -double(ink.y_bearing + ink.height) };
    } else {
        hb_font_extents_t line {};
        if (hb_font_get_h_extents(shaper, &line))
            reach = Reach { double(line.ascender), -double(line.descender) };
    }
    g_object_unref(font);
    if (!reach || yScale <= 0 || reach->above + reach->below <= 0)
        return std::nullopt;
    // The shaper's units: yScale to the font's size, its em.
    return Reach { reach->above / yScale, reach->below / yScale };
}

// The height in pixels that pango measures at `size` with hinted metrics, which round each side
// of the baseline up to a whole pixel.
int RoundedHeight(const Reach& reach, int size)
{
    const double pixels = double(size) / PANGO_SCALE;
    return static_cast<int>(std::ceil(reach.above * pixels) + std::ceil(reach.below * pixels));
}

// The largest absolute size (pango units, in eighths of a pixel) at which `family` measures at
// most `height` pixels: its line height, or the ink of `fittedGlyph` when that is not 0. Fitted
// once per family, glyph and height.
int FittedSize(const std::string& family, const TFontStyles& style, int height, hb_codepoint_t fittedGlyph)
{
    // Never destroyed: a preparation still under way when the program ends may be using it.
    static auto& cache = *new std::map<std::tuple<std::string, bool, bool, int, hb_codepoint_t>, int>;
    const auto key = std::make_tuple(family, style.bold, style.italic, height, fittedGlyph);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    PangoFontDescription* probe = pango_font_description_new();
    pango_font_description_set_family(probe, family.c_str());
    pango_font_description_set_weight(probe, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(probe, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(probe, height * PANGO_SCALE);
    const std::string glyphText = fittedGlyph != 0 ? GlyphText(fittedGlyph) : std::string();
    const auto measure = [&](int size) {
        pango_font_description_set_absolute_size(probe, size);
        return fittedGlyph != 0 ? MeasuredHeight(probe, glyphText.c_str(), true) : LogicalHeight(probe);
    };
    // Every size measured loads a font, so the answer is worked out from the outlines, which
    // one font gives, and pango only confirms that it fits; a size the outlines get wrong is
    // walked down from.
    constexpr int kStep = PANGO_SCALE / 8;
    const std::optional<Reach> reach = OutlineReach(probe, fittedGlyph);
    int low = height * PANGO_SCALE;
    if (reach) {
        // Rounding only adds, so the unrounded size is the most it can be.
        low = std::max(kStep, static_cast<int>(low / (reach->above + reach->below)) / kStep * kStep);
        while (low > kStep && RoundedHeight(*reach, low) > height)
            low -= kStep;
    }
    while (low > kStep && measure(low) > height)
        low -= kStep;
    // Without the outlines' figures, nothing says that the first size that fits is the largest;
    // nor for a symbol glyph, whose hinting snaps its top and bottom to whole pixels and so can
    // make it measure less than its outlines say (the icon font's open folder fits up to half a pixel more).
    const int tries = !reach ? 64 : fittedGlyph != 0 ? 8 : 0;
    for (int tried = 0; tried < tries && measure(low + kStep) <= height; ++tried)
        low += kStep;
    pango_font_description_free(probe);
    cache.emplace(key, low);
    return low;
}

// The preparation of the first fonts (PrepareFonts): its thread, and the font map that the
// thread loads into. Pango gives each thread a default font map of its own; the drawing thread
// makes this one its default once the thread is done.
struct Preparation {
    std::thread thread;
    PangoFontMap* map = nullptr;
    bool fontsUsed = false; // a font has been used on the drawing thread, or prepared for it

    // The program may end before it draws anything.
    ~Preparation()
    {
        if (thread.joinable())
            thread.join();
        if (map)
            g_object_unref(map);
    }
};

Preparation& ThePreparation()
{
    static Preparation preparation;
    return preparation;
}

// True on the preparation's own thread, whose font work waits for nothing.
thread_local bool preparing = false;

// What the first drawing of `fonts` loads, loaded into `map`: each font fitted (which loads it
// for measuring) and text drawn in it, smoothed and in whole pixels (for inverted text), which
// loads the fonts that draw and shapes and renders the digits and symbols a window shows first.
void Prepare(PangoFontMap* map, const std::vector<TFont>& fonts)
{
    preparing = true;
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 32);
    cairo_t* context = cairo_create(scratch);
    {
        TCanvas canvas(context);
        for (const TFont& font : fonts) {
            canvas.TextOut(0, 0, "0123456789%", font, font.Color());
            canvas.InvertText(0, 0, "0123456789%", font);
        }
    }
    cairo_destroy(context);
    cairo_surface_destroy(scratch);
    // The thread's own reference goes; the drawing thread's stays.
    pango_cairo_font_map_set_default(nullptr);
}

} // namespace

void PrepareFonts(std::vector<TFont> fonts)
{
    Preparation& preparation = ThePreparation();
    if (preparing || preparation.fontsUsed)
        return;
    preparation.fontsUsed = true;
    preparation.map = pango_cairo_font_map_new();
    preparation.thread = std::thread(Prepare, preparation.map, std::move(fonts));
}

void AwaitPreparedFonts()
{
    if (preparing)
        return;
    Preparation& preparation = ThePreparation();
    preparation.fontsUsed = true;
    if (!preparation.thread.joinable())
        return;
    preparation.thread.join();
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(preparation.map));
    g_object_unref(preparation.map);
    preparation.map = nullptr;
}

TFont::TFont() = default;

TFont::TFont(const TFont& other)
    : name_(other.name_)
    , height_(other.height_)
    , charset_(other.charset_)
    , color_(other.color_)
    , style_(other.style_)
{
}

TFont& TFont::operator=(const TFont& other)
{
    Assign(other);
    return *this;
}

TFont::~TFont()
{
    if (description_)
        pango_font_description_free(description_);
}

void TFont::SetName(std::string name)
{
    if (name != name_) {
        name_ = std::move(name);
        Changed();
    }
}

void TFont::SetHeight(int height)
{
    if (height != height_) {
        height_ = height;
        Changed();
    }
}

void TFont::SetCharset(TFontCharset charset)
{
    if (charset != charset_) {
        charset_ = charset;
        Changed();
    }
}

void TFont::SetColor(TColor color)
{
    if (color != color_) {
        color_ = color;
        Changed();
    }
}

void TFont::SetStyle(const TFontStyles& style)
{
    if (!(style == style_)) {
        style_ = style;
        Changed();
    }
}

void TFont::Assign(const TFont& other)
{
    if (this == &other)
        return;
    name_ = other.name_;
    height_ = other.height_;
    charset_ = other.charset_;
    color_ = other.color_;
    style_ = other.style_;
    Changed();
}

void TFont::Changed()
{
    if (description_) {
        pango_font_description_free(description_);
        description_ = nullptr;
    }
    if (OnChange)
        OnChange();
}

const PangoFontDescription* TFont::Description() const
{
    AwaitPreparedFonts();
    if (!description_) {
        const StandIn standIn = StandInFor(name_);
        const int magnitude = std::abs(height_ == 0 ? 13 : height_);
        const int cellHeight
            = height_ < 0 ? MulDiv(magnitude, standIn.cellNumerator, standIn.cellDenominator) : magnitude;
        const int characterHeight
            = height_ < 0 ? magnitude : MulDiv(magnitude, standIn.cellDenominator, standIn.cellNumerator);
        const std::string family(standIn.family);
        description_ = pango_font_description_new();
        pango_font_description_set_family(description_, family.c_str());
        pango_font_description_set_weight(description_, style_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(description_, style_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(description_,
            standIn.fittedGlyph != 0 ? FittedSize(family, style_, characterHeight, standIn.fittedGlyph)
                                     : FittedSize(family, style_, cellHeight, 0));
    }
    return description_;
}

int TFont::TextHeight() const { return LogicalHeight(const_cast<PangoFontDescription*>(Description())); }

int TFont::TextWidth(std::string_view text) const
{
    const std::string shown = DisplayText(text);
    PangoLayout* layout = pango_layout_new(MeasuringContext());
    pango_layout_set_font_description(layout, Description());
    pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width;
}

bool TFont::ShowsSymbols() const { return charset_ == TFontCharset::Symbol && !StandInFor(name_).symbols.empty(); }

std::string TFont::DisplayText(std::string_view text) const
{
    if (!ShowsSymbols())
        return std::string(text);
    const StandIn standIn = StandInFor(name_);
    std::string shown;
    for (const char c : text) {
        const char* symbol = nullptr;
        for (const auto& [from, to] : standIn.symbols)
            if (from == c)
                symbol = to;
        if (symbol)
            shown += symbol;
        else
            shown += c;
    }
    return shown;
}

} // namespace corvane
