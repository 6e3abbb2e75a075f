#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack from the build, its files checked (the
# desktop entry and the AppStream metadata by their validators, the icon, the computed library
# dependencies), installed with dpkg, the installed player used on a real display (a WAV opened
# through the file dialog and played until its sound comes out, then the window closed; then a
# WAV opened with `gio open` through the installed desktop entry), once on X and once on Wayland
# with PipeWire as the sound server, and removed again, leaving none of
# its files behind. A trap removes the package when a step fails.
#
# Usage: package.sh BUILD_DIR SOUND (exits 77, skipped, unless run as root with no corvane
# package installed)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: package.sh BUILD_DIR SOUND" >&2; exit 2; }
BUILD=$(realpath "$1")
SOUND=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
readonly BUILD SOUND HERE
readonly APP_ID=org.corvane.MediaPlayer
readonly FILES=(
    /usr/bin/corvane
    /usr/lib/corvane/corvane-media.so
    "/usr/share/applications/$APP_ID.desktop"
    "/usr/share/icons/hicolor/48x48/apps/$APP_ID.png"
    "/usr/share/metainfo/$APP_ID.metainfo.xml"
)

log() { echo "-- $*" >&2; }
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit 77; }

# package_state: dpkg's state of the corvane package, "not-installed" when dpkg does not know it.
package_state() { dpkg-query -W -f='${db:Status-Status}' corvane 2>/dev/null || echo not-installed; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
[ "$(package_state)" = not-installed ] || skip "a corvane package is already on this machine ($(package_state))"

WORK=""
INSTALLED=0
cleanup()
{
    local status=$?
    set +e
    if [ "$INSTALLED" -eq 1 ]; then
        echo "-- removing the package after a failed step" >&2
        dpkg --purge corvane >/dev/null
    fi
    [ -n "$WORK" ] && rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
WORK=$(mktemp -d -t corvane-package.XXXXXX)

log "making the package"
start=$SECONDS
(cd "$BUILD" && cpack -G DEB -B "$WORK/cpack") >"$WORK/cpack.out" 2>&1 || { cat "$WORK/cpack.out" >&2; fail "cpack"; }
debs=("$WORK"/cpack/corvane_*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "cpack made no single corvane .deb: ${debs[*]}"
DEB=${debs[0]}
log "$(basename "$DEB") in $((SECONDS - start)) s"

log "its fields and files"
[ "$(dpkg-deb -f "$DEB" Package)" = corvane ] || fail "package name: $(dpkg-deb -f "$DEB" Package)"
depends=$(dpkg-deb -f "$DEB" Depends)
log "Depends: $depends"
# Computed from the program's and the module's links, and the data no link shows.
for dependency in libgtk-3-0 libfluidsynth3 libsdl2-2.0-0 libsndfile1 libc6 \
    fonts-font-awesome fonts-dejavu-core "timgm6mb-soundfont | fluid-soundfont-gm" adwaita-icon-theme librsvg2-common; do
    case ", $depends," in
        *", $dependency"[\ ,]*) ;;
        *) fail "Depends lacks $dependency" ;;
    esac
done
dpkg-deb -x "$DEB" "$WORK/root"
for file in "${FILES[@]}"; do
    [ -f "$WORK/root$file" ] || fail "the package lacks $file"
done
desktop-file-validate "$WORK/root/usr/share/applications/$APP_ID.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$WORK/root/usr/share/metainfo/$APP_ID.metainfo.xml" || fail "appstreamcli validate"
case $(file -b "$WORK/root/usr/share/icons/hicolor/48x48/apps/$APP_ID.png") in
    "PNG image data, 48 x 48,"*) ;;
    *) fail "the icon is not a 48x48 PNG: $(file -b "$WORK/root/usr/share/icons/hicolor/48x48/apps/$APP_ID.png")" ;;
esac

# The folders the package would leave behind if its removal were incomplete.
absent=()
for file in "${FILES[@]}"; do
    folder=$(dirname "$file")
    while [ "$folder" != / ]; do
        [ -e "$folder" ] || absent+=("$folder")
        folder=$(dirname "$folder")
    done
    if [ -e "$file" ]; then fail "$file is on this machine before the package is installed"; fi
done

log "installing it"
INSTALLED=1
dpkg -i "$DEB" >"$WORK/dpkg-install.out" 2>&1 || { cat "$WORK/dpkg-install.out" >&2; fail "dpkg -i"; }
[ "$(package_state)" = installed ] || fail "package state after dpkg -i: $(package_state)"
listed=$(dpkg -L corvane)
for file in "${FILES[@]}"; do
    grep -qxF "$file" <<<"$listed" || fail "dpkg -L corvane does not list $file"
