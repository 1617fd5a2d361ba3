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

# --- Keys typed just before the system-wide Esc ----------------------------

# The 4x4 board the rounds start from, row by row: one tile in each row and
# each column, so that every step moves tiles and a lost one shows.
diagonal="2 0 0 0 0 4 0 0 0 0 8 0 0 0 0 16"

# Writes the saved games for a game that opens the 4x4 board on the diagonal,
# with a score of 0, as the game writes them on Windows (CR LF).
save_diagonal() {
    mkdir -p "$settings_dir"
    printf '%s\r\n' '[GameAlgorithm]' "GameAlgorithm4x4=4 $diagonal" GameAlgorithm4x4best=0 \
        GameAlgorithm4x4btile=16 GameAlgorithm4x4score=0 GameAlgorithm4x4tile=16 '' \
        '[MainWindow]' pAction16x16Checked=false pAction4x4Checked=true pAction8x8Checked=false \
        pActionThemeClassic=false pActionThemeGirls=true >"$ini"
}

# after_steps START SCORE BOARD KEY...: whether the board (its values, row by
# row) with that score is one the 4x4 game can reach from the start board,
# with a score of 0, by exactly those steps. Each step adds a tile of 2 or 4
# on a free cell at random, so it goes through every cell and value the steps
# can take. When it is not, says which of the keys the board came from, if
# any: the steps the game played.
after_steps() {
    /usr/bin/python3 - "$@" <<'EOF_PYTHON'
import itertools
import sys

start = tuple(int(v) for v in sys.argv[1].split())
score = int(sys.argv[2])
board = tuple(int(v) for v in sys.argv[3].split())
keys = sys.argv[4:]

# The cells of each line of a step, the first toward the edge the tiles go to.
lines = {
    "Left": [[r * 4 + c for c in range(4)] for r in range(4)],
    "Right": [[r * 4 + c for c in range(3, -1, -1)] for r in range(4)],
    "Up": [[r * 4 + c for r in range(4)] for c in range(4)],
    "Down": [[r * 4 + c for r in range(3, -1, -1)] for c in range(4)],
}

# The game's step (engine/gamealgorithm.cpp): only neighbours of the step's
# start merge, walking away from the edge; then the tiles slide to it.
def slide(cells, key):
    cells = list(cells)
    points = 0
    for line in lines[key]:
        for near, far in zip(line, line[1:]):
            if cells[near] != 0 and cells[near] == cells[far]:
                cells[near] *= 2
                cells[far] = 0
                points += cells[near]
        values = [cells[i] for i in line if cells[i] != 0]
        for n, i in enumerate(line):
            cells[i] = values[n] if n < len(values) else 0
    return tuple(cells), points

def steps(games, key):
    after = set()
    for cells, points in games:
        moved, gained = slide(cells, key)
        free = [i for i, v in enumerate(moved) if v == 0]
        if not free:
            after.add((moved, points + gained))
        for i, value in itertools.product(free, (2, 4)):
            tile = list(moved)
            tile[i] = value
            after.add((tuple(tile), points + gained))
    return after

def reached(chosen):
    games = {(start, 0)}
    for key in chosen:
        games = steps(games, key)
    return (board, score) in games

if reached(keys):
    sys.exit(0)
played = [" ".join(chosen) or "no step" for n in range(len(keys))
          for chosen in itertools.combinations(keys, n) if reached(chosen)]
print("  the board after %s, not after %s" % (" or ".join(played) or "none of those steps",
                                               " ".join(keys)), file=sys.stderr)
sys.exit(1)
EOF_PYTHON
}

# Whether the Unix process wine started is the game's own: Wine's loader
# becomes the program, keeping the process id, so stopping it stops the game.
game_runs_as_its_process() {
    [ "$(cat "/proc/$game_pid/comm")" = numbrava.exe ]
}

# Arrow keys typed just before the system-wide Esc, a few milliseconds apart,
# are all played and saved before the game quits. The game is stopped while
# they are typed, as a busy GUI thread would be, so that Wine hands it all of
# them at once: WM_HOTKEY, a posted message, then comes ahead of the keyboard
# messages typed before it. Ten fresh games, as a lost key may be rare.
# Presses c until the game has saved the Classic colours: on a busy machine
# a key typed before Wine has given the game the keyboard goes elsewhere, and
# pressing it again leaves the colours as they are.
press_c_until_classic() {
    local try
    for ((try = 1; try <= 10; try++)); do
        xdotool key c
        wait_up_to 3 saved_is MainWindow/pActionThemeClassic true && return 0
    done
    return 1
}

test_keys_before_escape_are_saved() {
    local round rounds=10 gap typed lost=0 board score
    for ((round = 1; round <= rounds; round++)); do
        gap=$(((round - 1) % 5 + 1))
        fresh_settings
        save_diagonal
        start_game || return 1
        activate "$window" || return 1
        # A key the game answers with a save, and the board stays: the stop
        # then comes after Wine has given the game the keyboard.
        expect "c to switch to the Classic colours and save" press_c_until_classic || return 1
        expect "the game still on the diagonal" saved_is GameAlgorithm/GameAlgorithm4x4 "4 $diagonal" ||
            return 1
        expect "the game to run as process $game_pid" game_runs_as_its_process || return 1
        typed=0
        kill -STOP "$game_pid"
        xdotool key --delay "$gap" Left Up Right Escape || typed=$?
        kill -CONT "$game_pid"
        expect "xdotool to type the keys" [ "$typed" = 0 ] || return 1
        expect_game_exit "Esc after the arrows, $gap ms apart, in round $round" || return 1
        expect "a 4x4 board saved" saved_board_has_cells 4 || return 1
        board=$(saved GameAlgorithm/GameAlgorithm4x4)
        score=$(saved GameAlgorithm/GameAlgorithm4x4score)
        if after_steps "$diagonal" "$score" "${board#4 }" Left Up Right; then
            echo "  round $round, $gap ms apart: $board, score $score"
        else
            echo "  round $round, $gap ms apart: $board, score $score, not after Left Up Right" >&2
            lost=$((lost + 1))
        fi
    done
    expect "every step typed before Esc saved, but $lost of $rounds rounds lost steps" [ "$lost" = 0 ]
}

run_cases escape_in_notepad_saves_and_quits escape_held_elsewhere_leaves_game_playable \
    keys_before_escape_are_saved -- "$@"
