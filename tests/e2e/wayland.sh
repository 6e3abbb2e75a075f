#!/usr/bin/env bash
# The player as a person uses it on Wayland (GDK_BACKEND=wayland, under weston with a seat),
# read from the compositor's output and driven with its pointer and keyboard: the window at rest
# with the content area of X at the same density (the layout's, 120 pixels per inch, here by
# GDK_DPI_SCALE=1.25 over Wayland's 96) under GTK's own title bar, which together make the
# stored outer size; a WAV opened through the real file dialog and played to the end, its sound
# checked against the file; a MIDI file played to the end; a damaged file and its error box;
# closed with its title bar's close button, exit status 0. Then, on an output at scale 2, the
# window painted at the device resolution: the same content area in logical pixels and a crisp
# gauge.
#
# Usage: wayland.sh PLAYER CAPTURE_MATCHES WAV MIDI
set -euo pipefail
HERE=$(dirname "$0")
source "$HERE/lib.sh"
source "$HERE/lib_weston.sh"
[ $# -eq 4 ] || e2e_fail "usage: wayland.sh PLAYER CAPTURE_MATCHES WAV MIDI"
PLAYER=$(realpath "$1")
MATCHES=$(realpath "$2")
WAV=$(realpath "$3")
MIDI=$(realpath "$4")
readonly PLAYER MATCHES WAV MIDI

E2E_SCREEN=1280x1024x24 E2E_WM=none
e2e_start
e2e_start_weston 1
cp "$WAV" "$E2E_DIR/bell.wav"
cp "$MIDI" "$E2E_DIR/tune.mid"
head -c 300 /dev/urandom >"$E2E_DIR/damaged.wav"
cd "$E2E_DIR"
readonly SHOT="$E2E_DIR/shot.png"

GDK_DPI_SCALE=1.25 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/heard.raw" e2e_launch player "$PLAYER"
e2e_wl_find_window
read -r cx cy cw ch top <<<"$E2E_WL_WINDOW"
e2e_log "client area $cw x $ch at $cx,$cy under a title bar of $((cy - top)) pixels"
e2e_expect "client width" "$cw" 406
e2e_expect "title bar and client height (the stored outer height)" $((ch + cy - top)) 125
e2e_wl_shot "$SHOT"

e2e_expect "gauge frame" "$(e2e_pixel "$SHOT" $((cx + 104)) $((cy + 48)))" "0,0,0"
e2e_expect "no bar at 0%" "$(e2e_fuchsia_columns "$SHOT" "$cx" "$cy")" 0
e2e_coloured_in "$SHOT" "$cx" "$cy" 201 287 && e2e_fail "a transport button is enabled at rest"

play_enabled() { e2e_wl_shot "$SHOT" && e2e_coloured_in "$SHOT" "$cx" "$cy" 201 229 && ! e2e_coloured_in "$SHOT" "$cx" "$cy" 230 287; }
bar_full() { e2e_wl_shot "$SHOT" && [ "$(e2e_fuchsia_columns "$SHOT" "$cx" "$cy")" -eq 183 ]; }
playing() { e2e_wl_shot "$SHOT" && ! e2e_coloured_in "$SHOT" "$cx" "$cy" 201 229 && e2e_coloured_in "$SHOT" "$cx" "$cy" 230 287; }

e2e_log "opening a WAV through the dialog"
e2e_wl_pick "$E2E_DIR/bell.wav"
e2e_until "the dialog to close" e2e_wl_alone
e2e_until "Play enabled after the open" play_enabled
e2e_log "playing it"
e2e_wl_play
e2e_until "the gauge to reach 100%" bar_full
e2e_until "Play enabled again after the end" play_enabled
"$MATCHES" "$E2E_DIR/bell.wav" "$E2E_DIR/heard.raw" || e2e_fail "what was heard is not the file"

e2e_log "a MIDI file"
e2e_wl_pick "$E2E_DIR/tune.mid"
e2e_until "the dialog to close" e2e_wl_alone
e2e_until "Play enabled after the open" play_enabled
e2e_wl_play
e2e_until "Pause and Stop enabled while it plays" playing
e2e_until "the gauge to reach 100%" bar_full
e2e_until "Play enabled again after the end" play_enabled
e2e_heard_something "$E2E_DIR/heard.raw" || e2e_fail "nothing was heard of the MIDI file"

e2e_log "a damaged file"
e2e_wl_pick "$E2E_DIR/damaged.wav"
e2e_until "the error box (and no file dialog)" e2e_wl_covered 5000 150000
sleep 0.3
e2e_wl_keys Return
e2e_until "the error box to close" e2e_wl_alone
e2e_wl_shot "$SHOT"
e2e_coloured_in "$SHOT" "$cx" "$cy" 201 287 && e2e_fail "a transport button is enabled after a failed open"

e2e_log "closing it with the title bar's close button"
e2e_wl_close
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0

e2e_log "on an output at scale 2"
e2e_stop_weston
E2E_WESTON_W=600 E2E_WESTON_H=400
e2e_start_weston 2
GDK_DPI_SCALE=1.25 SDL_AUDIODRIVER=dummy e2e_launch player2 "$PLAYER"
e2e_wl_find_window
read -r cx cy cw ch top <<<"$E2E_WL_WINDOW"
e2e_log "client area $cw x $ch device pixels at $cx,$cy under a title bar of $((cy - top))"
e2e_expect "client width (device pixels)" "$cw" 812
e2e_expect "title bar and client height (device pixels)" $((ch + cy - top)) 250
e2e_screenshot "$E2E_DIR/scaled.png" "$cx" "$cy" "$cw" "$ch"
e2e_gauge_is_crisp "$E2E_DIR/scaled.png" >&2 || e2e_fail "the gauge is not crisp at scale 2"
e2e_wl_close
e2e_wait_exit player2
e2e_expect "exit status" "$E2E_STATUS" 0
echo "wayland: all steps passed"
