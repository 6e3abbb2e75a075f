# shellcheck shell=bash
# Sourced by bench/run: the figures taken from running programs. The player runs as a person
# uses it (its real window under Xvfb, the file picked in the real dialog, Play pressed with the
# mouse) with its sound going to the private sink; each peer plays the same file to the same
# sink. CPU time and peak memory come from /proc over the same window of WINDOW seconds, after
# SETTLE seconds of playing.

BARE_PEAK="" # the bare window's peak memory after a file chooser, in MB, once fig_wav has it
SERVER_OURS="" SERVER_PEER="" # the server's CPU for the player's stream and paplay's (_server_shares)

# fig_wav: the player playing the long WAV, paused and stopped (CPU and wake-ups over the same
# window); the sound server's CPU for its stream and for paplay's (see _server_shares); paplay
# (the server's own client, the floor) and cvlc on the same file and sink; the player again with
# the 1-second WAV for memory against the file's length; a bare GTK window, with the player's
# timer, and after showing a file chooser, as the toolkit's floor.
fig_wav()
{
    local peakLong restStopped peakShort drawsPaused drawsStopped pid
    local cpuPlay wakePlay cpuPaused wakePaused cpuStopped
    ours_start ours_wav
    ours_open "$WAV_LONG"
    ours_press play
    wait_for_sound || bench_die "the player's Play gave no sound at the sink"
    sleep "$SETTLE"
    read -r cpuPlay wakePlay _ <<<"$(costs "$OURS_PID" "$WINDOW")"
    peakLong=$(peak_mb "$OURS_PID")

    ours_press pause
    wait_for_silence || bench_die "the player's Pause did not silence the sink"
    sleep "$SETTLE"
    _count_draws "$DRAW_WINDOW" >"$BENCH_DIR/draws_paused" &
    read -r cpuPaused wakePaused _ <<<"$(costs "$OURS_PID" "$WINDOW")"
    wait $! && drawsPaused=$(cat "$BENCH_DIR/draws_paused") || drawsPaused=""

    ours_press stop
    sleep "$SETTLE"
    _count_draws "$DRAW_WINDOW" >"$BENCH_DIR/draws_stopped" &
    read -r cpuStopped _ _ <<<"$(costs "$OURS_PID" "$WINDOW")"
    wait $! && drawsStopped=$(cat "$BENCH_DIR/draws_stopped") || drawsStopped=""
    restStopped=$(rss_mb "$OURS_PID")
    _server_shares
    _alone_on_the_sink
    ours_stop_program

    ours_start ours_wav_short
    ours_open "$WAV_SHORT"
    ours_press play
    wait_for_sound || bench_die "the player's Play gave no sound at the sink"
    wait_for_silence || bench_die "the 1-second WAV did not end"
    sleep 1
    peakShort=$(peak_mb "$OURS_PID")
    ours_stop_program

    # The floors: an idle GTK window with a 100 ms timer, and one that has shown a file chooser.
    local timerOnly bareRest barePeak paplayCpu paplayWake vlcCpu vlcPeak
    bench_spawn pid "$BUILD/bench/bench_bare_window" --timer 100 "$ROOT/app/resources/Image1.bmp" \
        >"$BENCH_DIR/bare_timer.out" 2>"$BENCH_DIR/bare_timer.err"
    bench_until "$BENCH_TIMEOUT" _window_exists "Bare GTK window" || bench_die "the bare window did not appear"
    sleep "$SETTLE"
    timerOnly=$(cpu_percent "$pid" "$WINDOW")
    bench_end "$pid"
    bench_spawn pid "$BUILD/bench/bench_bare_window" --timer 100 --chooser "$(dirname "$WAV_LONG")" \
        "$ROOT/app/resources/Image1.bmp" >"$BENCH_DIR/bare_chooser.out" 2>"$BENCH_DIR/bare_chooser.err"
    bench_until "$BENCH_TIMEOUT" _window_exists "Bare GTK window" || bench_die "the bare window did not appear"
    sleep 3 # the chooser shows for a second, then closes
    bareRest=$(rss_mb "$pid")
    barePeak=$(peak_mb "$pid")
    bench_end "$pid"

    peer_start pid paplay paplay "$WAV_LONG"
    sleep "$SETTLE"
    read -r paplayCpu paplayWake _ <<<"$(costs "$pid" "$WINDOW")"
    bench_end "$pid"

    peer_start pid vlc run_as_user cvlc --play-and-exit --aout=pulse "$WAV_LONG"
    sleep "$SETTLE"
    vlcCpu=$(cpu_percent "$pid" "$WINDOW")
    vlcPeak=$(peak_mb "$pid")
    bench_end "$pid"
    bench_log "bare GTK window after a file chooser: peak $barePeak MB, at rest $bareRest MB; cvlc peak $vlcPeak MB"
    BARE_PEAK=$barePeak

    row "CPU playing WAV, less opened and idle (% of one core)" "$(calc "$cpuPlay - $cpuStopped")" \
        "paplay" "$paplayCpu" ratio 1.5 "<= 1.5 x peer"
    row "CPU playing WAV, whole player (% of one core)" "$cpuPlay" "cvlc --play-and-exit" "$vlcCpu" ratio 1 \
        "<= 1 x peer"
    row "sound server's CPU for the stream (% of one core)" "$SERVER_OURS" "paplay's stream" "$SERVER_PEER" ratio 1.5 \
        "<= 1.5 x peer"
    row "wake-ups a second playing WAV" "$wakePlay" "paplay" "$paplayWake" ratio 1.5 "<= 1.5 x peer"
    _alone_rows "$timerOnly"
    row "wake-ups a second paused" "$wakePaused" - - atmost 11 "<= 10 ticks + 1"
    row "CPU paused (% of one core)" "$cpuPaused" "bare GTK window, 100 ms timer" "$timerOnly" ratio 1.2 \
        "<= 1.2 x peer"
    row "CPU stopped, timer running (% of one core)" "$cpuStopped" "bare GTK window, 100 ms timer" "$timerOnly" \
        ratio 1.2 "<= 1.2 x peer"
    row "repaints per second while paused (window draws)" "$(_per_second "$drawsPaused")" - - atmost 0 "0"
    row "repaints per second while stopped (window draws)" "$(_per_second "$drawsStopped")" - - atmost 0 "0"
    row "peak resident memory playing WAV (MB)" "$peakLong" "bare GTK window after a file chooser" "$barePeak" \
        plus 5 "<= peer + 5 MB"
    row "resident memory at rest, stopped (MB)" "$restStopped" "bare GTK window after a file chooser" \
        "$bareRest" plus 3 "<= peer + 3 MB"
    row "peak resident memory, $LONG_NAME vs 1-second WAV (MB)" "$peakLong" "ours, 1-second WAV" "$peakShort" \
        within 1 "within 1 MB"
}

