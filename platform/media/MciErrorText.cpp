// The sentences behind the media layer's error codes, as mciGetErrorStringA gives them.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/media/Mci.h"
#include "platform/media/MciErrors.h"

namespace corvane {

namespace {

const char* TextOf(MCIERROR error)
{
    switch (error) {
    // Success has a sentence too, so code 0 counts as known and the caller gets true for it.
    case 0:
        return "The command was carried out.";
    case MCIERR_INVALID_DEVICE_ID:
        return "No device is open under this device id.";
    case MCIERR_UNRECOGNIZED_COMMAND:
        return "The device does not know this command.";
    case MCIERR_BAD_FLAGS:
        return "The command was given a flag that it does not take.";
    case MCIERR_MISSING_PARAMETER:
        return "The command is missing a parameter it needs.";
    case MCIERR_BAD_ITEM:
        return "The device has no such status item or capability.";
    case MCIERR_FLAGS_NOT_COMPATIBLE:
        return "The command was given flags that cannot be used together.";
    case MCIERR_MISSING_ELEMENT:
        return "No file was named to open.";
    case MCIERR_UNKNOWN_DEVICE_TYPE:
        return "The device type is not one that this player has: use \"waveaudio\" or \"sequencer\".";
    case MCIERR_CANNOT_SHARE:
        return "A shareable device cannot be opened; open the file without sharing.";
    case MCIERR_FILE_NOT_FOUND:
        return "The file was not found.";
    case MCIERR_FILE_ACCESS_DENIED:
        return "The file cannot be opened: permission to read it is denied.";
    case MCIERR_NOT_A_FILE:
        return "This is not a regular file (it is a folder, a pipe or a device) and cannot be played.";
    case MCIERR_FILE_READ:
        return "The file could not be read.";
    case MCIERR_FILE_EMPTY:
        return "The file is empty.";
    case MCIERR_UNRECOGNIZED_FORMAT:
        return "The file is neither a WAVE sound nor a MIDI file.";
    case MCIERR_TYPE_MISMATCH:
        return "The file is not of the kind that the named device plays.";
    case MCIERR_INVALID_WAVE:
        return "The WAVE file is damaged or uses an encoding that this player cannot decode.";
    // The 8 here, like the 8 MiB for MIDI files below, is plain text: it does not follow a limit
    // that changes elsewhere.
    case MCIERR_WAVE_CHANNELS:
        return "The WAVE file has more channels than the sound output takes (at most 8).";
    case MCIERR_INVALID_MIDI:
        return "The MIDI file is damaged: part of it is missing or does not follow the file format.";
    case MCIERR_MIDI_TOO_LARGE:
        return "The MIDI file is too large to play (the limit is 8 MiB).";
    case MCIERR_UNSUPPORTED_MIDI:
        return "The MIDI file uses a format or time division that this player does not play.";
    case MCIERR_NO_SOUNDFONT:
        return "No SoundFont was found for playing MIDI files. Install a General MIDI SoundFont (such as the "
               "timgm6mb-soundfont or fluid-soundfont-gm package), or name one in CORVANE_SOUNDFONT.";
    case MCIERR_BAD_SOUNDFONT:
        return "The SoundFont for playing MIDI files could not be loaded; it may be damaged.";
    case MCIERR_SYNTH_FAILED:
        return "The MIDI synthesizer could not be started.";
    case MCIERR_SEQUENCER_IN_USE:
        return "The MIDI sequencer is in use by another open file; close that one first.";
    case MCIERR_NO_OUTPUT_DEVICE:
        return "No sound output device could be opened.";
    case MCIERR_OUT_OF_MEMORY:
        return "There was not enough memory to carry out the command.";
    case MCIERR_INTERNAL:
        return "The media layer met an unexpected error.";
    case MCIERR_NO_MEDIA_MODULE:
        return "The player's media module (corvane-media.so, kept beside the program or in ../lib/corvane "
               "from its folder) could not be loaded, so no file can be played.";
    case MCIERR_MEDIA_MODULE_MISMATCH:
        return "The player was updated while it was running, and its sound files can only be played by the new "
               "version. Close the player and start it again.";
    case MCIERR_FILE_CHANGED:
        return "The file has been changed since it was opened and no longer holds the sound that was opened; "
               "open it again to play it.";
    // MCIERR_BASE itself (256) also lands here, since the named codes start at 257. A code added
    // to MciErrors.h needs its own case, or users see only its number.
    default:
        return nullptr;
    }
}

} // namespace

// False has two meanings: the buffer was unusable and nothing was written, or the code is unknown
// and the buffer holds the numbered sentence. A known sentence that had to be cut short still
// answers true.
bool mciGetErrorStringA(MCIERROR error, char* buffer, std::uint32_t length)
{
    const char* text = TextOf(error);
    char unknown[64];
    if (text == nullptr) {
        // The longest result, for 4294967295, is 29 characters and fits the array with room to
        // spare.
        std::snprintf(unknown, sizeof unknown, "Error %u has no text.", static_cast<unsigned>(error));
    }
    // This must come before the subtraction below: length is unsigned, so 0 - 1 would wrap to
    // 4294967295 and the copy would no longer be bounded by the buffer.
    if (buffer == nullptr || length == 0)
        return false;
    const char* source = text != nullptr ? text : unknown;
    // One byte is held back for the terminator. With length 9, "The file is empty." is cut to 8
    // characters, "The file", and the zero goes at index 8. With length 1 only the zero is
    // written.
    const std::size_t size = std::min<std::size_t>(std::strlen(source), length - 1);
    std::memcpy(buffer, source, size);
    buffer[size] = '\0';
    return text != nullptr;
}

} // namespace corvane
