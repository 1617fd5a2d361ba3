#!/usr/bin/env bash
# The system-wide Esc under Wine (RegisterHotKey): pressed in another
# program, and held by another program.
#
#     tests/wine/hotkey.sh [CASE...]
# shellcheck source=tests/wine/winetest.sh
. "$(dirname "$0")/winetest.sh"

# Esc pressed while Wine's notepad has the keyboard saves and ends the game:
# RegisterHotKey at work.
test_escape_in_notepad_saves_and_quits() {
    local board
    fresh_settings
    start_game || return 1
    activate "$window" || return 1
    step_and_save 4 || return 1
    start_notepad || return 1
    # Keys go to notepad now: c would switch the game's colours.
    board=$(saved GameAlgorithm/GameAlgorithm4x4)
    xdotool type --delay 100 'cat'
    xdotool key Escape
    expect_game_exit "Esc in notepad" || return 1
    expect "the colours untouched by what was typed into notepad" \
        saved_is MainWindow/pActionThemeClassic false || return 1
    expect "the game saved" saved_is GameAlgorithm/GameAlgorithm4x4 "$board" || return 1
    expect "notepad to go on" running "$notepad_pid"
}

# Whether hotkeyholder printed a line (with the C runtime's CR LF).
holder_said() {
    tr -d '\r' <"$work/holder.log" | grep -qx "$1"
}

# Another program holds Esc: the game still starts and plays, Esc goes to the
# other program, and the close button saves.
test_escape_held_elsewhere_leaves_game_playable() {
    local holder_pid
    fresh_settings
    wine "$holder" >"$work/holder.log" 2>&1 &
    holder_pid=$!
    expect "the other program to hold Esc" wait_for holder_said registered || return 1
    start_game || return 1
    activate "$window" || return 1
    expect "the game to play" step_and_save 4 || return 1
    xdotool key Escape
    expect "Esc to reach the program that holds it" wait_for holder_said pressed || return 1
    # The key has been delivered; the game had its chance to react.
    sleep 2
    expect "the game to go on after Esc" running "$game_pid" || return 1
    expect "the game to still play" step_and_save 4 || return 1
    close_window "$window"
    expect_game_exit "the close button" || return 1
    expect "the closed game saved" saved_board_has_cells 4 || return 1
    expect "the other program to go on" running "$holder_pid"
}

run_cases escape_in_notepad_saves_and_quits escape_held_elsewhere_leaves_game_playable -- "$@"
