#!/usr/bin/env bash
# The error box of the GTK backend, once for each way of answering it: captioned with the
# application title, over the main window and modal to it, with the error icon; the main
# window takes no input while it is up; timers go on ticking; the key answers it; and the main
# window has the focus again afterwards.
#
# Usage: message_box.sh PROBE   (shows "Something went wrong" after its window comes up)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -ge 1 ] || e2e_fail "usage: message_box.sh PROBE"

readonly CAPTION="corvane_gtk_probe"   # the title rule applied to the probe's file name
answers=(Return space Escape)

focus_is() { [ "$(e2e_focus_window)" = "$1" ]; }
has_state() { e2e_net_wm_state "$1" | grep -qx "$2"; }

# Reddish pixels in the box: the error icon is the only red thing in it.
red_pixels()
{
    timeout "$E2E_TIMEOUT" convert "$1" -fx '(r > 0.6 && g < 0.4 && b < 0.4) ? 1 : 0' \
        -format '%[fx:int(mean*w*h)]' info:
}

e2e_start
for answer in "${answers[@]}"; do
    e2e_log "answering with $answer"
    e2e_launch probe "$1" box
    main=$(e2e_wait_window "Corvane Media Player")
    e2e_wait_line probe '^box-open$'
    box=$(e2e_wait_window "$CAPTION")
    e2e_expect "box transient for" "$(e2e_transient_for "$box")" "$(printf '0x%x' "$main")"
    e2e_until "the box to be modal" has_state "$box" _NET_WM_STATE_MODAL
    e2e_until "the box to have the focus" focus_is "$box"

    read -r bx by bw bh <<<"$(e2e_frame "$box")"
    e2e_screenshot "$E2E_DIR/box.png" "$bx" "$by" "$bw" "$bh"
    [ "$(red_pixels "$E2E_DIR/box.png")" -ge 100 ] || e2e_fail "the box shows no error icon"

    # A click on the main window while the box is up reaches nobody.
    e2e_click "$main" 10 10
    e2e_activate "$box"
    e2e_keys "$answer"
    e2e_wait_line probe '^box-closed ticks arrived$'
    e2e_until "the main window to have the focus again" focus_is "$main"
    e2e_click "$main" 12 12
    e2e_wait_line probe '^down 1 12 12$'
    ! grep -q '^down 1 10 10$' "$(e2e_output probe)" || e2e_fail "the main window took a click while the box was up"

    e2e_close_by_wm "$main"
    e2e_wait_exit probe
    e2e_expect "exit status" "$E2E_STATUS" 0
done
echo "message_box: all cases passed"
