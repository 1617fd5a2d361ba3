#!/usr/bin/env bash
# The installer under Wine: both modes, silent and with its pages, one mode
# replacing the other, and installing beside the running game.
#
#     tests/wine/installer.sh [CASE...]
# shellcheck source=tests/wine/winetest.sh
. "$(dirname "$0")/winetest.sh"

localappdata=$(windows_folder LOCALAPPDATA)
programfiles=$(windows_folder ProgramFiles)
programdata=$(windows_folder ProgramData)

# Where each mode installs.
user_folder=$localappdata/Programs/Numbrava
user_start_menu="$appdata/Microsoft/Windows/Start Menu/Programs"
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Numbrava'
all_folder=$programfiles/Numbrava
all_start_menu="$programdata/Microsoft/Windows/Start Menu/Programs"
all_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Numbrava'

# Whether Apps & features' entry under a registry key names that version.
uninstall_entry_names() {
    bounded 120 "reg query $1" wine reg query "$1" /v DisplayVersion | tr -d '\r' |
        grep -Eq "DisplayVersion[[:space:]]+REG_SZ[[:space:]]+$2\$"
}

no_registry_key() {
    ! bounded 120 "reg query $1" wine reg query "$1" >/dev/null 2>&1
}

# run_installer MODE: the silent installer in that mode.
run_installer() {
    bounded 300 "the installer /S /$1" wine "$installer" /S "/$1"
}

# uninstall_in_place FOLDER MODE: the silent uninstaller, run where it is
# installed so that its exit code is its own (otherwise it copies itself
# away, starts the copy and ends at once). It cannot remove itself then.
uninstall_in_place() {
    bounded 300 "the uninstaller /S /$2" wine "$1/Uninstall.exe" /S "/$2" "_?=$(winepath -w "$1")"
}

# The installed files with their sizes and times.
installed_files() {
    find "$1" -type f -printf '%P %s %T@\n' | sort
}

# Whether Apps & features' entry gives the installed size, in KiB, as about
# the size of the installed files.
uninstall_entry_has_size() {
    local shown actual
    shown=$(bounded 120 "reg query $1" wine reg query "$1" /v EstimatedSize | tr -d '\r' |
        sed -n 's/.*EstimatedSize[[:space:]]*REG_DWORD[[:space:]]*//p')
    actual=$(du -sk "$2" | cut -f1)
    echo "  EstimatedSize $shown ($((shown)) KiB), files $actual KiB"
    [ -n "$shown" ] && [ $((shown)) -gt $((actual / 2)) ] && [ $((shown)) -le $((actual * 2)) ]
}

# install_and_play MODE FOLDER START_MENU KEY: installs silently in that mode,
# checks what it put where, plays the installed game, and uninstalls it.
install_and_play() {
    local mode=$1 folder=$2 start_menu=$3 key=$4
    expect "the silent install to succeed" run_installer "$mode" || return 1
    expect "the program in $folder" test -f "$folder/bin/numbrava.exe" || return 1
    for file in LICENSE.txt README.md CREDITS.txt Uninstall.exe; do
        expect "$file in $folder" test -f "$folder/$file" || return 1
    done
    expect "the Start-menu entry" test -f "$start_menu/Numbrava.lnk" || return 1
    expect "the uninstall entry $key with version $version" uninstall_entry_names "$key" "$version" ||
        return 1

    start_game "$folder/bin/numbrava.exe" || return 1
    activate "$window" || return 1
    expect "the installed game to play" step_and_save 4 || return 1
    xdotool key Escape
    expect_game_exit Esc || return 1

    bounded 300 "the uninstaller" wine "$folder/Uninstall.exe" /S "/$mode"
    expect "the uninstaller to remove the program" wait_for test ! -e "$folder" || return 1
    expect "the uninstaller to remove the Start-menu entry" test ! -e "$start_menu/Numbrava.lnk" || return 1
    expect "the uninstall entry gone" no_registry_key "$key" || return 1
    expect "the saved games to stay" test -f "$ini"
}

test_installer_for_current_user() {
    install_and_play CurrentUser "$user_folder" "$user_start_menu" "$user_key"
}

test_installer_for_all_users() {
    install_and_play AllUsers "$all_folder" "$all_start_menu" "$all_key"
}

