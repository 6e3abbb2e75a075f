# shellcheck shell=bash
# Sourced by bench/run: one function a group of figures. Each measures the player and its peer
# in the same run, the same way, and adds its lines to the table with `row`.

# fig_first_frame: exec to the first complete frame on the screen, for the player and for the bare
# GTK window painting the first picture at the same place: the first reading of the client area
# that equals the window as it stands once it has settled (and shows the picture). Runs alternate
# between the two, after one unmeasured start of each (which fills the page cache and the user's
# font cache), and the medians are compared. Beside it, the most frames that showed anything else
# before (a black or half-drawn window), and the most draws over a complete frame, in any one
# start of the player.
fig_first_frame()
{
    local image="$ROOT/app/resources/Image1.bmp" i ours=() bare=() unfinished=0 repaints=0 line ms u r
    local watch=("$BUILD/bench/bench_first_frame" --complete 500)
    for ((i = 0; i <= RUNS; i++)); do
        line=$("${watch[@]}" "Bare GTK window" "$image" 8 8 20000 -- "$BUILD/bench/bench_bare_window" "$image" \
            2>>"$BENCH_DIR/first_frame.err") || line=""
        read -r ms _ <<<"$line"
        [ "$i" -gt 0 ] && [ -n "$line" ] && bare+=("$ms")
        line=$("${watch[@]}" "Corvane Media Player" "$image" 8 8 20000 -- \
            "$BUILD/app/corvane" 2>>"$BENCH_DIR/first_frame.err") || line=""
        read -r ms u r <<<"$line"
        if [ "$i" -gt 0 ] && [ -n "$line" ]; then
            ours+=("$ms")
            [ "$u" -gt "$unfinished" ] && unfinished=$u
            [ "$r" -gt "$repaints" ] && repaints=$r
        fi
    done
    row "start to the first complete frame (ms, median of $RUNS)" "$(median "${ours[@]}")" "bare GTK 3 window" \
        "$(median "${bare[@]}")" ratio 1.2 "<= 1.2 x peer"
    [ ${#ours[@]} -gt 0 ] || unfinished="" repaints=""
    row "frames shown before the complete one at start (most in one start)" "$unfinished" - - atmost 0 "none"
    row "draws over the complete frame at start (most in one start)" "$repaints" - - atmost 0 "none"
}

# csv_median FILE NAME: the median real time of benchmark NAME in Google Benchmark's CSV output.
csv_median()
{
    awk -F, -v name="\"$2/" '
        index($1, name) == 1 && $1 ~ /_median"$/ { print $3; found = 1 }
        index($1, name) == 1 && $9 == "true" { exit 1 }
        END { exit !found }' "$1"
}

# fig_inprocess: the opens and the timer tick, in the player's own process on the headless
# backend with the real media layer and the real output (SDL to the private sink).
fig_inprocess()
{
    local csv="$BENCH_DIR/open.csv" short long midi tick
    timeout 600 "$BUILD/bench/bench_open" \
        --wav-short "$WAV_SHORT" --wav-long "$WAV_LONG" --midi "$MIDI_LONG" --opens "$OPENS" \
        --benchmark_min_time="$MIN_TIME" --benchmark_format=csv >"$csv" 2>"$BENCH_DIR/bench_open.err" ||
        bench_log "bench_open failed (see its output below)"
    short=$(csv_median "$csv" open_wav/short) || short=""
    long=$(csv_median "$csv" open_wav/long) || long=""
    midi=$(csv_median "$csv" open_midi) || midi=""
    tick=$(csv_median "$csv" timer_tick) || tick=""
    # The floor under an open: starting SDL's audio and opening a device on the same sink.
    local floor floorName="SDL 2 audio start + device open alone"
    floor=$(SDL_AUDIODRIVER=pulseaudio timeout 120 "$BUILD/bench/bench_sdl_output" opens "$OPENS" 1024 \
        2>>"$BENCH_DIR/sdl_output.err") || floor=""
    row "open to Play enabled, 1-second WAV (ms)" "$short" "$floorName" "$floor" atmost 2 "<= 2 ms"
    row "open to Play enabled, $LONG_NAME WAV (ms)" "$long" "$floorName" "$floor" atmost 2 "<= 2 ms"
    row "open to Play enabled, $LONG_NAME vs 1-second WAV" "$long" "ours, 1-second WAV" "$short" ratio 1.5 \
        "<= 1.5 x peer"
    row "open to Play enabled, $MIDI_KB KB MIDI, SoundFont loaded (ms)" "$midi" "$floorName" "$floor" atmost 5 \
        "<= 5 ms"
    row "one timer tick: status query and gauge update (us)" "$tick" - - atmost 10 \
        "<= 10 us (0.01% of its 100 ms)"

    # The same opens with SDL's dummy output, which opens at once: what the player's own code and
    # the decoders cost without the sound server. Not a figure, and left out of the quick mode; it
    # tells where an open's time goes.
    [ "$QUICK" -eq 1 ] && return 0
    csv="$BENCH_DIR/open_dummy.csv"
    if SDL_AUDIODRIVER=dummy timeout 600 "$BUILD/bench/bench_open" --wav-short "$WAV_SHORT" --wav-long "$WAV_LONG" \
        --midi "$MIDI_LONG" --opens "$OPENS" --benchmark_filter='^open_' --benchmark_format=csv \
        >"$csv" 2>>"$BENCH_DIR/bench_open.err"; then
        short=$(calc "$(csv_median "$csv" open_wav/short)") long=$(calc "$(csv_median "$csv" open_wav/long)")
        midi=$(calc "$(csv_median "$csv" open_midi)")
        bench_log "note: opens with SDL's dummy output (no sound server): 1-second WAV $short ms," \
            "$LONG_NAME WAV $long ms, MIDI $midi ms"
    fi
}

# fig_first_midi_open: the player's first MIDI open of a process (the SoundFont load included,
# until Play is enabled) against fluidsynth's whole start with the same SoundFont and output
# (from exec to its exit, with no file to play and no shell). Medians of alternating runs.
fig_first_midi_open()
{
    local i ours=() peer=() value start end
    for ((i = 0; i <= RUNS; i++)); do
        value=$(timeout 60 "$BUILD/bench/bench_first_open" \
            "$MIDI_SHORT" 2>>"$BENCH_DIR/first_open.err") || value=""
        [ "$i" -gt 0 ] && [ -n "$value" ] && ours+=("$value")
        start=$EPOCHREALTIME
        if timeout 60 fluidsynth -a pulseaudio -n -i -q "$SOUNDFONT" </dev/null >/dev/null \
            2>>"$BENCH_DIR/fluidsynth_start.err"; then
            end=$EPOCHREALTIME
            [ "$i" -gt 0 ] && peer+=("$(calc "($end - $start) * 1000")")
        fi
    done
    row "first MIDI open (30-second file) with the SoundFont load (ms, median of $RUNS)" "$(median "${ours[@]}")" \
        "fluidsynth start, same SoundFont" "$(median "${peer[@]}")" ratio 1.2 "<= 1.2 x peer"
}

# fig_heard: the gauge against the position the sink plays, read from the sink's monitor through
# the server, and the time from a Pause press to the sink's silence (see bench_heard), in HEARD_RUNS
# runs of the player's own output on the private sink; the medians of each run's worst.
fig_heard()
{
    local i out errors=() early=() silences=() jumps=0 value
    for ((i = 0; i < HEARD_RUNS; i++)); do
        out="$BENCH_DIR/heard.$i.out"
        timeout 120 "$BUILD/bench/bench_heard" "$BENCH_DIR" "$SINK.monitor" >"$out" 2>>"$BENCH_DIR/heard.err" ||
            { bench_log "bench_heard failed (see its output below)"; continue; }
        errors+=("$(_value "$out" heard_max_error_ms)") silences+=("$(_value "$out" pause_to_silence_ms)")
        early+=("$(_value "$out" heard_max_error_before_pauses_ms)")
        value=$(_value "$out" heard_jumps)
        jumps=$((jumps + ${value:-0}))
    done
    rm -f "$BENCH_DIR/heard.wav"
    [ ${#errors[@]} -gt 0 ] || errors=("") silences=("")
    bench_log "heard position: worst errors ${errors[*]} ms (before the first pause ${early[*]} ms);" \
        "pause to silence ${silences[*]} ms;" \
        "$jumps places in all where the sink went on from another frame than the next (at the resumes)"
    row "heard position: gauge vs the frame the sink plays, worst (ms, median of ${#errors[@]} runs)" \
        "$(median "${errors[@]}")" "worst of the runs" "$(largest "${errors[@]}")" atmost 10 "<= 10 ms"
    row "Pause press to silence at the sink, worst of 3 pauses (ms, median of ${#silences[@]} runs)" \
        "$(median "${silences[@]}")" "worst of the runs" "$(largest "${silences[@]}")" atmost 30 "<= 30 ms"
}

# fig_truth: the gauge against what the output was given, and the output while paused and
# stopped, with SDL's disk driver (the fallback output) as the sink (see bench_truth).
fig_truth()
{
    local out="$BENCH_DIR/truth.out"
    timeout 120 "$BUILD/bench/bench_truth" "$WAV_SHORT" "$BENCH_DIR/truth.raw" >"$out" 2>"$BENCH_DIR/truth.err" ||
        bench_log "bench_truth failed (see its output below)"
    rm -f "$BENCH_DIR/truth.raw"
    local buffer
    buffer=$(_value "$out" output_buffer_ms)
    row "position truth, SDL fallback: gauge vs frames the output took, worst (ms)" \
        "$(_value "$out" position_max_error_ms)" \
        "one output buffer" "$buffer" atmost 25 "<= 25 ms"
    row "position at the end minus the length (ms)" "$(_abs "$(_value "$out" end_gauge_minus_length_ms)")" - - \
        atmost 0 "0 (exact)"
    row "frames of the file missing from the output at the end" "$(_value "$out" end_frames_missing)" - - atmost 0 "0"
    row "audio handed to the output while paused (bytes/s)" "$(_value "$out" paused_output_bytes_per_s)" - - \
        atmost 0 "0"
    row "repaints per second while paused (headless invalidations)" "$(_value "$out" paused_repaints_per_s)" - - \
        atmost 0 "0"
}

_value() { awk -v key="$2" '$1 == key { print $2; found = 1 } END { exit !found }' "$1" || echo ""; }
_abs() { [ -n "$1" ] && echo "${1#-}"; }
