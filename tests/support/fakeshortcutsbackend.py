#!/usr/bin/env python3
"""A desktop's side of the GlobalShortcuts portal, for the tests.

It owns the back-end name that the portal front end (xdg-desktop-portal)
forwards the game's calls to, records every call, and takes orders from the
test through a control interface: fire Activated for a shortcut, answer the
next binds with success, "cancelled", success with nothing bound or a D-Bus
error.
"""

import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BACKEND_NAME = "org.freedesktop.impl.portal.desktop.numbravatest"
OBJECT_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.impl.portal.GlobalShortcuts"
SESSION = "org.freedesktop.impl.portal.Session"
CONTROL = "org.example.NumbravaTest.PortalControl"

# Response codes of the portal's requests; "bound nothing" answers 0 with no
# shortcut bound, as Plasma 5.27 does when the list came with the bind alone.
ANSWERS = {"ok": 0, "cancelled": 1, "failed": 2, "bound nothing": 0}


class Session(dbus.service.Object):
    def __init__(self, backend, path):
        super().__init__(backend.connection, path)
        self.backend = backend
        self.path = path
        self.bound = dbus.Array([], signature="(sa{sv})")

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.backend.record("Close", session=self.path)
        self.backend.sessions.pop(self.path, None)
        self.remove_from_connection()

    @dbus.service.signal(SESSION, signature="")
    def Closed(self):
        pass


class Backend(dbus.service.Object):
    def __init__(self, connection):
        super().__init__(connection, OBJECT_PATH)
        self.calls = []
        self.sessions = {}
        self.bind_answer = "ok"

    def record(self, name, **details):
        self.calls.append(dict(call=name, **details))
        print(json.dumps(self.calls[-1]), flush=True)

    @dbus.service.method(SHORTCUTS, in_signature="oosa{sv}", out_signature="ua{sv}")
    def CreateSession(self, handle, session_handle, app_id, options):
        self.record("CreateSession", session=str(session_handle), app_id=str(app_id),
                    shortcuts=[str(shortcut_id) for shortcut_id, _ in options.get("shortcuts", [])])
        self.sessions[str(session_handle)] = Session(self, str(session_handle))
        return dbus.UInt32(0), dbus.Dictionary({}, signature="sv")

    @dbus.service.method(SHORTCUTS, in_signature="ooa(sa{sv})sa{sv}", out_signature="ua{sv}")
    def BindShortcuts(self, handle, session_handle, shortcuts, parent_window, options):
        bound = [
            {
                "id": str(shortcut_id),
                "description": str(values.get("description", "")),
                "preferred_trigger": str(values.get("preferred_trigger", "")),
            }
            for shortcut_id, values in shortcuts
        ]
        self.record("BindShortcuts", session=str(session_handle), shortcuts=bound,
                    parent_window=str(parent_window), answer=self.bind_answer)
        if self.bind_answer == "error":
            raise dbus.exceptions.DBusException("the test refuses every bind",
                                                name="org.freedesktop.DBus.Error.Failed")
        results = dbus.Array(
            [dbus.Struct((b["id"], dbus.Dictionary({
                "description": b["description"],
                "trigger_description": b["preferred_trigger"],
            }, signature="sv"))) for b in bound],
            signature="(sa{sv})")
        if self.bind_answer == "bound nothing":
            results = dbus.Array([], signature="(sa{sv})")
        session = self.sessions.get(str(session_handle))
        if session is not None and self.bind_answer != "cancelled":
            session.bound = results
        return (dbus.UInt32(ANSWERS[self.bind_answer]),
                dbus.Dictionary({"shortcuts": results}, signature="sv"))

    @dbus.service.method(SHORTCUTS, in_signature="oo", out_signature="ua{sv}")
    def ListShortcuts(self, handle, session_handle):
        self.record("ListShortcuts", session=str(session_handle))
        session = self.sessions.get(str(session_handle))
        bound = session.bound if session is not None else dbus.Array([], signature="(sa{sv})")
        return dbus.UInt32(0), dbus.Dictionary({"shortcuts": bound}, signature="sv")

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Deactivated(self, session_handle, shortcut_id, timestamp, options):
        pass

    # The test's orders.

    @dbus.service.method(CONTROL, in_signature="s", out_signature="b")
    def Activate(self, shortcut_id):
        """Presses and lets go of the shortcut in every open session."""
        for path in list(self.sessions):
            self.Activated(dbus.ObjectPath(path), shortcut_id, dbus.UInt64(1000), {})
            self.Deactivated(dbus.ObjectPath(path), shortcut_id, dbus.UInt64(1100), {})
        return bool(self.sessions)

    @dbus.service.method(CONTROL, in_signature="s", out_signature="")
    def SetBindAnswer(self, answer):
        if answer not in ANSWERS and answer != "error":
            raise dbus.exceptions.DBusException("unknown answer " + answer)
        self.bind_answer = str(answer)

    @dbus.service.method(CONTROL, in_signature="", out_signature="s")
    def Calls(self):
        return json.dumps(self.calls)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    connection = dbus.SessionBus()
    backend = Backend(connection)
    # The name last: once it is there, the back end answers.
    name = dbus.service.BusName(BACKEND_NAME, connection, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    sys.exit(main())
