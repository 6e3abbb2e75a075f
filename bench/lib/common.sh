# shellcheck shell=bash
# Sourced by bench/run: the scratch folder, the processes the benchmark starts and ends, waiting
# with a time-out, the arithmetic, and the table of figures.

BENCH_DIR=""                # scratch folder, made by bench_begin, removed at the end
BENCH_PIDS=()               # every process started in the background, ended at the end
BENCH_ROWS=()               # the table, one tab-separated line a figure
BENCH_KNEE=()               # the buffer curve, printed after the table when it was measured
BENCH_MEASURED=0 BENCH_MET=0 BENCH_UNMEASURED=0
BENCH_TIMEOUT=${BENCH_TIMEOUT:-30}   # seconds any one wait may take

bench_log() { echo "bench: [${SECONDS}s] $*" >&2; }

bench_die()
{
    echo "bench: error: $*" >&2
    exit 1
}

# bench_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; false after SECONDS.
bench_until()
{
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# bench_spawn VAR COMMAND...: starts COMMAND in the background, remembers it for the clean-up and
# stores its process id in VAR. Its output goes where the caller redirects it.
bench_spawn()
{
    local -n _pid=$1
    shift
    # A background job's input would be /dev/null unless it is named; keep the caller's.
    "$@" <&0 &
    _pid=$!
    BENCH_PIDS+=("$_pid")
}

# bench_end PID...: ends processes this script started (TERM, then KILL after two seconds).
bench_end()
{
    local pid
    for pid in "$@"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "$@"; do
        bench_until 2 _bench_gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

_bench_gone() { ! kill -0 "$1" 2>/dev/null; }

_bench_cleanup()
{
    local status=$?
    set +e
    local i
    # The last started first: the players before the display, the display before the sound server.
    for ((i = ${#BENCH_PIDS[@]} - 1; i >= 0; i--)); do
        bench_end "${BENCH_PIDS[$i]}"
    done
    if [ -n "$BENCH_DIR" ]; then
        if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
            local f
            for f in "$BENCH_DIR"/*.err; do
                [ -s "$f" ] && { echo "== $(basename "$f")"; tail -n 20 "$f"; } >&2
            done
        fi
        rm -rf "$BENCH_DIR"
    fi
    exit "$status"
}

# bench_begin: makes the scratch folder and installs the clean-up.
bench_begin()
{
    trap _bench_cleanup EXIT
    trap 'exit 130' INT TERM
    BENCH_DIR=$(mktemp -d -t corvane-bench.XXXXXX)
    # Readable by the unprivileged user that vlc runs as when the benchmark runs as root.
    chmod 755 "$BENCH_DIR"
}

# The awk function that writes a figure: enough digits to compare, never an exponent above 1.
BENCH_FMT='function fmt(v,  a) { a = v < 0 ? -v : v
    if (v == int(v)) return sprintf("%d", v)
    if (a >= 100) return sprintf("%.1f", v); if (a >= 1) return sprintf("%.2f", v)
    if (a >= 0.01) return sprintf("%.3f", v); if (a == 0) return "0"; return sprintf("%.2g", v) }'

# calc EXPRESSION: floating-point arithmetic through awk, the result written by fmt.
calc() { awk "$BENCH_FMT BEGIN { print fmt($1) }"; }

# median VALUE...: the middle value (the mean of the two middle ones for an even count).
median()
{
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) exit 1
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# is_number TEXT: true for a plain decimal number.
is_number() { [[ $1 =~ ^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$ ]]; }

# row FIGURE OURS PEER PEER_VALUE GOAL_KIND GOAL_VALUE GOAL_TEXT
# Adds one line to the table. GOAL_KIND says how the goal is judged:
#   ratio   OURS / PEER_VALUE <= GOAL_VALUE
#   atmost  OURS <= GOAL_VALUE (PEER may be "-")
#   within  |OURS - PEER_VALUE| <= GOAL_VALUE
#   plus    OURS <= PEER_VALUE + GOAL_VALUE
# A value that is not a number means the figure could not be measured: the line says so and the
# run ends with a failure after the table is printed.
row()
{
    local figure=$1 ours=$2 peer=$3 peerValue=$4 kind=$5 goal=$6 text=$7 ratio="-" met
    if ! is_number "$ours" || { [ "$kind" != atmost ] && ! is_number "$peerValue"; }; then
        BENCH_UNMEASURED=$((BENCH_UNMEASURED + 1))
        BENCH_ROWS+=("$figure	${ours:-?}	$peer	${peerValue:-?}	-	$text	not measured")
        return 0
    fi
    if is_number "$peerValue" && awk "BEGIN { exit !($peerValue != 0) }"; then
        ratio=$(calc "$ours / $peerValue")
    fi
    case $kind in
    ratio) met=$(awk "BEGIN { print ($ours <= $goal * $peerValue) ? \"yes\" : \"no\" }") ;;
    atmost) met=$(awk "BEGIN { print ($ours <= $goal) ? \"yes\" : \"no\" }") ;;
    within) met=$(awk "BEGIN { d = $ours - $peerValue; if (d < 0) d = -d; print (d <= $goal) ? \"yes\" : \"no\" }") ;;
    plus) met=$(awk "BEGIN { print ($ours <= $peerValue + $goal) ? \"yes\" : \"no\" }") ;;
    *) bench_die "unknown goal kind $kind" ;;
    esac
    ours=$(calc "$ours")
    is_number "$peerValue" && peerValue=$(calc "$peerValue")
    BENCH_MEASURED=$((BENCH_MEASURED + 1))
    [ "$met" = yes ] && BENCH_MET=$((BENCH_MET + 1))
    BENCH_ROWS+=("$figure	$ours	$peer	$peerValue	$ratio	$text	$met")
}

# print_table: the header, every figure, and the count of figures that meet their goal.
print_table()
{
    printf 'figure\tours\tpeer\tpeer'"'"'s figure\tratio ours/peer\tgoal\tmet\n'
    printf '%s\n' "${BENCH_ROWS[@]}"
    echo "$BENCH_MET of $((BENCH_MEASURED + BENCH_UNMEASURED)) figures meet their goal"
    [ ${#BENCH_KNEE[@]} -eq 0 ] || { echo; printf '%s\n' "${BENCH_KNEE[@]}"; }
}

# largest VALUE...: the largest value.
largest() { printf '%s\n' "$@" | sort -g | tail -n 1; }
