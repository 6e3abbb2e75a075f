#pragma once

#include <cstdint>

namespace corvane {

// A colour as 0xRRGGBB. The system colours are fixed values of this platform, so a window
// paints the same pixels on every desktop and in tests.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clNavy = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clRed = 0xFF0000;

inline constexpr TColor clBtnFace = 0xF0F0F0;
inline constexpr TColor clBtnHighlight = 0xFFFFFF;
inline constexpr TColor clBtnShadow = 0xA0A0A0;
inline constexpr TColor cl3DDkShadow = 0x696969;
inline constexpr TColor cl3DLight = 0xE3E3E3;
inline constexpr TColor clWindowText = 0x000000;
inline constexpr TColor clGrayText = 0x6D6D6D;
inline constexpr TColor clWindow = 0xFFFFFF;

constexpr int RedOf(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int GreenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr TColor MakeColor(int r, int g, int b)
{
    return (static_cast<TColor>(r & 0xFF) << 16) | (static_cast<TColor>(g & 0xFF) << 8) | static_cast<TColor>(b & 0xFF);
}

} // namespace corvane
