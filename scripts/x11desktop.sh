# shellcheck shell=bash
# What the measuring scripts and the Windows build's tests share: a throwaway
# X desktop, Xvfb with the openbox window manager, as a player's, and small
# helpers. Sourced, not run, from the project's top folder.
# The script sets work (a temporary folder) and started (an array of the
# process ids to stop, oldest first) before it calls start_desktop.

# Installs the desktop's tools, and any other packages named, when run as
# root, or says how; x11-utils brings xprop. The desktop's tools come with
# scripts/packages too.
need_desktop_tools() {
    scripts/install-packages xvfb openbox xdotool x11-utils "$@"
}

# wait_up_to SECONDS COMMAND...: waits for a command to succeed.
wait_up_to() {
    local n seconds=$1
    shift
    for ((n = 0; n < seconds * 10; n++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Waits for a command to succeed, ten seconds or wait_seconds, and says what
# it gave up on.
wait_for() {
    wait_up_to "${wait_seconds:-10}" "$@" && return 0
    echo "gave up waiting for: $*" >&2
    return 1
}

# Whether a process has ended: a child that ended stays a zombie until waited for.
ended() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    [ -z "$state" ] || [ "$state" = Z ]
}

# Stops what the script started, newest first.
stop_started() {
    local n
    for ((n = ${#started[@]} - 1; n >= 0; n--)); do
        kill "${started[n]}" 2>/dev/null || true
        wait "${started[n]}" 2>/dev/null || true
    done
}

# Starts Xvfb with a screen of WIDTHxHEIGHT (its process id in xvfb_pid) and
# openbox on it, and exports DISPLAY once the window manager runs.
# shellcheck disable=SC2154 # work comes from the sourcing script
start_desktop() {
    # The server picks a free display itself and writes its number.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    started+=("$xvfb_pid")
    wait_for grep -q . "$work/display"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    XDG_CONFIG_HOME=$work/openbox openbox --sm-disable >"$work/openbox.log" 2>&1 &
    started+=($!)
    wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}
