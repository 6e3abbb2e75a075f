# Sourced after lib.sh by the scripts that run programs on Wayland. e2e_start_weston starts the
# weston compositor on the script's X display with weston's X11 backend, which gives it a seat:
# xdotool's pointer and keys reach Wayland programs through weston's window. No Wayland program
# can be asked where its window is, so the helpers find it on the compositor's output instead.
#
# Weston turns the X pointer's motion into relative motion: a click first takes the pointer out
# of weston's window and brings it back in at the place, so that weston puts it there exactly.

E2E_WESTON_W=1024 # the output's size in logical pixels; the screen shows it at its scale
E2E_WESTON_H=768
E2E_WESTON_WINDOW=""
E2E_OUTPUT_W="" # the output's size in device pixels (its window's on the X screen)
E2E_OUTPUT_H=""

# e2e_start_weston [SCALE]: starts weston with one output of E2E_WESTON_W x E2E_WESTON_H logical
# pixels at the scale SCALE (1 by default), waits for its socket and window, gives that window
# the keyboard, and exports WAYLAND_DISPLAY and GDK_BACKEND=wayland for the programs launched
# after. The output's place on the X screen and in screenshots is its device pixels.
# Run it after e2e_start with E2E_WM=none, so no window manager moves weston's window.
e2e_start_weston()
{
    local scale=${1:-1} socket="wayland-e2e-${1:-1}"
    cat >"$E2E_DIR/weston.ini" <<EOF
[core]
idle-time=0

[shell]
background-color=0xff203040
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[input-method]
path=
EOF
    weston --backend=x11-backend.so --use-pixman --config="$E2E_DIR/weston.ini" --socket="$socket" \
        --width="$E2E_WESTON_W" --height="$E2E_WESTON_H" --scale="$scale" >"$E2E_DIR/weston-$scale.out" 2>&1 &
    E2E_PIDS+=($!)
    e2e_until "weston's socket" test -S "$XDG_RUNTIME_DIR/$socket"
    e2e_until "weston's window" _e2e_weston_window
    E2E_WESTON_WINDOW=$(_e2e_weston_window)
    read -r _ _ E2E_OUTPUT_W E2E_OUTPUT_H <<<"$(e2e_client "$E2E_WESTON_WINDOW")"
    _e2e_x xdotool windowfocus "$E2E_WESTON_WINDOW"
    export WAYLAND_DISPLAY=$socket GDK_BACKEND=wayland
    e2e_log "weston on $WAYLAND_DISPLAY, output scale $scale"
}

_e2e_weston_window() { _e2e_x xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; found = 1; exit } END { exit !found }'; }

# e2e_stop_weston: ends weston (the programs on it must have ended).
e2e_stop_weston()
{
    local pid=${E2E_PIDS[-1]}
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    unset 'E2E_PIDS[-1]'
    unset WAYLAND_DISPLAY GDK_BACKEND
}

# e2e_wl_shot FILE: weston's output as a PNG.
e2e_wl_shot() { e2e_screenshot "$1" 0 0 "$E2E_OUTPUT_W" "$E2E_OUTPUT_H"; }

# e2e_wl_count FILE R,G,B: how many pixels of FILE have exactly that colour.
e2e_wl_count()
{
    timeout "$E2E_TIMEOUT" convert "$1" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
        -format "%[fx:int(mean*w*h+0.5)]" info:
}

# e2e_wl_box FILE R,G,B: the smallest rectangle holding every pixel of that colour in FILE, as
# "X Y WIDTH HEIGHT"; fails when there is none.
e2e_wl_box()
{
    local box
    box=$(timeout "$E2E_TIMEOUT" convert "$1" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
        -format "%@" info:)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    [ "${BASH_REMATCH[1]}" -gt 1 ] || return 1
    echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# e2e_wl_click X Y [BUTTON]: a click at the device pixel (X, Y) of weston's output.
e2e_wl_click()
{
    _e2e_x xdotool mousemove --sync $((E2E_OUTPUT_W + 20)) $((E2E_OUTPUT_H + 20))
    _e2e_x xdotool mousemove --sync "$1" "$2"
    sleep 0.1
    _e2e_x xdotool click "${3:-1}"
}

# e2e_wl_keys KEY... / e2e_wl_type TEXT: keys and text into the Wayland window with the focus.
e2e_wl_keys() { _e2e_x xdotool key --delay 30 "$@"; }
e2e_wl_type() { _e2e_x xdotool type --delay 20 -- "$1"; }
