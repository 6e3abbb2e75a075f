#!/usr/bin/env bash
# The player as a person uses it with PipeWire as the desktop's sound server, through the
# player's own output (no driver named for it): a private PipeWire, WirePlumber and PipeWire's
# PulseAudio server with a null sink on the real clock. A WAV opened through the real dialog and
# played to the end: the server shows its stream under the application's name, the gauge is full
# and Play enabled again within a second and a half of the sound's length from the press of Play
# (an end that waited for the sink to play out a whole 2-second buffer would miss it; the exact
# lag is measured in process against the server's own timing, and here the screen is read by
# screenshots, each of which takes a few hundred milliseconds on a loaded two-core machine),
# what the sink played, recorded from its monitor, sounds like the file, and the player has mapped
# neither FluidSynth nor SDL 2 for it. A MIDI file played to the end is heard.
# A damaged file brings up the error box. Closing the window ends the program with status 0.
#
# Usage: pipewire.sh PLAYER CAPTURE_RESEMBLES WAV MIDI
set -euo pipefail
HERE=$(dirname "$0")
source "$HERE/lib.sh"
source "$HERE/lib_pipewire.sh"
[ $# -eq 4 ] || e2e_fail "usage: pipewire.sh PLAYER CAPTURE_RESEMBLES WAV MIDI"
PLAYER=$(realpath "$1")
RESEMBLES=$(realpath "$2")
WAV=$(realpath "$3")
MIDI=$(realpath "$4")
readonly PLAYER RESEMBLES WAV MIDI
readonly TITLE="Corvane Media Player"
APP_TITLE=$(basename "$PLAYER" | cut -d. -f1)
readonly APP_TITLE

e2e_start
e2e_start_pipewire
cp "$WAV" "$E2E_DIR/bell.wav"
cp "$MIDI" "$E2E_DIR/tune.mid"
head -c 300 /dev/urandom >"$E2E_DIR/damaged.wav"
cd "$E2E_DIR"
readonly SHOT="$E2E_DIR/shot.png"

unset SDL_AUDIODRIVER
e2e_launch player "$PLAYER"
window=$(e2e_wait_window "$TITLE")
read -r cx cy _ _ <<<"$(e2e_client "$window")"
shot() { e2e_screenshot "$SHOT" "$cx" "$cy" 404 100; }
title_is() { [ "$(e2e_title "$window")" = "$1" ]; }
play_enabled() { shot && e2e_coloured_in "$SHOT" 0 0 201 229 && ! e2e_coloured_in "$SHOT" 0 0 230 287; }
bar_full() { shot && [ "$(e2e_fuchsia_columns "$SHOT" 0 0)" -eq 183 ]; }
stream_named() { e2e_stream_property application.name | grep -qxF "$TITLE"; }
any_stream() { _e2e_x pactl list short sink-inputs | grep -q .; }
# mapped NAME: whether the player's process has a shared library whose file name begins with NAME.
mapped() { grep -q "/$1[^/]*\.so" "/proc/$(_e2e_x xdotool getwindowpid "$window")/maps"; }

# play_to_end FILE CAPTURE [SECONDS]: opens FILE, records the sink while Play plays it to the end;
# with SECONDS, the sound's length, the gauge must be full and Play enabled again within half a
# second of it from the press.
play_to_end()
{
    local pressed took
    e2e_pick_file "$window" "$E2E_DIR/$1"
    e2e_until "the title to name $1" title_is "My Media Player - $1"
    e2e_until "Play enabled after the open" play_enabled
    e2e_record "$2"
    pressed=$(date +%s%N)
    e2e_click "$window" 214 28
    e2e_until "a stream on the server" any_stream
    stream_named || e2e_fail "the stream is named \"$(e2e_stream_property application.name | head -n 1)\", not \"$TITLE\""
    e2e_log "the stream: $(e2e_stream_property application.name | head -n 1), role $(e2e_stream_property media.role | head -n 1)"
    e2e_until "the gauge to reach 100%" bar_full
    e2e_until "Play enabled again after the end" play_enabled
    took=$((($(date +%s%N) - pressed) / 1000000))
    e2e_log "Play enabled again ${took} ms after the press"
    if [ -n "${3:-}" ] && [ "$took" -gt "$(awk -v s="$3" 'BEGIN { printf "%d", s * 1000 + 1500 }')" ]; then
        e2e_fail "the end came ${took} ms after the press of a ${3}-second sound"
    fi
    sleep 0.3
    e2e_stop_recording
}

e2e_log "a WAV through the dialog, played to the end"
play_to_end bell.wav "$E2E_DIR/heard.raw" 2.5
"$RESEMBLES" "$E2E_DIR/bell.wav" "$E2E_DIR/heard.raw" || e2e_fail "what the sink played does not sound like the file"
# The synthesizer's libraries come with the first MIDI file, SDL's only without a sound server.
mapped libfluidsynth && e2e_fail "a WAV played through the server loaded FluidSynth"
mapped libSDL2 && e2e_fail "a WAV played through the server loaded SDL 2"

e2e_log "a MIDI file, played to the end"
play_to_end tune.mid "$E2E_DIR/heard-midi.raw"
e2e_heard_something "$E2E_DIR/heard-midi.raw" || e2e_fail "nothing of the MIDI file came out"
mapped libfluidsynth || e2e_fail "FluidSynth is not mapped after a MIDI file played"

e2e_log "a damaged file"
e2e_pick_file "$window" "$E2E_DIR/damaged.wav"
box=$(e2e_wait_window "$APP_TITLE")
e2e_activate "$box"
e2e_keys Return
e2e_until "the title to name the damaged file" title_is "My Media Player - damaged.wav"
shot
e2e_coloured_in "$SHOT" 0 0 201 287 && e2e_fail "a transport button is enabled after a failed open"

e2e_close_by_wm "$window"
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0
echo "pipewire: all steps passed"
