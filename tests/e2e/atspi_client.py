#!/usr/bin/python3
"""A small AT-SPI client for the end-to-end tests: it finds a window by its title on the
accessibility bus and reads or drives what is in it, as a screen reader or a voice-control tool
does. It needs nothing but the bus (no X input), so it drives the player under Wayland too.

  atspi_client.py wait-window TITLE             waits for a window titled TITLE; prints its application
  atspi_client.py wait-gone TITLE               waits until no window is titled TITLE
  atspi_client.py tree TITLE                    prints the window's tree, one object a line:
                                                role 'name' [states] value=... actions=... keys=... at=x,y,w,h
                                                (keys: the actions' key bindings, where any has one)
  atspi_client.py states TITLE ROLE NAME        prints the states of the object with that role and name
  atspi_client.py wait-states TITLE ROLE NAME [+STATE|-STATE]...
                                                waits until the object has every +STATE and no -STATE
  atspi_client.py value TITLE ROLE NAME         prints "current minimum maximum text"
  atspi_client.py wait-value TITLE ROLE NAME MIN [MAX]
                                                waits until MIN <= current value (<= MAX); prints it
  atspi_client.py act TITLE ROLE NAME [ACTION]  carries out the action (default: the first one)
  atspi_client.py open-file TITLE PATH          in GTK's file chooser titled TITLE: shows the location
                                                box, puts PATH in it and presses Open

ROLE is AT-SPI's role name ("push button", "progress bar", "frame"); NAME is matched exactly.
The window itself is found too (its role is "frame", its name its title).
Every wait gives up after E2E_TIMEOUT seconds (20 by default): the command then says what it
last saw and exits with 1. Other failures exit with 2.
"""

import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "20"))


class Failure(Exception):
    pass


def until(what, probe):
    """Runs probe() every tenth of a second until it returns something other than None."""
    deadline = time.monotonic() + TIMEOUT
    last = None
    while True:
        try:
            result = probe()
            if result is not None:
                return result
        except (GLib.GError, Failure) as error:  # the bus or the object is not there yet
            last = error
        if time.monotonic() >= deadline:
            sys.stderr.write("timed out waiting for %s%s\n" % (what, " (last: %s)" % last if last else ""))
            sys.exit(1)
        time.sleep(0.1)


def windows():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None:
                yield app, window


def window(title):
    for _, found in windows():
        if found.name == title:
            return found
    raise Failure("no window titled %r" % title)


def descendants(root):
    """Every object under root, breadth first."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        for child in node:
            if child is not None:
                yield child
                queue.append(child)


def find(title, role, name):
    root = window(title)
    for node in [root, *descendants(root)]:
        if node.getRoleName() == role and node.name == name:
            return node
    raise Failure("no %s %r in %r" % (role, name, title))


def states(node):
    return sorted(pyatspi.stateToString(s) for s in node.getState().getStates())


def value(node):
    v = node.queryValue()
    return v.currentValue, v.minimumValue, v.maximumValue, Atspi.Value.get_text(node) or ""


def describe(node, depth):
    line = "%s%s %r [%s]" % ("  " * depth, node.getRoleName(), node.name, " ".join(states(node)))
    try:
        current, minimum, maximum, text = value(node)
        line += " value=%g (%g..%g) %r" % (current, minimum, maximum, text)
    except NotImplementedError:
        pass
    try:
        action = node.queryAction()
        if action.nActions:
            line += " actions=" + ",".join(action.getName(i) for i in range(action.nActions))
            keys = [action.getKeyBinding(i) or "" for i in range(action.nActions)]
            if any(keys):
                line += " keys=" + ",".join(keys)
    except NotImplementedError:
        pass
    try:
        x, y, w, h = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        line += " at=%d,%d,%d,%d" % (x, y, w, h)
    except NotImplementedError:
        pass
    return line


def tree(node, depth=0):
    print(describe(node, depth))
    for child in node:
        if child is not None:
            tree(child, depth + 1)


def act(node, wanted=None):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not names:
        raise Failure("%s %r has no action" % (node.getRoleName(), node.name))
    index = 0 if wanted is None else names.index(wanted) if wanted in names else -1
    if index < 0:
        raise Failure("%s %r has no action %r (only %s)" % (node.getRoleName(), node.name, wanted, names))
    if not action.doAction(index):
        raise Failure("%s %r refused %r" % (node.getRoleName(), node.name, names[index]))


def open_file(title, path):
    # GTK's file chooser: its inner chooser shows the location box on request, whose text is
    # then editable and showing; Open accepts it.
    def chooser():
        for node in descendants(window(title)):
            if node.getRoleName() == "file chooser" and "show_location" in [
                node.queryAction().getName(i) for i in range(node.queryAction().nActions)
            ]:
                return node
        return None

    act(until("the file chooser in %r" % title, chooser), "show_location")

    def location():
        for node in descendants(window(title)):
            s = node.getState()
            if (
                node.getRoleName() == "text"
                and s.contains(pyatspi.STATE_EDITABLE)
                and s.contains(pyatspi.STATE_SHOWING)
            ):
                return node
        return None

    entry = until("the location box in %r" % title, location)
    entry.queryEditableText().setTextContents(path)

    def open_button():
        for node in descendants(window(title)):
            if (
                node.getRoleName() == "push button"
                and node.name == "Open"
                and node.getState().contains(pyatspi.STATE_SHOWING)
            ):
                return node
        return None

    act(until("the Open button in %r" % title, open_button))


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    command, args = argv[1], argv[2:]
    if command == "wait-window" and len(args) == 1:
        print(until("a window titled %r" % args[0], lambda: next((a.name for a, w in windows() if w.name == args[0]), None)))
    elif command == "wait-gone" and len(args) == 1:
        until("no window titled %r" % args[0], lambda: None if any(w.name == args[0] for _, w in windows()) else True)
    elif command == "tree" and len(args) == 1:
        tree(until("a window titled %r" % args[0], lambda: window(args[0])))
    elif command == "states" and len(args) == 3:
        print(" ".join(states(find(*args))))
    elif command == "wait-states" and len(args) >= 3:
        wanted = [(s[0] == "+", s[1:]) for s in args[3:]]

        def holds():
            now = states(find(*args[:3]))
            return now if all((name in now) == present for present, name in wanted) else None

        print(" ".join(until("%s %r to be %s" % (args[1], args[2], " ".join(args[3:])), holds)))
    elif command == "value" and len(args) == 3:
        current, minimum, maximum, text = value(find(*args))
        print("%g %g %g %s" % (current, minimum, maximum, text))
    elif command == "wait-value" and len(args) in (4, 5):
        low = float(args[3])
        high = float(args[4]) if len(args) == 5 else float("inf")

        def reached():
            v = value(find(*args[:3]))
            return v if low <= v[0] <= high else None

        current, minimum, maximum, text = until("the value of %r in [%s, %s]" % (args[2], low, high), reached)
        print("%g %g %g %s" % (current, minimum, maximum, text))
    elif command == "act" and len(args) in (3, 4):
        act(until("%s %r" % (args[1], args[2]), lambda: find(*args[:3])), args[3] if len(args) == 4 else None)
    elif command == "open-file" and len(args) == 2:
        until("a window titled %r" % args[0], lambda: window(args[0]))
        open_file(*args)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Failure as error:
        sys.stderr.write("%s\n" % error)
        sys.exit(2)
