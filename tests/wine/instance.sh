#!/usr/bin/env bash
# One game per user under Wine: a second start, and locks left behind by a
# killed game or by another machine.
#
#     tests/wine/instance.sh [CASE...]
# shellcheck source=tests/wine/winetest.sh
. "$(dirname "$0")/winetest.sh"

# One line of the lock file: 1 the process id, 2 the program, 3 the machine.
lock_line() {
    sed -n "${1}p" "$lock" | tr -d '\r'
}

# Whether a window is the top one of the window manager's stacking order.
topmost_window_is() {
    [ "$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //')" = "$(printf '0x%x' "$1")" ]
}

# A second start, while another program has the keyboard, brings the running
# game to the front and ends. Wine lets openbox keep the keyboard with notepad
# (the game's request to be activated comes without a recent user action), so
# the front is what shows here: the game's window on top of the stack. That
# Windows gives it the keyboard too rests on the new start's
# AllowSetForegroundWindow, which Wine does not enforce.
test_second_start_brings_game_to_front() {
    local code=0
    fresh_settings
    start_game || return 1
    activate "$window" || return 1
    step_and_save 4 || return 1
    start_notepad || return 1
    expect "notepad on top before the second start" topmost_window_is "$notepad" || return 1
    bounded 120 "the second start" wine "$game" >>"$work/game.log" 2>&1 || code=$?
    expect "the second start to end with exit code 0, not $code" [ "$code" = 0 ] || return 1
    expect "the running game's window on top" wait_for topmost_window_is "$window" || return 1
    expect "the first game to go on" running "$game_pid" || return 1
    xdotool key Escape
    expect_game_exit Esc
}

# A game that ended without unlocking (killed here, as by a crash or a power
# cut) leaves its lock; the next game, given the same process id by the new
# wineserver, must not take that lock for a running game of its own.
test_lock_with_own_process_id() {
    local pid
    fresh_settings
    start_game || return 1
    activate "$window" || return 1
    step_and_save 4 || return 1
    pid=$(lock_line 1)
    wineserver -k 2>/dev/null || true
    bounded 120 "Wine's end" wineserver -w || return 1
    expect "the killed game's lock left behind" test -f "$lock" || return 1
    start_game || return 1
    expect "the new game to have the killed game's process id $pid, not $(lock_line 1) (else this case is not tried)" \
        [ "$(lock_line 1)" = "$pid" ] || return 1
    activate "$window" || return 1
    expect "the game to play" step_and_save 4 || return 1
    xdotool key Escape
    expect_game_exit Esc
}

# A lock of another machine (a roaming profile): the game asks, and after
# "Start anyway", answered with the keyboard, takes the lock and plays.
test_lock_of_another_machine() {
    local box
    fresh_settings
    mkdir -p "$settings_dir"
    printf '4242\r\nnumbrava.exe\r\nOTHER-PC\r\n' >"$lock"
    launch_game
    expect "the box about the other machine" \
        wait_for xdotool search --onlyvisible --name '^Already running - Numbrava$' || return 1
    box=$(xdotool search --onlyvisible --name '^Already running - Numbrava$' | head -n1)
    expect "no game window before the answer" no_window '^Numbrava$' || return 1
    activate "$box" || return 1
    xdotool key alt+s
    wait_for_game_window || return 1
    expect "the lock to name this machine now, not $(lock_line 3)" [ "$(lock_line 3)" != OTHER-PC ] || return 1
    activate "$window" || return 1
    expect "the game to play" step_and_save 4 || return 1
    xdotool key Escape
    expect_game_exit Esc
}

run_cases second_start_brings_game_to_front lock_with_own_process_id lock_of_another_machine -- "$@"
