#!/usr/bin/env bash
# Files reach the real player the ways the desktop hands them over, each one a pick: named on
# the command line (a path, the first of several; a file:// URI with an escaped space; a name
# that is not UTF-8, shown with a replacement character in the title; a file that does not
# exist, which brings up the error box, after which the player still plays a good file), dropped on the window from another program's drag (refused while the error box is up,
# the first local file of a list, and another while a sound plays), and opened with `gio open`
# through the desktop entry, installed in the test's home with a mimeapps.list that makes the
# player the default for WAV files, as a file manager's double-click does.
#
# Usage: handover.sh PLAYER CAPTURE_MATCHES SOUND DESKTOP_ENTRY
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -eq 4 ] || e2e_fail "usage: handover.sh PLAYER CAPTURE_MATCHES SOUND DESKTOP_ENTRY"
PLAYER=$(realpath "$1")
MATCHES=$(realpath "$2")
SOUND=$(realpath "$3")
ENTRY=$(realpath "$4")
SOURCE=$(realpath "$(dirname "$0")/drag_source.py")
GIO_OPEN=$(realpath "$(dirname "$0")/gio_open.sh")
readonly PLAYER MATCHES SOUND ENTRY SOURCE GIO_OPEN
readonly TITLE="Corvane Media Player"
APP_TITLE=$(basename "$PLAYER" | cut -d. -f1)
readonly APP_TITLE

title_is() { [ "$(e2e_title "$1")" = "$2" ]; }
# play_enabled WINDOW: Play shows colour and Pause and Stop are grey.
play_enabled()
{
    local cx cy
    read -r cx cy _ _ <<<"$(e2e_client "$1")"
    e2e_screenshot "$E2E_DIR/shot.png"
    e2e_coloured_in "$E2E_DIR/shot.png" "$cx" "$cy" 201 229 && ! e2e_coloured_in "$E2E_DIR/shot.png" "$cx" "$cy" 230 287
}
# drag_to WINDOW X Y URI...: drags the URIs from the drag source onto client coordinates X,Y
# of WINDOW, as a person drags files from a file manager; waits for the source to say how the
# drop went and prints it (dropped or refused).
drag_to()
{
    local window=$1 x=$2 y=$3 sx sy tx ty i told
    shift 3
    printf '%s\n' "$@" >"$E2E_DIR/uris"
    told=$(_drags_told)
    read -r sx sy _ _ <<<"$(e2e_client "$SOURCE_WINDOW")"
    read -r tx ty _ _ <<<"$(e2e_client "$window")"
    tx=$((tx + x)) ty=$((ty + y)) sx=$((sx + 50)) sy=$((sy + 50))
    _e2e_x xdotool mousemove --sync "$sx" "$sy" mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        _e2e_x xdotool mousemove --sync $((sx + (tx - sx) * i / 10)) $((sy + (ty - sy) * i / 10))
        sleep 0.08
    done
    _e2e_x xdotool mouseup 1
    e2e_until "the drag source to tell how the drop went" _drag_told_after "$told"
    grep -E '^(dropped|refused)$' "$(e2e_output source)" | tail -n 1
}
_drags_told() { grep -cE '^(dropped|refused)$' "$(e2e_output source)" || true; }
_drag_told_after() { [ "$(_drags_told)" -gt "$1" ]; }

e2e_start
cp "$SOUND" "$E2E_DIR/bell.wav"
cp "$SOUND" "$E2E_DIR/my bell.wav"
cd "$E2E_DIR"
capture="$E2E_DIR/heard.raw"

e2e_log "a path on the command line, the first of two"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" e2e_launch player "$PLAYER" "$E2E_DIR/bell.wav" "$E2E_DIR/my bell.wav"
window=$(e2e_wait_window "My Media Player - bell.wav")
e2e_until "Play enabled" play_enabled "$window"
e2e_click "$window" 214 28
e2e_until "the file named on the command line to be heard whole" "$MATCHES" "$E2E_DIR/bell.wav" "$capture"
e2e_close_by_wm "$window"
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0

