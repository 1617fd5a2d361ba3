#!/usr/bin/env bash
# The game under Wine at Windows' display scaling, 125 % and 150 % on the
# 1920×1080 desktop: LogPixels set as Windows' setting stores it. The game
# draws at the factor asked for, measured on screenshots against the same
# game at 96 DPI, and the window and the Help and About boxes lie inside the
# screen's work area with their texts whole.
#
#     tests/wine/scale.sh [CASE...]
# shellcheck source=tests/wine/winetest.sh
. "$(dirname "$0")/winetest.sh"

measureshot=tests/support/measureshot
# Parts of a fixed size (the score field, the boxes' pictures): at a
# fractional factor their edges fall inside device pixels, which
# anti-aliasing blends with what lies beneath, so a measure may take a
# device pixel more or less at each edge.
part_slack="2 0"
# Texts, and the boxes they size: a font's glyphs advance by whole device
# pixels at each size, so a text's width does not scale exactly (within 2 %
# here). A rounded factor is 20 % (1.0 for 1.25) or 33 % (2.0 for 1.5) off.
text_slack="2 4"

# The user's DPI, where Windows' display scaling keeps it (125 % is 120,
# 150 % is 144). Wine reads it as a program starts, before the machine's
# value under Hardware Profiles, which its new prefix sets to 96.
set_dpi() {
    bounded 120 "setting LogPixels" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
        /t REG_DWORD /d "$1" /f >/dev/null
}

# Ends the Wine programs of an earlier game: none of them lives on with the
# DPI it started with.
fresh_wine() {
    wineserver -k 2>/dev/null || true
    bounded 120 "Wine's end" wineserver -w || true
}

# A window's outer rectangle on the screen, the window manager's frame
# included: X Y WIDTH HEIGHT.
outer_rect() {
    local x y width height left right top bottom
    read -r x y width height < <(xwininfo -id "$1" |
        awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
                 /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }')
    # A window the window manager has not framed yet has no extents.
    IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
        sed -n 's/.*= \([0-9]*, [0-9]*, [0-9]*, [0-9]*\)$/\1/p'; echo 0 0 0 0)
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# inside_work_area WHAT X Y WIDTH HEIGHT: whether a rectangle lies inside the
# screen's work area, as the window manager gives it.
inside_work_area() {
    local what=$1 x=$2 y=$3 width=$4 height=$5 ax ay aw ah
    IFS=', ' read -r ax ay aw ah _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //')
    [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] &&
        [ $((x + width)) -le $((ax + aw)) ] && [ $((y + height)) -le $((ay + ah)) ] && return 0
    echo "  $what at ${width}x$height+$x+$y, outside the work area ${aw}x$ah+$ax+$ay" >&2
    return 1
}

# settled_shot WINDOW FILE: a screenshot of the window into FILE, and
# whether the one before it there showed the same: the window is done
# painting and moving.
settled_shot() {
    [ ! -f "$2" ] || mv "$2" "$2.before"
    import -window "$1" "$2" && [ -f "$2.before" ] &&
        compare -metric AE "$2" "$2.before" null: 2>/dev/null
}

# The window as painted: the score field and the help line's first word,
# in pink, measured on one screenshot.
window_painted() {
    settled_shot "$window" "$work/window.png" &&
        field=$("$measureshot" field "$work/window.png") &&
        help_word=$("$measureshot" ink "$work/window.png" fd97a2)
}

# A box as painted, its own background all round it (a box not painted yet
# shows what lies beneath): its picture, and the site's link in
# DeepSkyBlue, which both boxes show on their last lines (none when the box
# does not show it).
box_painted() {
    settled_shot "$1" "$work/box.png" && "$measureshot" border "$work/box.png" &&
        picture=$("$measureshot" picture "$work/box.png") || return 1
    link=$("$measureshot" ink "$work/box.png" 00bfff) || link=none
}

# measure_box NAME TITLE DPI MEASURES: the box that is open, its size,
# picture and link, into the file MEASURES as NAME_size, NAME_picture and
# NAME_link; fails when it lies outside the work area.
measure_box() {
    local box rect dpi=$3 measures=$4
    box=$(xdotool search --onlyvisible --name "$2" | head -n1)
    rm -f "$work/box.png"
    expect "the $1 box to paint" wait_for box_painted "$box" || return 1
    rect=$(outer_rect "$box")
    printf '%s_size %s\n%s_picture %s\n%s_link %s\n' "$1" "$(xwininfo -id "$box" |
        awk -F: '/^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print w + 0, h + 0 }')" \
        "$1" "$picture" "$1" "$link" >>"$measures"
    cp "$work/box.png" "$build_dir/scale-$dpi-$1.png"
    close_window "$box"
    expect "the $1 box to close" wait_for no_window "$2" || return 1
    # shellcheck disable=SC2086 # four numbers
    inside_work_area "the $1 box" $rect
}

