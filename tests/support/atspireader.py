#!/usr/bin/env python3
"""A screen reader's side of the accessibility bus, for the tests.

It does what a screen reader such as Orca does on the AT-SPI bus, through the
screen readers' own client library (libatspi, through GObject introspection):
it tells the session that a screen reader runs, listens for the events a
reader speaks, and reads an application's accessible tree. The test gives
orders on stdin, one JSON object a line, and gets one JSON line back for each:

  {"order": "tree", "pid": 1234}  the tree of the application of that process,
                                  or null while it is not on the bus
  {"order": "press", "pid": 1234, "role": "menu item", "name": "New game"}
                                  does the first action of the first object
                                  of that role and name, as a reader's
                                  user activates it; true when it was done
  {"order": "events"}             the events heard since the last such order,
                                  each with the data it carried and what
                                  the reader read of its source at once

It prints "ready" once it listens.
"""

import json
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# The events a screen reader may speak after a step: a changed name, a changed
# description, and an object that shows itself (a notification).
EVENTS = (
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:state-changed:showing",
)


def event_data(value):
    """The data an event carries, as a screen reader gets it: the text of a
    changed name or description, or an object."""
    if isinstance(value, str):
        return {"text": value}
    if isinstance(value, Atspi.Accessible):
        return {"object": value.get_role_name()}
    return {"other": repr(value)}


def announce_screen_reader():
    """Sets org.a11y.Status.ScreenReaderEnabled, as a screen reader does when
    it starts: toolkits read it to decide whether to serve the bus. Without an
    X display the bus launcher is found on the session bus, where it may
    still be on its way."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for _ in range(300):
        if bus.call_sync(
            "org.freedesktop.DBus",
            "/org/freedesktop/DBus",
            "org.freedesktop.DBus",
            "NameHasOwner",
            GLib.Variant("(s)", ("org.a11y.Bus",)),
            None,
            Gio.DBusCallFlags.NONE,
            -1,
            None,
        ).unpack()[0]:
            break
        time.sleep(0.1)
    bus.call_sync(
        "org.a11y.Bus",
        "/org/a11y/bus",
        "org.freedesktop.DBus.Properties",
        "Set",
        GLib.Variant(
            "(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))
        ),
        None,
        Gio.DBusCallFlags.NONE,
        -1,
        None,
    )


def node(accessible):
    """One object of the tree with all its descendants, read over the bus."""
    entry = {
        "role": accessible.get_role_name(),
        "name": accessible.get_name(),
        "description": accessible.get_description(),
        "children": [],
    }
    interfaces = accessible.get_interfaces()
    if "Text" in interfaces:
        length = Atspi.Text.get_character_count(accessible)
        entry["text"] = Atspi.Text.get_text(accessible, 0, length)
    if "Table" in interfaces:
        rows = Atspi.Table.get_n_rows(accessible)
        columns = Atspi.Table.get_n_columns(accessible)
        entry["rows"] = rows
        entry["columns"] = columns
        entry["rowDescriptions"] = [
            Atspi.Table.get_row_description(accessible, r) for r in range(rows)
        ]
        entry["columnDescriptions"] = [
            Atspi.Table.get_column_description(accessible, c) for c in range(columns)
        ]
        entry["cells"] = [
            [Atspi.Table.get_accessible_at(accessible, r, c).get_name() for c in range(columns)]
            for r in range(rows)
        ]
    labels = [
        relation.get_target(index).get_name()
        for relation in accessible.get_relation_set()
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY
        for index in range(relation.get_n_targets())
    ]
    if labels:
        entry["labelledBy"] = labels
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            entry["children"].append(node(child))
    return entry


def find(accessible, role, name):
    """The first object of that role and name at or below accessible."""
    if accessible.get_role_name() == role and accessible.get_name() == name:
        return accessible
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        found = find(child, role, name) if child is not None else None
        if found is not None:
            return found
    return None


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


class Reader:
    def __init__(self):
        self.heard = []
        self.pending = b""
        self.listener = Atspi.EventListener.new(self.on_event)
        for event in EVENTS:
            self.listener.register(event)

    def on_event(self, event):
        source = event.source
        # Read at once, as a reader speaks it: the object's state when the
        # event arrives.
        parent = source.get_parent()
        heard = {
            "type": event.type,
            "detail1": event.detail1,
            "data": event_data(event.any_data),
            "role": source.get_role_name(),
            "name": source.get_name(),
            "description": source.get_description(),
            "index": source.get_index_in_parent(),
            "parentRole": parent.get_role_name() if parent is not None else "",
            "pid": source.get_process_id(),
        }
        self.heard.append(heard)

    def answer(self, order):
        if order["order"] == "tree":
            app = application(order["pid"])
            if app is None:
                return None
            # Every read goes to the application, never to what an earlier
            # read left in the library's cache.
            app.clear_cache()
            return node(app)
        if order["order"] == "press":
            app = application(order["pid"])
            target = find(app, order["role"], order["name"]) if app is not None else None
            if target is None or "Action" not in target.get_interfaces():
                return False
            return Atspi.Action.do_action(target, 0)
        if order["order"] == "events":
            heard, self.heard = self.heard, []
            return heard
        return {"error": "unknown order"}

    def on_input(self, fd, condition):
        data = os.read(fd, 65536)
        if not data:
            self.loop.quit()
            return False
        self.pending += data
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            try:
                reply = self.answer(json.loads(line))
            except GLib.Error as error:
                reply = {"error": error.message}
            print(json.dumps(reply), flush=True)
        return True

    def run(self):
        self.loop = GLib.MainLoop()
        GLib.io_add_watch(
            sys.stdin.fileno(), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, self.on_input
        )
        print("ready", flush=True)
        self.loop.run()


def main():
    announce_screen_reader()
    Reader().run()


if __name__ == "__main__":
    main()
