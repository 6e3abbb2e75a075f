# Sourced by bench/run: the figures taken from running programs. The player runs as a person
# uses it (its real window under Xvfb, the file picked in the real dialog, Play pressed with the
# mouse) with its sound going to the private sink; each peer plays the same file to the same
# sink. CPU time and peak memory come from /proc over the same window of WINDOW seconds, after
# SETTLE seconds of playing.

# fig_wav: the player playing the long WAV, paused and stopped; mpv for CPU and vlc for memory
# on the same file; the player again with the 1-second WAV for memory against the file's length.
fig_wav()
{
    local cpuPlay cpuPaused cpuStopped peakLong peakShort drawsPaused drawsStopped mpvCpu vlcPeak pid
    ours_start ours_wav
    ours_open "$WAV_LONG"
    ours_press play
    wait_for_sound || bench_die "the player's Play gave no sound at the sink"
    sleep "$SETTLE"
    cpuPlay=$(cpu_percent "$OURS_PID" "$WINDOW")
    peakLong=$(peak_mb "$OURS_PID")

    ours_press pause
    wait_for_silence || bench_die "the player's Pause did not silence the sink"
    sleep "$SETTLE"
    _count_draws "$DRAW_WINDOW" >"$BENCH_DIR/draws_paused" &
    cpuPaused=$(cpu_percent "$OURS_PID" "$WINDOW")
    wait $! && drawsPaused=$(cat "$BENCH_DIR/draws_paused") || drawsPaused=""

    ours_press stop
    sleep "$SETTLE"
    _count_draws "$DRAW_WINDOW" >"$BENCH_DIR/draws_stopped" &
    cpuStopped=$(cpu_percent "$OURS_PID" "$WINDOW")
    wait $! && drawsStopped=$(cat "$BENCH_DIR/draws_stopped") || drawsStopped=""
    ours_stop_program

    ours_start ours_wav_short
    ours_open "$WAV_SHORT"
    ours_press play
    wait_for_sound || bench_die "the player's Play gave no sound at the sink"
    wait_for_silence || bench_die "the 1-second WAV did not end"
    sleep 1
    peakShort=$(peak_mb "$OURS_PID")
    ours_stop_program

    # The floors: SDL's output alone with the player's buffer, playing silence and paused, and
    # an idle GTK window with a 100 ms timer.
    local frames=${PLAYER_FRAMES:-1024} sdlPlay sdlPaused timerOnly
    bench_spawn pid env SDL_AUDIODRIVER=pulseaudio "$BUILD/bench/bench_sdl_output" play "$frames" \
        >"$BENCH_DIR/sdl_play.out" 2>"$BENCH_DIR/sdl_play.err"
    sleep "$SETTLE"
    sdlPlay=$(cpu_percent "$pid" "$WINDOW")
    bench_end "$pid"
    bench_spawn pid env SDL_AUDIODRIVER=pulseaudio "$BUILD/bench/bench_sdl_output" pause "$frames" \
        >"$BENCH_DIR/sdl_pause.out" 2>"$BENCH_DIR/sdl_pause.err"
    sleep "$SETTLE"
    sdlPaused=$(cpu_percent "$pid" "$WINDOW")
    bench_end "$pid"
    bench_spawn pid "$BUILD/bench/bench_bare_window" --timer 100 "$ROOT/app/resources/Image1.bmp" \
        >"$BENCH_DIR/bare_timer.out" 2>"$BENCH_DIR/bare_timer.err"
    bench_until "$BENCH_TIMEOUT" _window_exists "Bare GTK window" || bench_die "the bare window did not appear"
    sleep "$SETTLE"
    timerOnly=$(cpu_percent "$pid" "$WINDOW")
    bench_log "peak memory of the bare GTK window: $(peak_mb "$pid") MB"
    bench_end "$pid"

    peer_start pid mpv mpv --no-video --ao=pulse --no-terminal "$WAV_LONG"
    sleep "$SETTLE"
    mpvCpu=$(cpu_percent "$pid" "$WINDOW")
    bench_end "$pid"

    peer_start pid vlc run_as_user cvlc --play-and-exit --aout=pulse "$WAV_LONG"
    sleep "$SETTLE"
    sleep "$WINDOW"
    vlcPeak=$(peak_mb "$pid")
    bench_end "$pid"

    row "CPU playing WAV, GUI included (% of one core)" "$cpuPlay" "SDL 2 output alone, playing silence" \
        "$sdlPlay" atmost 0.5 "<= 0.5 %"
    row "CPU playing WAV (% of one core)" "$cpuPlay" "mpv --no-video --ao=pulse" "$mpvCpu" ratio 0.5 "<= 0.5 x peer"
    row "CPU paused (% of one core)" "$cpuPaused" "SDL 2 output alone, paused" "$sdlPaused" atmost 0.1 "<= 0.1 %"
    row "CPU stopped, timer running (% of one core)" "$cpuStopped" "bare GTK window, 100 ms timer" "$timerOnly" \
        atmost 0.1 "<= 0.1 %"
    row "repaints per second while paused (window draws)" "$(_per_second "$drawsPaused")" - - atmost 0 "0"
    row "repaints per second while stopped (window draws)" "$(_per_second "$drawsStopped")" - - atmost 0 "0"
    row "peak resident memory playing WAV (MB)" "$peakLong" "cvlc --play-and-exit" "$vlcPeak" ratio 0.5 \
        "<= 0.5 x peer"
    row "peak resident memory, $LONG_NAME vs 1-second WAV (MB)" "$peakLong" "ours, 1-second WAV" "$peakShort" \
        within 1 "within 1 MB"
}

# fig_midi: the player playing the 5-minute MIDI file against fluidsynth's command line on the same
# file with the same SoundFont and output.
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

    peer_start pid fluidsynth fluidsynth -a pulseaudio -i -q "$SOUNDFONT" "$MIDI_LONG"
    sleep "$SETTLE"
    cpuPeer=$(cpu_percent "$pid" "$WINDOW")
    peakPeer=$(peak_mb "$pid")
    bench_end "$pid"

    row "CPU playing MIDI (% of one core)" "$cpuOurs" "fluidsynth -a pulseaudio -i" "$cpuPeer" ratio 1.1 \
        "<= 1.1 x peer"
    row "peak resident memory playing MIDI (MB)" "$peakOurs" "fluidsynth -a pulseaudio -i" "$peakPeer" ratio 1.1 \
        "<= 1.1 x peer"
}

# _count_draws SECONDS: the draws into the player's window during SECONDS (XDamage).
_count_draws() { timeout $(($1 + 10)) "$BUILD/bench/bench_damage_count" "$OURS_WINDOW" "$(($1 * 1000))"; }
_per_second() { [ -n "$1" ] && calc "$1 / $DRAW_WINDOW"; }
