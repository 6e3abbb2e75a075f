#!/usr/bin/env bash
# Opens FILE with its default application, as a file manager's double-click does (`gio open`),
# then lasts as long as the program it started, PROGRAM, runs in this session, so that a test's
# session of it (e2e_launch) ends with the program.
#
# Usage: gio_open.sh PROGRAM FILE
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: gio_open.sh PROGRAM FILE" >&2; exit 2; }
gio open "$2"
until pgrep -s 0 -x "$1" >/dev/null; do sleep 0.1; done
while pgrep -s 0 -x "$1" >/dev/null; do sleep 0.1; done
