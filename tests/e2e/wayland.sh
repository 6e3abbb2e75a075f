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
readonly FACE="240,240,240" BACKGROUND="32,48,64"

E2E_SCREEN=1280x1024x24 E2E_WM=none
e2e_start
e2e_start_weston 1
cp "$WAV" "$E2E_DIR/bell.wav"
cp "$MIDI" "$E2E_DIR/tune.mid"
head -c 300 /dev/urandom >"$E2E_DIR/damaged.wav"
cd "$E2E_DIR"
readonly SHOT="$E2E_DIR/shot.png"

# The window is found by its face colour, which only its client area shows.
found_window() { e2e_wl_shot "$SHOT" && e2e_wl_box "$SHOT" "$FACE" >/dev/null; }
# title_bar_top X Y: the top row of the light title bar above (X, Y) (a dark shadow or the
# desktop's background lies beyond it).
title_bar_top()
{
    local y=$2
    while [ "$y" -gt 0 ] && [ "$(e2e_pixel "$SHOT" "$1" $((y - 1)) | cut -d, -f1)" -gt 128 ]; do y=$((y - 1)); done
    echo "$y"
}
background() { e2e_wl_shot "$SHOT" && e2e_wl_count "$SHOT" "$BACKGROUND"; }
# The file dialog and the error box are windows of their own over the desktop's background: the
# dialog a large one, the box a small one.
# covered MIN MAX: whether another window covers between MIN and MAX pixels of the background.
covered() { local n; n=$(background); [ "$n" -le $((ALONE - $1)) ] && [ "$n" -ge $((ALONE - $2)) ]; }
alone_again() { [ "$(background)" -ge $((ALONE - 400)) ]; }

GDK_DPI_SCALE=1.25 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/heard.raw" e2e_launch player "$PLAYER"
e2e_until "the player's window on the output" found_window
sleep 0.5
e2e_wl_shot "$SHOT"
read -r cx cy cw ch <<<"$(e2e_wl_box "$SHOT" "$FACE")"
top=$(title_bar_top $((cx + 40)) "$cy")
e2e_log "client area $cw x $ch at $cx,$cy under a title bar of $((cy - top)) pixels"
e2e_expect "client width" "$cw" 406
e2e_expect "title bar and client height (the stored outer height)" $((ch + cy - top)) 125
ALONE=$(e2e_wl_count "$SHOT" "$BACKGROUND")

e2e_expect "gauge frame" "$(e2e_pixel "$SHOT" $((cx + 104)) $((cy + 48)))" "0,0,0"
e2e_expect "no bar at 0%" "$(e2e_fuchsia_columns "$SHOT" "$cx" "$cy")" 0
e2e_coloured_in "$SHOT" "$cx" "$cy" 201 287 && e2e_fail "a transport button is enabled at rest"

# pick FILE: the folder button, then FILE typed into the dialog's location entry.
pick()
{
    e2e_wl_click $((cx + 144)) $((cy + 28))
    e2e_until "the file dialog" covered 200000 "$ALONE"
    sleep 0.3
    e2e_wl_keys ctrl+l
    e2e_wl_type "$1"
    e2e_wl_keys Return
}
play_enabled() { e2e_wl_shot "$SHOT" && e2e_coloured_in "$SHOT" "$cx" "$cy" 201 229 && ! e2e_coloured_in "$SHOT" "$cx" "$cy" 230 287; }
bar_full() { e2e_wl_shot "$SHOT" && [ "$(e2e_fuchsia_columns "$SHOT" "$cx" "$cy")" -eq 183 ]; }
playing() { e2e_wl_shot "$SHOT" && ! e2e_coloured_in "$SHOT" "$cx" "$cy" 201 229 && e2e_coloured_in "$SHOT" "$cx" "$cy" 230 287; }

e2e_log "opening a WAV through the dialog"
pick "$E2E_DIR/bell.wav"
e2e_until "the dialog to close" alone_again
e2e_until "Play enabled after the open" play_enabled
e2e_log "playing it"
e2e_wl_click $((cx + 214)) $((cy + 28))
e2e_until "the gauge to reach 100%" bar_full
e2e_until "Play enabled again after the end" play_enabled
"$MATCHES" "$E2E_DIR/bell.wav" "$E2E_DIR/heard.raw" || e2e_fail "what was heard is not the file"

e2e_log "a MIDI file"
pick "$E2E_DIR/tune.mid"
e2e_until "the dialog to close" alone_again
e2e_until "Play enabled after the open" play_enabled
e2e_wl_click $((cx + 214)) $((cy + 28))
e2e_until "Pause and Stop enabled while it plays" playing
e2e_until "the gauge to reach 100%" bar_full
e2e_until "Play enabled again after the end" play_enabled
e2e_heard_something "$E2E_DIR/heard.raw" || e2e_fail "nothing was heard of the MIDI file"

e2e_log "a damaged file"
pick "$E2E_DIR/damaged.wav"
e2e_until "the error box (and no file dialog)" covered 5000 150000
sleep 0.3
e2e_wl_keys Return
e2e_until "the error box to close" alone_again
e2e_wl_shot "$SHOT"
e2e_coloured_in "$SHOT" "$cx" "$cy" 201 287 && e2e_fail "a transport button is enabled after a failed open"

e2e_log "closing it with the title bar's close button"
e2e_wl_click $((cx + cw - 18)) $(((top + cy) / 2))
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0

e2e_log "on an output at scale 2"
e2e_stop_weston
E2E_WESTON_W=600 E2E_WESTON_H=400
e2e_start_weston 2
GDK_DPI_SCALE=1.25 SDL_AUDIODRIVER=dummy e2e_launch player2 "$PLAYER"
e2e_until "the player's window on the output" found_window
sleep 0.5
e2e_wl_shot "$SHOT"
read -r cx cy cw ch <<<"$(e2e_wl_box "$SHOT" "$FACE")"
top=$(title_bar_top $((cx + 40)) "$cy")
e2e_log "client area $cw x $ch device pixels at $cx,$cy under a title bar of $((cy - top))"
e2e_expect "client width (device pixels)" "$cw" 812
e2e_expect "title bar and client height (device pixels)" $((ch + cy - top)) 250
e2e_screenshot "$E2E_DIR/scaled.png" "$cx" "$cy" "$cw" "$ch"
e2e_gauge_is_crisp "$E2E_DIR/scaled.png" >&2 || e2e_fail "the gauge is not crisp at scale 2"
e2e_wl_click $((cx + cw - 36)) $(((top + cy) / 2))
e2e_wait_exit player2
e2e_expect "exit status" "$E2E_STATUS" 0
echo "wayland: all steps passed"
