#pragma once

// Looks at other programs' windows from the outside, over an X connection of its own: finds a
// top-level window by its title, reads pixels of its client area as they are on the screen, and
// counts how often the program draws into it (XDamage). Measuring every program this way means
// the player and the bare toolkit window are timed by the same clock and the same criterion.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::bench {

class XWindowProbe {
public:
    // Connects to $DISPLAY; Connected() is false when there is no X server.
    XWindowProbe();
    ~XWindowProbe();
    XWindowProbe(const XWindowProbe&) = delete;
    XWindowProbe& operator=(const XWindowProbe&) = delete;

    bool Connected() const { return display_ != nullptr; }

    // The viewable window whose _NET_WM_NAME or WM_NAME equals `title`, searched from the root
    // down; empty when there is none (yet).
    std::optional<Window> FindByTitle(const std::string& title);

    // The colour (0xRRGGBB) on the screen at client point (x, y) of `window`; empty when the
    // window is gone, not viewable, or the point lies outside the screen.
    std::optional<std::uint32_t> ClientPixel(Window window, int x, int y);

    // What the screen shows of `window`'s whole client area, one 0xRRGGBB value a pixel, row by
    // row; empty when the window is gone, not viewable, or reaches past the screen's edges.
    std::vector<std::uint32_t> ClientImage(Window window);

    // Starts counting the draws into `window`; false when the server lacks XDamage.
    bool WatchDamage(Window window);
    // Waits up to `milliseconds` and returns how many separate draws arrived meanwhile. Each
    // notice is acknowledged at once, so one repaint counts once however many rectangles it has.
    int CountDamage(int milliseconds);
    // Waits up to `milliseconds` for the next draw into the watched window; true when one came
    // (acknowledged, like CountDamage's), false when the time ran out first.
    bool NextDamage(int milliseconds);

private:
    std::optional<Window> Search(Window from, const std::string& title, int depth);
    bool TitleIs(Window window, const std::string& title);
    std::uint32_t Rgb(unsigned long pixel) const;

    Display* display_ = nullptr;
    Atom netWmName_ = 0;
    Atom utf8_ = 0;
    int damageEvent_ = 0;
    Damage damage_ = 0;
};

} // namespace corvane::bench
