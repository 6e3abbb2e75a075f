#!/usr/bin/env bash
# What a person's mouse and keyboard do to a window of the GTK backend: the client area shows
# the form's own image, clicks and keys arrive as the platform's messages in client
# coordinates, a drag that leaves the window keeps reporting (the button's implicit grab), and
# the window manager's close asks the form, which ends the program with exit code 0.
#
# Usage: input.sh PROBE window   (a program that reports its messages, one a line)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -ge 1 ] || e2e_fail "usage: input.sh PROBE [ARGS...]"

readonly FORM_COLOUR="48,144,80"   # the probe form's colour

frame_is() { [ "$(e2e_frame "$1")" = "$2" ]; }

e2e_start
e2e_launch probe "$@"
window=$(e2e_wait_window "Corvane Media Player")
e2e_until "the frame at its place" frame_is "$window" "239 115 406 125"
e2e_wait_line probe '^ppi 120$'
e2e_wait_line probe '^first-paint '
e2e_activate "$window"

# The client area, corner to corner, is what the form painted.
read -r cx cy cw ch <<<"$(e2e_client "$window")"
shot="$E2E_DIR/client.png"
e2e_screenshot "$shot" "$cx" "$cy" "$cw" "$ch"
for point in "0 0" "$((cw - 1)) 0" "0 $((ch - 1))" "$((cw - 1)) $((ch - 1))" "$((cw / 2)) $((ch / 2))"; do
    read -r x y <<<"$point"
    e2e_expect "pixel $x,$y" "$(e2e_pixel "$shot" "$x" "$y")" "$FORM_COLOUR"
done

# Clicks: button (1 left, 2 middle, 3 right) and client coordinates, each case its own place.
clicks=("1 10 20" "3 100 50" "2 5 7" "1 $((cw - 1)) $((ch - 1))")
for click in "${clicks[@]}"; do
    read -r button x y <<<"$click"
    e2e_click "$window" "$x" "$y" "$button"
    e2e_wait_line probe "^down $button $x $y\$"
    e2e_wait_line probe "^up $button $x $y\$"
done

# Moving with no button held reports an empty mask.
timeout "$E2E_TIMEOUT" xdotool mousemove --sync --window "$window" 61 31
e2e_wait_line probe '^move 0 61 31$'

# A drag that leaves the window: motion and the release still come, in client coordinates
# past the window's edges.
timeout "$E2E_TIMEOUT" xdotool mousemove --sync --window "$window" 30 30 mousedown 1
e2e_wait_line probe '^down 1 30 30$'
timeout "$E2E_TIMEOUT" xdotool mousemove --sync 100 600
e2e_wait_line probe "^move 1 $((100 - cx)) $((600 - cy))\$"
timeout "$E2E_TIMEOUT" xdotool mouseup 1
e2e_wait_line probe "^up 1 $((100 - cx)) $((600 - cy))\$"

# Keys: the xdotool name and the platform's key code.
keys=("Left 37" "Right 39" "Up 38" "Down 40" "space 32" "Tab 9" "Return 13" "Escape 27")
e2e_activate "$window"
for entry in "${keys[@]}"; do
    read -r name code <<<"$entry"
    e2e_keys "$name"
    e2e_wait_line probe "^keydown $code\$"
    e2e_wait_line probe "^keyup $code\$"
done

e2e_close_by_wm "$window"
e2e_wait_line probe '^close$'
e2e_wait_exit probe
e2e_expect "exit status" "$E2E_STATUS" 0
echo "input: all cases passed"