# fig_midi: the player playing the 5-minute MIDI file against fluidsynth's command line on the same
# file with the same SoundFont and output. fluidsynth's own period is 64 frames, which its pulse
# output also asks of the server as the whole buffer (1.5 ms, where it wakes some 700 times a
# second); it plays with its largest period instead, 8192 frames (186 ms), the nearest it comes to
# the player's 2-second buffer. The player's memory may be what fluidsynth and a bare GTK window
# that has shown a file chooser (from fig_wav; measured here when that did not run) take apart:
# the two programs that the player is, for a MIDI file.
fig_midi()
{
    local cpuOurs peakOurs cpuPeer peakPeer pid
    ours_start ours_midi
    ours_open "$MIDI_LONG"
    ours_press play
    wait_for_sound || bench_die "the player's Play gave no sound at the sink"
    sleep "$SETTLE"
    cpuOurs=$(cpu_percent "$OURS_PID" "$WINDOW")
    peakOurs=$(peak_mb "$OURS_PID")
    ours_stop_program

    peer_start pid fluidsynth fluidsynth -a pulseaudio -z 8192 -i -q "$SOUNDFONT" "$MIDI_LONG"
    sleep "$SETTLE"
    cpuPeer=$(cpu_percent "$pid" "$WINDOW")
    peakPeer=$(peak_mb "$pid")
    bench_end "$pid"

    row "CPU playing MIDI (% of one core)" "$cpuOurs" "fluidsynth -a pulseaudio -z 8192 -i" "$cpuPeer" ratio 1 \
        "<= 1 x peer"
    [ -n "$BARE_PEAK" ] || BARE_PEAK=$(_bare_chooser_peak)
    row "peak resident memory playing MIDI (MB)" "$peakOurs" "fluidsynth -a pulseaudio -z 8192 -i" "$peakPeer" plus \
        "${BARE_PEAK:-?}" "<= peer + bare window after a chooser (${BARE_PEAK:-?} MB)"
}

