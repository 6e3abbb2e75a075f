# shellcheck shell=bash
# Sourced by every end-to-end script. It gives the script a private X display of its own
# (Xvfb at the layout's density, 120 pixels per inch, with the matching Xft.dpi resource; a
# script may set E2E_SCREEN and E2E_DPI before e2e_start for another screen size or density,
# and E2E_WM=none for no window manager),
# openbox as the window manager, and helpers that wait for, read and drive windows as a person
# would. Each program runs under a dbus session of its own, so nothing GTK starts outlives it.
# Every step has a time-out, and a trap ends everything the script started, then checks that
# nothing of it is left running.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib_home.sh"

E2E_TIMEOUT=${E2E_TIMEOUT:-20}   # seconds any one step may take
E2E_SCREEN=${E2E_SCREEN:-1280x1024x24}
E2E_DPI=${E2E_DPI:-120}
E2E_DIR=""
E2E_PIDS=()                      # the display server and the window manager
declare -A E2E_LAUNCHED=()       # name -> pid of a program's dbus-run-session (and session id)

e2e_log() { echo "-- $*" >&2; }

e2e_fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# e2e_until DESCRIPTION COMMAND...: runs COMMAND every tenth of a second until it succeeds;
# fails the script with DESCRIPTION after E2E_TIMEOUT seconds.
e2e_until()
{
    local what=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for $what"
        sleep 0.1
    done
}

_e2e_alive() { kill -0 "$1" 2>/dev/null; }

# _e2e_x COMMAND...: one query of the X server, within the step time-out.
_e2e_x() { timeout "$E2E_TIMEOUT" "$@"; }

