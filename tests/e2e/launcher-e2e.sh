#!/usr/bin/env bash
# Drives the packed launcher as a user would: under Wine, on an X display
# (DISPLAY, or a virtual one of its own), with xdotool; checks what the screen
# shows, what the windows say and what the launcher leaves behind.
# Usage: launcher-e2e.sh FIXTURE_DIR SCENARIO
#   FIXTURE_DIR  made by make-fixtures.sh
#   SCENARIO     start | continue-installs | cancel-button | cancel-escape |
#                second-instance | no-package | missing-location |
#                installer-missing | installer-too-old |
#                missing-then-damaged | damaged-downloads | win98 |
#                cyrillic-launcher-folder | cyrillic-temp | unusable-temp |
#                keyboard-after-failure | quiet-install | quiet-failure |
#                passive | extract | restart-records | quiet-checks |
#                quiet-command-line | hidden-station | dialog-exit-codes |
#                responsive | branded | product-scripts | same-pixels |
#                deploy-switches | log-file | default-log | repair |
#                unicode-command-line | prerequisites | prerequisite-codes |
#                prerequisite-dialog
# WINEPREFIX names the prefix (made when missing). Every Wine process of the
# prefix is ended before the script exits, and what the launcher changed in
# the prefix (restart operations, wininit.ini, extracted files, product) and
# what the test changed (msiexec.exe, browser, reported Windows version) is
# put back.
# Points are "X Y" pairs that split into two arguments on purpose.
# shellcheck disable=SC2086
set -euo pipefail
fixtures=$(realpath "$1") scenario=$2
scripts=$(realpath "$(dirname "$0")/../../scripts")
. "$scripts/lib.sh"
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEPREFIX WINEDEBUG=-all
work=$fixtures/../e2e-work/$scenario
rm -rf "$work"
mkdir -p "$work"

readonly title='Setup Launcher'
readonly message_id=1006
readonly message_box_text_id=65535 # the text of a message box
readonly product_code='{5B0E3C7A-2D7E-4A5C-9E0B-6C1F4E7D2A19}'
readonly greeting=$'Halcyra ver. 1.62.5027\r\n\r\nAbout to extract and launch setup - press button to continue'
readonly another_instance='Another instance of the Setup Launcher is already running.'
readonly no_package='No MSI script installer file found. Please check that you have downloaded the correct package.'
readonly cannot_create=$'Could not create temporary folder\r\n\r\nPlease select a temporary folder location:'
readonly installer_missing='No Microsoft Windows Installer found on this computer. Please click on the link below or go to the Microsoft website to install the correct version of Microsoft Windows Installer.'
readonly installer_too_old='This software requires at least Microsoft Windows Installer 1.10.1029. Click on the link below or go to the Microsoft website to install the correct version of Microsoft Windows Installer.'
readonly archive_damaged='The setup file is damaged or incomplete. Please download it again.'
readonly nt_download=http://download.microsoft.com/download/WindowsInstaller/Install/2.0/NT45/EN-US/InstMsiW.exe
readonly w9x_download=http://download.microsoft.com/download/WindowsInstaller/Install/2.0/W9XMe/EN-US/InstMsiA.exe
readonly unusable_folder="The temporary folder's name holds characters that this system cannot use. Please select another folder by clicking on the button below."

# Client pixels (the shots are cut to the window).
readonly continue_at='290 190' cancel_at='366 190' browse_at='45 190'
readonly free_at='150 190' # between the buttons: background only
readonly link_at='60 150'

drive_c=$WINEPREFIX/drive_c
temp_dir=$drive_c/users/$(id -un)/Temp
extract_folder=$temp_dir/VlnSetupLauncherTemporaryPath
product_file="$drive_c/Program Files (x86)/LauncherE2EProduct/installed.txt"
# The product whose file comes from a cabinet beside its package.
readonly cabinet_product_code='{6C1F4E7D-2D7E-4A5C-9E0B-5B0E3C7A2A20}'
cabinet_product_file="$drive_c/Program Files (x86)/LauncherE2ECabinetProduct/installed.txt"
cabinet_installed=
# The prerequisites of setup-prerequisites.exe: the program's records, the
# package and its value.
readonly prerequisite_key='HKLM\Software\LauncherE2EPrerequisites'
readonly prerequisite_package_code='{0D4C2B1A-7E6F-4C3B-8A9D-1E2F3A4B5C6D}'
prerequisites_used=
# Where a 32-bit program's system folder lies in a 64-bit prefix.
system_msiexec=$drive_c/windows/syswow64/msiexec.exe
# Where Windows 95/98/Me look for deletions to make at start-up.
wininit=$drive_c/windows/wininit.ini

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_eq() { # WHAT ACTUAL EXPECTED
    [ "$2" == "$3" ] || fail "$1: got '$(printf %q "$2")', expected '$(printf %q "$3")'"
}

# ---- display, session and clean-up -----------------------------------------

xvfb_pid=
start_display() {
    [ -n "${DISPLAY:-}" ] && return
    local fifo=$work/display
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    local number
    read -r -t 10 number <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$number
}

# Wine processes of this prefix, as "pid command line".
prefix_processes() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        case $(readlink "/proc/$pid/exe" 2>/dev/null) in
        */wine*) ;;
        *) continue ;;
        esac
        if tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            echo "$pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
        fi
    done
}

