#!/usr/bin/env bash
# The player through assistive technology, on an accessibility bus of the test's own: a real
# AT-SPI client (atspi_client.py) finds the window by its title, reads the controls' roles,
# names and states, opens a WAV through the folder button's action and GTK's file chooser
# driven over the bus alone, presses Play, pauses and resumes, and follows the gauge and the
# buttons to the end. A second run opens the dialog with Ctrl+O from the keyboard: the focused
# button says it has the focus only while its window is the active one. The tree the client saw
# at rest is printed.
#
# Usage: accessibility.sh PLAYER WAV
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -ge 2 ] || e2e_fail "usage: accessibility.sh PLAYER WAV"
PLAYER=$(realpath "$1")
CLIENT="/usr/bin/python3 $(realpath "$(dirname "$0")/atspi_client.py")"
readonly PLAYER CLIENT
readonly MAIN="Corvane Media Player" DIALOG="Open Sound File"

# at CMD ARGS...: one call of the client.
at() { $CLIENT "$@"; }
button_states() { at states "$1" "push button" "$2"; }
pause_states() { at states "$1" "toggle button" Pause; }

e2e_start
e2e_start_atspi
# The WAV twice over: each look at the buttons while it plays is a client of its own, which can
# take a second on a loaded machine, and the sound must not end meanwhile.
python3 - "$2" "$E2E_DIR/bell.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1]) as source:
    params, frames = source.getparams(), source.readframes(source.getnframes())
with wave.open(sys.argv[2], "wb") as target:
    target.setparams(params)
    target.writeframes(frames * 2)
PY
readonly PLAYING="My Media Player - bell.wav"

# --- The first run: AT-SPI alone, from the window at rest to the end of the sound.
# The player starts in the scratch folder, where the dialog then opens.
cd "$E2E_DIR"
E2E_BUS=inherit SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/heard.raw" e2e_launch player "$PLAYER"
at wait-window "$MAIN" >/dev/null
# The focus is on Play once the window manager has made the window the active one.
at wait-states "$MAIN" "push button" Play +focused >/dev/null
at tree "$MAIN" | tee "$E2E_DIR/tree.txt" >&2

expect_line()
{
    grep -qxF -- "$1" "$E2E_DIR/tree.txt" || e2e_fail "the tree at rest lacks: $1"
}
grep -q "^  filler '' \[enabled sensitive showing visible\] at=0,0,404," "$E2E_DIR/tree.txt" ||
    e2e_fail "the tree at rest lacks the drawing area's filler"
expect_line "    progress bar 'Playback progress' [enabled sensitive showing visible] value=0 (0..100) '0%' at=104,48,185,25"
expect_line "    push button 'Open sound file' [enabled sensitive showing visible] actions=click keys=;;<Primary>o at=104,16,81,25"
expect_line "    push button 'Play' [focusable focused showing visible] actions=click at=200,16,29,25"
expect_line "    toggle button 'Pause' [focusable showing visible] actions=click at=229,16,29,25"
expect_line "    push button 'Stop' [focusable showing visible] actions=click at=258,16,29,25"
[ "$(grep -c . "$E2E_DIR/tree.txt")" -eq 7 ] || e2e_fail "the tree shows more than the frame, the area and five controls"

# A disabled button's action does nothing. (The bridge answers an action before carrying it
# out, so the answer is always yes: what counts is what happens.)
at act "$MAIN" "push button" Play
sleep 0.5
e2e_expect "Play after its action at rest" "$(button_states "$MAIN" Play)" "focusable focused showing visible"
e2e_expect "Stop after Play's action at rest" "$(button_states "$MAIN" Stop)" "focusable showing visible"

