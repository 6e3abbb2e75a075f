# shellcheck shell=bash
# Sourced by bench/run: the private services every measured program shares, each started once
# and ended by the clean-up: a real-time paced sound sink (a PulseAudio null sink of its own), an
# X display with a window manager at the layout's density, and a session bus.

SINK="nullsink"
# shellcheck disable=SC2034 # read by costs (players.sh)
SINK_PID="" # the server's process, whose CPU the stream figures count
KEEPALIVE_PID="" # the keep-alive stream's pacat, while it runs

# start_sink: a private PulseAudio server whose only sink is a null sink paced in real time, and a
# silent keep-alive stream, without which the first stream of each program stalls for over a
# second. Every program of the benchmark reaches it through PULSE_SERVER. Anonymous access lets
# vlc, which will not run as root, use it from an unprivileged account.
start_sink()
{
    local socket="$BENCH_DIR/pulse.sock"
    # shellcheck disable=SC2174 # only the runtime folder itself must be private
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    bench_spawn SINK_PID pulseaudio --daemonize=no --exit-idle-time=-1 -n \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
        --load="module-null-sink sink_name=$SINK rate=44100" --load=module-always-sink \
        >"$BENCH_DIR/pulseaudio.out" 2>"$BENCH_DIR/pulseaudio.err"
    export PULSE_SERVER="unix:$socket"
    bench_until "$BENCH_TIMEOUT" pactl info || bench_die "the private PulseAudio server did not start"
    pactl set-default-sink "$SINK" >/dev/null
    keepalive_start
    bench_log "sound: PulseAudio null sink at $PULSE_SERVER"
}

# keepalive_start / keepalive_stop: the silent keep-alive stream. With it, the sink runs at its
# 20 ms latency whatever else plays, which costs the server several percent of a core; the
# figures of the server's CPU for a stream are taken without it (see _server_shares).
keepalive_start()
{
    bench_spawn KEEPALIVE_PID pacat --raw --latency-msec=20 --volume=0 </dev/zero \
        >>"$BENCH_DIR/pacat.out" 2>>"$BENCH_DIR/pacat.err"
    bench_until "$BENCH_TIMEOUT" _sink_has_input || bench_die "the keep-alive stream did not start"
}

keepalive_stop()
{
    bench_end "$KEEPALIVE_PID"
    KEEPALIVE_PID=""
}

_sink_has_input() { [ -n "$(pactl list short sink-inputs)" ]; }

# sink_peak: the largest sample magnitude (0..32767) the sink plays during the next 0.2 s, read
# from its monitor. 0 is silence: the keep-alive stream plays zeros.
sink_peak()
{
    timeout 5 parec --raw --format=s16le --channels=2 --rate=44100 --latency-msec=20 -d "$SINK.monitor" \
        2>/dev/null | head -c 35280 | od -An -v -td2 -w2 |
        awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}

# wait_for_sound / wait_for_silence: whether the sink plays something (or nothing) within the
# time-out; what tells that Play or Pause has really taken effect.
_sound_now() { [ "$(sink_peak)" -gt 100 ]; }
_silence_now() { [ "$(sink_peak)" -eq 0 ]; }
wait_for_sound() { bench_until "$BENCH_TIMEOUT" _sound_now; }
wait_for_silence() { bench_until "$BENCH_TIMEOUT" _silence_now; }

# start_display: Xvfb on a free display at 120 pixels per inch with the matching Xft.dpi
# resource (where the player's layout comes out at its stored size), openbox as the window
# manager, and a session bus for GTK. GTK's accessibility bridge is off and GSettings kept in
# memory, so no program writes settings or starts services that outlive it.
start_display()
{
    # shellcheck disable=SC2034 # bench_spawn's output: the clean-up ends these, nothing else needs them
    local pid
    # -noreset: a server that resets when its last client leaves (xdpyinfo, before openbox
    # connects) refuses connections meanwhile, and openbox then fails to open the display.
    bench_spawn pid Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 120 -nolisten tcp -noreset \
        3>"$BENCH_DIR/display" >"$BENCH_DIR/xvfb.out" 2>"$BENCH_DIR/xvfb.err"
    bench_until "$BENCH_TIMEOUT" grep -q '[0-9]' "$BENCH_DIR/display" || bench_die "Xvfb did not start"
    DISPLAY=":$(tr -dc '0-9' <"$BENCH_DIR/display")"
    export DISPLAY
    bench_until "$BENCH_TIMEOUT" xdpyinfo || bench_die "display $DISPLAY does not answer"
    bench_spawn pid openbox --sm-disable >"$BENCH_DIR/openbox.out" 2>"$BENCH_DIR/openbox.err"
    bench_until "$BENCH_TIMEOUT" _wm_running || bench_die "openbox did not start"
    # Only now: the server forgets its resources whenever its last client leaves, and openbox
    # is the client that stays.
    echo "Xft.dpi: 120" | timeout "$BENCH_TIMEOUT" xrdb -nocpp -merge -
    bench_until "$BENCH_TIMEOUT" _has_dpi || bench_die "the Xft.dpi resource was not taken"

    bench_spawn pid dbus-daemon --session --nofork --print-address=3 \
        3>"$BENCH_DIR/bus" >"$BENCH_DIR/dbus.out" 2>"$BENCH_DIR/dbus.err"
    bench_until "$BENCH_TIMEOUT" grep -q 'unix:' "$BENCH_DIR/bus" || bench_die "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$BENCH_DIR/bus")
    export DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory

    # The first GTK program on a display probes the GL visuals (loading the GL driver, some 50 MB
    # of it resident) and leaves its choice on the root window for every later one: let a bare
    # window pay that, so that no measured program does, whichever section runs first.
    bench_spawn pid "$BUILD/bench/bench_bare_window" "$ROOT/app/resources/Image1.bmp" \
        >"$BENCH_DIR/warm.out" 2>"$BENCH_DIR/warm.err"
    bench_until "$BENCH_TIMEOUT" _window_exists "Bare GTK window" || bench_die "the first bare window did not appear"
    bench_end "$pid"
    bench_log "display: $DISPLAY with openbox"
}

_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
_has_dpi() { xrdb -query | grep -q '^Xft.dpi:[[:space:]]*120$'; }

# private_home: a home and runtime folder of the benchmark's own, so that no program reads or
# writes the user's settings, caches or sockets.
private_home()
{
    export HOME="$BENCH_DIR/home" XDG_CONFIG_HOME="$BENCH_DIR/home/.config"
    export XDG_DATA_HOME="$BENCH_DIR/home/.local/share" XDG_CACHE_HOME="$BENCH_DIR/home/.cache"
    export XDG_RUNTIME_DIR="$BENCH_DIR/run"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
}
