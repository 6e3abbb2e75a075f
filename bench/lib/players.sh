# shellcheck shell=bash
# Sourced by bench/run: starting the player and its peers, driving the player as a person would,
# and reading what a running process costs from /proc.

# tree_pids PID: PID and every live descendant of it, one a line.
tree_pids()
{
    ps -e -o pid=,ppid= | awk -v root="$1" '{ parent[$1] = $2 } END {
        member[root] = 1; print root
        for (grown = 1; grown;) {
            grown = 0
            for (p in parent)
                if (!(p in member) && (parent[p] in member)) { member[p] = 1; print p; grown = 1 }
        } }'
}

# cpu_ns PID: the CPU time (in nanoseconds) that each live thread of PID and of its live
# descendants has run, as the scheduler counts it, one "thread-id nanoseconds" line a thread.
# /proc/PID/stat counts in clock ticks of 10 ms, a third of the 0.1% goals over a 30-second
# window; the scheduler's own count is exact.
cpu_ns()
{
    local pid task ns
    for pid in $(tree_pids "$1"); do
        for task in /proc/"$pid"/task/*; do
            read -r ns _ 2>/dev/null <"$task/schedstat" || continue
            echo "${task##*/} $ns"
        done
    done
}

# spent BEFORE AFTER: what the threads of the second of two cpu_ns (or switches) readings have
# run (or made) since the first: a thread that began meanwhile counts from 0, and one that ended meanwhile is left out
# (its time up to the end is not in the second reading, and taking its whole count away would
# make a window's figure smaller than the work done in it, even below 0).
spent()
{
    awk 'NR == FNR { before[$1] = $2; next } { total += $2 - ($1 in before ? before[$1] : 0) }
        END { printf "%.0f\n", total }' <(echo "$1") <(echo "$2")
}

# cpu_percent PID SECONDS: the share of one core that PID's tree uses over the next SECONDS.
cpu_percent()
{
    local before after
    before=$(cpu_ns "$1")
    sleep "$2"
    kill -0 "$1" 2>/dev/null || { echo "ended"; return 0; }
    after=$(cpu_ns "$1")
    calc "100 * $(spent "$before" "$after") / 1000000000 / $2"
}

# switches PID: the context switches (voluntary or not) that each live thread of PID and of its
# live descendants has made, one "thread-id count" line a thread: each is a wake-up or a
# preemption.
switches()
{
    local pid task
    for pid in $(tree_pids "$1"); do
        for task in /proc/"$pid"/task/*; do
            awk -v tid="${task##*/}" '/ctxt_switches:/ { n += $2 } END { if (NR) print tid, n + 0 }' \
                "$task/status" 2>/dev/null || true
        done
    done
}

# costs PID SECONDS: over the same next SECONDS, PID's share of one core, its wake-ups a second,
# and the private sound server's share of one core, on one line.
costs()
{
    local cpu0 sw0 srv0 cpu1 sw1 srv1
    cpu0=$(cpu_ns "$1") sw0=$(switches "$1") srv0=$(cpu_ns "$SINK_PID")
    sleep "$2"
    kill -0 "$1" 2>/dev/null || { echo "ended ended ended"; return 0; }
    cpu1=$(cpu_ns "$1") sw1=$(switches "$1") srv1=$(cpu_ns "$SINK_PID")
    echo "$(calc "100 * $(spent "$cpu0" "$cpu1") / 1000000000 / $2") $(calc "$(spent "$sw0" "$sw1") / $2")" \
        "$(calc "100 * $(spent "$srv0" "$srv1") / 1000000000 / $2")"
}

# rss_mb PID: the resident memory (VmRSS) of PID and its live descendants now, in MB.
rss_mb()
{
    local kb=0 pid value
    for pid in $(tree_pids "$1"); do
        value=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || continue
        kb=$((kb + ${value:-0}))
    done
    [ "$kb" -gt 0 ] || { echo "gone"; return 0; }
    calc "$kb / 1024"
}

# peak_mb PID: the peak resident memory (VmHWM) of PID and its live descendants, in MB.
peak_mb()
{
    local kb=0 pid value
    for pid in $(tree_pids "$1"); do
        value=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || continue
        kb=$((kb + ${value:-0}))
    done
    [ "$kb" -gt 0 ] || { echo "gone"; return 0; }
    calc "$kb / 1024"
}

