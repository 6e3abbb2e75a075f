#!/usr/bin/env bash
# The player as a person uses it, on a real display at the layout's density: the window at rest
# read from a screenshot; then a WAV opened through the real file dialog, played with the mouse,
# its sound checked against the file and the gauge against the position; then a damaged file,
# which brings up the error box captioned with the application's title. The dialog records the
# pick in the desktop's recently-used list, and nothing else of the home changes but the dialog's
# own state.
#
# Usage: player.sh PLAYER CAPTURE_MATCHES SOUND
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || e2e_fail "usage: player.sh PLAYER CAPTURE_MATCHES SOUND"
PLAYER=$(realpath "$1")
MATCHES=$(realpath "$2")
SOUND=$(realpath "$3")
readonly PLAYER MATCHES SOUND
readonly TITLE="Corvane Media Player"
APP_TITLE=$(basename "$PLAYER" | cut -d. -f1)
readonly APP_TITLE
readonly FACE="240,240,240"

e2e_start
cp "$SOUND" "$E2E_DIR/bell.wav"
head -c 300 /dev/urandom >"$E2E_DIR/damaged.wav"
cd "$E2E_DIR"

e2e_home_mark
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/heard.raw" e2e_launch player "$PLAYER"
window=$(e2e_wait_window "$TITLE")
read -r cx cy _ _ <<<"$(e2e_client "$window")"

# pixel X Y: the colour at client coordinates (X, Y) of the last screenshot.
shot() { e2e_screenshot "$E2E_DIR/shot.png" "$cx" "$cy" 404 100; }
pixel() { e2e_pixel "$E2E_DIR/shot.png" "$1" "$2"; }
resource_pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
# region X Y W H: every pixel of that part of the last screenshot as "R G B", one a line.
region()
{
    convert "$E2E_DIR/shot.png" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# fuchsia_columns Y: how many columns of the gauge's interior are fuchsia on row Y.
fuchsia_columns() { region 105 "$1" 183 1 | grep -c '^255 0 255$' || true; }
# coloured_in X0 X1: whether a glyph of the transport bar between those columns shows colour
# (an enabled button) rather than grey (a disabled one).
coloured_in()
{
    region "$1" 22 $(($2 - $1)) 14 | awk '{ d = $1 - $2; if (d < 0) d = -d; e = $3 - $1; if (e < 0) e = -e;
        if (d > 40 || e > 40) found = 1 } END { exit !found }'
}

e2e_log "the window at rest"
sleep 0.5
shot
resources=$(dirname "$0")/../../app/resources
for xy in "0 0" "40 30" "72 64"; do
    read -r x y <<<"$xy"
    e2e_expect "left picture at $x,$y" "$(pixel $((8 + x)) $((8 + y)))" "$(resource_pixel "$resources/Image1.bmp" "$x" "$y")"
done
for xy in "0 0" "69 64"; do
    read -r x y <<<"$xy"
    e2e_expect "right picture at $x,$y" "$(pixel $((312 + x)) $((8 + y)))" "$(resource_pixel "$resources/Image2.bmp" "$x" "$y")"
done
for xy in "81 20" "20 73" "383 30" "340 73"; do
    read -r x y <<<"$xy"
    e2e_expect "window face at $x,$y (pictures cut at their boxes)" "$(pixel "$x" "$y")" "$FACE"
done
e2e_expect "gauge frame" "$(pixel 104 48)" "0,0,0"
e2e_expect "gauge background" "$(pixel 106 60)" "255,255,255"
e2e_expect "no bar at 0%" "$(fuchsia_columns 52)" 0
coloured_in 201 287 && e2e_fail "a transport button is enabled at rest"

e2e_log "opening a WAV through the dialog"
e2e_pick_file "$window" "$E2E_DIR/bell.wav"
title_is() { [ "$(e2e_title "$window")" = "$1" ]; }
e2e_until "the title to name the file" title_is "My Media Player - bell.wav"
shot
coloured_in 201 229 || e2e_fail "Play is not enabled after the open"
coloured_in 230 287 && e2e_fail "Pause or Stop is enabled before Play"
# The dialog records the pick in the desktop's recently-used list, beside the other programs'.
recorded() { e2e_home_recent | grep -qF "file://$E2E_DIR/bell.wav $(basename "$PLAYER")/"; }
e2e_until "the pick in the recently-used list" recorded

e2e_log "playing it"
e2e_click "$window" 214 28
bar_between() { shot; local n; n=$(fuchsia_columns 52); [ "$n" -gt 5 ] && [ "$n" -lt 175 ]; }
e2e_until "the gauge to move" bar_between
bar_full() { shot; [ "$(fuchsia_columns 52)" -eq 183 ]; }
e2e_until "the gauge to reach 100%" bar_full
play_again() { shot; coloured_in 201 229 && ! coloured_in 230 287; }
e2e_until "Play enabled and Pause and Stop disabled after the end" play_again
"$MATCHES" "$E2E_DIR/bell.wav" "$E2E_DIR/heard.raw" || e2e_fail "what was heard is not the file"

e2e_log "a damaged file"
e2e_pick_file "$window" "$E2E_DIR/damaged.wav"
box=$(e2e_wait_window "$APP_TITLE")
e2e_expect "the box belongs to the window" "$(e2e_transient_for "$box")" "$(printf '0x%x' "$window")"
e2e_activate "$box"
e2e_keys Return
e2e_until "the title to name the damaged file" title_is "My Media Player - damaged.wav"
shot
coloured_in 201 287 && e2e_fail "a transport button is enabled after a failed open"

e2e_close_by_wm "$window"
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0
# Of the home, only the dialog's own state has changed: the recently-used list and the file
# chooser's settings.
e2e_expect "files changed in the home" "$(e2e_home_changed | tr '\n' ' ')" ".config/dconf/user .local/share/recently-used.xbel "
echo "player: all steps passed"
