#!/usr/bin/env bash
# GTK's open-file dialog as the backend runs it, driven as a person would: a path typed in the
# location box (absolute, or relative to the starting folder), the file list that the
# preselected filter shows in any letter case, cancelling, and a typed name that does not exist,
# which is explained in a box over the dialog while the dialog stays up. Timers keep ticking
# meanwhile, and the filter in use comes back with the answer. The same dialog run a second time
# in one program starts afresh: in the folder and with the filter of the first pick, with
# nothing of the first run's choice left.
#
# Usage: open_dialog.sh PROBE   (runs the dialog as "PROBE dialog FOLDER FILTER")
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -ge 1 ] || e2e_fail "usage: open_dialog.sh PROBE"
PROBE=$(realpath "$1")
readonly PROBE
readonly TITLE="Open Sound File"

# Each case: its name, the starting folder ("-" for none: the working directory, which is the
# sound folder), the preselected filter, the preset file name ("-" for none), and the answer
# the probe must report ("@" stands for the sound folder).
cases=(
    "typed-absolute  @  1  -         chosen @/BELL.WAV filter 1"
    "typed-relative  @  2  -         chosen @/song.MID filter 2"
    "working-folder  -  1  -         chosen @/BELL.WAV filter 1"
    "list            @  1  -         chosen @/BELL.WAV filter 1"
    "preset          @  1  clap.wav  chosen @/clap.wav filter 1"
    "missing-first   @  1  -         chosen @/BELL.WAV filter 1"
    "escape          @  2  -         cancelled  filter 2"
    "close-box       @  1  -         cancelled  filter 1"
    "again           @  2  -         chosen @/folder/carol.mid filter 2"
)

# type_path DIALOG PATH: types PATH into the dialog's location box and accepts it.
type_path()
{
    e2e_activate "$1"
    e2e_keys ctrl+l ctrl+a
    e2e_type "$2"
    e2e_keys Return
}

# The box over the dialog: a window with the dialog's title that is transient for the dialog.
box_over()
{
    local id
    for id in $(e2e_windows "$TITLE"); do
        [ "$(e2e_transient_for "$id")" = "$(printf '0x%x' "$1")" ] && echo "$id"
    done
    return 0
}
# lines_are N REGEX: whether the probe has printed N lines matching REGEX.
lines_are() { [ "$(grep -c -- "$2" "$(e2e_output probe)")" -eq "$1" ]; }
box_is_up() { [ -n "$(box_over "$1")" ]; }
box_is_gone() { [ -z "$(box_over "$1")" ]; }

e2e_start
sounds="$E2E_DIR/sounds"
mkdir -p "$sounds/folder"
# A header-only WAV and a MIDI header: real files whose names are all that matters here.
printf 'RIFF$\0\0\0WAVEfmt \20\0\0\0\1\0\1\0\100\37\0\0\200\76\0\0\2\0\20\0data\0\0\0\0' >"$sounds/BELL.WAV"
printf 'MThd\0\0\0\6\0\0\0\1\0\140' >"$sounds/song.MID"
: >"$sounds/notes.txt"
: >"$sounds/clap.wav"
: >"$sounds/folder/alpha.wav"
: >"$sounds/folder/carol.mid"
: >"$sounds/folder/deep.MID"

for entry in "${cases[@]}"; do
    read -r name folder filter preset expected <<<"$entry"
    [ "$preset" = - ] && preset=""
    expected=${expected//@/$sounds}
    e2e_log "$name"
    [ "$folder" = - ] && folder="" || folder=$sounds
    # The probe starts in the sound folder, which is then its working directory.
    again=()
    [ "$name" = again ] && again=(again)
    cd "$sounds"
    e2e_launch probe "$PROBE" dialog "$folder" "$filter" "$preset" "${again[@]}"
    cd - >/dev/null
    main=$(e2e_wait_window "Corvane Media Player")
    e2e_wait_line probe '^dialog-open$'
    dialog=$(e2e_wait_window "$TITLE")
    e2e_expect "dialog transient for" "$(e2e_transient_for "$dialog")" "$(printf '0x%x' "$main")"

    case $name in
    typed-absolute) type_path "$dialog" "$sounds/BELL.WAV" ;;
    typed-relative) type_path "$dialog" "song.MID" ;;
    working-folder) type_path "$dialog" "BELL.WAV" ;;
    list)
        # The list shows BELL.WAV under "*.wav" and hides notes.txt; it is the first row, and
        # the list has the focus.
        e2e_activate "$dialog"
        e2e_keys Home Return
        ;;
    preset)
        # The preset name is the list's choice.
        e2e_activate "$dialog"
        e2e_keys Return
        ;;
    missing-first)
        type_path "$dialog" "$sounds/missing.wav"
        e2e_until "the box over the dialog" box_is_up "$dialog"
        e2e_activate "$(box_over "$dialog" | head -n 1)"
        e2e_keys Return
        e2e_until "the box to go" box_is_gone "$dialog"
        [ -n "$(e2e_windows "$TITLE")" ] || e2e_fail "the dialog went away with the box"
        grep -q '^dialog ' "$(e2e_output probe)" && e2e_fail "the dialog answered with a missing file"
        type_path "$dialog" "$sounds/BELL.WAV"
        ;;
    escape)
        e2e_activate "$dialog"
        e2e_keys Escape
        ;;
    close-box) e2e_close_by_wm "$dialog" ;;
    again)
        # A MIDI file from the subfolder; the second run starts there, under "Midi files", where
        # Return takes the list's first file, not the first run's choice.
        type_path "$dialog" "$sounds/folder/deep.MID"
        e2e_wait_line probe '^dialog '
        e2e_expect "first answer" "$(sed -n 's/^dialog //p' "$(e2e_output probe)")" \
            "chosen $sounds/folder/deep.MID filter 2 ticks arrived"
        e2e_until "the second run" lines_are 2 '^dialog-open$'
        dialog=$(e2e_wait_window "$TITLE")
        e2e_expect "dialog transient for" "$(e2e_transient_for "$dialog")" "$(printf '0x%x' "$main")"
        e2e_activate "$dialog"
        e2e_keys Return
        e2e_until "the second answer" lines_are 2 '^dialog '
        ;;
    esac

    e2e_wait_line probe '^dialog '
    e2e_expect "answer" "$(sed -n 's/^dialog //p' "$(e2e_output probe)" | tail -n 1)" "$expected ticks arrived"
    e2e_close_by_wm "$main"
    e2e_wait_exit probe
    e2e_expect "exit status" "$E2E_STATUS" 0
done
echo "open_dialog: all cases passed"
