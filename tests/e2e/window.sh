#!/usr/bin/env bash
# The main window as the window manager sees it, once for each way of starting: its title, its
# outer frame at the stored place and size (also once restored from maximised or minimised),
# its 48 x 48 icon, the show variable's effect, its picture as its X background while it shows its
# first frame (so that it maps painted), and closing it with the window manager's close
# ending the process with exit code 0 and leaving nothing running.
#
# Usage: window.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -ge 1 ] || e2e_fail "usage: window.sh PROGRAM [ARGS...]"

readonly TITLE="Corvane Media Player"
readonly FRAME="239 115 406 125"

# How it is started (the CORVANE_SHOW value; "-" for unset) and what the window manager must
# show for it.
cases=(
    "-          normal"
    "normal     normal"
    "maximized  maximized"
    "minimized  iconic"
    "sideways   normal"
)

# exposed_while_stopped WINDOW: whether the client area, exposed while its program is stopped and
# so cannot paint, shows what it showed before. A window that shows its first frame has it as its
# X background, which the server puts into the exposed part itself (as at the mapping); any other
# background leaves xrefresh's black there.
exposed_while_stopped()
{
    local pid client
    pid=$(timeout "$E2E_TIMEOUT" xdotool getwindowpid "$1")
    client=$(e2e_client "$1")
    # shellcheck disable=SC2086 # the client area's four numbers
    e2e_screenshot "$E2E_DIR/before.png" $client
    kill -STOP "$pid"
    timeout "$E2E_TIMEOUT" xrefresh -black
    # shellcheck disable=SC2086
    e2e_screenshot "$E2E_DIR/exposed.png" $client
    kill -CONT "$pid"
    cmp -s <(convert "$E2E_DIR/before.png" rgb:-) <(convert "$E2E_DIR/exposed.png" rgb:-)
}

has_state() { e2e_net_wm_state "$1" | grep -qx "$2"; }
frame_is() { [ "$(e2e_frame "$1")" = "$2" ]; }
wm_state_is() { [ "$(e2e_wm_state "$1")" = "$2" ]; }
focus_is() { [ "$(e2e_focus_window)" = "$1" ]; }
icon_set() { [ -n "$(e2e_icon_sizes "$1")" ]; }
not_maximized() { ! maximized "$1"; }
maximized() { has_state "$1" _NET_WM_STATE_MAXIMIZED_VERT && has_state "$1" _NET_WM_STATE_MAXIMIZED_HORZ; }

unset CORVANE_SHOW
e2e_start
for entry in "${cases[@]}"; do
    read -r show expected <<<"$entry"
    e2e_log "CORVANE_SHOW=$show"
    if [ "$show" = - ]; then
        e2e_launch app "$@"
    else
        CORVANE_SHOW=$show e2e_launch app "$@"
    fi
    window=$(e2e_wait_window "$TITLE")
    e2e_expect "title" "$(e2e_title "$window")" "$TITLE"
    e2e_until "the icon to be set" icon_set "$window"
    e2e_expect "icon" "$(e2e_icon_sizes "$window" | tr '\n' ' ')" "48x48 "

    case $expected in
    normal)
        e2e_until "the frame at $FRAME" frame_is "$window" "$FRAME"
        e2e_expect "WM_STATE" "$(e2e_wm_state "$window")" Normal
        maximized "$window" && e2e_fail "a normally shown window is maximised"
        e2e_until "the window to have the focus" focus_is "$window"
        exposed_while_stopped "$window" || e2e_fail "the window, exposed while stopped, lost its picture"
        ;;
    maximized)
        e2e_until "the window to be maximised" maximized "$window"
        e2e_expect "WM_STATE" "$(e2e_wm_state "$window")" Normal
        # Restored (a double click on the title bar), it has the stored frame.
        read -r fx fy fw _ <<<"$(e2e_frame "$window")"
        timeout "$E2E_TIMEOUT" xdotool mousemove --sync $((fx + fw / 2)) $((fy + 8)) click --repeat 2 --delay 80 1
        e2e_until "the window to be restored" not_maximized "$window"
        e2e_until "the restored frame at $FRAME" frame_is "$window" "$FRAME"
        ;;
    iconic)
        e2e_until "the window to be minimised" wm_state_is "$window" Iconic
        ! focus_is "$window" || e2e_fail "a window started minimised took the focus"
        # Restored, it has the stored frame all the same.
        e2e_activate "$window"
        e2e_until "the restored frame at $FRAME" frame_is "$window" "$FRAME"
        ;;
    esac

    e2e_close_by_wm "$window"
    e2e_wait_exit app
    e2e_expect "exit status" "$E2E_STATUS" 0
done
echo "window: all cases passed"
