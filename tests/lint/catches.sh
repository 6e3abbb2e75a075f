#!/usr/bin/env bash
# scripts/lint against a git repository made here with the project's .clang-format and
# .shellcheckrc: clean tracked files pass (an untracked misformatted one is not looked at); then a
# misformatted C++ file, a bash script without a suffix and a sourced .sh file with faults fail
# the check, which names each of them and none of the clean ones.
#
# Usage: catches.sh SOURCE_DIR
set -euo pipefail
root=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-lint.XXXXXX")
trap 'rm -rf "$work"' EXIT
repo="$work/repo"
git init -q "$repo"
cp "$root/.clang-format" "$root/.shellcheckrc" "$repo/"
mkdir -p "$repo/src" "$repo/tools"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Pairs of a file and its content: the clean ones, then the faulty ones.
clean=(
  src/Clean.h $'#pragma once\n\nnamespace corvane {\nint Answer();\n} // namespace corvane\n'
  src/Clean.cpp $'#include "Clean.h"\n\nnamespace corvane {\nint Answer() { return 42; }\n} // namespace corvane\n'
  tools/clean $'#!/usr/bin/env bash\nset -euo pipefail\necho "$@"\n'
  tools/clean.sh $'# shellcheck shell=bash\nclean_say() { echo "$1"; }\n'
)
faulty=(
  src/Misformatted.cpp $'#include "Clean.h"\nnamespace corvane {\n  int Twice( ) {return 2*Answer();}\n}\n'
  tools/faulty $'#!/bin/bash\nfor f in $(ls); do echo $f; done\n'
  tools/faulty.sh $'# shellcheck shell=bash\nfaulty_cd() { cd $1; }\n'
)
write() { while [ $# -gt 0 ]; do printf '%s' "$2" >"$repo/$1"; shift 2; done; }
names() { while [ $# -gt 0 ]; do echo "$1"; shift 2; done; }

write "${clean[@]}"
(cd "$repo" && git add -A)
write "${faulty[@]}" # not tracked yet
out=$(bash "$root/scripts/lint" "$repo" 2>&1) || { echo "$out"; fail "clean tracked files failed the check"; }
echo "$out"

(cd "$repo" && git add -A)
status=0
out=$(bash "$root/scripts/lint" "$repo" 2>&1) || status=$?
echo "$out"
[ "$status" -eq 1 ] || fail "exit status $status with faulty files, not 1"
while read -r name; do
  grep -q "^lint: .*: $name\$" <<<"$out" || fail "$name is not named"
done < <(names "${faulty[@]}")
while read -r name; do
  if grep -q "^lint: .*: $name\$" <<<"$out"; then fail "the clean $name is named"; fi
done < <(names "${clean[@]}")
echo "PASS"