# _server_shares: the sound server's CPU for the player's stream and for paplay's on the same
# file (% of one core) into SERVER_OURS and SERVER_PEER, in SERVER_CYCLES cycles of four slices
# of WINDOW / SERVER_CYCLES seconds: the player playing, the player stopped, paplay playing,
# paplay gone.
# A stream's share is the server's CPU in a slice with it less that in the slice just after,
# without it. The keep-alive stream is stopped meanwhile: it holds the sink at a 20 ms latency,
# whatever latency the stream asks for, and the server's CPU for it, several percent of a core,
# drifts by more than a stream costs. The player is stopped when it starts and when it ends.
_server_shares()
{
    local slice=$((WINDOW / SERVER_CYCLES)) cycle pid oursOn=0 oursOff=0 peerOn=0 peerOff=0
    keepalive_stop
    for ((cycle = 0; cycle < SERVER_CYCLES; cycle++)); do
        ours_press play
        wait_for_sound || bench_die "the player's Play gave no sound at the sink"
        oursOn=$(calc "$oursOn + $(_server_slice "$slice")")
        ours_press stop
        wait_for_silence || bench_die "the player's Stop did not silence the sink"
        oursOff=$(calc "$oursOff + $(_server_slice "$slice")")
        peer_start pid paplay paplay "$WAV_LONG"
        peerOn=$(calc "$peerOn + $(_server_slice "$slice")")
        bench_end "$pid"
        wait_for_silence || bench_die "paplay's end did not silence the sink"
        peerOff=$(calc "$peerOff + $(_server_slice "$slice")")
    done
    keepalive_start
    SERVER_OURS=$(calc "($oursOn - $oursOff) / $SERVER_CYCLES")
    SERVER_PEER=$(calc "($peerOn - $peerOff) / $SERVER_CYCLES")
}

