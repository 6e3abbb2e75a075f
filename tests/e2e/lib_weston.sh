# shellcheck shell=bash
# Sourced after lib.sh by the scripts that run programs on Wayland. e2e_start_weston starts the
# weston compositor on the script's X display with weston's X11 backend, which gives it a seat:
# xdotool's pointer and keys reach Wayland programs through weston's window. No Wayland program
# can be asked where its window is, so the helpers find it on the compositor's output instead.
#
# Weston turns the X pointer's motion into relative motion: a click first takes the pointer out
# of weston's window and brings it back in at the place, so that weston puts it there exactly.

E2E_WL_FACE="240,240,240"      # the player's window face, which only its client area shows
E2E_WL_BACKGROUND="32,48,64"   # weston's background, as its configuration below sets it
E2E_WL_WINDOW=""               # the player's client area "X Y WIDTH HEIGHT" and its title bar's top
E2E_WL_ALONE=""                # how many background pixels show with the player's window alone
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

# e2e_wl_find_window: waits for the player's window on the output and sets E2E_WL_WINDOW (its
# client area, found by the face colour, and the top row of the light title bar above it, past
# which a dark shadow or the background lies) and E2E_WL_ALONE. Screenshots go to E2E_WL_SHOT.
E2E_WL_SHOT=""
e2e_wl_find_window()
{
    E2E_WL_SHOT="$E2E_DIR/wl-shot.png"
    e2e_until "the player's window on the output" _e2e_wl_face_shows
    sleep 0.5
    e2e_wl_shot "$E2E_WL_SHOT"
    local cx cy cw ch y
    read -r cx cy cw ch <<<"$(e2e_wl_box "$E2E_WL_SHOT" "$E2E_WL_FACE")"
    y=$cy
    while [ "$y" -gt 0 ] && [ "$(e2e_pixel "$E2E_WL_SHOT" $((cx + 40)) $((y - 1)) | cut -d, -f1)" -gt 128 ]; do
        y=$((y - 1))
    done
    E2E_WL_WINDOW="$cx $cy $cw $ch $y"
    E2E_WL_ALONE=$(e2e_wl_count "$E2E_WL_SHOT" "$E2E_WL_BACKGROUND")
}

_e2e_wl_face_shows() { e2e_wl_shot "$E2E_DIR/wl-shot.png" && e2e_wl_box "$E2E_DIR/wl-shot.png" "$E2E_WL_FACE" >/dev/null; }
_e2e_wl_background() { e2e_wl_shot "$E2E_WL_SHOT" && e2e_wl_count "$E2E_WL_SHOT" "$E2E_WL_BACKGROUND"; }

# e2e_wl_covered MIN MAX: whether another window (the file dialog, a large one; an error box, a
# small one) covers between MIN and MAX pixels of the background that shows around the player.
e2e_wl_covered() { local n; n=$(_e2e_wl_background); [ "$n" -le $((E2E_WL_ALONE - $1)) ] && [ "$n" -ge $((E2E_WL_ALONE - $2)) ]; }
# e2e_wl_alone: whether the player's window is alone again (the pointer may hide a few pixels).
e2e_wl_alone() { [ "$(_e2e_wl_background)" -ge $((E2E_WL_ALONE - 400)) ]; }

# e2e_wl_pick PATH: opens PATH as a person does: the folder button (at the layout's density),
# then the path typed into the file dialog's location entry and Return.
e2e_wl_pick()
{
    local cx cy
    read -r cx cy _ <<<"$E2E_WL_WINDOW"
    e2e_wl_click $((cx + 144)) $((cy + 28))
    e2e_until "the file dialog" e2e_wl_covered 200000 "$E2E_WL_ALONE"
    sleep 0.3
    e2e_wl_keys ctrl+l
    e2e_wl_type "$1"
    e2e_wl_keys Return
}

# e2e_wl_play: a click on Play (at the layout's density, on an output at scale 1).
e2e_wl_play()
{
    local cx cy
    read -r cx cy _ <<<"$E2E_WL_WINDOW"
    e2e_wl_click $((cx + 214)) $((cy + 28))
}

# e2e_wl_close: a click on the close button at the right end of GTK's title bar.
e2e_wl_close()
{
    local cx cy cw ch top scale
    read -r cx cy cw ch top <<<"$E2E_WL_WINDOW"
    scale=$((E2E_OUTPUT_W / E2E_WESTON_W))
    e2e_wl_click $((cx + cw - 18 * scale)) $(((top + cy) / 2))
}
