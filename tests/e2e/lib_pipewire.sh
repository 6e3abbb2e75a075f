# shellcheck shell=bash
# Sourced after lib.sh by the scripts that play through PipeWire, the sound server of today's
# desktop. e2e_start_pipewire starts a private one in the scratch folder: PipeWire with a null
# sink that runs on the real clock, its session manager WirePlumber (without which nothing is
# linked), and its PulseAudio server, all on a session bus of their own. The servers go with the
# script's other processes, and their logs are printed when the script fails.

E2E_SINK=testnull

# e2e_start_pipewire: starts the servers, waits until the sink is the default one and the
# PulseAudio server answers, and exports PULSE_SERVER for the programs launched afterwards.
e2e_start_pipewire()
{
    local conf="$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
    mkdir -p "$conf" "$HOME/.local/state"
    cat >"$conf/$E2E_SINK.conf" <<EOF
context.objects = [
    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = "$E2E_SINK" media.class = "Audio/Sink"
               audio.position = "FL,FR" object.linger = true } }
]
EOF
    # WirePlumber ends at once without a session bus; one of the servers' own keeps GLib from
    # starting one that would outlive the script.
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_DIR/pw-bus" \
        >"$E2E_DIR/pw-bus.out" 2>&1 &
    E2E_PIDS+=($!)
    e2e_until "the servers' session bus" test -S "$E2E_DIR/pw-bus"
    local env=(env DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/pw-bus" XDG_STATE_HOME="$HOME/.local/state")

    "${env[@]}" pipewire >"$E2E_DIR/pipewire.out" 2>&1 &
    E2E_PIDS+=($!)
    e2e_until "PipeWire's socket" test -S "$XDG_RUNTIME_DIR/pipewire-0"
    "${env[@]}" wireplumber >"$E2E_DIR/wireplumber.out" 2>&1 &
    E2E_PIDS+=($!)
    e2e_until "WirePlumber to make $E2E_SINK the default sink" _e2e_default_sink
    "${env[@]}" pipewire-pulse >"$E2E_DIR/pipewire-pulse.out" 2>&1 &
    E2E_PIDS+=($!)
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    e2e_until "PipeWire's PulseAudio server" _e2e_pulse_on_pipewire
    e2e_log "$(_e2e_x pactl info | sed -n 's/^Server Name: //p'), default sink $E2E_SINK"
}

_e2e_default_sink() { _e2e_x wpctl status | grep -Eq "^[ │]*\*[ ]+[0-9]+\. $E2E_SINK "; }
_e2e_pulse_on_pipewire() { _e2e_x pactl info | grep -q "^Server Name: PulseAudio (on PipeWire"; }

# e2e_record FILE: records what the sink plays, from now on, to FILE as raw 32-bit float stereo
# frames at 44.1 kHz (the server converts); sets E2E_RECORDER to the recorder's pid. The recording
# asks for a latency longer than the player's, so that the graph runs at what the player asks for
# rather than at the recording's.
E2E_RECORDER=""
e2e_record()
{
    parec -d "$E2E_SINK.monitor" --raw --format=float32le --rate=44100 --channels=2 --latency-msec=2500 \
        >"$1" 2>"$E2E_DIR/parec.err" &
    E2E_RECORDER=$!
    E2E_PIDS+=($!)
    e2e_until "the recorder to connect" _e2e_recording
}

_e2e_recording() { _e2e_x pactl list short source-outputs | grep -q .; }

# e2e_stop_recording: ends the recorder and waits for it, so its file is complete: the server
# sends the recording in pieces as long as its latency, so the last piece is waited for first.
e2e_stop_recording()
{
    sleep 2.7
    kill -TERM "$E2E_RECORDER" 2>/dev/null || true
    wait "$E2E_RECORDER" 2>/dev/null || true
    E2E_RECORDER=""
}

# e2e_stream_property NAME: the property NAME of the streams now playing into the server, one a
# line (application.name, media.role, ...).
e2e_stream_property()
{
    _e2e_x pactl list sink-inputs | sed -n "s/^[[:space:]]*$1 = \"\(.*\)\"$/\1/p"
}