# Installing or uninstalling while the game runs fails in silent mode with
# exit code 2 and changes nothing; once the game is closed both succeed.
test_installer_waits_for_running_game() {
    local before code
    fresh_settings
    expect "the silent install to succeed" run_installer CurrentUser || return 1
    start_game "$user_folder/bin/numbrava.exe" || return 1
    activate "$window" || return 1
    step_and_save 4 || return 1
    before=$(installed_files "$user_folder")

    code=0
    run_installer CurrentUser || code=$?
    expect "the installer to end with exit code 2 while the game runs, not $code" [ "$code" = 2 ] || return 1
    code=0
    uninstall_in_place "$user_folder" CurrentUser || code=$?
    expect "the uninstaller to end with exit code 2 while the game runs, not $code" [ "$code" = 2 ] ||
        return 1
    expect "the installed files unchanged" [ "$(installed_files "$user_folder")" = "$before" ] || return 1
    expect "the uninstall entry kept" uninstall_entry_names "$user_key" "$version" || return 1
    expect "the Start-menu entry kept" test -f "$user_start_menu/Numbrava.lnk" || return 1
    expect "the game to go on" running "$game_pid" || return 1
    expect "the game to still play" step_and_save 4 || return 1
    xdotool key Escape
    expect_game_exit Esc || return 1

    expect "the installer to succeed once the game is closed" run_installer CurrentUser || return 1
    expect "the uninstaller to succeed once the game is closed" \
        uninstall_in_place "$user_folder" CurrentUser || return 1
    expect "the program removed" test ! -e "$user_folder/bin/numbrava.exe" || return 1
    expect "the uninstall entry gone" no_registry_key "$user_key"
}

# A per-user installation, then one for all users: one Start-menu entry and
# one Apps & features row remain, and the game plays.
test_installing_for_all_users_replaces_per_user_installation() {
    fresh_settings
    expect "the per-user install to succeed" run_installer CurrentUser || return 1
    expect "the per-user Start-menu entry" test -f "$user_start_menu/Numbrava.lnk" || return 1
    expect "the all-users install to succeed" run_installer AllUsers || return 1
    expect "the per-user installation removed" test ! -e "$user_folder" || return 1
    expect "the per-user Start-menu entry removed" test ! -e "$user_start_menu/Numbrava.lnk" || return 1
    expect "the per-user uninstall entry removed" no_registry_key "$user_key" || return 1
    expect "the all-users program" test -f "$all_folder/bin/numbrava.exe" || return 1
    expect "the all-users Start-menu entry" test -f "$all_start_menu/Numbrava.lnk" || return 1
    expect "the all-users uninstall entry" uninstall_entry_names "$all_key" "$version" || return 1
    expect "the installed size in the uninstall entry" uninstall_entry_has_size "$all_key" "$all_folder" ||
        return 1

    start_game "$all_folder/bin/numbrava.exe" || return 1
    activate "$window" || return 1
    expect "the installed game to play" step_and_save 4 || return 1
    xdotool key Escape
    expect_game_exit Esc || return 1
    bounded 300 "the uninstaller" wine "$all_folder/Uninstall.exe" /S /AllUsers
    expect "the uninstaller to remove the program" wait_for test ! -e "$all_folder"
}

# Goes through the installer's pages with the buttons' keys, as their
# underlined letters say: Next on the welcome, licence and mode pages,
# Install on the folder's, then Finish, with "Run Numbrava" ticked, once the
# files are in. A key for a button the page has not (Alt+F while the files
# are copied) is dropped. (Enter would stay in the licence's text.)
press_through_installer() {
    local setup key tries
    setup=$(xdotool search --onlyvisible --name '^Numbrava Setup$' | head -n1)
    for key in alt+n alt+n alt+n alt+i; do
        activated "$setup" || return 1
        xdotool key "$key"
        sleep 3
    done
    for ((tries = 0; tries < 20; tries++)); do
        xdotool search --onlyvisible --name '^Numbrava$' >/dev/null && return 0
        activated "$setup" && xdotool key alt+f
        sleep 3
    done
    return 1
}

# The installer run with its pages, as a player does: its finish page starts
# the installed game (through the shell, which Wine has too), and the game
# plays.
test_finish_page_starts_game() {
    local installer_pid
    fresh_settings
    wine "$installer" /CurrentUser >"$work/installer.log" 2>&1 &
    installer_pid=$!
    expect "the installer's window" wait_for xdotool search --onlyvisible --name '^Numbrava Setup$' || return 1
    expect "the finish page to start the game" press_through_installer || return 1
    expect "the installer to end" wait_for ended "$installer_pid" || return 1
    window=$(xdotool search --onlyvisible --name '^Numbrava$' | head -n1)
    activate "$window" || return 1
    expect "the started game to play" step_and_save 4 || return 1
    xdotool key Escape
    expect "Esc to end the game" wait_for no_window '^Numbrava$' || return 1
    expect "the uninstaller to succeed" uninstall_in_place "$user_folder" CurrentUser
}

run_cases installer_for_current_user installer_for_all_users installer_waits_for_running_game \
    installing_for_all_users_replaces_per_user_installation finish_page_starts_game -- "$@"
