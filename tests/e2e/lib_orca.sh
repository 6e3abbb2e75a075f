# shellcheck shell=bash
# Sourced after lib.sh by the scripts that listen to a real screen reader. e2e_start_orca starts
# Orca on the script's accessibility bus (e2e_start_atspi comes first), speaking through a
# speech service of the script's own whose one voice writes each utterance, one a line, to the
# file E2E_SPOKEN instead of sounding it. The speech service plays through a private PulseAudio
# server (it will not start without one), which the player may use as well. Everything goes
# with the script's other processes.

E2E_SPOKEN=""

# e2e_start_orca: starts the sound server, the speech service and Orca, and waits until Orca
# has said it is on.
e2e_start_orca()
{
    command -v orca >/dev/null || e2e_fail "no orca (the orca package)"
    command -v speech-dispatcher >/dev/null || e2e_fail "no speech-dispatcher (the speech-dispatcher package)"
    E2E_SPOKEN="$E2E_DIR/spoken.txt"
    : >"$E2E_SPOKEN"

    pulseaudio --daemonize=no --exit-idle-time=-1 -n --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=speech" --load=module-always-sink \
        >"$E2E_DIR/pulseaudio.out" 2>&1 &
    E2E_PIDS+=($!)
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    e2e_until "the sound server" _e2e_x pactl info

    # The voice: speech-dispatcher's generic module runs a command for each utterance, here
    # one that appends the text to the file.
    local speechd="$XDG_CONFIG_HOME/speech-dispatcher"
    mkdir -p "$speechd/modules"
    cat >"$speechd/speechd.conf" <<'EOF'
AddModule "textlog" "sd_generic" "textlog.conf"
DefaultModule textlog
AudioOutputMethod "pulse"
Timeout 0
EOF
    cat >"$speechd/modules/textlog.conf" <<'EOF'
GenericExecuteSynth "printf '%s\\n' \'$DATA\' >> $SPOKEN_LOG"
GenericCmdDependency "printf"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "textlog"
EOF
    export SPOKEN_LOG="$E2E_SPOKEN"
    speech-dispatcher --run-single --timeout 0 --log-dir "$E2E_DIR" \
        >"$E2E_DIR/speech-dispatcher.out" 2>&1 </dev/null &
    E2E_PIDS+=($!)
    e2e_until "the speech service's socket" test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"

    # Orca and what it activates on the buses find the display, the folders and the voice's file.
    dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR HOME XDG_CONFIG_HOME XDG_DATA_HOME \
        XDG_CACHE_HOME PULSE_SERVER SPOKEN_LOG
    # Orca will not start while another Orca runs for the same user, and its --replace would end
    # that one: tests that run it side by side take turns, holding a lock in the folder of the
    # scratch folders until they exit (after their Orca has ended). A screen reader of the
    # user's own that goes on running fails the test.
    exec {E2E_ORCA_LOCK}>"$(dirname "$E2E_DIR")/corvane-orca-$(id -u).lock"
    flock -w 150 "$E2E_ORCA_LOCK" || e2e_fail "another test's Orca held the turn for 150 s"
    e2e_until "no other Orca of this user to run" _e2e_no_orca
    mkdir -p "$E2E_DIR/orca"
    # Orca turns the desktop's accessibility on in its settings, as on any desktop.
    E2E_HOME_SETTINGS_WRITTEN+=("org/gnome/desktop/interface" "org/gnome/desktop/a11y/applications")
    GSETTINGS_BACKEND=memory orca -u "$E2E_DIR/orca" --debug-file "$E2E_DIR/orca-debug.out" \
        >"$E2E_DIR/orca.out" 2>&1 </dev/null &
    E2E_ORCA=$!
    E2E_PIDS+=("$E2E_ORCA")
    e2e_wait_spoken_in_order 0 "Screen reader on."
    e2e_log "Orca speaks into $(basename "$E2E_SPOKEN")"
}

# e2e_stop_orca: ends Orca while the buses and the speech service it says goodbye through are
# still there (it takes some seconds to), and waits until it has gone.
e2e_stop_orca()
{
    local started=$SECONDS
    kill -TERM "$E2E_ORCA" 2>/dev/null
    e2e_until "Orca to end" _e2e_gone "$E2E_ORCA"
    wait "$E2E_ORCA" 2>/dev/null || true
    e2e_log "Orca ended in $((SECONDS - started)) s"
}

_e2e_no_orca() { ! pgrep -u "$(id -u)" -x orca; }

# e2e_spoken_lines: how many utterances Orca has made so far (a mark for what follows).
e2e_spoken_lines() { wc -l <"$E2E_SPOKEN"; }

# e2e_spoken_since MARK: the utterances after the first MARK ones, one a line.
e2e_spoken_since() { tail -n "+$(($1 + 1))" "$E2E_SPOKEN"; }

# e2e_wait_spoken_in_order MARK LINE...: waits until Orca, after its first MARK utterances, has
# said each LINE, in this order (with anything else between them); after E2E_TIMEOUT seconds
# fails, showing what it did say.
e2e_wait_spoken_in_order()
{
    local mark=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until _e2e_said_in_order "$mark" "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            e2e_log "Orca said:"
            e2e_spoken_since "$mark" | sed 's/^/   | /' >&2
            e2e_fail "timed out waiting for Orca to say: $(printf '"%s" ' "$@")"
        fi
        sleep 0.1
    done
    e2e_log "Orca said: $(printf '"%s" ' "$@")"
}

_e2e_said_in_order()
{
    local mark=$1
    shift
    e2e_spoken_since "$mark" | awk -v wanted="$(printf '%s\n' "$@")" '
        BEGIN { n = split(wanted, line, "\n"); i = 1 }
        i <= n && $0 == line[i] { i++ }
        END { exit i <= n }'
}
