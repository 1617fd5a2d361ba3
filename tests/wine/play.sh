#!/usr/bin/env bash
# The game under Wine played as a player would: steps, the size and colour
# keys, the close button, and a restart that brings the game back.
#
#     tests/wine/play.sh [CASE...]
# shellcheck source=tests/wine/winetest.sh
. "$(dirname "$0")/winetest.sh"

# The file matches tests/wine/settings-4x4.layout line by line, and every
# line ends in CR LF, as the toolkit's own INI files do on Windows.
settings_have_linux_layout() {
    local -a patterns lines
    local n
    mapfile -t patterns < <(grep -v '^#' tests/wine/settings-4x4.layout)
    mapfile -t lines <"$ini"
    if [ ${#lines[@]} -ne ${#patterns[@]} ]; then
        echo "  $ini has ${#lines[@]} lines, not ${#patterns[@]}" >&2
        return 1
    fi
    for ((n = 0; n < ${#lines[@]}; n++)); do
        if [ "${lines[n]%$'\r'}" = "${lines[n]}" ]; then
            echo "  line $((n + 1)) does not end in CR LF" >&2
            return 1
        fi
        if ! grep -Eq -- "${patterns[n]}" <<<"${lines[n]%$'\r'}"; then
            echo "  line $((n + 1)) '${lines[n]%$'\r'}' does not match ${patterns[n]}" >&2
            return 1
        fi
    done
}

test_plays_and_saves_in_appdata() {
    fresh_settings
    start_game || return 1
    expect "the Numbrava window to take the keyboard" activate "$window" || return 1
    expect "an arrow key to step the game and save it" step_and_save 4 || return 1
    expect "the saved games in %APPDATA%\\NumbravaApp\\NumbravaApp.ini" test -f "$ini" || return 1
    settings_have_linux_layout || return 1
    xdotool key Escape
    expect_game_exit Esc || return 1
    expect "the lock to go with the game" test ! -e "$lock"
}

test_keys_and_closing_save_and_restart_restores() {
    local board
    fresh_settings
    start_game || return 1
    activate "$window" || return 1
    step_and_save 4 || return 1
    xdotool key 8
    expect "8 to switch to the 8x8 game and save" wait_for saved_is MainWindow/pAction8x8Checked true ||
        return 1
    expect "a step on the 8x8 board saved" step_and_save 8 || return 1
    expect "the 8x8 board saved" saved_board_has_cells 8 || return 1
    # A switch saves the game it leaves.
    xdotool key 6
    expect "6 to switch to the 16x16 game and save" wait_for saved_is MainWindow/pAction16x16Checked true ||
        return 1
    xdotool key c
    expect "c to switch to the Classic colours and save" \
        wait_for saved_is MainWindow/pActionThemeClassic true || return 1
    xdotool key g
    expect "g to switch to the Professional colours and save" \
        wait_for saved_is MainWindow/pActionThemeGirls true || return 1
    xdotool key 4
    expect "4 to switch back to the 4x4 game and save" \
        wait_for saved_is MainWindow/pAction4x4Checked true || return 1
    expect "the 16x16 board saved on the way" saved_board_has_cells 16 || return 1
    close_window "$window"
    expect_game_exit "the close button" || return 1

    # A score no game reaches soon: the restarted game must show it, and it
    # shows the first picture beside the board at its full 256 px.
    sed -i 's/^\(GameAlgorithm4x4score\|GameAlgorithm4x4best\)=[0-9]*/\1=1000000/' "$ini"
    board=$(saved GameAlgorithm/GameAlgorithm4x4)
    start_game || return 1
    activate "$window" || return 1
    expect "the restarted game's window to show kitties/1.jpg (the JPEG reader)" \
        wait_for window_shows "$window" "$pictures/kitties/1.jpg" || return 1
    # A picture of the game for whoever reads the log.
    import -window root "$build_dir/screenshot.png" &&
        echo "  a screenshot of the game under Wine: $build_dir/screenshot.png"
    close_window "$window"
    expect_game_exit "the close button" || return 1
    expect "the restarted game to keep the board" saved_is GameAlgorithm/GameAlgorithm4x4 "$board" ||
        return 1
    expect "the restarted game to keep the score" saved_is GameAlgorithm/GameAlgorithm4x4score 1000000
}

run_cases plays_and_saves_in_appdata keys_and_closing_save_and_restart_restores -- "$@"
