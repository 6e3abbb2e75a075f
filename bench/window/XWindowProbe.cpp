/*
 * Finds another program's window by walking the X window tree, reads its pixels off the screen and
 * waits for draws into it, over one connection held from constructor to destructor. Pixel reads
 * translate client coordinates to the root window, take the image there and convert it to
 * 0xRRGGBB. WatchDamage has to run before CountDamage or NextDamage, which use the event base and
 * damage id it stores. Outside the constructor and destructor the connection is used unchecked, so
 * callers must see Connected() return true first.
 */
#include "bench/window/XWindowProbe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstring>

namespace corvane::bench {

namespace {

// A window that disappears between the search and the query raises BadWindow or BadMatch; those
// are ordinary here (the program may still be starting or already quitting), so they are ignored.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

XWindowProbe::XWindowProbe()
{
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr)
        return;
    // Xlib's default handler ends the process on a protocol error. The replacement is
    // process-wide, not tied to this connection, and stays installed after the probe is gone.
    XSetErrorHandler(&IgnoreErrors);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
}

XWindowProbe::~XWindowProbe()
{
    if (display_ == nullptr)
        return;
    if (damage_ != 0)
        XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
}

bool XWindowProbe::TitleIs(Window window, const std::string& title)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool same = false;
    // The length counts 32-bit units, so at most 4096 bytes of title are read; a longer one is cut
    // and compares unequal.
    if (XGetWindowProperty(display_, window, netWmName_, 0, 1024, False, utf8_, &type, &format, &count, &after, &data)
            == Success
        && data != nullptr) {
        same = format == 8 && title == std::string(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (same)
            return true;
    }
    char* name = nullptr;
    if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
        same = title == name;
        XFree(name);
    }
    return same;
}

// Depth-first search that returns the first match. Calls run at depth 0, 1 and 2 and each tests
// the children of `from`, so windows up to three levels below the root are compared.
std::optional<Window> XWindowProbe::Search(Window from, const std::string& title, int depth)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, from, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    // Top-level windows sit at most two levels down (a window manager's frame, then the client).
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes {};
        // Skipping a child skips its subtree too, which loses nothing: a window is viewable only
        // if all its ancestors are mapped.
        if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        if (TitleIs(children[i], title))
            found = children[i];
        else if (depth < 2)
            found = Search(children[i], title, depth + 1);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

std::optional<Window> XWindowProbe::FindByTitle(const std::string& title)
{
    return Search(DefaultRootWindow(display_), title, 0);
}

std::optional<std::uint32_t> XWindowProbe::ClientPixel(Window window, int x, int y)
{
    const Window root = DefaultRootWindow(display_);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes(display_, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;
    if (XTranslateCoordinates(display_, window, root, x, y, &rootX, &rootY, &child) == 0)
        return std::nullopt;
    const Screen* screen = DefaultScreenOfDisplay(display_);
    // XGetImage fails with BadMatch when the rectangle leaves the root window, so the point is
    // checked first; on a 1920-wide screen the last valid rootX is 1919.
    if (rootX < 0 || rootY < 0 || rootX >= WidthOfScreen(screen) || rootY >= HeightOfScreen(screen))
        return std::nullopt;
    // The root window's image is what the screen shows, other windows on top included; nothing
    // overlaps the measured window on the benchmark's private display.
    XImage* image = XGetImage(display_, root, rootX, rootY, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    const std::uint32_t rgb = Rgb(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return rgb;
}

std::vector<std::uint32_t> XWindowProbe::ClientImage(Window window)
{
    const Window root = DefaultRootWindow(display_);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes(display_, window, &attributes) == 0 || attributes.map_state != IsViewable
        || XTranslateCoordinates(display_, window, root, 0, 0, &rootX, &rootY, &child) == 0)
        return {};
    const Screen* screen = DefaultScreenOfDisplay(display_);
    const int width = attributes.width, height = attributes.height;
    if (rootX < 0 || rootY < 0 || rootX + width > WidthOfScreen(screen) || rootY + height > HeightOfScreen(screen))
        return {};
    // One request fetches the whole area, so the pixels belong to a single reading, unlike
    // repeated ClientPixel calls.
    XImage* image = XGetImage(display_, root, rootX, rootY, width, height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(Rgb(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return pixels;
}

std::uint32_t XWindowProbe::Rgb(unsigned long pixel) const
{
    const Visual* visual = DefaultVisualOfScreen(DefaultScreenOfDisplay(display_));
    // Shifts mask and value together until the mask's lowest set bit is at bit 0: with mask
    // 0xFF0000, pixel 0x123456 gives 0x12 after 16 shifts. The test for a zero mask keeps the loop
    // from running forever.
    auto channel = [pixel](unsigned long mask) {
        unsigned long value = pixel & mask;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            value >>= 1;
        }
        return static_cast<std::uint32_t>(value & 0xFF);
    };
    return (channel(visual->red_mask) << 16) | (channel(visual->green_mask) << 8) | channel(visual->blue_mask);
}

bool XWindowProbe::WatchDamage(Window window)
{
    int errorBase = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &errorBase))
        return false;
    // This report level sends a notice only when the damage goes from empty to non-empty, so
    // further draws stay silent until XDamageSubtract empties it.
    damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
    // Waits until the server has handled the creation, so that its first notice is already queued
    // when the loop below drains it.
    XSync(display_, False);
    // A new damage object starts with the whole window in it and reports that at once: that is
    // the window's present content, not a draw, so it is acknowledged and not counted.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
    }
    XDamageSubtract(display_, damage_, None, None);
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
    }
    return damage_ != 0;
}

int XWindowProbe::CountDamage(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    int draws = 0;
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        // The cast rounds down, so one is added: with 0.4 ms left NextDamage gets 1, not 0, which
        // would make it return at once and this loop spin.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        if (NextDamage(static_cast<int>(left) + 1))
            ++draws;
    }
    return draws;
}

bool XWindowProbe::NextDamage(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        // The queue is emptied before polling because Xlib may already have read events off the
        // socket, where poll cannot see them. XPending also flushes the output buffer, which sends
        // the XDamageSubtract left there by the previous call.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == damageEvent_ + XDamageNotify) {
                // Acknowledging empties the damage, so the next draw raises a fresh notice.
                XDamageSubtract(display_, damage_, None, None);
                return true;
            }
        }
        pollfd descriptor { ConnectionNumber(display_), POLLIN, 0 };
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        // The result is not needed: after a timeout, an interruption or new data, the loop checks
        // the clock again and, if time remains, the queue.
        poll(&descriptor, 1, static_cast<int>(left) + 1);
    }
    return false;
}

} // namespace corvane::bench
