#!/usr/bin/env bash
# The player in the desktop's media controls: the real program on its own session bus, a WAV
# of some seconds opened through the real file dialog, then driven with playerctl on that bus as
# the media keys would drive it, while the window and the sound show that it obeys. Then the
# same program with no session bus to reach, played with the mouse: it works as before and says
# nothing about a bus. Last, a session bus that accepts connections and never answers: the
# folder button still brings up the dialog (GTK asks for the bus while it builds it), and the
# player opens and plays as without a bus, through a sound server of the test's own.
#
# Usage: mpris.sh PLAYER SOUND   (SOUND a 44.1 kHz 16-bit stereo WAV with a 44-byte header)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -eq 2 ] || e2e_fail "usage: mpris.sh PLAYER SOUND"
PLAYER=$(realpath "$1")
SOUND=$(realpath "$2")
readonly PLAYER SOUND TITLE="Corvane Media Player"
command -v playerctl >/dev/null || e2e_fail "playerctl is not installed (scripts/install-deps)"

# le32 N: N as four little-endian bytes.
le32() { printf '%b' "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
# repeated_wav FILE TIMES: SOUND's samples TIMES over, so that it plays long enough.
repeated_wav()
{
    local data=$(($(stat -c %s "$SOUND") - 44))
    {
        printf 'RIFF'
        le32 $((36 + data * $2))
        head -c 36 "$SOUND" | tail -c 28
        printf 'data'
        le32 $((data * $2))
        for ((i = 0; i < $2; i++)); do tail -c "$data" "$SOUND"; done
    } >"$1"
}
title_is() { [ "$(e2e_title "$1")" = "$2" ]; }
# coloured_in WINDOW X0 X1: whether a glyph of the transport bar between those client columns
# shows colour (an enabled button) rather than grey (a disabled one).
coloured_in()
{
    local cx cy
    read -r cx cy _ _ <<<"$(e2e_client "$1")"
    e2e_screenshot "$E2E_DIR/bar.png" $((cx + $2)) $((cy + 22)) $(($3 - $2)) 14
    convert "$E2E_DIR/bar.png" -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        awk '{ d = $1 - $2; if (d < 0) d = -d; e = $3 - $1; if (e < 0) e = -e;
            if (d > 40 || e > 40) found = 1 } END { exit !found }'
}
playing_shown() { coloured_in "$1" 230 287 && ! coloured_in "$1" 201 229; }
# open_in WINDOW FILE: opens FILE through the folder button's dialog.
open_in()
{
    e2e_pick_file "$1" "$2"
    e2e_until "the title to name $(basename "$2")" title_is "$1" "My Media Player - $(basename "$2")"
}

e2e_start
repeated_wav "$E2E_DIR/long sound.wav" 8
cd "$E2E_DIR"

e2e_log "on a session bus"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/heard.raw" e2e_launch player "$PLAYER"
window=$(e2e_wait_window "$TITLE")
# playerctl talks to the bus the player's dbus-run-session made, which the player was given.
pid=$(pgrep -s "${E2E_LAUNCHED[player]}" -x "$(basename "$PLAYER" | cut -c1-15)")
BUS=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
[ -n "$BUS" ] || e2e_fail "the player was given no session bus"
ctl() { DBUS_SESSION_BUS_ADDRESS=$BUS timeout "$E2E_TIMEOUT" playerctl --player=corvane "$@" 2>&1; }
status_is() { [ "$(ctl status)" = "$1" ]; }
e2e_until "the player on the bus" status_is Stopped
e2e_expect "the name on the bus" "$(ctl --list-all)" corvane
# Without a sound CanPlay is false, so playerctl does not even ask.
e2e_expect "play without a sound" "$(ctl play || true)" "No player could handle this command"
e2e_expect "status" "$(ctl status)" Stopped

open_in "$window" "$E2E_DIR/long sound.wav"
e2e_expect "status after the open" "$(ctl status)" Stopped
e2e_expect "title" "$(ctl metadata xesam:title)" "long sound.wav"
e2e_expect "length (us)" "$(ctl metadata mpris:length)" 20000000
e2e_expect "track" "$(ctl metadata mpris:trackid)" "'/org/corvane/MediaPlayer/Track/1'"
e2e_expect "stop while stopped" "$(ctl stop; ctl status)" Stopped

ctl play
e2e_until "the bar to show the sound playing" playing_shown "$window"
e2e_until "the sound to come out" e2e_heard_something "$E2E_DIR/heard.raw"
e2e_expect "status after play" "$(ctl status)" Playing
first=$(ctl position)
sleep 0.5
second=$(ctl position)
awk -v a="$first" -v b="$second" 'BEGIN { exit !(b > a && a > 0 && b < 20) }' ||
    e2e_fail "the position does not advance: $first, then $second"
e2e_log "position: $first s, then $second s"

ctl pause
e2e_until "status Paused" status_is Paused
e2e_expect "pause while paused" "$(ctl pause; ctl status)" Paused
ctl play-pause
e2e_until "status Playing after play-pause" status_is Playing
ctl play-pause
e2e_until "status Paused after play-pause" status_is Paused
ctl play-pause
e2e_until "status Playing again" status_is Playing
ctl stop
e2e_until "status Stopped" status_is Stopped
coloured_in "$window" 201 229 || e2e_fail "Play is not enabled after the stop"
coloured_in "$window" 230 287 && e2e_fail "Pause or Stop is enabled after the stop"

e2e_close_by_wm "$window"
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0

e2e_log "with no session bus to reach"
E2E_BUS=none SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/heard-alone.raw" e2e_launch nobus "$PLAYER"
window=$(e2e_wait_window "$TITLE")
open_in "$window" "$E2E_DIR/long sound.wav"
e2e_click "$window" 214 28
e2e_until "the bar to show the sound playing" playing_shown "$window"
e2e_until "the sound to come out" e2e_heard_something "$E2E_DIR/heard-alone.raw"
e2e_click "$window" 271 28
e2e_until "Play enabled after Stop" coloured_in "$window" 201 229
e2e_close_by_wm "$window"
e2e_wait_exit nobus
e2e_expect "exit status" "$E2E_STATUS" 0
if grep -iE "d-?bus|\<bus\>" "$E2E_DIR/nobus.err" "$E2E_DIR/nobus.out"; then
    e2e_fail "the player without a bus printed the lines above"
fi

e2e_log "on a session bus that accepts and never answers"
/usr/bin/python3 -c 'import socket, sys
bus = socket.socket(socket.AF_UNIX)
bus.bind(sys.argv[1])
bus.listen(16)
held = []
while True:
    held.append(bus.accept())' "$E2E_DIR/deaf-bus" &
E2E_PIDS+=($!)
e2e_until "the deaf bus to listen" test -S "$E2E_DIR/deaf-bus"
e2e_start_pulse
E2E_BUS=none e2e_launch deaf env DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/deaf-bus" "$PLAYER"
window=$(e2e_wait_window "$TITLE")
clicked=$SECONDS
open_in "$window" "$E2E_DIR/long sound.wav"
e2e_log "the dialog came and went in $((SECONDS - clicked)) s"
e2e_click "$window" 214 28
e2e_until "the bar to show the sound playing" playing_shown "$window"
e2e_click "$window" 271 28
e2e_until "Play enabled after Stop" coloured_in "$window" 201 229
cp "$SOUND" "$E2E_DIR/again.wav"
open_in "$window" "$E2E_DIR/again.wav"
e2e_close_by_wm "$window"
e2e_wait_exit deaf
e2e_expect "exit status" "$E2E_STATUS" 0
echo "mpris: all steps passed"
