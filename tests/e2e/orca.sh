#!/usr/bin/env bash
# The player under a real screen reader: Orca on the test's own accessibility bus, with a voice
# that writes what it says to a file. Orca must say what a sighted user sees: the window and its
# focused button when the window becomes active, at start and again after the file dialog
# closes; the caption with the file's name; the button the focus moves to; the pause and the
# resume; and the gauge's percentage at the end. Play is pressed with Return, Pause with Space,
# from the keyboard as a screen reader's user does.
#
# Usage: orca.sh PLAYER
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_orca.sh"
[ $# -eq 1 ] || e2e_fail "usage: orca.sh PLAYER"
PLAYER=$(realpath "$1")
CLIENT="/usr/bin/python3 $(realpath "$(dirname "$0")/atspi_client.py")"
readonly PLAYER CLIENT
readonly MAIN="Corvane Media Player" DIALOG="Open Sound File" PLAYING="My Media Player - bell.wav"

e2e_start
e2e_start_atspi
e2e_start_orca
# Six seconds of a quiet tone: long enough for the keys between Play and the end.
python3 - "$E2E_DIR/bell.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(44100)
    out.writeframes(b"".join(struct.pack("<hh", v, v) for v in (int(2000 * math.sin(i / 20)) for i in range(6 * 44100))))
PY

cd "$E2E_DIR"
mark=$(e2e_spoken_lines)
E2E_BUS=inherit e2e_launch player "$PLAYER"
e2e_wait_spoken_in_order "$mark" "$MAIN frame." "Play push button grayed."

# The dialog, from the keyboard; when it closes the window is active again, under its new caption.
main=$(e2e_wait_window "$MAIN")
e2e_activate "$main"
e2e_keys ctrl+o
dialog=$(e2e_wait_window "$DIALOG")
e2e_activate "$dialog"
e2e_keys ctrl+l
e2e_type "$E2E_DIR/bell.wav"
mark=$(e2e_spoken_lines)
e2e_keys Return
e2e_wait_spoken_in_order "$mark" "$PLAYING frame." "Play push button."

mark=$(e2e_spoken_lines)
e2e_keys Return
$CLIENT wait-states "$PLAYING" "push button" Play -enabled >/dev/null
e2e_keys Right
e2e_wait_spoken_in_order "$mark" "Pause toggle button not pressed."
mark=$(e2e_spoken_lines)
e2e_keys space
e2e_wait_spoken_in_order "$mark" "pressed"
mark=$(e2e_spoken_lines)
e2e_keys space
e2e_wait_spoken_in_order "$mark" "not pressed"
# Orca says some of a progress bar's percentages (by default one in ten seconds at most), and
# the end's.
e2e_wait_spoken_in_order "$mark" "100 percent."

e2e_close_by_wm "$(e2e_wait_window "$PLAYING")"
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0
e2e_stop_orca
