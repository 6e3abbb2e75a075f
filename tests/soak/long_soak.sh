#!/usr/bin/env bash
# The long soak of the real player, outside CI: a scripted user on a private display and a
# private PulseAudio null sink, round after round: open a WAV through the file dialog, play,
# pause, resume, stop; the same with a MIDI file. The player's resident memory is read after
# every round and written, one line a round ("round seconds rss_kib fds threads"), to the
# curve file; at the end the script prints the growth after the warm-up and fails when it is
# more than SOAK_TOLERANCE_KIB.
#
# Under valgrind (SOAK_VALGRIND=1) the rounds are slow and resident memory means nothing; the
# player is closed after the rounds and memcheck's leak summary is printed instead. Two such
# runs of different lengths show whether the still-reachable heap grows with the rounds.
#
# Usage: long_soak.sh PLAYER WAV MIDI
#   SOAK_MINUTES=N        rounds until N minutes have gone (default 30), or
#   SOAK_ROUNDS=N         exactly N rounds
#   SOAK_WARMUP=N         rounds before the baseline is taken (default 10)
#   SOAK_TOLERANCE_KIB=N  allowed growth after the warm-up (default 1024)
#   SOAK_CURVE=FILE       where the curve goes (default: soak-curve.txt in the working folder)
#   SOAK_VALGRIND=1       the player under valgrind's memcheck; the summary goes to SOAK_CURVE.vg
#
# Needs Xvfb, openbox, xdotool, ImageMagick, pulseaudio and pactl (valgrind for SOAK_VALGRIND).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
[ $# -eq 3 ] || e2e_fail "usage: long_soak.sh PLAYER WAV MIDI"
PLAYER=$(realpath "$1")
WAV=$(realpath "$2")
MIDI=$(realpath "$3")
readonly PLAYER WAV MIDI TITLE="Corvane Media Player"
readonly MINUTES=${SOAK_MINUTES:-30} ROUNDS=${SOAK_ROUNDS:-0} WARMUP=${SOAK_WARMUP:-10}
readonly TOLERANCE=${SOAK_TOLERANCE_KIB:-1024} VALGRIND=${SOAK_VALGRIND:-0}
CURVE=$(realpath -m "${SOAK_CURVE:-soak-curve.txt}")
readonly CURVE
for tool in pulseaudio pactl import; do
    command -v "$tool" >/dev/null || e2e_fail "no $tool to run"
done
[ "$VALGRIND" = 0 ] || command -v valgrind >/dev/null || e2e_fail "no valgrind to run"
# Under valgrind every step of the player takes many times as long.
[ "$VALGRIND" = 0 ] || E2E_TIMEOUT=180

e2e_start
e2e_start_pulse

mkdir -p "$E2E_DIR/sounds"
wav="$E2E_DIR/sounds/$(basename "$WAV")"
midi="$E2E_DIR/sounds/$(basename "$MIDI")"
cp "$WAV" "$wav"
cp "$MIDI" "$midi"
cd "$E2E_DIR/sounds"
command=("$PLAYER")
if [ "$VALGRIND" != 0 ]; then
    command=(env G_SLICE=always-malloc valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all
        --num-callers=30 --log-file="$CURVE.vg" "$PLAYER")
fi
e2e_launch player "${command[@]}"
window=$(e2e_wait_window "$TITLE")
# The player's own process: the newest of its session that runs the program (valgrind's tool
# runs it under its own name, with the program on its command line).
pid=$(pgrep -n -s "${E2E_LAUNCHED[player]}" -f -- "$PLAYER")
[ -n "$pid" ] || e2e_fail "no player process found"
read -r cx cy _ _ <<<"$(e2e_client "$window")"

shot() { e2e_screenshot "$E2E_DIR/shot.png" "$cx" "$cy" 404 100; }
lit() { e2e_coloured_in "$E2E_DIR/shot.png" 0 0 "$1" "$2"; }
# The transport bar as "P..", ".AS", "PAS": which of Play, Pause and Stop are enabled.
buttons()
{
    shot
    local state=""
    if lit 201 229; then state+=P; else state+=.; fi
    if lit 230 258; then state+=A; else state+=.; fi
    if lit 259 287; then state+=S; else state+=.; fi
    echo "$state"
}
buttons_are() { [ "$(buttons)" = "$1" ]; }
title_is() { [ "$(e2e_title "$window")" = "$1" ]; }

# press X STATE: a click on the transport bar at client column X, then waits for STATE.
press()
{
    e2e_click "$window" "$1" 28
    e2e_until "the buttons to show $2" buttons_are "$2"
}

# round FILE: open, play, pause, resume, stop.
round()
{
    local name
    name=$(basename "$1")
    # Another title first, so that reopening the same file shows as a change.
    e2e_pick_file "$window" "$1"
    e2e_until "the title to name $name" title_is "My Media Player - $name"
    e2e_until "Play to be enabled" buttons_are "P.."
    press 214 ".AS"
    press 244 "PAS"
    # Resumes; the bar stays as it is. (A pointer already on the spot would hold up xdotool's
    # --sync move.)
    e2e_click "$window" 246 28
    sleep 0.3
    press 271 "P.."
}

resident() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
descriptors() { find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l; }
threads() { find "/proc/$pid/task" -mindepth 1 -maxdepth 1 | wc -l; }

: >"$CURVE"
started=$SECONDS
n=0
baseline=""
peak=0
e2e_log "rounds: $([ "$ROUNDS" -gt 0 ] && echo "$ROUNDS" || echo "$MINUTES minutes"); curve in $CURVE"
while :; do
    if [ "$ROUNDS" -gt 0 ]; then
        [ "$n" -lt "$ROUNDS" ] || break
    else
        [ $((SECONDS - started)) -lt $((MINUTES * 60)) ] || break
    fi
    n=$((n + 1))
    round "$wav"
    round "$midi"
    rss=$(resident)
    echo "$n $((SECONDS - started)) $rss $(descriptors) $(threads)" >>"$CURVE"
    if [ "$n" -eq "$WARMUP" ]; then
        baseline=$rss
    elif [ -n "$baseline" ] && [ "$rss" -gt "$peak" ]; then
        peak=$rss
    fi
    [ $((n % 10)) -ne 0 ] || e2e_log "round $n at $((SECONDS - started)) s: $rss KiB resident"
done

e2e_close_by_wm "$window"
e2e_wait_exit player
e2e_expect "exit status" "$E2E_STATUS" 0
if [ "$VALGRIND" != 0 ]; then
    echo "after $n rounds:"
    sed -n 's/^==[0-9]*== *//; /LEAK SUMMARY/,/suppressed/p' "$CURVE.vg"
    exit 0
fi
[ -n "$baseline" ] || e2e_fail "$n rounds: fewer than the $WARMUP of the warm-up"
growth=$((peak > baseline ? peak - baseline : 0))
echo "$n rounds in $((SECONDS - started)) s: $baseline KiB resident after round $WARMUP," \
    "at most $peak KiB afterwards (+$growth KiB), $(tail -n 1 "$CURVE" | cut -d' ' -f3) KiB at the end"
[ "$growth" -le "$TOLERANCE" ] || e2e_fail "resident memory grew by $growth KiB after the warm-up"