_e2e_cleanup()
{
    local status=$?
    set +e
    local name pid left=()
    for name in "${!E2E_LAUNCHED[@]}"; do
        kill -TERM -- "-${E2E_LAUNCHED[$name]}" 2>/dev/null
    done
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill -TERM "${E2E_PIDS[$i]}" 2>/dev/null
    done
    local deadline=$((SECONDS + 5))
    for pid in "${E2E_PIDS[@]}" "${E2E_LAUNCHED[@]}"; do
        while _e2e_alive "$pid" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
        if _e2e_alive "$pid"; then
            left+=("$pid")
            kill -KILL "$pid" 2>/dev/null
        fi
        wait "$pid" 2>/dev/null
    done
    for name in "${!E2E_LAUNCHED[@]}"; do
        pid=${E2E_LAUNCHED[$name]}
        while pgrep -s "$pid" >/dev/null 2>&1 && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
        if pgrep -s "$pid" >/dev/null 2>&1; then
            left+=("session $pid: $(pgrep -s "$pid" | tr '\n' ' ')")
            kill -KILL -- "-$pid" 2>/dev/null
        fi
    done
    if [ ${#left[@]} -gt 0 ]; then
        echo "FAIL: left running after the test: ${left[*]}" >&2
        status=1
    fi
    if [ -n "$E2E_DIR" ]; then
        # Afterwards, with everything the script started gone: the other programs' files.
        [ "$status" -ne 0 ] || (e2e_home_check) || status=1
        if [ "$status" -ne 0 ]; then
            for f in "$E2E_DIR"/*.out "$E2E_DIR"/*.err; do
                [ -s "$f" ] && { echo "== $(basename "$f")"; tail -n 40 "$f"; } >&2
            done
        fi
        rm -rf "$E2E_DIR"
    fi
    exit "$status"
}

# e2e_start: makes the scratch folder, starts Xvfb on a free display (Xvfb picks the number
# itself and reports it), starts openbox, waits until it manages the screen, and sets Xft.dpi.
e2e_start()
{
    trap _e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    E2E_DIR=$(mktemp -d -t corvane-e2e.XXXXXX)
    # A home of its own, so neither GTK nor openbox reads or writes the user's settings.
    export HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config" XDG_DATA_HOME="$E2E_DIR/home/.local/share"
    export XDG_CACHE_HOME="$E2E_DIR/home/.cache" XDG_RUNTIME_DIR="$E2E_DIR/run"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
    e2e_home_seed

    # -noreset: a server that resets when its last client leaves (xdpyinfo, before openbox
    # connects) refuses connections meanwhile and forgets its resources.
    Xvfb -displayfd 3 -screen 0 "$E2E_SCREEN" -dpi "$E2E_DPI" -nolisten tcp -noreset 3>"$E2E_DIR/display" \
        >"$E2E_DIR/xvfb.out" 2>&1 &
    E2E_PIDS+=($!)
    e2e_until "Xvfb to report its display" grep -q '[0-9]' "$E2E_DIR/display"
    DISPLAY=":$(tr -dc '0-9' <"$E2E_DIR/display")"
    export DISPLAY
    e2e_until "display $DISPLAY to answer" _e2e_x xdpyinfo
    # The first key xdotool sends on a new server switches the core keyboard over to the
    # XTEST device, and a client that takes the switch's mapping notice then loses that key
    # (openbox did so with alt+F4, about one run in ten under load). One Shift press does the
    # switch before anything listens for keys.
    e2e_keys shift

    if [ "${E2E_WM:-openbox}" = none ]; then
        e2e_set_dpi "$E2E_DPI"
        e2e_log "display $DISPLAY without a window manager"
        return
    fi
    openbox --sm-disable >"$E2E_DIR/openbox.out" 2>&1 &
    E2E_PIDS+=($!)
    e2e_until "openbox to manage the screen" _e2e_wm_running
    e2e_set_dpi "$E2E_DPI"
    e2e_log "display $DISPLAY with openbox"
}

# e2e_set_dpi DPI: sets the Xft.dpi resource, which programs started afterwards read.
e2e_set_dpi()
{
    echo "Xft.dpi: $1" | timeout "$E2E_TIMEOUT" xrdb -nocpp -merge -
    e2e_until "the Xft.dpi resource $1" _e2e_has_dpi "$1"
}

_e2e_has_dpi() { _e2e_x xrdb -query | grep -q "^Xft.dpi:[[:space:]]*$1\$"; }
_e2e_wm_running() { _e2e_x xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# e2e_launch NAME COMMAND...: starts COMMAND in a session of its own under dbus-run-session,
# with the accessibility bridge off and GSettings on dconf, the desktop's own backend, whose
# service that bus starts; its output goes to NAME.out and
# NAME.err in the scratch folder. Variables set for the call ("VAR=value e2e_launch ...") reach
# COMMAND's environment. With E2E_BUS=none set for the call, COMMAND runs with no session bus to
# reach: DBUS_SESSION_BUS_ADDRESS names a socket nobody listens on (unset, GLib would start a
# bus of its own for the display the first time anything in GTK asks for one, and it would
# outlive the program). With E2E_BUS=inherit, COMMAND runs on the session bus the script has
# started itself (DBUS_SESSION_BUS_ADDRESS, as e2e_start_atspi sets it), with the accessibility
# bridge on.
e2e_launch()
{
    local name=$1
    shift
    command -v "$1" >/dev/null || e2e_fail "no program $1 to run"
    local bus=(dbus-run-session --) bridge=(NO_AT_BRIDGE=1)
    if [ "${E2E_BUS:-}" = none ]; then
        bus=(env "DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_DIR/no-bus")
    elif [ "${E2E_BUS:-}" = inherit ]; then
        [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || e2e_fail "E2E_BUS=inherit without a session bus of the script's own"
        bus=(env -u NO_AT_BRIDGE) bridge=()
    fi
    # Without job control a background job leads no process group, so setsid makes the new
    # session in place and $! is its id. Every file the session writes, its output included, is
    # held to E2E_FILE_LIMIT kilobytes, so that a program gone wrong cannot fill the disk.
    (
        ulimit -f "${E2E_FILE_LIMIT:-262144}"
        exec setsid "${bus[@]}" env -u GSETTINGS_BACKEND "${bridge[@]}" "$@"
    ) >"$E2E_DIR/$name.out" 2>"$E2E_DIR/$name.err" </dev/null &
    local pid=$!
    E2E_LAUNCHED[$name]=$pid
    e2e_until "$name to start a session" _e2e_session_is "$pid"
}

_e2e_session_is()
{
    _e2e_alive "$1" || e2e_fail "the program ended at once (see its output below)"
    [ "$(ps -o sid= -p "$1" | tr -d ' ')" = "$1" ]
}

# e2e_output NAME: the scratch file that holds NAME's standard output.
e2e_output() { echo "$E2E_DIR/$1.out"; }

# e2e_wait_line NAME REGEX: waits until NAME has printed a line matching REGEX (grep -E).
e2e_wait_line() { e2e_until "$1 to print \"$2\"" grep -Eq -- "$2" "$E2E_DIR/$1.out"; }

# e2e_wait_exit NAME: waits until NAME ends and sets E2E_STATUS to its exit status; then checks
# that nothing it started (a bus daemon, an accessibility bus, a settings service) is left.
E2E_STATUS=""
# shellcheck disable=SC2034 # E2E_STATUS is read by the scripts that source this file
e2e_wait_exit()
{
    local name=$1 pid=${E2E_LAUNCHED[$1]}
    e2e_until "$name to exit" _e2e_gone "$pid"
    E2E_STATUS=0
    wait "$pid" || E2E_STATUS=$?
    e2e_until "the processes of $name's session to end" _e2e_session_empty "$pid"
    unset "E2E_LAUNCHED[$name]"
}

_e2e_gone() { ! _e2e_alive "$1" || [ "$(ps -o stat= -p "$1")" = Z ]; }
_e2e_session_empty() { ! pgrep -s "$1"; }

# e2e_windows TITLE: the ids of the managed windows titled exactly TITLE, one a line. (xdotool
# matches names in any letter case, and GTK gives its hidden group leader window the
# program's name; neither counts.)
e2e_windows()
{
    local pattern id
    pattern="^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
    for id in $(_e2e_x xdotool search --name "$pattern" 2>/dev/null); do
        [ "$(e2e_title "$id")" = "$1" ] && [ -n "$(e2e_wm_state "$id")" ] && echo "$id"
    done
    return 0
}

_e2e_window_exists() { [ -n "$(e2e_windows "$1")" ]; }

# e2e_wait_window TITLE: waits for a managed window titled exactly TITLE and prints its id (the
# first one when several match).
e2e_wait_window()
{
    e2e_until "a window titled \"$1\"" _e2e_window_exists "$1"
    e2e_windows "$1" | head -n 1
}

# e2e_title WINDOW: the window's title, from _NET_WM_NAME or else WM_NAME.
e2e_title()
{
    local line
    line=$(_e2e_x xprop -id "$1" _NET_WM_NAME)
    case $line in *"not found"*) line=$(_e2e_x xprop -id "$1" WM_NAME) ;; esac
    printf '%s\n' "$line" | sed -n 's/^[^"]*"\(.*\)"$/\1/p'
}

# e2e_frame WINDOW: the window manager's frame around WINDOW as "X Y WIDTH HEIGHT" (xwininfo on
# the frame; xdotool getwindowgeometry would count openbox's frame twice).
e2e_frame()
{
    local window=$1 root parent
    root=$(_e2e_x xwininfo -root | awk '/Window id:/ {print $4}')
    for _ in 1 2 3 4 5 6 7 8; do
        parent=$(_e2e_x xwininfo -tree -id "$window" | awk '/Parent window id:/ {print $4}')
        [ "$parent" = "$root" ] && break
        window=$parent
    done
    _e2e_x xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# e2e_client WINDOW: the client area itself as "X Y WIDTH HEIGHT" in screen pixels.
e2e_client()
{
    _e2e_x xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# e2e_net_wm_state WINDOW: the _NET_WM_STATE atoms, one a line.
e2e_net_wm_state() { _e2e_x xprop -id "$1" _NET_WM_STATE | sed -n 's/^.*= //p' | tr ',' '\n' | tr -d ' '; }

# e2e_wm_state WINDOW: Normal, Iconic or Withdrawn, from WM_STATE.
e2e_wm_state() { _e2e_x xprop -id "$1" WM_STATE | awk '/window state:/ {print $3}'; }

# e2e_icon_sizes WINDOW: each image of _NET_WM_ICON as "WIDTHxHEIGHT", one a line; none if unset.
e2e_icon_sizes() { _e2e_x xprop -id "$1" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p'; }

# e2e_transient_for WINDOW: the id of the window WINDOW is transient for, in xprop's form.
e2e_transient_for() { _e2e_x xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'; }

# e2e_focus_window: the id of the window with the keyboard focus, as a decimal number. (Read
# from the X server: openbox leaves _NET_ACTIVE_WINDOW naming a window that has gone, and the
# server hands a new program's windows the ids of an old one's.)
e2e_focus_window() { timeout "$E2E_TIMEOUT" xdotool getwindowfocus; }

# e2e_screenshot FILE [X Y WIDTH HEIGHT]: the screen, or that part of it, as a PNG.
e2e_screenshot()
{
    local file=$1
    timeout "$E2E_TIMEOUT" import -window root "$file.full.png"
    if [ $# -ge 5 ]; then
        timeout "$E2E_TIMEOUT" convert "$file.full.png" -crop "${4}x${5}+${2}+${3}" +repage "$file"
        rm -f "$file.full.png"
    else
        mv "$file.full.png" "$file"
    fi
}

# e2e_pixel FILE X Y: the colour at (X, Y) as "R,G,B" in 0..255.
e2e_pixel()
{
    timeout "$E2E_TIMEOUT" convert "$1" -format \
        "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# e2e_activate WINDOW: raises and focuses WINDOW (restoring it when minimised).
e2e_activate() { timeout "$E2E_TIMEOUT" xdotool windowactivate --sync "$1"; }

# e2e_click WINDOW X Y [BUTTON]: a click at client coordinates of WINDOW.
e2e_click() { timeout "$E2E_TIMEOUT" xdotool mousemove --sync --window "$1" "$2" "$3" click "${4:-1}"; }

# e2e_keys KEY...: presses keys (xdotool names) as typed on the keyboard, into the focused window.
e2e_keys() { timeout "$E2E_TIMEOUT" xdotool key --delay 30 "$@"; }

# e2e_type TEXT: types TEXT into the focused window.
e2e_type() { timeout "$E2E_TIMEOUT" xdotool type --delay 20 -- "$1"; }

# e2e_pick_file WINDOW PATH: opens PATH in the player's WINDOW as a person does: the folder
# button, then the path typed into the file dialog's location entry (ctrl+L) and Return.
e2e_pick_file()
{
    local dialog
    e2e_click "$1" 144 28
    dialog=$(e2e_wait_window "Open Sound File")
    e2e_activate "$dialog"
    e2e_keys ctrl+l
    e2e_type "$2"
    e2e_keys Return
}

# e2e_frames_heard FILE: how many stereo float frames of the disk sink's capture FILE are not
# silent; e2e_heard_something FILE: whether any is (the capture may not exist yet).
e2e_frames_heard() { od -An -v -w8 -tx4 "$1" | grep -vc '^ *00000000 00000000$' || true; }
e2e_heard_something() { [ -f "$1" ] && [ "$(e2e_frames_heard "$1")" -gt 0 ]; }

# e2e_close_by_wm WINDOW: closes WINDOW the way a person does, with the window manager's
# alt+F4 (openbox's default binding), after focusing it.
e2e_close_by_wm()
{
    e2e_activate "$1"
    e2e_keys alt+F4
}

# e2e_expect WHAT ACTUAL EXPECTED: fails unless ACTUAL equals EXPECTED.
e2e_expect()
{
    [ "$2" = "$3" ] || e2e_fail "$1: got \"$2\", expected \"$3\""
    e2e_log "$1: $2"
}

# e2e_start_atspi: a session bus of the script's own (in a session named bus, so the cleanup
# ends everything it starts) with the accessibility bus on it, as a desktop session has them:
# the first call for the accessibility bus's address activates at-spi2-core's bus launcher, which
# starts the accessibility bus's daemon, on which a first call activates the registry. Exports
# DBUS_SESSION_BUS_ADDRESS; programs that use it are started with E2E_BUS=inherit.
e2e_start_atspi()
{
    [ -x /usr/libexec/at-spi-bus-launcher ] || e2e_fail "no accessibility bus launcher (the at-spi2-core package)"
    setsid dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_DIR/bus" \
        >"$E2E_DIR/bus.out" 2>"$E2E_DIR/bus.err" </dev/null &
    E2E_LAUNCHED[bus]=$!
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/bus"
    e2e_until "the session bus" dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetId
    # The services the buses start need the display: without it the registry's synthesized
    # input silently does nothing.
    dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR HOME
    e2e_until "the accessibility bus" _e2e_atspi_address
    # The registry is up before any program registers with it: a program whose registration
    # races the registry's activation may never be listed.
    e2e_until "the accessibility registry" _e2e_atspi_registry
    e2e_log "accessibility bus $(_e2e_atspi_address)"
}

# e2e_start_pulse: a private PulseAudio server with a null sink as its default, which the
# programs started afterwards play to (PULSE_SERVER is exported).
e2e_start_pulse()
{
    local socket="$E2E_DIR/pulse.socket"
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
        --load="module-null-sink sink_name=e2e rate=44100" --load=module-always-sink \
        >"$E2E_DIR/pulseaudio.out" 2>&1 &
    E2E_PIDS+=($!)
    export PULSE_SERVER="unix:$socket"
    e2e_until "the private sound server" _e2e_x pactl info
    _e2e_x pactl set-default-sink e2e
}

_e2e_atspi_registry()
{
    timeout "$E2E_TIMEOUT" dbus-send --bus="$(_e2e_atspi_address)" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/registry org.freedesktop.DBus.Peer.Ping
}

_e2e_atspi_address()
{
    timeout "$E2E_TIMEOUT" dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress | grep -o 'unix:[^ ]*'
}

# e2e_region FILE X Y W H: every pixel of that part of FILE as "R G B", one a line.
e2e_region()
{
    timeout "$E2E_TIMEOUT" convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# e2e_fuchsia_columns FILE X Y: how many columns of the gauge's 183-pixel interior, from its
# client-area origin at (X, Y) in FILE, are fuchsia on the interior's fifth row (layout density).
e2e_fuchsia_columns() { e2e_region "$1" $(($2 + 105)) $(($3 + 52)) 183 1 | grep -c '^255 0 255$' || true; }

# e2e_coloured_in FILE X Y X0 X1: whether a transport glyph between the client columns X0 and X1
# shows colour (an enabled button) rather than grey, for a client area at (X, Y) in FILE.
e2e_coloured_in()
{
    e2e_region "$1" $(($2 + $4)) $(($3 + 22)) $(($5 - $4)) 14 | awk '{ d = $1 - $2; if (d < 0) d = -d;
        e = $3 - $1; if (e < 0) e = -e; if (d > 40 || e > 40) found = 1 } END { exit !found }'
}

# e2e_gauge_is_crisp FILE: finds the gauge in the screenshot FILE of a window painted at a device
# scale of 2 (its frame is the only long black line) and checks that the frame is solid black,
# two device pixels wide, and that the percentage has sharp edges (inside the frame only black
# and white, at 0%); prints what it found, or fails with the reason.
e2e_gauge_is_crisp()
{
    convert "$1" -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4 \5/p' |
        awk '
        { c[$1, $2] = $3 "," $4 "," $5; if ($1 > w) w = $1; if ($2 > h) h = $2 }
        function black(x, y) { return c[x, y] == "0,0,0" }
        function fail(why) { print "gauge: " why; exit 1 }
        END {
            # Rows holding a black run of 100 or more pixels: the gauge frame top and bottom.
            for (y = 0; y <= h; y++) {
                run = 0
                for (x = 0; x <= w; x++) {
                    run = black(x, y) ? run + 1 : 0
                    if (run == 100) { rows[n++] = y; start[y] = x - 99 }
                }
            }
            if (n != 4) fail(n + 0 " rows with a solid black line, expected 4 (two device pixels at the top and at the bottom)")
            top = rows[0]; bottom = rows[3]; left = start[top]
            if (rows[1] != top + 1 || rows[2] != bottom - 1) fail("frame rows " rows[0] " " rows[1] " " rows[2] " " rows[3])
            for (right = left; black(right + 1, top); right++) { }
            if (black(left - 1, top) || black(left, top - 1)) fail("the frame is wider than two device pixels")
            for (y = top; y <= bottom; y++)
                if (!black(left, y) || !black(left + 1, y) || !black(right, y) || !black(right - 1, y))
                    fail("the side edges are not two black device pixels at row " y)
            ink = 0
            for (y = top + 2; y <= bottom - 2; y++)
                for (x = left + 2; x <= right - 2; x++) {
                    if (black(x, y)) ink++
                    else if (c[x, y] != "255,255,255") fail("grey " c[x, y] " at " x "," y " inside the gauge")
                }
            if (ink < 40) fail("no percentage drawn inside the gauge")
            printf "gauge %dx%d device pixels at %d,%d: frame two black pixels wide, text black on white (%d pixels)\n",
                right - left + 1, bottom - top + 1, left, top, ink
        }'
}