done

log "the installed player"
(
    source "$HERE/../e2e/lib.sh"
    # shellcheck disable=SC2317 # called by e2e_until
    title_is() { [ "$(e2e_title "$1")" = "$2" ]; }

    e2e_start
    cp "$SOUND" "$E2E_DIR/chime.wav"
    cd "$E2E_DIR"
    capture="$E2E_DIR/heard.raw"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" e2e_launch player /usr/bin/corvane
    window=$(e2e_wait_window "Corvane Media Player")
    e2e_pick_file "$window" "$E2E_DIR/chime.wav"
    e2e_until "the title to name chime.wav" title_is "$window" "My Media Player - chime.wav"
    e2e_click "$window" 214 28
    e2e_until "the sound of chime.wav to come out" e2e_heard_something "$capture"
    # The module it plays with is the installed one, found from /usr/bin.
    pid=$(pgrep -s "${E2E_LAUNCHED[player]}" -x corvane | head -n 1)
    [ -n "$pid" ] || e2e_fail "no player process found"
    grep -q ' /usr/lib/corvane/corvane-media.so$' "/proc/$pid/maps" || e2e_fail "the player has not loaded /usr/lib/corvane/corvane-media.so"
    e2e_close_by_wm "$window"
    e2e_wait_exit player
    e2e_expect "exit status" "$E2E_STATUS" 0

    # A file manager's double-click, with the installed player the default for WAV files.
    printf '[Default Applications]\naudio/x-wav=%s.desktop\n' "$APP_ID" >"$XDG_CONFIG_HOME/mimeapps.list"
    SDL_AUDIODRIVER=dummy e2e_launch gio bash "$HERE/../e2e/gio_open.sh" corvane "$E2E_DIR/chime.wav"
    window=$(e2e_wait_window "My Media Player - chime.wav")
    e2e_close_by_wm "$window"
    e2e_wait_exit gio
    e2e_expect "exit status" "$E2E_STATUS" 0
)

log "the installed player on Wayland, with PipeWire as the sound server"
(
    source "$HERE/../e2e/lib.sh"
    source "$HERE/../e2e/lib_weston.sh"
    source "$HERE/../e2e/lib_pipewire.sh"

    E2E_WM=none
    e2e_start
    e2e_start_weston 1
    e2e_start_pipewire
    cp "$SOUND" "$E2E_DIR/chime.wav"
    cd "$E2E_DIR"
    capture="$E2E_DIR/heard.raw"
    unset SDL_AUDIODRIVER
    # At the layout's density, where the helpers know the controls' places.
    GDK_DPI_SCALE=1.25 e2e_launch player /usr/bin/corvane
    e2e_wl_find_window
    e2e_wl_pick "$E2E_DIR/chime.wav"
    e2e_until "the dialog to close" e2e_wl_alone
    e2e_record "$capture"
    # Play is enabled once the file is open; a click before then does nothing, so again.
    # shellcheck disable=SC2317 # called by e2e_until
    play_until_heard() { e2e_heard_something "$capture" || { e2e_wl_play; sleep 1; false; }; }
    e2e_until "the sound of chime.wav to come out" play_until_heard
    e2e_stop_recording
    e2e_wl_close
    e2e_wait_exit player
    e2e_expect "exit status" "$E2E_STATUS" 0
)

log "removing it"
dpkg -r corvane >"$WORK/dpkg-remove.out" 2>&1 || { cat "$WORK/dpkg-remove.out" >&2; fail "dpkg -r"; }
# Removed, dpkg keeps the record of a package with a postrm (CPack's ldconfig call) until purged.
case $(package_state) in
    not-installed | config-files) ;;
    *) fail "package state after dpkg -r: $(package_state)" ;;
esac
while read -r path; do
    if [ -e "$path" ] && [ ! -d "$path" ]; then fail "$path is left after dpkg -r"; fi
done <<<"$listed"
for folder in "${absent[@]}"; do
    if [ -e "$folder" ]; then fail "$folder is left after dpkg -r"; fi
done
dpkg --purge corvane >"$WORK/dpkg-purge.out" 2>&1 || { cat "$WORK/dpkg-purge.out" >&2; fail "dpkg --purge"; }
INSTALLED=0
[ "$(package_state)" = not-installed ] || fail "package state after dpkg --purge: $(package_state)"
echo "package: all steps passed"
