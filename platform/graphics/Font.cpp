#include "platform/graphics/Font.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "platform/graphics/Geometry.h"

namespace corvane {

namespace {

// A face that layouts name, the face drawn in its place, and the ratio of its cell height to
// its character height (for negative heights).
struct StandIn {
    std::string_view name;
    std::string_view family;
    int cellNumerator;
    int cellDenominator;
    bool symbols;
};

constexpr StandIn kStandIns[] = {
    {"MS Sans Serif", "DejaVu Sans", 16, 13, false},
    {"Wingdings", "Symbola", 16, 13, true},
};

// A face with no stand-in is asked of fontconfig by its own name.
StandIn StandInFor(std::string_view name)
{
    for (const StandIn& standIn : kStandIns)
        if (standIn.name == name)
            return standIn;
    return StandIn{name, name, 16, 13, false};
}

// The symbol face's characters that the layouts use, and the Unicode symbols they show.
constexpr std::pair<char, const char*> kSymbols[] = {
    {'0', "\U0001F4C1"},  // closed folder
    {'1', "\U0001F4C2"},  // open folder
};

PangoContext* MeasuringContext()
{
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

// The largest absolute size (pango units) at which `family` measures at most `height` pixels:
// its line height, or for a symbol face the ink of its open-folder glyph (symbol faces have
// tall lines around small glyphs, and it is the glyph that must fill the character height).
// Fitted once per family and height.
int FittedSize(const std::string& family, const TFontStyles& style, int height, bool symbols)
{
    static std::map<std::tuple<std::string, bool, bool, int, bool>, int> cache;
    const auto key = std::make_tuple(family, style.bold, style.italic, height, symbols);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    PangoFontDescription* probe = pango_font_description_new();
    pango_font_description_set_family(probe, family.c_str());
    pango_font_description_set_weight(probe, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(probe, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    const auto measure = [&](int size) {
        pango_font_description_set_absolute_size(probe, size);
        return symbols ? MeasuredHeight(probe, "\U0001F4C2", true) : LogicalHeight(probe);
    };
    // Heights grow in proportion to the size, in whole-pixel steps: one probe gives a close
    // estimate, and a short walk in eighths of a pixel finds the largest size that fits. Every
    // size tried loads a font, so few tries make a quick start.
    constexpr int kStep = PANGO_SCALE / 8;
    const int first = height * PANGO_SCALE;
    const int firstHeight = std::max(1, measure(first));
    int low = std::max(kStep, static_cast<int>(static_cast<long long>(first) * height / firstHeight));
    while (low > kStep && measure(low) > height)
        low -= kStep;
    for (int tries = 0; tries < 64 && measure(low + kStep) <= height; ++tries)
        low += kStep;
    pango_font_description_free(probe);
    cache.emplace(key, low);
    return low;
}

}  // namespace

TFont::TFont() = default;

TFont::TFont(const TFont& other)
    : name_(other.name_), height_(other.height_), charset_(other.charset_), color_(other.color_), style_(other.style_)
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
    if (!description_) {
        const StandIn standIn = StandInFor(name_);
        const int magnitude = std::abs(height_ == 0 ? 13 : height_);
        const int cellHeight =
            height_ < 0 ? MulDiv(magnitude, standIn.cellNumerator, standIn.cellDenominator) : magnitude;
        const int characterHeight =
            height_ < 0 ? magnitude : MulDiv(magnitude, standIn.cellDenominator, standIn.cellNumerator);
        const std::string family(standIn.family);
        description_ = pango_font_description_new();
        pango_font_description_set_family(description_, family.c_str());
        pango_font_description_set_weight(description_, style_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(description_, style_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(
            description_, standIn.symbols ? FittedSize(family, style_, characterHeight, true)
                                          : FittedSize(family, style_, cellHeight, false));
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

std::string TFont::DisplayText(std::string_view text) const
{
    if (charset_ != TFontCharset::Symbol || !StandInFor(name_).symbols)
        return std::string(text);
    std::string shown;
    for (const char c : text) {
        const char* symbol = nullptr;
        for (const auto& [from, to] : kSymbols)
            if (from == c)
                symbol = to;
        if (symbol)
            shown += symbol;
        else
            shown += c;
    }
    return shown;
}

}  // namespace corvane
