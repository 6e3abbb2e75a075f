#pragma once

#include <cstdint>

namespace corvane {

// Identifies a window (or any other receiver of messages) registered with the message queue.
// Handles are never reused within a process, so a message addressed to a receiver that has
// gone away finds nobody and is dropped.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle kNoWindow = 0;

struct Message {
    WindowHandle window = kNoWindow;
    std::uint32_t id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Message numbers. The values are this platform's own.
namespace msg {
inline constexpr std::uint32_t Quit = 0x0001; // wParam: exit code; ends the event loop
inline constexpr std::uint32_t Close = 0x0002; // the user asked to close the window
inline constexpr std::uint32_t Timer = 0x0010; // wParam: timer id
inline constexpr std::uint32_t MouseDown = 0x0020; // wParam: button (1 = left), lParam: PackPoint
inline constexpr std::uint32_t MouseUp = 0x0021; // as MouseDown
inline constexpr std::uint32_t MouseMove = 0x0022; // wParam: buttons held (bit 0 = left)
inline constexpr std::uint32_t CancelMode = 0x0023; // a control holding the mouse lets go
inline constexpr std::uint32_t KeyDown = 0x0030; // wParam: key code (see key::), lParam: modifier:: bits
inline constexpr std::uint32_t KeyUp = 0x0031;
inline constexpr std::uint32_t Action = 0x0040; // wParam: accessible element, lParam: its action
inline constexpr std::uint32_t HandedFile = 0x0041; // a file handed over waits in the form (TForm::OpenHandedFile)
inline constexpr std::uint32_t User = 0x0400; // first number free for receivers' own use
} // namespace msg

// Key codes carried by KeyDown and KeyUp.
namespace key {
inline constexpr std::uintptr_t Left = 0x25;
inline constexpr std::uintptr_t Right = 0x27;
inline constexpr std::uintptr_t Up = 0x26;
inline constexpr std::uintptr_t Down = 0x28;
inline constexpr std::uintptr_t Space = 0x20;
inline constexpr std::uintptr_t Tab = 0x09;
inline constexpr std::uintptr_t Return = 0x0D;
inline constexpr std::uintptr_t Escape = 0x1B;
// The letters are their upper-case characters, 'A' (0x41) to 'Z' (0x5A), whatever the Shift key.
constexpr std::uintptr_t Letter(char upper) { return static_cast<std::uintptr_t>(upper); }
} // namespace key

// The modifier keys held with a key, as bits of KeyDown's and KeyUp's lParam.
namespace modifier {
inline constexpr std::intptr_t Shift = 1;
inline constexpr std::intptr_t Ctrl = 2;
inline constexpr std::intptr_t Alt = 4;
} // namespace modifier

// Client-area coordinates packed into lParam: x in the low 16 bits, y in the next 16, each signed.
constexpr std::intptr_t PackPoint(int x, int y)
{
    return static_cast<std::intptr_t>(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x));
}
constexpr int PointX(std::intptr_t lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
constexpr int PointY(std::intptr_t lParam) { return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF); }

} // namespace corvane