# _alone_on_the_sink: the player (stopped, with the long WAV open) and paplay each alone on the
# sink, the keep-alive stream stopped, so that the sink runs at the latency each stream asks for,
# as on a desktop where nothing else plays. Over WINDOW seconds each: the player playing and then
# stopped, thread by thread, with the server's CPU; paplay playing and then gone, with the
# server's; and GTK's progress bar moving one percent every 300 ms in a bare window (bench/window:
# bare_window.cpp), the floor of a window that shows a play. Sets the ALONE_* figures.
ALONE_PATH="" ALONE_EXTRA="" ALONE_WAKE="" ALONE_PAPLAY="" ALONE_PAPLAY_WAKE="" ALONE_PROGRESS=""
_alone_on_the_sink()
{
    local before after srvOn srvOff playOn playOff pid cpu wake
    keepalive_stop
    ours_press play
    wait_for_sound || bench_die "the player's Play gave no sound at the sink"
    sleep "$SETTLE"
    before=$(_named_cpu_ns "$OURS_PID") srvOn=$(cpu_ns "$SINK_PID") wake=$(switches "$OURS_PID")
    sleep "$WINDOW"
    after=$(_named_cpu_ns "$OURS_PID")
    srvOn=$(calc "100 * $(spent "$srvOn" "$(cpu_ns "$SINK_PID")") / 1000000000 / $WINDOW")
    # The sound path's wake-ups: every thread's but the GUI thread's, which the timer wakes.
    ALONE_WAKE=$(calc "$(spent "$(grep -v "^$OURS_PID " <<<"$wake")" \
        "$(switches "$OURS_PID" | grep -v "^$OURS_PID ")") / $WINDOW")
    _thread_shares "$before" "$after" >"$BENCH_DIR/alone_threads"
    playOn=$(awk '{ t += $2 } END { print t + 0 }' "$BENCH_DIR/alone_threads")
    bench_log "the player's threads playing alone on the sink (% of one core): $(tr '\n' ' ' <"$BENCH_DIR/alone_threads")"
    ours_press stop
    wait_for_silence || bench_die "the player's Stop did not silence the sink"
    sleep "$SETTLE"
    read -r playOff _ srvOff <<<"$(costs "$OURS_PID" "$WINDOW")"
    ALONE_PATH=$(calc "$(awk -v gui="$OURS_PID" '$1 != gui { t += $2 } END { print t + 0 }' \
        <(_thread_shares "$before" "$after" tid)) + $srvOn - $srvOff")
    ALONE_EXTRA=$(calc "$playOn - $playOff + $srvOn - $srvOff")

    peer_start pid paplay paplay "$WAV_LONG"
    sleep "$SETTLE"
    read -r cpu ALONE_PAPLAY_WAKE srvOn <<<"$(costs "$pid" "$WINDOW")"
    bench_end "$pid"
    wait_for_silence || bench_die "paplay's end did not silence the sink"
    srvOff=$(_server_slice "$WINDOW")
    ALONE_PAPLAY=$(calc "$cpu + $srvOn - $srvOff")
    keepalive_start

    bench_spawn pid "$BUILD/bench/bench_bare_window" --timer 100 --progress 300 "$ROOT/app/resources/Image1.bmp" \
        >"$BENCH_DIR/bare_progress.out" 2>"$BENCH_DIR/bare_progress.err"
    bench_until "$BENCH_TIMEOUT" _window_exists "Bare GTK window" || bench_die "the bare window did not appear"
    sleep "$SETTLE"
    ALONE_PROGRESS=$(cpu_percent "$pid" "$WINDOW")
    bench_end "$pid"
}

# _alone_rows TIMER_ONLY: the rows of _alone_on_the_sink; TIMER_ONLY is the bare window with the
# player's timer alone, which the progress bar's window is measured against.
_alone_rows()
{
    local progressExtra
    progressExtra=$(calc "$ALONE_PROGRESS - $1")
    row "sound path playing WAV alone on the sink: threads but the GUI thread, and the server (% of one core)" \
        "$ALONE_PATH" "paplay alone on the sink, process and server" "$ALONE_PAPLAY" ratio 2.5 "<= 2.5 x peer"
    row "wake-ups a second playing WAV alone on the sink, threads but the GUI thread" "$ALONE_WAKE" \
        "paplay alone on the sink" \
        "$ALONE_PAPLAY_WAKE" ratio 1.5 "<= 1.5 x peer"
    row "CPU playing WAV less stopped, alone on the sink, with the server's share (% of one core)" "$ALONE_EXTRA" \
        "GTK progress bar at 1% a 300 ms, less the bare timer, and paplay alone" \
        "$(calc "$progressExtra + $ALONE_PAPLAY")" ratio 1 "<= 1 x peer"
}

# _named_cpu_ns PID: each thread of PID as "TID NAME NANOSECONDS", its run time so far.
_named_cpu_ns()
{
    local task ns name
    for task in /proc/"$1"/task/*; do
        read -r ns _ 2>/dev/null <"$task/schedstat" || continue
        read -r name 2>/dev/null <"$task/comm" || name="?"
        echo "${task##*/} ${name// /_} $ns"
    done
}

