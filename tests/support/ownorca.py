#!/usr/bin/python3
"""ownorca.py [ORCA OPTION...]

Runs the installed Orca under a process name of its own, "numbrava-orca",
for the tests. Orca allows one instance per user and finds the others by
the process name "orca" alone (pgrep -x orca): it will not start beside
another, and with --replace it kills it. Under its own name the tests' Orca
and a player's own Orca of the same user, a blind developer's screen reader,
neither stop nor see each other; two tests' Orcas see each other only on
the same display and session bus. Everything else is Orca's own start."""

import os
import subprocess
import sys

ORCA = "/usr/bin/orca"
NAME = "numbrava-orca"
# What tells one desktop session from another.
SESSION = ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")


def session_of(pid):
    """The display and session bus a process runs on; None when it has
    gone or cannot be read."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as environ:
            variables = dict(entry.split(b"=", 1) for entry in environ.read().split(b"\0")
                             if b"=" in entry)
    except OSError:
        return None
    return tuple(variables.get(name.encode()) for name in SESSION)


def others_of_this_name():
    """The other processes of this user that run under this name on the same
    display and session bus. Orca allows one per session, and the tests of
    two builds run side by side, each with a session of its own."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", NAME],
                           capture_output=True, text=True, check=False).stdout
    mine = tuple(os.environ.get(name, "").encode() or None for name in SESSION)
    return [int(pid) for pid in found.split()
            if int(pid) != os.getpid() and session_of(int(pid)) == mine]


def main():
    # Orca's start is a script, not a module: load its functions without
    # running it, then run its main with the name and the search for other
    # instances changed.
    start = {"__name__": "orca_start", "__file__": ORCA}
    with open(ORCA, encoding="utf-8") as script:
        exec(compile(script.read(), ORCA, "exec"), start)  # pylint: disable=exec-used
    for needed in ("setProcessName", "otherOrcas", "main"):
        if needed not in start:
            sys.exit(f"{ORCA} has no {needed}(): this Orca starts differently")
    set_name = start["setProcessName"]
    start["setProcessName"] = lambda _name: set_name(NAME)
    start["otherOrcas"] = others_of_this_name
    sys.exit(start["main"]())


if __name__ == "__main__":
    main()