# --- The player, driven through its window -------------------------------------------------

OURS_PID="" OURS_WINDOW=""

# ours_start NAME: starts the player (its stream on the private sink) and waits for its main window.
ours_start()
{
    local name=$1
    bench_spawn OURS_PID "$BUILD/app/corvane" \
        >"$BENCH_DIR/$name.out" 2>"$BENCH_DIR/$name.err" </dev/null
    bench_until "$BENCH_TIMEOUT" _window_exists "Corvane Media Player" || bench_die "the player's window did not appear"
    OURS_WINDOW=$(window_id "Corvane Media Player")
}

# window_id TITLE: the managed window titled exactly TITLE. (xdotool matches titles as patterns
# and in any letter case, and GTK names a hidden leader window after the program: neither counts.)
window_id()
{
    local id pattern
    pattern="^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
    for id in $(timeout "$BENCH_TIMEOUT" xdotool search --name "$pattern" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && xprop -id "$id" WM_STATE | grep -q Normal; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

_window_exists() { window_id "$1" >/dev/null; }
_title_is() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }

# ours_open FILE: opens FILE through the folder button and the real open-file dialog, and waits
# for the caption to name it.
ours_open()
{
    local file=$1 dialog
    timeout "$BENCH_TIMEOUT" xdotool mousemove --sync --window "$OURS_WINDOW" 144 28 click 1
    bench_until "$BENCH_TIMEOUT" _window_exists "Open Sound File" || bench_die "the open-file dialog did not appear"
    dialog=$(window_id "Open Sound File")
    timeout "$BENCH_TIMEOUT" xdotool windowactivate --sync "$dialog"
    timeout "$BENCH_TIMEOUT" xdotool key --delay 30 ctrl+l
    timeout "$BENCH_TIMEOUT" xdotool type --delay 10 -- "$file"
    timeout "$BENCH_TIMEOUT" xdotool key --delay 30 Return
    bench_until "$BENCH_TIMEOUT" _title_is "$OURS_WINDOW" "My Media Player - $(basename "$file")" ||
        bench_die "the player did not open $(basename "$file")"
}

# ours_press play|pause|stop: a click on that button of the transport bar (200,16, 88x25, three
# equal buttons).
ours_press()
{
    local x
    case $1 in play) x=214 ;; pause) x=243 ;; stop) x=273 ;; *) bench_die "no button $1" ;; esac
    timeout "$BENCH_TIMEOUT" xdotool mousemove --sync --window "$OURS_WINDOW" "$x" 28 click 1
    # Park the pointer outside the window, so that no hover effect repaints the bar meanwhile.
    timeout "$BENCH_TIMEOUT" xdotool mousemove --sync 1200 1000
}

ours_stop_program()
{
    bench_end "$OURS_PID"
    OURS_PID="" OURS_WINDOW=""
}

# --- The peers -------------------------------------------------------------------------------

# run_as_user COMMAND...: vlc refuses to run as root, so as root the peers that need it run as
# the unprivileged "nobody", with a home of their own in the scratch folder. It replaces the shell
# it runs in, so that a background run_as_user is the peer itself: its process id is the one to
# measure and to end.
run_as_user()
{
    if [ "$(id -u)" -eq 0 ]; then
        mkdir -p "$BENCH_DIR/nobody-home"
        chown 65534:65534 "$BENCH_DIR/nobody-home"
        exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$BENCH_DIR/nobody-home" \
            XDG_CONFIG_HOME="$BENCH_DIR/nobody-home/.config" XDG_CACHE_HOME="$BENCH_DIR/nobody-home/.cache" \
            XDG_DATA_HOME="$BENCH_DIR/nobody-home/.local/share" XDG_RUNTIME_DIR="$BENCH_DIR/nobody-home" "$@"
    fi
    exec "$@"
}

# peer_start VAR NAME COMMAND...: starts a peer, stores its pid in VAR, and waits until the sink
# plays its sound.
peer_start()
{
    local -n _peer=$1
    local name=$2
    shift 2
    bench_spawn _peer "$@" >"$BENCH_DIR/$name.out" 2>"$BENCH_DIR/$name.err" </dev/null
    wait_for_sound || bench_die "$name played nothing to the sink"
}