# measure_game DPI FILE: the game at a DPI, in a Wine of its own, measured
# into FILE, one part a line: the window's score field and help line's word,
# then the Help (F1) and About boxes. The screenshots stay in the build
# folder as scale-DPI-*.png. Fails when a window lies outside the work area.
measure_game() {
    local dpi=$1 measures=$2 rect
    fresh_wine
    set_dpi "$dpi" || return 1
    fresh_settings
    : >"$measures"
    start_game || return 1
    rm -f "$work/window.png"
    expect "the window to paint its score field and help line" wait_for window_painted || return 1
    printf 'field %s\nhelp_word %s\n' "$field" "$help_word" >>"$measures"
    cp "$work/window.png" "$build_dir/scale-$dpi-window.png"
    rect=$(outer_rect "$window")
    # shellcheck disable=SC2086 # four numbers
    inside_work_area "the window" $rect || return 1
    activate "$window" || return 1
    xdotool key F1
    expect "F1 to open the Help box" wait_for xdotool search --onlyvisible --name '^Help - Numbrava$' ||
        return 1
    measure_box help '^Help - Numbrava$' "$dpi" "$measures" || return 1
    expect "the About box" open_help_item 2 '^About - Numbrava$' || return 1
    measure_box about '^About - Numbrava$' "$dpi" "$measures" || return 1
    close_window "$window"
    expect_game_exit "the close button"
}

# The same game at 96 DPI, measured once for the area's cases.
reference=$work/measures-96
reference_measured() {
    [ -s "$reference" ] || measure_game 96 "$reference" || {
        rm -f "$reference"
        return 1
    }
}

# The measures of one part: its width and height.
measure_of() {
    sed -n "s/^$1 //p" "$2"
}

# scaled WHAT MEASURED REFERENCE FACTOR PIXELS PERCENT: whether a length
# measured at a factor is the one at 96 DPI times the factor, within the
# larger of PIXELS and PERCENT of it.
scaled() {
    awk -v what="$1" -v m="$2" -v r="$3" -v f="$4" -v px="$5" -v pct="$6" 'BEGIN {
        e = r * f; slack = e * pct / 100; if (slack < px) slack = px
        if (m >= e - slack && m <= e + slack) exit 0
        printf "  %s: %d px, not %.1f ± %.1f px (%d px at 96 DPI times %s)\n", what, m, e, slack, r, f \
            > "/dev/stderr"
        exit 1 }'
}

# expect_scaled PART FACTOR SLACK FILE: the part's width and height in FILE
# are those at 96 DPI times the factor.
expect_scaled() {
    local part=$1 factor=$2 slack=$3 width height width96 height96
    read -r width height <<<"$(measure_of "$part" "$4")"
    read -r width96 height96 <<<"$(measure_of "$part" "$reference")"
    if [ "$width96" = none ]; then
        echo "  $part: not shown at 96 DPI either" >&2
        return 1
    elif [ "$width" = none ]; then
        echo "  $part: not shown (at 96 DPI ${width96}x$height96)" >&2
        return 1
    fi
    # shellcheck disable=SC2086 # two numbers
    scaled "$part's width" "$width" "$width96" "$factor" $slack &&
        scaled "$part's height" "$height" "$height96" "$factor" $slack
}

# game_at_scale DPI FACTOR: at that DPI the window and both boxes are drawn
# at the factor, whole: every part's size at 96 DPI times the factor, the
# help line's word and the site's link on the boxes' last lines shown in
# full, and no box grown beyond its text or cut down to scroll.
game_at_scale() {
    local measures=$work/measures-$1 part failed=0
    expect "the game measured at 96 DPI" reference_measured || return 1
    measure_game "$1" "$measures" || return 1
    for part in field help_picture about_picture; do
        expect_scaled "$part" "$2" "$part_slack" "$measures" || failed=1
    done
    for part in help_word help_size help_link about_size about_link; do
        expect_scaled "$part" "$2" "$text_slack" "$measures" || failed=1
    done
    [ "$failed" = 0 ] || echo "  the screenshots: $build_dir/scale-$1-*.png" >&2
    [ "$failed" = 0 ]
}

# Windows' 125 %.
test_scale_125_window_and_boxes() {
    game_at_scale 120 1.25
}

# Windows' 150 %: rounded, the game drew at 2× and Help needed a scroll bar
# on this screen.
test_scale_150_window_and_boxes() {
    game_at_scale 144 1.5
}

# A rounding the user sets in QT_SCALE_FACTOR_ROUNDING_POLICY wins: Round
# makes 150 % 2×.
test_scale_rounding_set_by_user_wins() {
    expect "the game measured at 96 DPI" reference_measured || return 1
    fresh_wine
    set_dpi 144 || return 1
    fresh_settings
    # Wine keeps Linux's QT_ variables from Windows programs; WINE before
    # the name hands one over.
    WINEQT_SCALE_FACTOR_ROUNDING_POLICY=Round start_game || return 1
    rm -f "$work/window.png"
    expect "the window to paint its score field and help line" wait_for window_painted || return 1
    printf 'field %s\n' "$field" >"$work/measures-round"
    expect_scaled field 2 "$part_slack" "$work/measures-round" || return 1
    close_window "$window"
    expect_game_exit "the close button"
}

run_cases scale_125_window_and_boxes scale_150_window_and_boxes scale_rounding_set_by_user_wins -- "$@"