at act "$MAIN" "push button" "Open sound file"
at wait-window "$DIALOG" >/dev/null
# The dialog is modal: the window and its contents say they take no input, and the folder
# button's action opens no second dialog.
at wait-states "$MAIN" filler '' -enabled -sensitive >/dev/null
at wait-states "$MAIN" frame "$MAIN" -sensitive >/dev/null
at act "$MAIN" "push button" "Open sound file"
sleep 0.5
e2e_expect "dialogs after a second action" "$(e2e_windows "$DIALOG" | wc -l)" 1
at open-file "$DIALOG" "$E2E_DIR/bell.wav"
at wait-gone "$DIALOG"
at wait-window "$PLAYING" >/dev/null
e2e_log "caption: $PLAYING"
at wait-states "$PLAYING" filler '' +enabled +sensitive >/dev/null
at wait-states "$PLAYING" frame "$PLAYING" +enabled +sensitive >/dev/null
at wait-states "$PLAYING" "push button" Play +enabled +sensitive >/dev/null
e2e_expect "Pause after the open" "$(pause_states "$PLAYING")" "focusable showing visible"

at act "$PLAYING" "push button" Play
at wait-states "$PLAYING" "push button" Play -enabled >/dev/null
e2e_expect "Pause while playing" "$(pause_states "$PLAYING")" "enabled focusable sensitive showing visible"
e2e_expect "Stop while playing" "$(button_states "$PLAYING" Stop)" "enabled focusable sensitive showing visible"
# Pause is in while the sound is paused, and out again once it resumes.
at act "$PLAYING" "toggle button" Pause
at wait-states "$PLAYING" "toggle button" Pause +checked >/dev/null
e2e_expect "Play while paused" "$(button_states "$PLAYING" Play)" "enabled focusable focused sensitive showing visible"
at act "$PLAYING" "toggle button" Pause
at wait-states "$PLAYING" "toggle button" Pause -checked >/dev/null
e2e_expect "Pause after the resume" "$(pause_states "$PLAYING")" "enabled focusable sensitive showing visible"
read -r current _ maximum text < <(at wait-value "$PLAYING" "progress bar" "Playback progress" 1)
e2e_log "the gauge rises: $current of $maximum ($text)"
[ "$text" = "$((current * 100 / maximum))%" ] || e2e_fail "the gauge reads $text at $current of $maximum"
# The end: the completion notice takes Pause away (Play is enabled since the pause), and the
# gauge reads 100%.
at wait-states "$PLAYING" "toggle button" Pause -enabled >/dev/null
e2e_expect "Pause at the end" "$(pause_states "$PLAYING")" "focusable showing visible"
e2e_expect "Play at the end" "$(button_states "$PLAYING" Play)" "enabled focusable focused sensitive showing visible"
read -r current _ maximum text < <(at wait-value "$PLAYING" "progress bar" "Playback progress" "$maximum")
e2e_expect "the gauge at the end" "$text" "100%"
e2e_heard_something "$E2E_DIR/heard.raw" || e2e_fail "nothing was heard"

e2e_close_by_wm "$(e2e_wait_window "$PLAYING")"
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0

# --- The second run: Ctrl+O from the keyboard opens the dialog; Escape cancels it. The focus
# stays on Play, which has it while the window is active: not while the dialog is, and again
# once the dialog has gone and the window is active once more.
E2E_BUS=inherit SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/heard2.raw" e2e_launch keys "$PLAYER"
main=$(e2e_wait_window "$MAIN")
e2e_activate "$main"
e2e_keys ctrl+o
dialog=$(e2e_wait_window "$DIALOG")
e2e_expect "the dialog's owner" "$(e2e_transient_for "$dialog")" "$(printf '0x%x' "$main")"
e2e_activate "$dialog"
at wait-states "$MAIN" "push button" Play -focused >/dev/null
e2e_keys Escape
e2e_until "the dialog to close" test -z "$(e2e_windows "$DIALOG")"
at wait-states "$MAIN" "push button" Play +focused >/dev/null
e2e_expect "caption after the cancel" "$(e2e_title "$main")" "$MAIN"
e2e_close_by_wm "$main"
e2e_wait_exit keys
e2e_expect "exit status" "$E2E_STATUS" 0
