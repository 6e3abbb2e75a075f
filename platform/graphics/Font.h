#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace corvane {

enum class TFontCharset { Default, Ansi, Symbol };

struct TFontStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const TFontStyles&) const = default;
};

// A font as a layout names it: a face name, a height in pixels (negative: the characters'
// height; positive: the whole cell's), a character set, a colour and a style.
//
// Faces named by a layout are drawn with a stand-in that the machine has (the table in
// Font.cpp); the stand-in is sized so that its line height is the cell height of the face it
// stands in for, so text measures the same on every machine: a "MS Sans Serif" of height -13
// measures 16 pixels high. A symbol face's entry in the table also says which of its characters
// show as which of the stand-in's glyphs (with a symbol character set), and on which glyph it is
// fitted: it is sized so that that glyph's ink fills the character height.
class TFont {
public:
    // The largest height, either way, that a layout may give a font.
    static constexpr int kMaxHeight = 32767;

    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);
    ~TFont();

    const std::string& Name() const { return name_; }
    int Height() const { return height_; }
    TFontCharset Charset() const { return charset_; }
    TColor Color() const { return color_; }
    const TFontStyles& Style() const { return style_; }

    void SetName(std::string name);
    void SetHeight(int height);
    void SetCharset(TFontCharset charset);
    void SetColor(TColor color);
    void SetStyle(const TFontStyles& style);
    void Assign(const TFont& other);

    // Called after any change; the owner repaints or follows the change.
    std::function<void()> OnChange;

    // The line height of the font in pixels (what the scaling rule measures).
    int TextHeight() const;
    // The advance width of `text` in pixels, drawn as DisplayText(text).
    int TextWidth(std::string_view text) const;
    // The text to draw for `text`: the symbol mapping applied for symbol faces.
    std::string DisplayText(std::string_view text) const;
    // True when the text is drawn as the stand-in's symbols (a symbol set on a face that has
    // them). Their strokes are a pixel wide at interface sizes, so they are drawn in whole
    // pixels: smoothed, a diagonal stroke breaks up into grey.
    bool ShowsSymbols() const;
    // The pango description of the stand-in at its fitted size; owned by the font.
    const PangoFontDescription* Description() const;

private:
    void Changed();

    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontCharset charset_ = TFontCharset::Default;
    TColor color_ = clWindowText;
    TFontStyles style_;
    mutable PangoFontDescription* description_ = nullptr;
};

// Fonts belong to one thread, the one that measures and draws. The first fonts it uses cost some
// milliseconds: the font configuration is read, each stand-in fitted and loaded, and the fonts
// that draw text loaded and their glyphs made. PrepareFonts does that for `fonts` on a thread
// of its own while its caller goes on with other work (opening the display, making a window);
// the next use of a font on the calling thread waits for it and then draws with what it made,
// so that nothing is loaded twice. It prepares only the first fonts of the process: once a
// font has been used, or a preparation is under way, it does nothing.
void PrepareFonts(std::vector<TFont> fonts);
// Waits for a preparation under way, if any, and takes its fonts over (see PrepareFonts). Every
// use of the text library on the drawing thread comes after this.
void AwaitPreparedFonts();

} // namespace corvane
