# shellcheck shell=bash
# shellcheck disable=SC2034 # the area scripts use what this sets
# What the Windows build's played tests share: the game under Wine on a
# throwaway X desktop of its own (Xvfb with the openbox window manager, from
# scripts/x11desktop.sh, as the measuring scripts use), in a fresh Wine
# prefix, so nothing of the machine's own Wine setup is read or changed; and
# the helpers the cases use. Sourced by each area's script, which then hands
# its cases to run_cases. The build is build-windows, or the folder in
# NUMBRAVA_WINDOWS_BUILD.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
# shellcheck source=scripts/x11desktop.sh
. scripts/x11desktop.sh

build_dir=${NUMBRAVA_WINDOWS_BUILD:-build-windows}
game=$build_dir/numbrava.exe
if [ ! -f "$game" ] || ! ls "$build_dir"/numbrava-*-win64.exe >/dev/null 2>&1; then
    echo "no Windows build in $build_dir: run scripts/build-windows first" >&2
    exit 2
fi
installer=$(ls "$build_dir"/numbrava-*-win64.exe)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
pictures=resources/MainWindow/Resources
holder=$build_dir/tests/support/hotkeyholder.exe
findpicture=tests/support/findpicture
# Wine starts slowly on a busy machine: two minutes of patience.
wait_seconds=120

