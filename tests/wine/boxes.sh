#!/usr/bin/env bash
# The Help and About boxes under Wine, opened from the menu and by F1, with
# their pictures, and Ctrl+Q.
#
#     tests/wine/boxes.sh [CASE...]
# shellcheck source=tests/wine/winetest.sh
. "$(dirname "$0")/winetest.sh"

# The Help and About boxes, opened from the menu with the keyboard, show their
# pictures (the PNG reader).
test_help_and_about_show_their_pictures() {
    local box
    start_game || return 1
    expect "the Help box" open_help_item 1 '^Help - Numbrava$' || return 1
    box=$(xdotool search --onlyvisible --name '^Help - Numbrava$' | head -n1)
    expect "the Help box to show help_128.png" wait_for window_shows "$box" "$pictures/help_128.png" ||
        return 1
    close_window "$box"
    expect "the Help box to close" wait_for no_window '^Help - Numbrava$' || return 1
    expect "the About box" open_help_item 2 '^About - Numbrava$' || return 1
    box=$(xdotool search --onlyvisible --name '^About - Numbrava$' | head -n1)
    expect "the About box to show T2048_pink.png" wait_for window_shows "$box" "$pictures/T2048_pink.png" ||
        return 1
    close_window "$box"
    expect "the About box to close" wait_for no_window '^About - Numbrava$' || return 1
    close_window "$window"
    expect_game_exit "the close button"
}

# F1 opens the game rules; Ctrl+Q (Game > Quit) quits as Esc does, with the
# game kept.
test_help_and_quit_keys() {
    local box board
    fresh_settings
    start_game || return 1
    activate "$window" || return 1
    expect "an arrow key to step the game and save it" step_and_save 4 || return 1
    board=$(saved GameAlgorithm/GameAlgorithm4x4)
    xdotool key F1
    expect "F1 to open the Help box" wait_for xdotool search --onlyvisible --name '^Help - Numbrava$' ||
        return 1
    box=$(xdotool search --onlyvisible --name '^Help - Numbrava$' | head -n1)
    close_window "$box"
    expect "the Help box to close" wait_for no_window '^Help - Numbrava$' || return 1
    activate "$window" || return 1
    expect "a second step saved" step_and_save 4 || return 1
    xdotool key ctrl+q
    expect_game_exit Ctrl+Q || return 1
    expect "the lock to go with the game" test ! -e "$lock" || return 1
    expect "the step after the Help box kept" saved_differs GameAlgorithm/GameAlgorithm4x4 "$board"
}

run_cases help_and_about_show_their_pictures help_and_quit_keys -- "$@"