# _thread_shares BEFORE AFTER [tid]: the share of one core each thread of two _named_cpu_ns
# readings WINDOW seconds apart has used, as "NAME PERCENT" (threads of one name added up), or
# as "TID PERCENT" with `tid`.
_thread_shares()
{
    awk -v window="$WINDOW" -v by="${3:-name}" 'NR == FNR { before[$1] = $3; next }
        { key = by == "tid" ? $1 : $2; share[key] += ($3 - ($1 in before ? before[$1] : 0)) / 1e7 / window }
        END { for (k in share) printf "%s %.4f\n", k, share[k] }' <(echo "$1") <(echo "$2")
}

# _server_slice SECONDS: after SETTLE seconds, the server's share of one core over SECONDS.
_server_slice()
{
    sleep "$SETTLE"
    cpu_percent "$SINK_PID" "$1"
}

# _bare_chooser_peak: the peak memory of a bare GTK window that has shown a file chooser, in MB.
_bare_chooser_peak()
{
    local pid peak
    bench_spawn pid "$BUILD/bench/bench_bare_window" --timer 100 --chooser "$(dirname "$WAV_LONG")" \
        "$ROOT/app/resources/Image1.bmp" >"$BENCH_DIR/bare_chooser.out" 2>"$BENCH_DIR/bare_chooser.err"
    bench_until "$BENCH_TIMEOUT" _window_exists "Bare GTK window" || bench_die "the bare window did not appear"
    sleep 3 # the chooser shows for a second, then closes
    peak=$(peak_mb "$pid")
    bench_end "$pid"
    echo "$peak"
}

# _count_draws SECONDS: the draws into the player's window during SECONDS (XDamage).
_count_draws() { timeout $(($1 + 10)) "$BUILD/bench/bench_damage_count" "$OURS_WINDOW" "$(($1 * 1000))"; }
_per_second() { [ -n "$1" ] && calc "$1 / $DRAW_WINDOW"; }

# fig_knee: the player playing the long WAV with each output buffer and request in turn (what the
# server is asked to keep filled, and what it asks for at a time), KNEE_PASSES passes over them,
# alternating: the player's CPU and wake-ups, and the server's CPU for the stream, taken as in
# _server_shares (the slice playing less the slice just after, stopped, without the keep-alive
# stream); medians. Printed after the table as a curve of its own, without goals: it is what the
# default buffer and request are chosen on.
KNEE_SETTINGS=(500:100 1000:100 1000:250 2000:250 2000:100 2000:50)
fig_knee()
{
    local setting pass cpu wake srvOn srvOff
    declare -A knee_cpu knee_wake knee_srv
    for ((pass = 0; pass < KNEE_PASSES; pass++)); do
        for setting in "${KNEE_SETTINGS[@]}"; do
            CORVANE_OUTPUT_BUFFER_MS=${setting%:*} CORVANE_OUTPUT_REQUEST_MS=${setting#*:} \
                ours_start "ours_knee_${setting/:/_}"
            ours_open "$WAV_LONG"
            keepalive_stop
            ours_press play
            wait_for_sound || bench_die "the player's Play gave no sound at the sink"
            sleep "$SETTLE"
            read -r cpu wake srvOn <<<"$(costs "$OURS_PID" "$WINDOW")"
            ours_press stop
            wait_for_silence || bench_die "the player's Stop did not silence the sink"
            srvOff=$(_server_slice "$WINDOW")
            keepalive_start
            ours_stop_program
            knee_cpu[$setting]+=" $cpu" knee_wake[$setting]+=" $wake" knee_srv[$setting]+=" $(calc "$srvOn - $srvOff")"
        done
    done
    BENCH_KNEE=("output buffer (ms)	request (ms)	CPU playing WAV, whole player (% of one core)	wake-ups a second	sound server's CPU for the stream (% of one core)")
    for setting in "${KNEE_SETTINGS[@]}"; do
        # shellcheck disable=SC2086 # the lists are words
        BENCH_KNEE+=("${setting%:*}	${setting#*:}	$(calc "$(median ${knee_cpu[$setting]})")	$(calc "$(median ${knee_wake[$setting]})")	$(calc "$(median ${knee_srv[$setting]})")")
    done
}