pending_saved=
msiexec_backup=
browsers_saved=
browser_key_made=
version_saved=
wininit_saved=
remove_at_end=() # what a scenario made in the prefix
cleanup() {
    local status=$?
    set +e
    [ -n "$msiexec_backup" ] && cp -p "$msiexec_backup" "$system_msiexec"
    if [ -n "$version_saved" ]; then
        if [ -s "$version_saved" ]; then
            wine reg add 'HKCU\Software\Wine' /v Version /d "$(cat "$version_saved")" /f >/dev/null 2>&1
        else
            wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1
        fi
    fi
    if [ -n "$pending_saved" ]; then
        wine "$fixtures/pending-operations.exe" restore "$pending_saved" ||
            fail "could not restore the restart operations"
    fi
    if [ -n "$browsers_saved" ]; then
        if [ -s "$browsers_saved" ]; then
            wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$(cat "$browsers_saved")" /f >/dev/null 2>&1
        elif [ -n "$browser_key_made" ]; then
            wine reg delete 'HKCU\Software\Wine\WineBrowser' /f >/dev/null 2>&1
        else
            wine reg delete 'HKCU\Software\Wine\WineBrowser' /v Browsers /f >/dev/null 2>&1
        fi
    fi
    if [ -f "$product_file" ]; then
        wait_for_no_installer
        wine msiexec /x "$product_code" /qn
        [ -f "$product_file" ] && fail "the test product could not be removed"
    fi
    if [ -n "$cabinet_installed" ]; then
        wait_for_no_installer
        wine msiexec /x "$cabinet_product_code" /qn
        [ -f "$cabinet_product_file" ] && fail "the cabinet product could not be removed"
    fi
    if [ -n "$prerequisites_used" ]; then
        wait_for_no_installer
        wine msiexec /x "$prerequisite_package_code" /qn
        wine reg delete "$prerequisite_key" /f >/dev/null 2>&1
    fi
    # The launcher's own logs of unattended runs, and what stood in their way.
    rm -rf "$temp_dir"/Halcyra_*.log
    wineserver -k
    wineserver -w
    # The restart operations are put back: the files they named go now.
    rm -rf "${extract_folder:?}"
    [ ${#remove_at_end[@]} -eq 0 ] || rm -rf "${remove_at_end[@]}"
    # Only a new session reads wininit.ini, so it is put back after this one.
    if [ -n "$wininit_saved" ]; then
        rm -f "$wininit"
        [ -f "$wininit_saved" ] && cp -p "$wininit_saved" "$wininit"
    fi
    local left
    left=$(prefix_processes)
    [ -z "$left" ] || fail "Wine processes left running: $left"
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null
    fi
    if [ "$status" -eq 0 ] && [ "$failures" -gt 0 ]; then
        status=1
    fi
    echo "e2e $scenario: $([ "$status" -eq 0 ] && echo passed || echo "FAILED ($failures)")"
    exit "$status"
}

start_session() {
    bash "$scripts/wine-prefix.sh"
    # A session left by an earlier test may belong to another display.
    timeout 30 wineserver -w || { wineserver -k; wineserver -w; }
    start_display
    trap cleanup EXIT
    trap 'exit 143' TERM INT
    # A persistent server keeps the session, and with it the restart
    # operations, alive after the launcher ends: a new session would carry
    # them out as a restart does.
    wineserver -p
    pending_saved=$work/pending.saved
    wine "$fixtures/pending-operations.exe" save "$pending_saved" ||
        { pending_saved= && echo "could not read the restart operations" >&2 && exit 1; }
    wine "$fixtures/pending-operations.exe" list >"$work/pending.before"
    # What a test expects to be made must not be there already.
    rm -rf "${extract_folder:?}"
}

# ---- the launcher -----------------------------------------------------------

launcher_pid=
window=
start_launcher() { # SETUP
    wine "$fixtures/$1" >"$work/launcher.log" 2>&1 &
    launcher_pid=$!
    find_window
}

# Waits for the launcher's window, or for the first whose name matches
# PATTERN (a branded setup's caption), and lets it paint itself.
find_window() { # [PATTERN]
    local pattern=${1:-^$title\$}
    window=$(timeout 20 xdotool search --sync --name "$pattern" | head -n 1) ||
        { echo "no window named '$pattern' appeared" >&2; exit 1; }
    # Let the dialog paint itself.
    sleep 0.5
}

# Waits for a process to end; false when it still runs after SECONDS.
wait_gone() { # PID SECONDS
    local tries=$(($2 * 10))
    while kill -0 "$1" 2>/dev/null; do
        ((tries-- > 0)) || return 1
        sleep 0.1
    done
}

click() { # X Y
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

window_text() { # CONTROL_ID [WINDOW_TITLE]
    wine "$fixtures/window-text.exe" "${2:-$title}" "$1" 2>/dev/null
}

# Waits until the message area shows TEXT (the run blocks the dialog).
wait_for_message() { # TEXT SECONDS
    local tries=$(($2 * 5))
    while [ "$(window_text $message_id)" != "$1" ]; do
        if ((tries-- <= 0)); then
            expect_eq "message area" "$(window_text $message_id)" "$1"
            return 1
        fi
        sleep 0.2
    done
}

# The dialog as the screen shows it, its cut corners included: it opens
# centred on the work area, so every point of a shot is a client point.
window_shot() { # NAME
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$work/$1.png"
}

shot() { # NAME
    window_shot "$1"
    echo "$work/$1.png"
}

pixel() { # SHOT X Y -> r,g,b
    local at="$2,$3"
    convert "$1" -format \
        "%[fx:int(255*p{$at}.r+0.5)],%[fx:int(255*p{$at}.g+0.5)],%[fx:int(255*p{$at}.b+0.5)]" info:
}

# A colour whose CHANNEL (r, g or b) stands out from the other two.
dominant() { # SHOT X Y CHANNEL
    local r g b
    IFS=, read -r r g b <<<"$(pixel "$1" "$2" "$3")"
    case $4 in
    r) ((r > g + 60 && r > b + 60)) ;;
    g) ((g > r + 60 && g > b + 60)) ;;
    esac
}

expect_continue_shown() { # SHOT
    dominant "$1" $continue_at g || fail "continue button (green chevron) not shown: $(pixel "$1" $continue_at)"
}
expect_continue_hidden() {
    expect_eq "continue area (background expected)" "$(pixel "$1" $continue_at)" "$(pixel "$1" $free_at)"
}
expect_cancel_shown() {
    dominant "$1" $cancel_at r || fail "cancel button (red cross) not shown: $(pixel "$1" $cancel_at)"
}
expect_browse_hidden() {
    expect_eq "browse area (background expected)" "$(pixel "$1" $browse_at)" "$(pixel "$1" $free_at)"
}
expect_browse_shown() {
    [ "$(pixel "$1" $browse_at)" != "$(pixel "$1" $free_at)" ] ||
        fail "browse button not shown: its area shows the background"
}
# The link's text is green on the grey panel; anything green in its line.
link_pixels() { # SHOT
    convert "$1" -crop 282x15+24+143 +repage -fx '(g>r+0.2 && g>b+0.2) ? 1 : 0' \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

expect_ends() { # WHAT
    wait_gone "$launcher_pid" 10 || fail "$1: the launcher still runs"
    [ -z "$(xdotool search --name "^$title\$")" ] || fail "$1: a '$title' window is still there"
}

new_pending_operations() {
    wine "$fixtures/pending-operations.exe" list >"$work/pending.after"
    # The list only grows at its end.
    tail -n +$(($(wc -l <"$work/pending.before") + 1)) "$work/pending.after"
}

# The launcher takes its restart operations back once it has removed its
# folder: a watcher keeps the last non-empty new ones it saw while the run
# went on, in $work/pending.seen, until stop_watching_pending_operations.
pending_watcher=
watch_pending_operations() {
    : >"$work/pending.seen"
    (
        while :; do
            seen=$(new_pending_operations)
            [ -z "$seen" ] || echo "$seen" >"$work/pending.seen"
            sleep 0.05
        done
    ) &
    pending_watcher=$!
}
stop_watching_pending_operations() {
    kill "$pending_watcher"
    wait "$pending_watcher" 2>/dev/null || true
}

# The dialog run hands the package over and ends: the installer goes on.
wait_for_product() {
    local tries=300
    until [ -f "$product_file" ]; do
        ((tries-- > 0)) || { fail "the product was not installed"; break; }
        sleep 0.1
    done
    wait_for_no_installer
}

wait_for_no_installer() {
    local tries=300
    while prefix_processes | grep -qi 'msiexec'; do
        ((tries-- > 0)) || { fail "msiexec still runs"; return; }
        sleep 0.1
    done
}

# ---- scenarios --------------------------------------------------------------

# A value the prerequisite program wrote, as reg prints it.
prerequisite_value() { # NAME
    wine reg query "$prerequisite_key" /v "$1" 2>/dev/null | sed -n "s/.*REG_[A-Z]* *//p" | tr -d '\r'
}
prerequisite_package_installed() {
    wine reg query 'HKLM\Software\LauncherE2EPrerequisitePackage' /v Installed 2>/dev/null |
        grep -q 'REG_DWORD *0x1'
}

scenario_start() {
    start_launcher setup.exe
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
    # Centred on the 1024x768 screen, which is all work area here.
    expect_eq "window geometry" "$geometry" "X=307 Y=276 WIDTH=410 HEIGHT=216 "
    # Screen readers announce the buttons by their window text.
    expect_eq "Continue's name" "$(window_text 1003)" "Continue"
    expect_eq "Cancel's name" "$(window_text 1002)" "Cancel"
    expect_eq "Browse's name" "$(window_text 1001)" "Browse..."
    local s
    s=$(shot start)
    # Pixel for pixel the dialog of earlier launchers: the buttons' names
    # are for screen readers, the pictures carry the labels.
    expect_eq "pixels that differ from the dialog as it always looked" \
        "$(compare -metric AE "$s" "$(dirname "$0")/dialog-start.png" null: 2>&1 || true)" 0
    # The corners outside the rounded outline are cut away: the root shows.
    local corner
    for corner in "0 0" "409 0" "0 215" "409 215"; do
        expect_eq "corner $corner (root window)" "$(pixel "$s" $corner)" "0,0,0"
    done
    expect_eq "message panel" "$(pixel "$s" 380 135)" "204,204,204"
    expect_continue_shown "$s"
    expect_cancel_shown "$s"
    expect_browse_hidden "$s"
    expect_eq "hidden link: green pixels in its line" "$(link_pixels "$s")" 0
    expect_eq "greeting" "$(window_text $message_id)" "$greeting"
    click $cancel_at
    expect_ends "cancel"
}

scenario_cancel() { # button | escape
    start_launcher setup.exe
    if [ "$1" = button ]; then
        click $cancel_at
    else
        # Without a window manager the keyboard goes where the user clicks:
        # a click on the window's body, which does nothing by itself.
        click $free_at
        sleep 0.5
        kill -0 "$launcher_pid" 2>/dev/null || fail "a click on the body ended the launcher"
        xdotool key Escape
    fi
    expect_ends "cancel by $1"
    [ ! -e "$extract_folder" ] || fail "cancel by $1 extracted: $extract_folder exists"
    expect_eq "restart operations after cancel" "$(new_pending_operations)" ""
}

scenario_continue_installs() {
    start_launcher setup.exe
    click $continue_at
    expect_ends "after the package was opened"
    wait_for_product
    # The launcher waited for the installer and then deleted the folder, and
    # with it took back what it had recorded for the restart.
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there: $extract_folder"
    expect_eq "restart operations after the folder went" "$(new_pending_operations)" ""
}

# The attack on restart records that outlive their folder: a folder link put
# where the extraction folder was, then a restart. The target keeps its
# files; another program's record made before the run is kept and carried
# out.
scenario_restart_records() {
    local foreign=$work/foreign.tmp victim=$work/victim
    echo "another program's leftover" >"$foreign"
    wine "$fixtures/pending-operations.exe" delete "$(winepath -w "$foreign")" ||
        fail "could not record another program's deletion"
    expect_silent_code "quiet install" 0 "$(setup_path setup.exe)" /quiet
    [ -f "$product_file" ] || fail "the product was not installed"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there after the install"
    local foreign_record
    foreign_record=$(new_pending_operations | head -n 1)
    expect_eq "restart operations after the run: another program's alone" \
        "$(new_pending_operations | tr '\n' '|')" "$foreign_record||"
    mkdir -p "$victim"
    echo "the user's package" >"$victim/e2e-product.msi"
    echo "the user's notes" >"$victim/readme.txt"
    ln -s "$victim" "$extract_folder"
    remove_at_end+=("$extract_folder")
    # A new session carries out the restart records, as a restart does.
    wineserver -k
    wineserver -w
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1
    expect_eq "the link's target after the restart" "$(ls "$victim" | tr '\n' ' ')" \
        "e2e-product.msi readme.txt "
    expect_eq "the user's package" "$(cat "$victim/e2e-product.msi")" "the user's package"
    [ ! -e "$foreign" ] || fail "another program's record was not carried out"
}

scenario_second_instance() {
    start_launcher setup.exe
    local first=$launcher_pid first_window=$window
    wine "$fixtures/setup.exe" >"$work/second.log" 2>&1 &
    local second=$!
    local tries=100
    until [ "$(xdotool search --name "^$title\$" | wc -l)" -ge 2 ]; do
        ((tries-- > 0)) || { fail "no second '$title' window (message box)"; break; }
        sleep 0.1
    done
    sleep 0.3
    expect_eq "message box text" "$(window_text $message_box_text_id)" "$another_instance"
    xdotool key Return
    wait_gone "$second" 10 || fail "the second launcher still runs after OK"
    kill -0 "$first" 2>/dev/null || fail "the first launcher ended"
    expect_eq "windows left" "$(xdotool search --name "^$title\$")" "$first_window"
    expect_eq "first launcher's greeting" "$(window_text $message_id)" "$greeting"
    click $cancel_at
    expect_ends "cancel of the first launcher"
}

scenario_no_package() {
    start_launcher setup-no-package.exe
    click $continue_at
    wait_for_message "$no_package" 10 || true
    local s
    s=$(shot no-package)
    expect_continue_hidden "$s"
    expect_cancel_shown "$s"
    expect_browse_hidden "$s"
    expect_eq "link green pixels" "$(link_pixels "$s")" 0
    kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher ended after the failure"
    click $cancel_at
    expect_ends "cancel after status 3"
}

scenario_missing_location() {
    # Wine takes TEMP and TMP from the prefix, not from the Unix environment:
    # a Windows parent hands the launcher the missing folder.
    wine cmd /c "set TEMP=C:\\no such place&& set TMP=C:\\no such place&& $(winepath -w "$fixtures/setup.exe")" \
        >"$work/launcher.log" 2>&1 &
    launcher_pid=$!
    find_window
    local before
    before=$(shot before)
    expect_browse_hidden "$before"
    click $continue_at
    wait_for_message "$cannot_create" 10 || true
    local s
    s=$(shot missing-location)
    expect_browse_shown "$s"
    expect_continue_shown "$s"
    expect_cancel_shown "$s"
    [ ! -e "$drive_c/no such place" ] || fail "the missing location was made"
    click $cancel_at
    expect_ends "cancel after status 8"
}

# The system's msiexec.exe is taken away or replaced for the length of a test,
# then put back.
save_msiexec() {
    [ -f "$system_msiexec" ] || { echo "no $system_msiexec" >&2; exit 1; }
    msiexec_backup=$work/msiexec.exe
    cp -p "$system_msiexec" "$msiexec_backup"
}
put_back_msiexec() {
    cp -p "$msiexec_backup" "$system_msiexec"
}

# The link hands its target to the shell, which gives it to the browser that
# Wine is configured with: a recorder here, writing to $opened.
opened=
record_browser() {
    browsers_saved=$work/browsers.saved
    wine reg query 'HKCU\Software\Wine\WineBrowser' >/dev/null 2>&1 || browser_key_made=yes
    wine reg query 'HKCU\Software\Wine\WineBrowser' /v Browsers 2>/dev/null |
        sed -n 's/.*REG_SZ *//p' | tr -d '\r' >"$browsers_saved" || true
    local recorder=$work/browser.sh
    opened=$work/opened.txt
    printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$opened" >"$recorder"
    chmod +x "$recorder"
    wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$recorder" /f >/dev/null 2>&1
}

expect_link_opens() { # TARGET
    click $link_at
    local tries=100
    until [ -s "$opened" ]; do
        ((tries-- > 0)) || break
        sleep 0.1
    done
    expect_eq "link target" "$(cat "$opened" 2>/dev/null)" "$1"
}

# The Windows Installer state: message, continue kept, link shown, no browse.
expect_needs_installer() { # SHOT
    expect_continue_shown "$1"
    expect_browse_hidden "$1"
    local green
    green=$(link_pixels "$1")
    ((green > 100)) || fail "the download link is not shown ($green green pixels in its line)"
}

# Windows Installer missing or too old.
scenario_installer() { # missing | too-old
    save_msiexec
    if [ "$1" = missing ]; then
        rm "$system_msiexec"
    else
        cp "$fixtures/old-msiexec.exe" "$system_msiexec"
    fi
    record_browser

    if [ "$1" = missing ]; then
        start_launcher setup.exe
    else
        # Wine answers for a system program with its own built-in copy unless
        # told to use the file on disk, as Windows does.
        WINEDLLOVERRIDES=msiexec.exe=n start_launcher setup.exe
    fi
    click $continue_at
    if [ "$1" = missing ]; then
        wait_for_message "$installer_missing" 10 || true
    else
        wait_for_message "$installer_too_old" 10 || true
    fi
    expect_needs_installer "$(shot installer-$1)"
    [ ! -e "$extract_folder" ] || fail "extracted although Windows Installer is $1"
    expect_link_opens "$nt_download"
    click $cancel_at
    expect_ends "cancel after Windows Installer $1"
}

# One launcher, two failures in a row: the second run's state replaces the
# first's (the link goes). The second is a download cut short: nothing of it
# stays, nothing is started, and only Cancel is left.
scenario_missing_then_damaged() {
    save_msiexec
    rm "$system_msiexec"
    start_launcher setup-damaged.exe
    click $continue_at
    wait_for_message "$installer_missing" 10 || true
    expect_needs_installer "$(shot installer-missing)"

    put_back_msiexec
    click $continue_at
    expect_damage_refused damaged
}

# The state after a damaged download: the message, only Cancel, nothing left
# in the temporary folder, nothing recorded for the restart, nothing started.
expect_damage_refused() { # WHAT
    wait_for_message "$archive_damaged" 20 || true
    local s
    s=$(shot "$1")
    expect_eq "$1: link green pixels" "$(link_pixels "$s")" 0
    expect_continue_hidden "$s"
    expect_browse_hidden "$s"
    expect_cancel_shown "$s"
    [ ! -e "$extract_folder" ] || fail "$1: $extract_folder left behind"
    expect_eq "$1: restart operations" "$(new_pending_operations)" ""
    [ ! -f "$product_file" ] || fail "$1: the product was installed"
    kill -0 "$launcher_pid" 2>/dev/null || fail "$1: the launcher ended after the failure"
    click $cancel_at
    expect_ends "cancel after $1"
}

# Damage that only the seal sees: a continuation entry's signature, a bit in
# a chunk stored as it is, a cut exactly between two entries.
scenario_damaged_downloads() {
    local damaged
    for damaged in flipped-signature flipped-stored cut-at-border; do
        start_launcher "setup-$damaged.exe"
        click $continue_at
        expect_damage_refused "$damaged"
    done
}

# ---- names outside the ANSI code page ---------------------------------------
# The prefix's ANSI code page (cp1252 under an English or C locale) lacks
# Cyrillic: such a name reaches the launcher only through the wide calls.

# Wine takes TEMP and TMP from the prefix, not from the Unix environment: a
# Windows parent hands SETUP the temporary folder TEMP (a Windows path).
start_launcher_with_temp() { # TEMP SETUP
    wine cmd /c "set TEMP=$1&& set TMP=$1&& $(winepath -w "$fixtures/$2")" \
        >"$work/launcher.log" 2>&1 &
    launcher_pid=$!
    find_window
}

# The launcher ended after the installer, the product is installed, and the
# extraction FOLDER is gone: the launcher deleted it when the installer ended.
expect_installed_from() { # FOLDER
    expect_ends "after the package was opened"
    [ -f "$product_file" ] || fail "the product was not installed"
    wait_for_no_installer
    [ ! -e "$1" ] || fail "the extraction folder is still there: $1"
}

scenario_cyrillic_launcher_folder() {
    local folder=$drive_c/Загрузки
    remove_at_end+=("$folder")
    mkdir -p "$folder"
    cp "$fixtures/setup.exe" "$folder/setup.exe"
    # The launcher finds its own file through the system, whatever the
    # command line says; a property given there reaches the installer.
    wine 'C:\Загрузки\setup.exe' E2EVALUE=from-the-dialog >"$work/launcher.log" 2>&1 &
    launcher_pid=$!
    find_window
    click $continue_at
    expect_installed_from "$extract_folder"
    expect_eq "property in the registry" "$(registry_value)" "from-the-dialog"
}

scenario_cyrillic_temp() {
    local folder=$drive_c/Временная
    remove_at_end+=("$folder")
    rm -rf "$folder"
    mkdir -p "$folder"
    start_launcher_with_temp 'C:\Временная' setup.exe
    watch_pending_operations
    click $continue_at
    expect_installed_from "$folder/VlnSetupLauncherTemporaryPath"
    stop_watching_pending_operations
    expect_eq "restart operations once the folder is gone" "$(new_pending_operations)" ""
    # The folder, recorded last for deletion while the run went on, goes by
    # its short name.
    local recorded
    recorded=$(grep -v '^$' "$work/pending.seen" | tail -n 1)
    [[ $recorded =~ ^[\ -~]+$ ]] || fail "folder recorded for deletion not in ASCII: $recorded"
    expect_eq "folder recorded for deletion" \
        "$(realpath -m "$(winepath -u "${recorded#'\??\'}" 2>/dev/null)")" \
        "$(realpath "$folder/VlnSetupLauncherTemporaryPath")"
}

# A missing temporary folder named in Cyrillic has no short form either.
scenario_unusable_temp() {
    local run
    for run in Escape space; do
        start_launcher_with_temp 'C:\Нет такой папки' setup.exe
        click $continue_at
        wait_for_message "$unusable_folder" 10 || true
        local s
        s=$(shot "unusable-temp-$run")
        expect_browse_shown "$s"
        expect_continue_shown "$s"
        expect_cancel_shown "$s"
        [ ! -e "$drive_c/Нет такой папки" ] || fail "the missing folder was made"
        expect_eq "restart operations" "$(new_pending_operations)" ""
        xdotool key $run
        if [ $run = Escape ]; then
            expect_ends "Escape after an unusable temporary folder"
        else
            # The focus is on Browse: Space presses it and the picker opens.
            timeout 10 xdotool search --sync --onlyvisible --name '^Browse for Folder$' >/dev/null ||
                fail "Space did not open the folder picker"
        fi
    done
}

# After a failure that leaves only Cancel, the keyboard still works: Escape
# ends the dialog, and Return and Space press Cancel, not the hidden Continue.
scenario_keyboard_after_failure() {
    local key
    for key in Escape Return space; do
        start_launcher setup-no-package.exe
        click $continue_at
        wait_for_message "$no_package" 10 || true
        # A second run would extract the payload again.
        rm -f "$extract_folder/readme.txt"
        xdotool key $key
        expect_ends "$key after status 3"
        [ ! -e "$extract_folder/readme.txt" ] || fail "$key ran the setup again"
    done
}

# ---- branding -----------------------------------------------------------------

# A setup branded at pack time: its caption, greeting and art carry the
# product, and it installs as the plain one does; one packed from its package
# alone carries the package's product.
scenario_branded() {
    local branded_title='Quillmark Notes 2.3'
    wine "$fixtures/exit-code.exe" "$(winepath -w "$fixtures/setup-branded.exe")" \
        >"$work/branded.code" 2>&1 &
    launcher_pid=$!
    find_window "^$branded_title\$"
    expect_eq "branded greeting" "$(window_text $message_id "$branded_title")" \
        $'Quillmark Notes ver. 2.3.1\r\n\r\nAbout to extract and launch setup - press button to continue'
    local branded plain
    branded=$(shot branded)
    # The window alone, as README shows it (docs/setup-branded.png): the
    # dialog's size, the corners its region cuts off transparent.
    window_screenshot "$window" "$work/setup-branded.png"
    expect_eq "branded window picture's size" "$(identify -format %wx%h "$work/setup-branded.png")" 410x216
    expect_eq "branded window picture's cut corner" \
        "$(convert "$work/setup-branded.png" -format '%[fx:int(255*p{0,0}.a)]' info:)" 0
    expect_eq "branded window picture's panel" "$(pixel "$work/setup-branded.png" 380 135)" "204,204,204"
    # The art's title line differs from the plain launcher's; the rest of the
    # art (the message panel, the buttons) is the same.
    plain=$work/plain.png
    convert "$branded" -crop 300x30+60+18 +repage "$work/branded-title.png"
    click $continue_at
    wait_gone "$launcher_pid" 30 || fail "the branded setup did not end"
    expect_eq "branded setup's exit code" "$(tr -d '\r\n' <"$work/branded.code")" 0
    [ -f "$product_file" ] || fail "the branded setup did not install the product"
    wait_for_no_installer
    wine msiexec /x "$product_code" /qn

    start_launcher setup.exe
    convert "$(shot plain)" -crop 300x30+60+18 +repage "$plain"
    click $cancel_at
    expect_ends "cancel of the plain setup"
    local differing
    differing=$(compare -metric AE "$work/branded-title.png" "$plain" null: 2>&1 || true)
    ((${differing%% *} > 500)) || fail "the art's title line is the plain one ($differing pixels differ)"
    expect_eq "message panel of the branded art" "$(pixel "$branded" 380 135)" "204,204,204"
    expect_continue_shown "$branded"
    expect_cancel_shown "$branded"

    # Packed from the package alone, with no option: the dialog names the
    # package's product and version, its art's title line differs from the
    # stock one, and Cancel still ends it.
    local from_package_title='Launcher E2E Product Setup'
    wine "$fixtures/setup-from-package.exe" >"$work/from-package.log" 2>&1 &
    launcher_pid=$!
    find_window "^$from_package_title\$"
    expect_eq "greeting from the package" "$(window_text $message_id "$from_package_title")" \
        $'Launcher E2E Product ver. 1.0\r\n\r\nAbout to extract and launch setup - press button to continue'
    local from_package
    from_package=$(shot from-package)
    convert "$from_package" -crop 300x30+60+18 +repage "$work/from-package-title.png"
    differing=$(compare -metric AE "$work/from-package-title.png" "$plain" null: 2>&1 || true)
    ((${differing%% *} > 500)) ||
        fail "the art's title line is the stock one ($differing pixels differ)"
    click $cancel_at
    wait_gone "$launcher_pid" 10 || fail "the setup branded from its package did not end"
}

# Product names in other scripts, on a Western system (ANSI code page 1252):
# the live dialog's caption and greeting read back in Unicode, as written.
scenario_product_scripts() {
    local named script name caption tries
    for named in "cyrillic:Заметки Квилмарк" "chinese:笔记" "hebrew:הערות"; do
        script=${named%%:*} name=${named#*:}
        caption="$name Setup"
        grep -qF -- "--name \"$name\": shows as '?' on Windows 95/98/Me" \
            "$fixtures/setup-$script.warnings" || fail "$script: no packer warning for Windows 95/98/Me"
        wine "$fixtures/setup-$script.exe" >"$work/launcher.log" 2>&1 &
        launcher_pid=$!
        tries=100
        until wine "$fixtures/window-text.exe" "$caption" >/dev/null 2>&1; do
            ((tries-- > 0)) || { fail "$script: no window captioned '$caption'"; break; }
            sleep 0.2
        done
        expect_eq "$script caption" "$(wine "$fixtures/window-text.exe" "$caption" 2>/dev/null)" \
            "$caption"
        expect_eq "$script greeting" \
            "$(wine "$fixtures/window-text.exe" "$caption" $message_id 2>/dev/null)" \
            "$name ver. 1.62.5027"$'\r\n\r\nAbout to extract and launch setup - press button to continue'
        window=$(timeout 20 xdotool search --sync --name ' Setup$' | head -n 1) ||
            { fail "$script: the window is not found by X"; return; }
        # The greeting's first line, drawn (the Cyrillic name has glyphs in
        # the fonts here).
        [ "$script" != cyrillic ] ||
            convert "$(shot $script)" -crop 366x16+22+77 +repage "$work/name-drawn.png"
        click $cancel_at
        wait_gone "$launcher_pid" 10 || fail "$script: cancel did not end the launcher"
    done
    # The same line where the name is the question marks an ANSI window shows.
    wine "$fixtures/setup-question-marks.exe" >"$work/launcher.log" 2>&1 &
    launcher_pid=$!
    find_window ' Setup$'
    convert "$(shot question-marks)" -crop 366x16+22+77 +repage "$work/name-marks.png"
    click $cancel_at
    wait_gone "$launcher_pid" 10 || fail "question marks: cancel did not end the launcher"
    local differing
    differing=$(compare -metric AE "$work/name-drawn.png" "$work/name-marks.png" null: 2>&1 || true)
    ((${differing%% *} > 50)) ||
        fail "the Cyrillic name is drawn as question marks ($differing pixels differ)"
}

# ---- the packed art ----------------------------------------------------------

# The dialog looks the same, pixel for pixel and in every button state, with
# its art packed as with the same art as ordinary bitmaps.
scenario_same_pixels() {
    local kind
    for kind in classic packed; do
        if [ $kind = classic ]; then start_launcher setup-classic.exe; else start_launcher setup.exe; fi
        window_shot $kind-start
        xdotool mousemove --window "$window" $continue_at sleep 0.3
        window_shot $kind-continue-hover
        xdotool mousedown 1 sleep 0.3
        window_shot $kind-continue-pressed
        # Released away from the button: no click.
        xdotool mousemove --window "$window" $free_at sleep 0.2 mouseup 1 sleep 0.2
        xdotool mousemove --window "$window" $cancel_at sleep 0.3
        window_shot $kind-cancel-hover
        xdotool mousedown 1 sleep 0.3
        window_shot $kind-cancel-pressed
        xdotool mousemove --window "$window" $free_at sleep 0.2 mouseup 1 sleep 0.2
        kill -0 "$launcher_pid" 2>/dev/null || fail "$kind: a press released away ended the launcher"
        xdotool key Tab sleep 0.3
        window_shot $kind-focus
        # While the package is handed over, both buttons are disabled for a
        # second; the button row is compared (the text shows the progress).
        click $continue_at
        sleep 0.5
        window_shot $kind-disabled-window
        convert "$work/$kind-disabled-window.png" -crop 410x40+0+172 +repage \
            "$work/$kind-disabled.png"
        wait_gone "$launcher_pid" 30 || fail "$kind: the setup did not end"
        wait_for_no_installer
        wine msiexec /x "$product_code" /qn
    done
    local state differing
    for state in start continue-hover continue-pressed cancel-hover cancel-pressed focus disabled; do
        differing=$(compare -metric AE "$work/classic-$state.png" "$work/packed-$state.png" null: 2>&1 || true)
        expect_eq "pixels that differ, $state" "$differing" 0
    done
    # The states differ from each other: the screenshots caught them.
    differing=$(compare -metric AE "$work/packed-start.png" "$work/packed-continue-pressed.png" null: 2>&1 || true)
    [ "$differing" != 0 ] || fail "the pressed Continue looks as at the start"
    differing=$(compare -metric AE "$work/packed-start.png" "$work/packed-focus.png" null: 2>&1 || true)
    [ "$differing" != 0 ] || fail "the focus did not move on Tab"
}

# ---- deployment: switches and exit codes -----------------------------------

readonly msi_failure_message='E2EFAIL is set: this install fails on purpose.'

# The value the package wrote from its property E2EVALUE.
registry_value() {
    wine reg query 'HKLM\Software\LauncherE2EProduct' /v Value 2>/dev/null |
        sed -n 's/.*REG_SZ *//p' | tr -d '\r'
}

# The visible windows on the display, one name a line.
visible_windows() {
    local id
    for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        xdotool getwindowname "$id" 2>/dev/null || true
    done | sort
}

# Runs COMMAND... (Windows command line words for exit-code.exe, or
# @FILE with the command line in FILE) and prints its full exit code; the
# names of the windows that became visible while it ran go to
# $work/windows.seen. $code_runner, when set, names another runner of the
# fixtures that works alike (hidden-station.exe).
run_for_code() { # COMMAND...
    local output=$work/code.out before
    before=$(visible_windows)
    : >"$work/windows.seen"
    wine "$fixtures/${code_runner:-exit-code.exe}" "$@" >"$output" 2>"$work/code.err" &
    local pid=$! deadline=$((SECONDS + 60))
    while kill -0 "$pid" 2>/dev/null; do
        comm -13 <(echo "$before") <(visible_windows) >>"$work/windows.seen"
        # A run that waits for a click nobody gives: the session's end
        # takes what is left of it.
        if ((SECONDS > deadline)); then
            kill "$pid"
            wait "$pid" 2>/dev/null || true
            echo "still running after 60 s"
            return
        fi
        sleep 0.1
    done
    wait "$pid" || true
    tr -d '\r\n' <"$output"
}

# A run that must show nothing: its code, and no window seen.
expect_silent_code() { # WHAT EXPECTED COMMAND...
    local what=$1 expected=$2
    shift 2
    expect_eq "$what: exit code" "$(run_for_code "$@")" "$expected"
    expect_eq "$what: windows shown" "$(sort -u "$work/windows.seen" | grep -v '^$' || true)" ""
}

setup_path() { # FIXTURE
    winepath -w "$fixtures/$1"
}

# /quiet installs with no window, passes a property and the log switch on,
# exits with the installer's 0 and deletes the extraction folder at once.
scenario_quiet_install() {
    local log=$work/install.log
    expect_silent_code "quiet install" 0 "$(setup_path setup.exe)" /QUIET \
        'E2EVALUE=two words' /log "$(winepath -w "$log")"
    [ -f "$product_file" ] || fail "the product was not installed"
    expect_eq "property in the registry" "$(registry_value)" "two words"
    [ -s "$log" ] || fail "the installer wrote no log to $log"
    # The installer's part may be ANSI or UTF-16; the launcher's lines are
    # UTF-8 either way.
    grep -aq "E2EVALUE = two words" <(cat "$log" && iconv -f UTF-16LE -t UTF-8 "$log" 2>/dev/null) ||
        fail "the log does not show the property"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there after the install"
}

# The full code msiexec itself gives the package whose launch condition
# fails (E2EFAIL set), installed quietly from a copy.
msiexec_failure_code() {
    local package=$work/e2e-product.msi
    cp "$fixtures/payload/e2e-product.msi" "$package"
    run_for_code msiexec /i "$(winepath -w "$package")" /qn E2EFAIL=1
}

# A failing install ends with exactly the code msiexec gives for the same
# package, and leaves neither product nor folder.
scenario_quiet_failure() {
    local direct
    direct=$(msiexec_failure_code)
    [ -n "$direct" ] && [ "$direct" != 0 ] || fail "msiexec did not fail the package: '$direct'"
    expect_silent_code "quiet failing install" "$direct" "$(setup_path setup.exe)" -q E2EFAIL=1
    [ ! -f "$product_file" ] || fail "the failing package was installed"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there after the failure"
}

# /passive: no dialog of the launcher's; the installer shows its progress.
scenario_passive() {
    expect_eq "passive install: exit code" \
        "$(run_for_code "$(setup_path setup.exe)" /passive E2EVALUE=passive)" 0
    grep -qx "$title" "$work/windows.seen" && fail "the launcher's dialog was shown"
    [ -f "$product_file" ] || fail "the product was not installed"
    expect_eq "property in the registry" "$(registry_value)" "passive"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there"
}

# /extract DIR writes the payload there and nothing else: nothing started,
# nothing recorded for the restart, no temporary folder.
scenario_extract() {
    local target=$work/extracted
    expect_silent_code "extract" 0 "$(setup_path setup.exe)" /extract "$(winepath -w "$target")"
    cmp -s "$target/e2e-product.msi" "$fixtures/payload/e2e-product.msi" ||
        fail "extract: the package differs or is missing"
    cmp -s "$target/readme.txt" "$fixtures/payload/readme.txt" ||
        fail "extract: readme.txt differs or is missing"
    [ ! -f "$product_file" ] || fail "extract installed the product"
    [ ! -e "$extract_folder" ] || fail "extract made $extract_folder"
    expect_eq "extract: restart operations" "$(new_pending_operations)" ""
    # The folders above DIR are made too; a damaged setup leaves nothing, not
    # even the folders it made, and what was there stays.
    expect_silent_code "extract into a missing nested path" 0 "$(setup_path setup.exe)" \
        -layout "$(winepath -w "$work/no/such/folder")"
    cmp -s "$work/no/such/folder/e2e-product.msi" "$fixtures/payload/e2e-product.msi" ||
        fail "extract into a nested path: the package differs or is missing"
    mkdir -p "$work/there"
    expect_silent_code "extract of a damaged setup" 1620 "$(setup_path setup-flipped-stored.exe)" \
        /extract "$(winepath -w "$work/there/made/deeper")"
    expect_eq "what a damaged extraction left" "$(find "$work/there" | sort | tr '\n' ' ')" \
        "$work/there "
    # What is there already is never overwritten: the run stops (80,
    # ERROR_FILE_EXISTS) and takes back what it made.
    local busy=$work/busy
    mkdir -p "$busy"
    echo "the user's own" >"$busy/readme.txt"
    expect_silent_code "extract over a file" 80 "$(setup_path setup.exe)" \
        /extract "$(winepath -w "$busy")"
    expect_eq "extract over a file: the folder" "$(ls -A "$busy")" "readme.txt"
    expect_eq "extract over a file: the user's file" "$(cat "$busy/readme.txt")" "the user's own"
}

# Each check that stops a quiet run gives its documented code, with no window.
scenario_quiet_checks() {
    expect_silent_code "unknown switch" 87 "$(setup_path setup.exe)" /quiet /frobnicate
    # Every argument is read first: a silent switch after the unknown one
    # keeps the help box away, and a switch is never taken as a value.
    expect_silent_code "unknown switch before /quiet" 87 "$(setup_path setup.exe)" \
        /norestartt /quiet
    expect_silent_code "/log without its file" 87 "$(setup_path setup.exe)" /log /quiet
    expect_silent_code "/extract without its folder" 87 "$(setup_path setup.exe)" /extract /quiet
    [ ! -e "$drive_c/quiet" ] && [ ! -e /quiet ] || fail "/extract /quiet made a folder 'quiet'"
    expect_silent_code "no package" 1620 "$(setup_path setup-no-package.exe)" /quiet
    expect_silent_code "damaged setup" 1620 "$(setup_path setup-flipped-signature.exe)" /quiet
    expect_silent_code "cut-off setup" 1620 "$(setup_path setup-cut-at-border.exe)" /s
    expect_silent_code "missing temporary folder" 1632 cmd /c \
        "set TEMP=C:\\no such place&& set TMP=C:\\no such place&& $(setup_path setup.exe) /quiet"
    [ ! -e "$drive_c/no such place" ] || fail "the missing temporary folder was made"

    save_msiexec
    rm "$system_msiexec"
    expect_silent_code "Windows Installer missing" 1613 "$(setup_path setup.exe)" /quiet
    cp "$fixtures/old-msiexec.exe" "$system_msiexec"
    WINEDLLOVERRIDES=msiexec.exe=n expect_silent_code "Windows Installer too old" 1613 \
        "$(setup_path setup.exe)" /quiet
    put_back_msiexec

    # Another setup runs: its dialog stays the only window.
    start_launcher setup.exe
    local shown
    shown=$(visible_windows)
    expect_eq "second setup, quiet: exit code" "$(run_for_code "$(setup_path setup.exe)" /quiet)" 1618
    expect_eq "windows while the second setup ran" "$(visible_windows)" "$shown"
    expect_eq "windows seen" "$(sort -u "$work/windows.seen" | grep -v '^$' || true)" ""
    click $cancel_at
    expect_ends "cancel of the first setup"
    [ ! -f "$product_file" ] || fail "a stopped run installed the product"
    [ ! -e "$extract_folder" ] || fail "a stopped run left $extract_folder"
}

# A property written as msiexec users write it, a path in quotes ending in a
# backslash, reaches the installer as written, and the switch after it too.
scenario_quiet_command_line() {
    local line=$work/command-line.txt
    printf '%s /quiet E2EVALUE="C:\\Program Files\\Q\\" /norestart\n' \
        "$(setup_path setup.exe)" >"$line"
    expect_silent_code "quiet install, trailing backslash" 0 "@$(winepath -w "$line")"
    [ -f "$product_file" ] || fail "the product was not installed"
    expect_eq "property in the registry" "$(registry_value)" 'C:\Program Files\Q\'
    wait_for_no_installer

    # What msiexec.exe itself is handed, word for word.
    save_msiexec
    cp "$fixtures/recording-msiexec.exe" "$system_msiexec"
    local record=$work/msiexec-command-line.txt
    E2E_MSIEXEC_RECORD=$(winepath -w "$record") WINEDLLOVERRIDES=msiexec.exe=n \
        expect_silent_code "quiet run, recorded by a stand-in msiexec" 0 "@$(winepath -w "$line")"
    put_back_msiexec
    local received
    received=$(cat "$record" 2>/dev/null) || fail "the stand-in msiexec was not started"
    expect_eq "the installer's switches after the package" "${received#*.msi\" }" \
        '/qn E2EVALUE="C:\Program Files\Q\" /norestart'
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there"
}

# Where no one can see a window (a window station without a visible desktop,
# as a service's), the dialog run ends at once with 1459 and no window waits
# for a click; the codes of the other runs stay as they are.
scenario_hidden_station() {
    local flags=0
    wine "$fixtures/hidden-station.exe" --flags >/dev/null 2>&1 || flags=$?
    expect_eq "window station flags of a usual run (WSF_VISIBLE)" "$flags" 1
    expect_eq "window station flags where the launcher is started" \
        "$(code_runner=hidden-station.exe run_for_code "$(setup_path hidden-station.exe)" --flags)" 0

    code_runner=hidden-station.exe expect_silent_code "dialog run" 1459 "$(setup_path setup.exe)"
    code_runner=hidden-station.exe expect_silent_code "dialog run with a property" 1459 \
        "$(setup_path setup.exe)" E2EVALUE=x
    code_runner=hidden-station.exe expect_silent_code "unknown switch" 87 \
        "$(setup_path setup.exe)" /frobnicate
    code_runner=hidden-station.exe expect_silent_code "help" 0 "$(setup_path setup.exe)" /?
    [ ! -e "$extract_folder" ] || fail "a run that stopped extracted: $extract_folder exists"
    expect_eq "restart operations of the runs that stopped" "$(new_pending_operations)" ""

    code_runner=hidden-station.exe expect_silent_code "quiet install" 0 \
        "$(setup_path setup.exe)" /quiet E2EVALUE=hidden
    [ -f "$product_file" ] || fail "the product was not installed"
    expect_eq "property in the registry" "$(registry_value)" "hidden"
}

# The dialog run ends with 87 after the help box for an unknown switch, and
# with the installer's code after the installer ended;
# Cancel gives 1602.
scenario_dialog_exit_codes() {
    local code=$work/dialog.code
    # An argument not understood: the help box, then 87.
    wine "$fixtures/exit-code.exe" "$(setup_path setup.exe)" /norestartt >"$code" 2>&1 &
    launcher_pid=$!
    find_window
    local help
    help=$(window_text $message_box_text_id)
    help=${help//$'\r'/}
    [[ "$help" == "setup.exe [switches] [NAME=VALUE ...]"* ]] || fail "no help box: '$help'"
    # One switch a line with its meaning, no tab stops: a proportional font
    # lines nothing up.
    [[ "$help" == *$'\n/norestart: no restart\n'* && "$help" == *$'\n-repair: repair the product\n'* &&
        "$help" != *$'\t'* ]] || fail "the help box does not list a switch a line: '$help'"
    xdotool key Return
    wait_gone "$launcher_pid" 10 || fail "the launcher still runs after the help box"
    expect_eq "exit code after the help box" "$(tr -d '\r\n' <"$code")" 87

    wine "$fixtures/exit-code.exe" "$(setup_path setup.exe)" >"$code" 2>&1 &
    launcher_pid=$!
    find_window
    click $cancel_at
    expect_ends "cancel"
    expect_eq "exit code after Cancel" "$(tr -d '\r\n' <"$code")" 1602

    # A property on the dialog run's command line goes to the installer,
    # which shows its full interface: here the launch condition's message.
    wine "$fixtures/exit-code.exe" "$(setup_path setup.exe)" E2EFAIL=1 >"$code" 2>&1 &
    launcher_pid=$!
    find_window
    click $continue_at
    local box
    box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Install Failed$' | head -n 1) ||
        fail "the installer showed no failure message"
    expect_eq "installer's message" "$(wine "$fixtures/window-text.exe" "Install Failed" \
        $message_box_text_id 2>/dev/null)" "$msi_failure_message"
    local tries=50
    while [ -n "$(xdotool search --onlyvisible --name "^$title\$")" ]; do
        ((tries-- > 0)) || { fail "the dialog stayed while the installer ran"; break; }
        sleep 0.1
    done
    kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher did not wait for the installer"
    # Its OK button, centred at the bottom of the box.
    [ -n "$box" ] && xdotool mousemove --window "$box" 116 40 click 1
    wait_gone "$launcher_pid" 30 || fail "the failing install did not end"
    local direct
    direct=$(msiexec_failure_code)
    expect_eq "exit code of a failing install from the dialog" "$(tr -d '\r\n' <"$code")" "$direct"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there after the failure"

    wine "$fixtures/exit-code.exe" "$(setup_path setup.exe)" >"$code" 2>&1 &
    launcher_pid=$!
    find_window
    click $continue_at
    wait_gone "$launcher_pid" 30 || fail "the install did not end"
    expect_eq "exit code of an install from the dialog" "$(tr -d '\r\n' <"$code")" 0
    [ -f "$product_file" ] || fail "the product was not installed"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there after the install"
}

# The dialog answers its messages while a long extraction runs, and shows
# how far it has come. (Starting the installer afterwards may hold it for a
# moment: the shell waits until the installer's window is up.)
scenario_responsive() {
    start_launcher setup-long.exe
    click $continue_at
    local probe
    probe=$(wine "$fixtures/responsiveness-probe.exe" "$title" $message_id \
        "Extracting archive - please wait..." "Extracting archive - please wait... 100%" 20 |
        tr -d '\r' || true)
    echo "responsiveness: $probe"
    local probes unanswered texts
    read -r _ probes _ unanswered _ texts <<<"${probe:-probes 0 unanswered 0 texts 0}"
    ((probes >= 5)) || fail "too few probes during the extraction: $probe"
    expect_eq "probes the dialog did not answer" "$unanswered" 0
    ((texts >= 3)) || fail "the progress did not move: $probe"
    wait_gone "$launcher_pid" 60 || fail "the long setup did not end"
    [ -f "$product_file" ] || fail "the product was not installed"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there"
}

# The prefix reports Windows 98 to the programs started from now on.
report_win98() {
    version_saved=$work/version.saved
    wine reg query 'HKCU\Software\Wine' /v Version 2>/dev/null |
        sed -n 's/.*REG_SZ *//p' | tr -d '\r' >"$version_saved" || true
    wine reg add 'HKCU\Software\Wine' /v Version /d win98 /f >/dev/null 2>&1
}

# The values of KEY in [SECTION] of an initialisation file, one a line.
ini_values() { # FILE SECTION KEY
    [ -f "$1" ] || return 0
    tr -d '\r' <"$1" | awk -v section="[$2]" -v key="$3" '
        /^\[/ { inside = (tolower($0) == tolower(section)); next }
        inside && index($0, "=") {
            name = substr($0, 1, index($0, "=") - 1)
            if (tolower(name) == tolower(key)) print substr($0, index($0, "=") + 1)
        }'
}

scenario_win98() {
    report_win98
    # (a) The download link points at the redistributable for Windows 9x.
    save_msiexec
    rm "$system_msiexec"
    record_browser
    start_launcher setup.exe
    click $continue_at
    wait_for_message "$installer_missing" 10 || true
    expect_needs_installer "$(shot win98-installer-missing)"
    expect_link_opens "$w9x_download"
    click $cancel_at
    expect_ends "cancel after Windows Installer missing"
    put_back_msiexec

    # (b) Deletion at restart goes through wininit.ini: each request is a NUL
    # line of its own in [rename], the extracted files first, then the folder,
    # all in place while the installer runs; once the launcher has removed
    # the folder, its lines are gone again. The run starts without the file,
    # so what [rename] holds is the launcher's alone.
    wininit_saved=$work/wininit.saved
    rm -f "$wininit_saved"
    [ -f "$wininit" ] && cp -p "$wininit" "$wininit_saved"
    rm -f "$wininit"
    # The folder is gone when the launcher ends: its short name, which Wine
    # derives from the long one alone, is read before.
    local long short
    long="C:\\users\\$(id -un)\\Temp\\VlnSetupLauncherTemporaryPath"
    mkdir -p "$extract_folder"
    short=$(wine "$fixtures/short-path.exe" "$long" 2>/dev/null | tr -d '\r') || true
    rmdir "$extract_folder"
    if [ -z "$short" ] || [ "${short^^}" == "${long^^}" ]; then
        fail "no short form of $long from Wine: '$short'"
    fi
    # What [rename] holds while the run goes on, last seen.
    (
        while :; do
            entries=$(ini_values "$wininit" rename NUL 2>/dev/null || true)
            [ -z "$entries" ] || echo "$entries" >"$work/rename.seen"
            sleep 0.05
        done
    ) &
    local watcher=$!
    start_launcher setup.exe
    click $continue_at
    expect_ends "after the package was opened"
    kill "$watcher"
    wait "$watcher" 2>/dev/null || true
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there after the install"
    local entries
    entries=$(tr '[:lower:]' '[:upper:]' <"$work/rename.seen" 2>/dev/null || true)
    expect_eq "[rename] NUL entries in wininit.ini, the folder last" \
        "$(printf '%s\n' "$entries" | tail -n 1)" "${short^^}"
    expect_eq "[rename] NUL entries in wininit.ini, the files inside it first" \
        "$(printf '%s\n' "$entries" | head -n -1 | grep -vcF "${short^^}\\" || true)" "0"
    expect_eq "[rename] NUL entries for the package's two files" \
        "$(printf '%s\n' "$entries" | head -n -1 | wc -l)" "2"
    expect_eq "[rename] NUL entries in wininit.ini once the folder is gone" \
        "$(ini_values "$wininit" rename NUL)" ""
    expect_eq "restart operations of the NT family" "$(new_pending_operations)" ""
    wait_for_no_installer
}

# ---- deployment tools' conventions, the launcher's own log -------------------

# The launcher's log lines that every run writes, in order, as a pattern.
readonly log_start='Halcyra setup, launcher [0-9]+\.[0-9]+\.[0-9]+'

# The lines of FILE without their CR; fails when a line of the launcher's
# (those before msiexec's "===" and the last) lacks its CRLF.
log_lines() { # FILE
    tr -d '\r' <"$1"
}

# Each convention reaches msiexec.exe as its own switch, word for word (a
# stand-in records what it is handed), and no window of the launcher's shows.
scenario_deploy_switches() {
    save_msiexec
    cp "$fixtures/recording-msiexec.exe" "$system_msiexec"
    local record=$work/msiexec-command-line.txt run switches expected received
    for run in "/qb|/i /passive" \
        "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART|/i /qn /norestart" \
        "/S -forcerestart|/i /qn /forcerestart" \
        "/SILENT /PromptRestart|/i /qn /promptrestart" \
        "-uninstall -passive|/x /passive" \
        "-repair /quiet|/i /qn REINSTALL=ALL REINSTALLMODE=pmus"; do
        switches=${run%|*} expected=${run#*|}
        rm -f "$record"
        # shellcheck disable=SC2086 # the switches split into words on purpose
        E2E_MSIEXEC_RECORD=$(winepath -w "$record") WINEDLLOVERRIDES=msiexec.exe=n \
            expect_silent_code "$switches" 0 "$(setup_path setup.exe)" $switches
        received=$(cat "$record" 2>/dev/null) || fail "$switches: the installer was not started"
        expect_eq "$switches: what msiexec was handed" \
            "$(sed -E 's/^"[^"]*" (\/[ix]) "[^"]*e2e-product\.msi"/\1/' <<<"$received")" "$expected"
    done
    put_back_msiexec
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there"
}

# /l*v FILE: the launcher writes its lines there and msiexec its log, both
# kept (Wine's msiexec replaces the file whatever /l*v+ asks, and the
# launcher then writes its lines again after the installer's). Then Inno
# Setup's /VERYSILENT /LOG=FILE with -uninstall: the product goes, code 0.
scenario_log_file() {
    local log=$work/install.log
    expect_silent_code "quiet install with /l*v" 0 "$(setup_path setup.exe)" /quiet \
        '/l*v' "$(winepath -w "$log")" E2EVALUE=logged
    [ -f "$product_file" ] || fail "the product was not installed"
    expect_eq "property in the registry" "$(registry_value)" "logged"
    [ -f "$log" ] || { fail "no log at $log"; return; }
    local lines
    lines=$(log_lines "$log")
    grep -qE "^$log_start\$" <<<"$lines" || fail "the log lacks the launcher's first line"
    grep -qF "Command line: $(setup_path setup.exe) /quiet /l*v " <<<"$lines" ||
        fail "the log lacks the command line"
    grep -qx 'Administrator rights: yes; Windows Installer: usable' <<<"$lines" ||
        fail "the log lacks the checks' answers"
    grep -qE '^Extracted 2 files, [0-9]+ bytes in [0-9]+ ms$' <<<"$lines" ||
        fail "the log lacks the extraction"
    grep -qE '^Installer: "C:\\windows\\system32\\msiexec\.exe" /i ".*e2e-product\.msi" /qn E2EVALUE="logged" /l\*v\+ ' \
        <<<"$lines" || fail "the log lacks the installer's command line"
    grep -q '^=== Logging started' <<<"$lines" || fail "the log lacks msiexec's lines"
    grep -q 'Property(S): E2EVALUE = logged' <<<"$lines" || fail "msiexec's log lacks the property"
    expect_eq "the log's last line" "$(tail -n 1 <<<"$lines")" "Exit code: 0"
    expect_eq "the launcher's lines end in CRLF" \
        "$(grep -c $'^Exit code: 0\r$' "$log")" 1

    local uninstall_log=$work/uninstall.log
    expect_silent_code "-uninstall" 0 "$(setup_path setup.exe)" /VERYSILENT /SUPPRESSMSGBOXES \
        "/LOG=$(winepath -w "$uninstall_log")" -uninstall
    [ ! -f "$product_file" ] || fail "-uninstall left the product's file"
    expect_eq "the product's registry value after -uninstall" "$(registry_value)" ""
    lines=$(log_lines "$uninstall_log" 2>/dev/null)
    grep -qE '^Installer: ".*msiexec\.exe" /x ".*e2e-product\.msi" /qn /l\*v\+ ' <<<"$lines" ||
        fail "the uninstall log lacks the installer's command line"
    grep -q '^=== Logging started' <<<"$lines" || fail "the uninstall log lacks msiexec's lines"
    expect_eq "the uninstall log's last line" "$(tail -n 1 <<<"$lines")" "Exit code: 0"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there"
}

# An unattended run without /log writes the launcher's log to
# %TEMP%\Halcyra_<YYYYMMDDhhmmss>.log; one that cannot be written there (a
# folder of that name) does not stop the run.
scenario_default_log() {
    rm -rf "$temp_dir"/Halcyra_*.log
    local second
    for second in $(seq 0 40); do
        mkdir -p "$temp_dir/Halcyra_$(date -d "+$second seconds" +%Y%m%d%H%M%S).log"
    done
    expect_silent_code "quiet install, the log's place taken" 0 "$(setup_path setup.exe)" /quiet
    [ -f "$product_file" ] || fail "the product was not installed"
    expect_eq "logs written where folders stood" \
        "$(find "$temp_dir" -maxdepth 2 -path '*/Halcyra_*' -type f | wc -l)" 0
    rm -rf "$temp_dir"/Halcyra_*.log
    wait_for_no_installer
    wine msiexec /x "$product_code" /qn

    expect_silent_code "quiet install" 0 "$(setup_path setup.exe)" /quiet E2EVALUE=default
    [ -f "$product_file" ] || fail "the product was not installed"
    local logs
    logs=$(find "$temp_dir" -maxdepth 1 -name 'Halcyra_*.log' -type f -printf '%f\n')
    [[ $logs =~ ^Halcyra_[0-9]{14}\.log$ ]] || { fail "no single default log in Temp: '$logs'"; return; }
    local lines
    lines=$(log_lines "$temp_dir/$logs")
    expect_eq "the default log's first line matches" "$(head -n 1 <<<"$lines" | grep -cE "^$log_start\$")" 1
    grep -qF "Command line: $(setup_path setup.exe) /quiet E2EVALUE=default" <<<"$lines" ||
        fail "the default log lacks the command line"
    grep -qE '^Installer: .* /qn E2EVALUE="default"$' <<<"$lines" ||
        fail "the default log lacks the installer's command line"
    ! grep -q '^=== Logging started' <<<"$lines" || fail "msiexec logged without /log"
    expect_eq "the default log's last line" "$(tail -n 1 <<<"$lines")" "Exit code: 0"
}

# Windows Installer remembers the launcher's extraction folder as the
# package's source, and the launcher deletes that folder. A product whose
# file lies in a cabinet beside the package cannot be repaired from the
# installer's records then; -repair extracts to the same folder again and
# reinstalls every file from there.
scenario_repair() {
    cabinet_installed=yes
    expect_silent_code "install from a package with an external cabinet" 0 \
        "$(setup_path setup-cabinet.exe)" /quiet
    [ -f "$cabinet_product_file" ] || { fail "the cabinet product was not installed"; return; }
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there"
    rm "$cabinet_product_file"
    wait_for_no_installer
    expect_eq "repair from the installer's records, source gone: exit code" \
        "$(run_for_code msiexec /i "$cabinet_product_code" REINSTALL=ALL REINSTALLMODE=pmus /qn)" 1603
    [ ! -f "$cabinet_product_file" ] || fail "the repair without its source restored the file"
    expect_silent_code "-repair" 0 "$(setup_path setup-cabinet.exe)" -repair /quiet
    [ -f "$cabinet_product_file" ] || fail "-repair did not restore the product's file"
    cmp -s "$cabinet_product_file" "$fixtures/payload/installed.txt" ||
        fail "the repaired file differs"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there after -repair"
    expect_silent_code "-uninstall" 0 "$(setup_path setup-cabinet.exe)" -uninstall /quiet
    [ ! -f "$cabinet_product_file" ] || fail "-uninstall left the cabinet product's file"
}

# The registry value the package wrote, read from an export (reg query
# prints in the console's code page, which lacks most characters).
registry_value_wide() {
    local export=$work/value.reg
    rm -f "$export"
    wine reg export 'HKLM\Software\LauncherE2EProduct' "$(winepath -w "$export")" /y >/dev/null 2>&1
    iconv -f UTF-16LE -t UTF-8 "$export" 2>/dev/null | tr -d '\r' | sed -n 's/^"Value"="\(.*\)"$/\1/p'
}

# Characters outside the ANSI code page: a property reaches the installer's
# registry value, and /log and /extract paths in Chinese work.
scenario_unicode_command_line() {
    local log=$work/日志.log
    expect_silent_code "quiet install, a Chinese property" 0 "$(setup_path setup.exe)" /quiet \
        E2EVALUE=笔记 /log "$(winepath -w "$log")"
    [ -f "$product_file" ] || fail "the product was not installed"
    expect_eq "property in the registry" "$(registry_value_wide)" "笔记"
    [ -f "$log" ] || fail "no log at $log"
    grep -qF "E2EVALUE=笔记 /log" "$log" 2>/dev/null || fail "the log lacks the command line in UTF-8"
    grep -qF 'Installer: ' "$log" 2>/dev/null || fail "the log lacks the installer's command line"
    wait_for_no_installer
    wine msiexec /x "$product_code" /qn

    # The same from a command line in a UTF-8 file.
    local line=$work/command-line.txt
    printf '%s /passive E2EVALUE="笔记 二"\n' "$(setup_path setup.exe)" >"$line"
    expect_eq "passive install from a UTF-8 command line: exit code" \
        "$(run_for_code "@$(winepath -w "$line")")" 0
    expect_eq "property in the registry" "$(registry_value_wide)" "笔记 二"

    local target=$work/提取/文件夹
    expect_silent_code "extract into a Chinese path" 0 "$(setup_path setup.exe)" \
        /extract "$(winepath -w "$target")"
    cmp -s "$target/e2e-product.msi" "$fixtures/payload/e2e-product.msi" ||
        fail "extract into a Chinese path: the package differs or is missing"
}

# An unattended run installs the absent prerequisites in their order with
# their quiet arguments, then the product; a second run finds both present
# and starts neither.
scenario_prerequisites() {
    prerequisites_used=1
    # /extract unpacks the prerequisites and their chain and runs nothing.
    local unpacked=$work/unpacked name
    expect_silent_code "extract with prerequisites" 0 "$(setup_path setup-prerequisites.exe)" \
        /extract "$(winepath -w "$unpacked")"
    for name in e2e-product.msi prerequisite.exe e2e-prerequisite.msi.prereq setup-prerequisites.txt; do
        [ -f "$unpacked/$name" ] || fail "extract with prerequisites: $name is missing"
    done
    expect_eq "extract with prerequisites: the program's runs" "$(prerequisite_value runtime)" ""

    local log=$work/install.log
    expect_silent_code "quiet install with prerequisites" 0 \
        "$(setup_path setup-prerequisites.exe)" /quiet /log "$(winepath -w "$log")"
    [ -f "$product_file" ] || fail "the product was not installed"
    prerequisite_package_installed || fail "the package prerequisite was not installed"
    expect_eq "the program's runs" "$(prerequisite_value runtime)" 0x1
    expect_eq "the program's command line" "$(prerequisite_value runtime.CommandLine)" \
        "\"$(winepath -w "$extract_folder")\\prerequisite.exe\" runtime 0 0 quiet"
    local order
    # Each command line shortened to the program or package it starts.
    order=$(log_lines "$log" | grep -E '^(Prerequisite|Installer): ' |
        sed 's/^\(Installer: \).*\\\([^\\"]*\)" .*/\1\2/')
    expect_eq "the order of the run" "$order" "Prerequisite: E2E run-time
Installer: prerequisite.exe
Prerequisite: E2E package
Installer: e2e-prerequisite.msi.prereq
Installer: e2e-product.msi"
    log_lines "$log" | grep -q 'e2e-prerequisite\.msi\.prereq" /qn /norestart$' ||
        fail "the package prerequisite was not installed quietly and without restart"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there"

    wait_for_no_installer
    wine msiexec /x "$product_code" /qn
    local again=$work/again.log
    expect_silent_code "second quiet install" 0 \
        "$(setup_path setup-prerequisites.exe)" /quiet /log "$(winepath -w "$again")"
    [ -f "$product_file" ] || fail "the product was not installed the second time"
    expect_eq "the program's runs after the second install" "$(prerequisite_value runtime)" 0x1
    expect_eq "what the second run found" \
        "$(log_lines "$again" | grep -E '^Prerequisite( present)?: ')" \
        "Prerequisite present: E2E run-time
Prerequisite present: E2E package"
}

# What a prerequisite's exit code does to an unattended run: a failure stops
# it with the prerequisite's own code before the product, 1602 is a cancel,
# 3010 goes on to the product and the run ends with 3010.
scenario_prerequisite_codes() {
    prerequisites_used=1
    local code expected installed
    for code in 1603 1602 3010 1641; do
        wine reg delete "$prerequisite_key" /v runtime /f >/dev/null 2>&1 || true
        wine reg add "$prerequisite_key" /v runtime.ExitCode /t REG_DWORD /d "$code" /f >/dev/null
        expected=$code installed=no
        case $code in
        3010 | 1641) expected=3010 installed=yes ;;
        esac
        expect_silent_code "prerequisite ending with $code" "$expected" \
            "$(setup_path setup-prerequisites.exe)" /quiet
        expect_eq "prerequisite ending with $code: the program ran" \
            "$(prerequisite_value runtime)" 0x1
        expect_eq "prerequisite ending with $code: product installed" \
            "$([ -f "$product_file" ] && echo yes || echo no)" "$installed"
        [ ! -e "$extract_folder" ] || fail "prerequisite ending with $code: the folder is still there"
        if [ "$installed" = yes ]; then
            wait_for_no_installer
            wine msiexec /x "$product_code" /qn
        fi
    done
}

# The dialog names the prerequisite while it runs, passes its dialog
# arguments, and shows a failure with the name and the code.
scenario_prerequisite_dialog() {
    prerequisites_used=1
    wine reg add "$prerequisite_key" /v runtime.ExitCode /t REG_DWORD /d 1603 /f >/dev/null
    start_launcher setup-prerequisites.exe
    click $continue_at
    wait_for_message "Installing E2E run-time..." 10 || true
    wait_for_message "E2E run-time could not be installed (exit code 1603)." 10 || true
    local failed
    failed=$(shot failed)
    expect_continue_hidden "$failed"
    expect_cancel_shown "$failed"
    click $cancel_at
    expect_ends "after the failure"
    wait "$launcher_pid" 2>/dev/null || true
    [ ! -f "$product_file" ] || fail "the product was installed after a failed prerequisite"
    [ ! -e "$extract_folder" ] || fail "the extraction folder is still there after the failure"

    wine reg delete "$prerequisite_key" /f >/dev/null 2>&1
    start_launcher setup-prerequisites.exe
    click $continue_at
    wait_for_message "Installing E2E run-time..." 10 || true
    expect_ends "after the package was opened"
    wait_for_product
    prerequisite_package_installed || fail "the package prerequisite was not installed"
    expect_eq "the program's command line" "$(prerequisite_value runtime.CommandLine)" \
        "\"$(winepath -w "$extract_folder")\\prerequisite.exe\" runtime 0 3000 dialog"
}

start_session
case $scenario in
start) scenario_start ;;
continue-installs) scenario_continue_installs ;;
cancel-button) scenario_cancel button ;;
cancel-escape) scenario_cancel escape ;;
second-instance) scenario_second_instance ;;
no-package) scenario_no_package ;;
missing-location) scenario_missing_location ;;
installer-missing) scenario_installer missing ;;
installer-too-old) scenario_installer too-old ;;
missing-then-damaged) scenario_missing_then_damaged ;;
damaged-downloads) scenario_damaged_downloads ;;
win98) scenario_win98 ;;
cyrillic-launcher-folder) scenario_cyrillic_launcher_folder ;;
cyrillic-temp) scenario_cyrillic_temp ;;
unusable-temp) scenario_unusable_temp ;;
keyboard-after-failure) scenario_keyboard_after_failure ;;
quiet-install) scenario_quiet_install ;;
quiet-failure) scenario_quiet_failure ;;
passive) scenario_passive ;;
extract) scenario_extract ;;
restart-records) scenario_restart_records ;;
quiet-checks) scenario_quiet_checks ;;
quiet-command-line) scenario_quiet_command_line ;;
hidden-station) scenario_hidden_station ;;
dialog-exit-codes) scenario_dialog_exit_codes ;;
responsive) scenario_responsive ;;
branded) scenario_branded ;;
product-scripts) scenario_product_scripts ;;
same-pixels) scenario_same_pixels ;;
deploy-switches) scenario_deploy_switches ;;
log-file) scenario_log_file ;;
default-log) scenario_default_log ;;
repair) scenario_repair ;;
unicode-command-line) scenario_unicode_command_line ;;
prerequisites) scenario_prerequisites ;;
prerequisite-codes) scenario_prerequisite_codes ;;
prerequisite-dialog) scenario_prerequisite_dialog ;;
*)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
