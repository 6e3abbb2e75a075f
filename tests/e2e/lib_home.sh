# shellcheck shell=bash
# Sourced by lib.sh. The scratch home holds what a desktop user's home holds of other programs:
# a recently-used list with two entries of a text editor, and a dconf database with that
# editor's settings, which GSettings reaches through the real dconf backend on each program's
# session bus. e2e_home_seed writes them when the scratch home is made; e2e_home_check, run
# when the script has ended and everything it started has gone, checks that they are intact:
# the list is still valid XML holding the editor's entries as they were, and the database holds
# the editor's keys as they were and nothing new outside the file chooser's own state.

E2E_HOME_OTHER_APP="Notes"
E2E_HOME_OTHER_FILES=("file:///home/user/notes/todo.txt" "file:///home/user/notes/ideas.md")
# The settings paths that the programs of a run may write: the file chooser's own state, and
# those a script adds for a program of the desktop it starts beside the player (a screen reader).
E2E_HOME_SETTINGS_WRITTEN=("org/gtk/settings/file-chooser")

# _e2e_home_dconf ARGS...: the dconf tool on the scratch home's database, with no session bus to
# reach (reading and compiling need none, and GLib must not start one for the display).
_e2e_home_dconf() { DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/no-bus" timeout "$E2E_TIMEOUT" dconf "$@"; }

# e2e_home_seed: writes the other program's recently-used entries and settings.
e2e_home_seed()
{
    local now uri
    # Dated now: GTK drops entries older than the desktop's maximum age when it saves the list.
    now=$(date -u +%Y-%m-%dT%H:%M:%SZ)
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"'
        echo '      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">'
        for uri in "${E2E_HOME_OTHER_FILES[@]}"; do
            echo "  <bookmark href=\"$uri\" added=\"$now\" modified=\"$now\" visited=\"$now\">"
            echo '    <info><metadata owner="http://freedesktop.org">'
            echo '      <mime:mime-type type="text/plain"/>'
            echo '      <bookmark:applications>'
            echo "        <bookmark:application name=\"$E2E_HOME_OTHER_APP\" exec=\"&apos;notes %u&apos;\"" \
                "modified=\"$now\" count=\"3\"/>"
            echo '      </bookmark:applications>'
            echo '    </metadata></info>'
            echo '  </bookmark>'
        done
        echo '</xbel>'
    } >"$XDG_DATA_HOME/recently-used.xbel"
    mkdir -p "$E2E_DIR/dconf-seed" "$XDG_CONFIG_HOME/dconf"
    printf '%s\n' "[org/example/notes]" "font='Monospace 11'" "wrap-lines=true" "recent-limit=25" \
        "[org/example/notes/window]" "size=(800, 600)" >"$E2E_DIR/dconf-seed/notes"
    _e2e_home_dconf compile "$XDG_CONFIG_HOME/dconf/user" "$E2E_DIR/dconf-seed"
    _e2e_home_dconf dump /org/example/ >"$E2E_DIR/dconf-seed.dump"
    [ -s "$E2E_DIR/dconf-seed.dump" ] || e2e_fail "the seeded dconf database reads back empty"
}

# e2e_home_recent: each entry of the recently-used list as "URI APPLICATION...", one a line; fails
# when the file is not valid XML.
e2e_home_recent()
{
    /usr/bin/python3 - "$XDG_DATA_HOME/recently-used.xbel" <<'EOF'
import sys
import xml.etree.ElementTree as ET
apps = "{http://www.freedesktop.org/standards/desktop-bookmarks}application"
for bookmark in ET.parse(sys.argv[1]).getroot().iter("bookmark"):
    names = sorted(app.get("name") + "/" + app.get("exec") for app in bookmark.iter(apps))
    print(bookmark.get("href"), *names)
EOF
}

# e2e_home_check: fails unless the other program's entries and settings are as seeded.
e2e_home_check()
{
    local recent uri
    recent=$(e2e_home_recent) || e2e_fail "the recently-used list is no longer valid XML"
    for uri in "${E2E_HOME_OTHER_FILES[@]}"; do
        grep -qxF "$uri $E2E_HOME_OTHER_APP/'notes %u'" <<<"$recent" ||
            e2e_fail "the recently-used list lost the other program's entry $uri: $recent"
    done
    _e2e_home_dconf dump /org/example/ | cmp -s - "$E2E_DIR/dconf-seed.dump" ||
        e2e_fail "the other program's dconf settings changed"
    # The file chooser keeps its own state (its size, its sort order) under its own path.
    local paths
    paths=$(_e2e_home_dconf dump / | sed -n 's/^\[\(.*\)\]$/\1/p' | grep -v '^org/example/notes\(/window\)\?$' |
        grep -vxF -f <(printf '%s\n' "${E2E_HOME_SETTINGS_WRITTEN[@]}") || true)
    [ -z "$paths" ] || e2e_fail "settings written outside the file chooser's own: $paths"
}

# e2e_home_mark: notes every file of the home with its size and time of change, for
# e2e_home_changed, which then prints each file added, changed or removed since, one a line.
e2e_home_mark() { _e2e_home_files >"$E2E_DIR/home-mark"; }
e2e_home_changed()
{
    _e2e_home_files | diff "$E2E_DIR/home-mark" - | sed -n 's/^[<>] \(.*\) [0-9]* [0-9.]*$/\1/p' | sort -u
}
_e2e_home_files() { (cd "$HOME" && find . -type f -printf '%P %s %T@\n' | sort); }
