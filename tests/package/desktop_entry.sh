#!/usr/bin/env bash
# The desktop's files as they are installed: the desktop entry and the AppStream metadata pass
# their validators, the entry starts the player with the files handed over (%U), and every type
# the desktop finds for a WAV, a MIDI and an RMI file (a MIDI file in a RIFF RMID chunk) is listed
# by both, whichever way `xdg-mime query filetype` asks: through GIO as GNOME's and Xfce's
# desktops do (shared-mime-info), and through file(1) on a desktop it does not know.
#
# Usage: desktop_entry.sh DESKTOP_ENTRY METAINFO WAV MIDI
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: desktop_entry.sh DESKTOP_ENTRY METAINFO WAV MIDI" >&2; exit 2; }
ENTRY=$1 METAINFO=$2 WAV=$3 MIDI=$4
readonly ENTRY METAINFO WAV MIDI

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli xdg-mime gio file; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps)"
done

desktop-file-validate "$ENTRY" || fail "desktop-file-validate"
appstreamcli validate --no-net "$METAINFO" >/dev/null || fail "appstreamcli validate"
exec_line=$(sed -n 's/^Exec=//p' "$ENTRY")
[ "$exec_line" = "corvane %U" ] || fail "Exec is \"$exec_line\", not \"corvane %U\""

listed=$(sed -n 's/^MimeType=//p' "$ENTRY" | tr ';' '\n' | sed '/^$/d' | sort)
provided=$(sed -n 's/^ *<mediatype>\(.*\)<\/mediatype>$/\1/p' "$METAINFO" | sort)
[ "$listed" = "$provided" ] || fail "the entry lists $(echo "$listed" | tr '\n' ' ')but the metadata $(echo "$provided" | tr '\n' ' ')"

WORK=$(mktemp -d -t corvane-desktop.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp "$WAV" "$WORK/bell.wav"
cp "$MIDI" "$WORK/tune.mid"
python3 - "$MIDI" "$WORK/tune.rmi" <<'PY'
import struct, sys
midi = open(sys.argv[1], "rb").read()
body = b"RMID" + b"data" + struct.pack("<I", len(midi)) + midi + (b"\0" if len(midi) % 2 else b"")
open(sys.argv[2], "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
PY
for file in bell.wav tune.mid tune.rmi; do
    for desktop in GNOME X-Generic; do
        type=$(XDG_CURRENT_DESKTOP=$desktop xdg-mime query filetype "$WORK/$file")
        grep -qxF -- "$type" <<<"$listed" || fail "$file is $type (xdg-mime on $desktop), which the entry does not list"
        echo "-- $file: $type ($desktop)"
    done
done
echo "desktop entry: all checks passed"
