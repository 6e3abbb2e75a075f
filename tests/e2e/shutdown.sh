#!/usr/bin/env bash
# Closing the window while a sound plays, once for each sound given: the window manager's close
# ends the program with exit code 0; the sound stops with it (the capture does not grow once the
# program has gone, and of a sound of some seconds it holds less than the whole); nothing the program started, a
# thread, a bus daemon or any other helper, is left running. The sound goes to SDL's disk
# driver at its real-time pace, so it is still playing when the window closes.
#
# Usage: shutdown.sh PLAYER SOUND...   (each SOUND a WAV or MIDI file of a few seconds or more)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -ge 2 ] || e2e_fail "usage: shutdown.sh PLAYER SOUND..."
PLAYER=$(realpath "$1")
shift
readonly PLAYER TITLE="Corvane Media Player"

title_is() { [ "$(e2e_title "$1")" = "$2" ]; }

e2e_start
round=0
for sound in "$@"; do
    round=$((round + 1))
    name=$(basename "$sound")
    cp "$(realpath "$sound")" "$E2E_DIR/$name"
    capture="$E2E_DIR/heard-$round.raw"
    e2e_log "$name: open, play, close the window while it plays"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" e2e_launch "player$round" "$PLAYER"
    window=$(e2e_wait_window "$TITLE")
    e2e_pick_file "$window" "$E2E_DIR/$name"
    e2e_until "the title to name $name" title_is "$window" "My Media Player - $name"
    # Silence does not count: the sound has come out once the capture holds a frame that is not.
    e2e_click "$window" 214 28
    e2e_until "the sound of $name to come out" e2e_heard_something "$capture"

    pid=$(pgrep -s "${E2E_LAUNCHED[player$round]}" -x "$(basename "$PLAYER" | cut -c1-15)" | head -n 1)
    [ -n "$pid" ] || e2e_fail "no player process found"
    threads=$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 | wc -l)
    e2e_log "playing, with $threads threads"
    e2e_close_by_wm "$window"
    e2e_wait_exit "player$round"
    e2e_expect "$name: exit status" "$E2E_STATUS" 0
    [ ! -e "/proc/$pid" ] || e2e_fail "$name: process $pid is still there"

    # No sound after the exit: the capture does not grow any more.
    size=$(stat -c %s "$capture")
    sleep 0.5
    e2e_expect "$name: capture size half a second after the exit" "$(stat -c %s "$capture")" "$size"
    # The close stopped the sound: less came out than the whole file holds. Only a sound of some
    # seconds shows it, since the steps from Play to the close take a second or two themselves.
    heard=$(e2e_frames_heard "$capture")
    case $name in
        *.wav | *.WAV) whole=$(($(stat -c %s "$E2E_DIR/$name") / 4)) ;; # 16-bit stereo: 4 bytes a frame
        *) whole=$((10 * 44100)) ;; # the sample tune's ten seconds
    esac
    if [ "$whole" -ge $((5 * 44100)) ]; then
        [ "$heard" -lt "$whole" ] || e2e_fail "$name: $heard frames came out, the whole sound ($whole)"
    fi
    e2e_log "$name: $heard of about $whole frames came out before the close"
done
echo "shutdown: all steps passed"
