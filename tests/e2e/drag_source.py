#!/usr/bin/python3
"""A drag source for the end-to-end tests, as a file manager is one: a small GTK window titled
"Drag source" at X,Y whose whole area drags a text/uri-list. The URIs are read, one a line,
from the file URI_FILE at each drag, so one source serves several drops.

  drag_source.py X Y URI_FILE

It prints "ready" once its window is shown and, for each drag, "dropped" when the target took
it or "refused" when the drop found no target that accepts it.
"""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def say(line):
    print(line, flush=True)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: drag_source.py X Y URI_FILE\n")
        return 2
    x, y, uri_file = int(argv[1]), int(argv[2]), argv[3]
    window = Gtk.Window(title="Drag source")
    window.set_default_size(100, 100)
    window.move(x, y)
    area = Gtk.EventBox()
    window.add(area)
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_add_uri_targets()
    failed = []

    def data_get(_widget, _context, data, _info, _time):
        with open(uri_file, encoding="utf-8") as listed:
            data.set_uris([line.strip() for line in listed if line.strip()])

    def drag_begin(_widget, _context):
        failed.clear()

    def drag_failed(_widget, _context, _result):
        failed.append(True)
        return True  # no animation of the icon going back

    def drag_end(_widget, _context):
        say("refused" if failed else "dropped")

    area.connect("drag-data-get", data_get)
    area.connect("drag-begin", drag_begin)
    area.connect("drag-failed", drag_failed)
    area.connect("drag-end", drag_end)
    window.connect("map-event", lambda *_: say("ready"))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
