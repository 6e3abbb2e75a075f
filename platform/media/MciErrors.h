#pragma once

// Error codes of the media control interface, beside the commands in Mci.h. The numbers are this
// platform's own; mciGetErrorStringA turns each into a sentence for the user.

#include <cstdint>

namespace corvane {

inline constexpr std::uint32_t MCIERR_BASE = 256;

// Calling errors: the command, its flags or its parameters are wrong.
inline constexpr std::uint32_t MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
inline constexpr std::uint32_t MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 2;
inline constexpr std::uint32_t MCIERR_BAD_FLAGS = MCIERR_BASE + 3;
inline constexpr std::uint32_t MCIERR_MISSING_PARAMETER = MCIERR_BASE + 4;
inline constexpr std::uint32_t MCIERR_BAD_ITEM = MCIERR_BASE + 5;
inline constexpr std::uint32_t MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 6;
inline constexpr std::uint32_t MCIERR_MISSING_ELEMENT = MCIERR_BASE + 7;
inline constexpr std::uint32_t MCIERR_UNKNOWN_DEVICE_TYPE = MCIERR_BASE + 8;
inline constexpr std::uint32_t MCIERR_CANNOT_SHARE = MCIERR_BASE + 9;

// The file named by MCI_OPEN_ELEMENT.
inline constexpr std::uint32_t MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 10;
inline constexpr std::uint32_t MCIERR_FILE_ACCESS_DENIED = MCIERR_BASE + 11;
inline constexpr std::uint32_t MCIERR_NOT_A_FILE = MCIERR_BASE + 12;
inline constexpr std::uint32_t MCIERR_FILE_READ = MCIERR_BASE + 13;
inline constexpr std::uint32_t MCIERR_FILE_EMPTY = MCIERR_BASE + 14;
inline constexpr std::uint32_t MCIERR_UNRECOGNIZED_FORMAT = MCIERR_BASE + 15;
inline constexpr std::uint32_t MCIERR_TYPE_MISMATCH = MCIERR_BASE + 16;
inline constexpr std::uint32_t MCIERR_INVALID_WAVE = MCIERR_BASE + 17;
inline constexpr std::uint32_t MCIERR_WAVE_CHANNELS = MCIERR_BASE + 18;
inline constexpr std::uint32_t MCIERR_INVALID_MIDI = MCIERR_BASE + 19;
inline constexpr std::uint32_t MCIERR_MIDI_TOO_LARGE = MCIERR_BASE + 20;
inline constexpr std::uint32_t MCIERR_UNSUPPORTED_MIDI = MCIERR_BASE + 21;

// The synthesizer and the sound output.
inline constexpr std::uint32_t MCIERR_NO_SOUNDFONT = MCIERR_BASE + 22;
inline constexpr std::uint32_t MCIERR_BAD_SOUNDFONT = MCIERR_BASE + 23;
inline constexpr std::uint32_t MCIERR_SYNTH_FAILED = MCIERR_BASE + 24;
inline constexpr std::uint32_t MCIERR_SEQUENCER_IN_USE = MCIERR_BASE + 25;
inline constexpr std::uint32_t MCIERR_NO_OUTPUT_DEVICE = MCIERR_BASE + 26;

// Anything else.
inline constexpr std::uint32_t MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 27;
inline constexpr std::uint32_t MCIERR_INTERNAL = MCIERR_BASE + 28;
// The player's media module (MediaModule.h) is missing or cannot be loaded.
inline constexpr std::uint32_t MCIERR_NO_MEDIA_MODULE = MCIERR_BASE + 29;
// The media module beside the player is of another build than the player (the player was
// upgraded while it ran); it is not used.
inline constexpr std::uint32_t MCIERR_MEDIA_MODULE_MISMATCH = MCIERR_BASE + 30;

// The wave file was changed in place since it was opened, into something that the open device
// cannot play as the sound it opened (emptied, damaged, or of another rate, channel count or
// precision).
inline constexpr std::uint32_t MCIERR_FILE_CHANGED = MCIERR_BASE + 31;

inline constexpr std::uint32_t MCIERR_LAST = MCIERR_FILE_CHANGED;

} // namespace corvane
