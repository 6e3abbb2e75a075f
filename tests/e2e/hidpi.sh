#!/usr/bin/env bash
# The window on a HiDPI screen under X at a device scale of 2 (GDK_SCALE=2), with the two
# settings such screens are run with: Xft.dpi 192 with GDK_DPI_SCALE=0.5 (the layout then at 96
# pixels per inch), and Xft.dpi 96 alone. Both times: the outer frame at the stored place and
# size in logical pixels, which is twice that in the screen's pixels (less the one device pixel
# that half a logical pixel of frame rounds away), the whole window on the screen, and a
# screenshot in which the gauge's frame is solid black, two device pixels wide, and its
# percentage has sharp edges (black and white, nothing in between). Then Xft.dpi 192 without a
# scale, where the controls are scaled to the density: the window grows just enough to hold the
# folder button, the transport bar and the gauge, at its stored place.
#
# Usage: hidpi.sh PLAYER
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -eq 1 ] || e2e_fail "usage: hidpi.sh PLAYER"
PLAYER=$(realpath "$1")
readonly PLAYER
readonly TITLE="Corvane Media Player"
readonly SCREEN_W=2560 SCREEN_H=1600

E2E_SCREEN=${SCREEN_W}x${SCREEN_H}x24 E2E_DPI=192
e2e_start

# check_player NAME: the player's window, with the settings it was started with.
check_player()
{
    local window l r t b ew eh fx fy fw fh cx cy cw ch
    window=$(e2e_wait_window "$TITLE")
    e2e_until "the window manager's frame" _e2e_x xprop -id "$window" -notype _NET_FRAME_EXTENTS
    read -r l r t b <<<"$(_e2e_x xprop -id "$window" -notype _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')"
    # 406 x 125 logical pixels at 239,115; the client area is whole logical pixels, so a frame
    # of an odd number of device pixels leaves the outer size one device pixel short.
    ew=$((812 - (812 - l - r) % 2)) eh=$((250 - (250 - t - b) % 2))
    frame_is() { [ "$(e2e_frame "$window")" = "$1" ]; }
    e2e_until "the frame at 478,230 sized ${ew}x$eh (device pixels)" frame_is "478 230 $ew $eh"
    read -r fx fy fw fh <<<"$(e2e_frame "$window")"
    e2e_log "frame extents $l,$r,$t,$b; outer frame $fw x $fh at $fx,$fy"
    ((fx + fw <= SCREEN_W && fy + fh <= SCREEN_H)) || e2e_fail "the window is not on the screen"
    read -r cx cy cw ch <<<"$(e2e_client "$window")"
    e2e_log "client area $cw x $ch device pixels"
    sleep 0.5
    e2e_screenshot "$E2E_DIR/$1.png" "$cx" "$cy" "$cw" "$ch"
    e2e_gauge_is_crisp "$E2E_DIR/$1.png" >&2 || e2e_fail "the gauge is not crisp"
    # On a loaded machine the first alt+F4 can reach openbox before the activation has: ask again
    # until the window has gone.
    closed() { [ -z "$(e2e_windows "$TITLE")" ] || { e2e_close_by_wm "$window"; sleep 1; false; }; }
    e2e_until "the window to close" closed
    e2e_wait_exit "$1"
    e2e_expect "exit status" "$E2E_STATUS" 0
}

e2e_log "Xft.dpi 192, GDK_SCALE=2, GDK_DPI_SCALE=0.5"
GDK_SCALE=2 GDK_DPI_SCALE=0.5 e2e_launch dpi192 "$PLAYER"
check_player dpi192

e2e_log "Xft.dpi 96, GDK_SCALE=2"
e2e_set_dpi 96
GDK_SCALE=2 e2e_launch dpi96 "$PLAYER"
check_player dpi96

e2e_log "Xft.dpi 192 without a scale"
e2e_set_dpi 192
e2e_launch dpi192unscaled "$PLAYER"
window=$(e2e_wait_window "$TITLE")
# The font measures 26 pixels there against the layout's 16, so the gauge, the widest and lowest
# of the three, ends at 470,119 (at 169,78, 301 x 41): the client area is that large, and the
# frame is still at 239,115.
client_is() { [ "$(e2e_client "$window" | cut -d' ' -f3,4)" = "470 119" ]; }
e2e_until "a client area of 470 x 119" client_is
read -r fx fy fw fh <<<"$(e2e_frame "$window")"
e2e_log "outer frame $fw x $fh at $fx,$fy"
e2e_expect "the frame's place" "$fx,$fy" "239,115"
read -r cx cy cw ch <<<"$(e2e_client "$window")"
sleep 0.5
e2e_screenshot "$E2E_DIR/dpi192unscaled.png" "$cx" "$cy" "$cw" "$ch"
for xy in "169 78" "469 78" "169 118" "469 118" "320 118"; do
    read -r x y <<<"$xy"
    e2e_expect "the gauge's frame at $x,$y" "$(e2e_pixel "$E2E_DIR/dpi192unscaled.png" "$x" "$y")" "0,0,0"
done
e2e_close_by_wm "$window"
e2e_wait_exit dpi192unscaled
e2e_expect "exit status" "$E2E_STATUS" 0
echo "hidpi: all steps passed"