work=$(mktemp -d)
started=()
cleanup() {
    stop_started
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# bounded SECONDS STEP COMMAND...: runs a command that would hang on a box
# nobody expected (a Wine dialog, an installer's question) for at most that
# long, and says which step hung; the test then fails instead of the whole run.
bounded() {
    local seconds=$1 step=$2 code=0
    shift 2
    timeout --kill-after=10 "$seconds" "$@" || code=$?
    if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
        echo "  hung: $step (stopped after $seconds s)" >&2
        import -window root "$build_dir/hung-${step//[^A-Za-z0-9]/-}.png" 2>/dev/null &&
            echo "  the screen then: $build_dir/hung-${step//[^A-Za-z0-9]/-}.png" >&2
    fi
    return "$code"
}

# expect WHAT COMMAND...: runs the command; when it fails, says what was
# expected and fails.
expect() {
    local what=$1
    shift
    "$@" && return 0
    echo "  expected: $what" >&2
    return 1
}

running() {
    ! ended "$1"
}

# Whether a text has no line that matches an extended regular expression.
lacks() {
    ! grep -Eq -- "$1" <<<"$2"
}

no_window() {
    ! xdotool search --onlyvisible --name "$1"
}

# Gives a window the keyboard, as a click on its title bar does; a window
# that has only just appeared may not take it yet.
activate() {
    wait_for activated "$1"
}

activated() {
    xdotool windowactivate --sync "$1" && [ "$(xdotool getactivewindow)" = "$1" ]
}

# Looks for a picture, drawn at its own size, in a window.
window_shows() {
    import -window "$1" "$work/shot.png"
    "$findpicture" "$work/shot.png" "$2"
}

# --- The desktop and Wine -------------------------------------------------

g++ -O2 -o "$work/x11closewindow" tests/support/x11closewindow.cpp -lxcb
start_desktop 1920x1080

# A prefix of its own. Wine offers to download Mono and Gecko for a new prefix
# and writes Linux menu entries for Start-menu shortcuts: neither here.
export WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if ! tests/wine/newprefix "$WINEPREFIX"; then
    echo "Wine's prefix could not be made; no test ran"
    exit 1
fi

# A Windows folder from its environment variable, as a Linux path.
windows_folder() {
    winepath -u "$(bounded 120 "cmd /c echo %$1%" wine cmd /c "echo %$1%" | tr -d '\r')"
}
appdata=$(windows_folder APPDATA)
settings_dir=$appdata/NumbravaApp
ini=$settings_dir/NumbravaApp.ini
lock=$settings_dir/NumbravaApp.running

# --- The game ---------------------------------------------------------------

# The game's process, its window and, once it has ended, its exit code.
game_pid=
window=
game_code=

# start_game [PROGRAM]: starts the game (by default the built one) and waits
# for its window.
start_game() {
    launch_game "$@"
    wait_for_game_window
}

launch_game() {
    wine "${1:-$game}" >>"$work/game.log" 2>&1 &
    game_pid=$!
}

wait_for_game_window() {
    expect "the Numbrava window" wait_for xdotool search --onlyvisible --name '^Numbrava$' || return 1
    window=$(xdotool search --onlyvisible --name '^Numbrava$' | head -n1)
}

# Waits for the game to end and checks its exit code.
expect_game_exit() {
    expect "$1 to end the game" wait_for ended "$game_pid" || return 1
    game_code=0
    wait "$game_pid" || game_code=$?
    expect "$1 to end the game with exit code 0, not $game_code" [ "$game_code" = 0 ]
}

close_window() {
    "$work/x11closewindow" "$1"
}

fresh_settings() {
    rm -rf "$settings_dir"
}

# One value of the saved games, "Group/key".
saved() {
    awk -v group="${1%%/*}" -v key="${1#*/}" '
        { sub(/\r$/, "") }
        /^\[/ { current = substr($0, 2, length($0) - 2); next }
        current == group && index($0, key "=") == 1 { print substr($0, length(key) + 2) }' \
        "$ini" 2>/dev/null
}

saved_is() {
    [ "$(saved "$1")" = "$2" ]
}

saved_differs() {
    [ "$(saved "$1")" != "$2" ]
}

# The board of a size as saved: the size, then one value per cell.
saved_board_has_cells() {
    local board
    board=$(saved "GameAlgorithm/GameAlgorithm$1x$1")
    [[ "$board" =~ ^$1( (0|[1-9][0-9]*)){$(($1 * $1))}$ ]]
}

# step_and_save SIZE: steps on the board shown, of that size, until a step
# is saved: a key that moves nothing saves nothing, so it goes round the
# arrows, two minutes in all.
step_and_save() {
    local board=GameAlgorithm/GameAlgorithm$1x$1 before key round
    before=$(saved "$board")
    for ((round = 0; round < 6; round++)); do
        for key in Left Up Right Down; do
            xdotool key "$key"
            wait_up_to 5 saved_differs "$board" "$before" && return 0
        done
    done
    echo "  no step saved" >&2
    return 1
}

# Opens the Nth item of the Help menu from the keyboard, as a player would,
# and waits for the box whose title matches. Keys typed while a newly started
# game still settles can be lost, so it tries again; a click on the board
# (too short to step) closes whatever an earlier try left open.
open_help_item() {
    local attempt downs
    downs=$(printf 'Down %.0s' $(seq "$1"))
    for attempt in 1 2 3; do
        activate "$window" || return 1
        # shellcheck disable=SC2086 # one word per key
        xdotool key --delay 300 alt Right Right $downs Return
        wait_up_to 30 xdotool search --onlyvisible --name "$2" && return 0
        echo "  no box after try $attempt: trying again" >&2
        xdotool mousemove --window "$window" 400 300 click 1
    done
    return 1
}

# Starts Wine's notepad and gives it the keyboard; its window in notepad.
notepad=
start_notepad() {
    wine notepad >"$work/notepad.log" 2>&1 &
    notepad_pid=$!
    expect "notepad's window" wait_for xdotool search --onlyvisible --name 'Notepad$' || return 1
    notepad=$(xdotool search --onlyvisible --name 'Notepad$' | head -n1)
    expect "notepad to take the keyboard" activate "$notepad"
}

# --- Running the cases -----------------------------------------------------

# run_cases CASE... [-- NAME...]: runs the cases (functions test_CASE) of the
# area, or only those named after --, each one in a Wine session of its own,
# and fails when one fails. What the screen showed at a failure is kept in
# the build folder.
run_cases() {
    local -a cases=() chosen=()
    local case passed=0 failed=0
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        cases+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    chosen=("$@")
    [ ${#chosen[@]} -gt 0 ] || chosen=("${cases[@]}")
    for case in "${chosen[@]}"; do
        if ! declare -F "test_$case" >/dev/null; then
            echo "no case $case here" >&2
            failed=$((failed + 1))
            continue
        fi
        echo "--- $case"
        if "test_$case"; then
            echo "PASS $case"
            passed=$((passed + 1))
        else
            echo "FAIL $case"
            failed=$((failed + 1))
            if import -window root "$build_dir/failed-$case.png"; then
                echo "  the screen then: $build_dir/failed-$case.png"
            fi
        fi
        # Nothing of one case lives on into the next: the game, notepad and
        # the other programs are Wine's processes of this prefix.
        wineserver -k 2>/dev/null || true
        bounded 120 "Wine's end" wineserver -w || true
        game_pid=
        # A game ended that way leaves its lock; the next case starts afresh.
        rm -f "$lock"
    done
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