e2e_log "a file:// URI with an escaped space"
SDL_AUDIODRIVER=dummy e2e_launch player "$PLAYER" "file://$E2E_DIR/my%20bell.wav"
window=$(e2e_wait_window "My Media Player - my bell.wav")
e2e_until "Play enabled" play_enabled "$window"
e2e_close_by_wm "$window"
e2e_wait_exit player

e2e_log "a name that is not UTF-8"
cp "$SOUND" "$E2E_DIR/caf"$'\xe9'".wav"
SDL_AUDIODRIVER=dummy e2e_launch player "$PLAYER" "$E2E_DIR/caf"$'\xe9'".wav"
window=$(e2e_wait_window "My Media Player - caf"$'\xef\xbf\xbd'".wav")
e2e_until "Play enabled" play_enabled "$window"
e2e_close_by_wm "$window"
e2e_wait_exit player

e2e_log "a file that does not exist, then drops"
# Below the place where the error box comes up, over the middle of the window.
e2e_launch source /usr/bin/python3 "$SOURCE" 900 400 "$E2E_DIR/uris"
e2e_wait_line source '^ready$'
SOURCE_WINDOW=$(e2e_wait_window "Drag source")
rm -f "$capture"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" e2e_launch player "$PLAYER" "$E2E_DIR/missing.wav"
window=$(e2e_wait_window "$TITLE")
box=$(e2e_wait_window "$APP_TITLE")
e2e_expect "the box belongs to the window" "$(e2e_transient_for "$box")" "$(printf '0x%x' "$window")"
# Onto the top of the window, which the box leaves uncovered.
e2e_expect "a drop while the box is up" "$(drag_to "$window" 150 8 "file://$E2E_DIR/bell.wav")" refused
e2e_activate "$box"
e2e_keys Return
e2e_until "the box to go" test -z "$(e2e_windows "$APP_TITLE")"
e2e_expect "the title after the box" "$(e2e_title "$window")" "$TITLE"
e2e_expect "a drop of several files" \
    "$(drag_to "$window" 30 30 "https://example.org/a.wav" "file://$E2E_DIR/my%20bell.wav" "file://$E2E_DIR/bell.wav")" dropped
e2e_until "the title to name the first local file" title_is "$window" "My Media Player - my bell.wav"
e2e_until "Play enabled" play_enabled "$window"
e2e_click "$window" 214 28
e2e_until "the sound to come out" e2e_heard_something "$capture"
e2e_expect "a drop while it plays" "$(drag_to "$window" 380 90 "file://$E2E_DIR/bell.wav")" dropped
e2e_until "the title to name the dropped file" title_is "$window" "My Media Player - bell.wav"
e2e_until "Play enabled and Pause and Stop disabled" play_enabled "$window"
e2e_close_by_wm "$window"
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0

e2e_log "gio open, with the player the default for WAV files"
# The entry names its program without a path, as installed; GIO takes no entry whose program is
# not on the PATH.
mkdir -p "$E2E_DIR/bin" "$XDG_DATA_HOME/applications"
ln -s "$PLAYER" "$E2E_DIR/bin/corvane"
export PATH="$E2E_DIR/bin:$PATH"
cp "$ENTRY" "$XDG_DATA_HOME/applications/"
printf '[Default Applications]\naudio/x-wav=%s\n' "$(basename "$ENTRY")" >"$XDG_CONFIG_HOME/mimeapps.list"
e2e_expect "the default for audio/x-wav" "$(gio mime audio/x-wav | sed -n 's/^Default application for .*: //p')" \
    "$(basename "$ENTRY")"
SDL_AUDIODRIVER=dummy e2e_launch gio bash "$GIO_OPEN" corvane "$E2E_DIR/bell.wav"
window=$(e2e_wait_window "My Media Player - bell.wav")
e2e_until "Play enabled" play_enabled "$window"
e2e_close_by_wm "$window"
e2e_wait_exit gio
e2e_expect "exit status" "$E2E_STATUS" 0
echo "handover: all steps passed"
