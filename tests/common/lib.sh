# shellcheck shell=bash
# Sourced by the tests' shell scripts: what several of them need.
#
#   fail MESSAGE...        prints "FAIL: MESSAGE" and exits 1; a script with
#                          more to say defines fail_details, called first
#   probe ARGUMENTS...     runs the end-to-end probe ($probe_exe) under Wine,
#                          its output without carriage returns; asks the
#                          probe process of probe_serve when there is one
#   probe_serve            starts one probe process ("probe serve") that
#                          answers every later probe call of this script, in
#                          place of a Wine start for each (about 0.2 s);
#                          it runs in the WINEPREFIX, locale and display of
#                          that moment. probe_stop ends it: call it from the
#                          script's cleanup
#   key KEY                presses KEY in the game whose client area is at
#                          ($ox, $oy), with the pointer resting on the table
#   winpath FILE           FILE as the Windows programs see it
#   start_game DIR         starts DIR/vessar.exe under Wine with DIR as its
#                          current folder; game_pid is its process
#   use_own_prefix DIR     plays from now on in the Wine prefix DIR, a copy of
#                          the slot's made once; end_own_prefix ends its Wine
#                          server (call it from the EXIT trap)
#   use_locale LOCALE CP   runs Wine from now on under LOCALE (VESSAR_LOCALE)
#                          and fails unless that locale is generated and
#                          Wine's ANSI code page there is CP (probe_exe set)
#   start_seeded_game DIST DIR [SETTINGS]
#                          copies the game from the folder DIST (vessar.exe,
#                          player.dll, and vessar.hlp where DIST has it) into
#                          DIR, made if need be (DIST may be DIR itself: then
#                          nothing is copied), with SETTINGS (a printf
#                          format) as its vessar.ini if given; starts it there
#                          (start_game) and waits for its window: ox, oy, cw
#                          and ch are then its client area on the screen.
#                          Fails if no window comes (saying what a box that
#                          came instead says) or a box is up at start-up
#   open_help_by_f1        presses F1 and fails unless the help viewer shows
#                          vessar.hlp within a minute
#   expect_no_help_box KEY presses KEY (F1) and fails unless the game's own
#                          box says that vessar.hlp is not in its folder and
#                          vessar.htm holds the same help; presses its OK
#   exit_by_f10 DIR        presses F10 and fails unless the game ($game_pid)
#                          ends within 10 s and DIR holds a vessar.ini
#   expect_one_game_ini DIR NAME WIN SHOTS
#                          fails unless DIR/vessar.ini holds, in Windows-1251,
#                          what one game leaves: the default names, NAME
#                          typed for the player, back 1, one game, WIN (1 or
#                          0) won; copies the file into the folder SHOTS
#   windows_now            the display's windows, as new_window's BEFORE
#   new_window BEFORE NAME SECONDS [CHECK...]
#                          waits up to SECONDS for a visible window whose
#                          name matches NAME (a regular expression) that is
#                          not in BEFORE, and prints its id (nothing when
#                          none came); runs CHECK at every look
#   menu_start ENTRY OUT   starts the desktop's menu entry ENTRY as a menu
#                          does, through GLib; menu_pid is the launcher,
#                          which passes SIGTERM on and exits with the
#                          started command's status; what the two write
#                          outside the command's own log goes into OUT
#   stop_seeded_game       for the script's cleanup: ends the probe process
#                          (probe_stop) and the game ($game_pid) if they
#                          still run, and removes the scratch folder $work
#
# Sourcing it also sources scripts/lib.sh and puts the test into its Wine
# slot (vs_wine_slot): WINEPREFIX and DISPLAY are the slot's from then on.

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
vs_wine_slot || exit 1

fail() {
    echo "FAIL: $*" >&2
    if declare -F fail_details >/dev/null; then fail_details >&2; fi
    exit 1
}

probe_in= probe_out= probe_pid=

# shellcheck disable=SC2154  # probe_exe is the test's
probe() {
    if [ -z "$probe_in" ]; then
        "$vs_root/scripts/wine-run" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'
        return
    fi
    # One line of tab-separated words; the answer ends at the byte 0x1E,
    # the exit code on the line after it.
    local IFS=$'\t' answer status
    printf '%s\n' "$*" 1>&"$probe_in" 2>/dev/null || { echo "the probe process is gone" >&2; return 2; }
    IFS= read -r -d $'\x1e' answer <&"$probe_out" && IFS= read -r status <&"$probe_out" ||
        { echo "the probe process is gone" >&2; return 2; }
    printf '%s' "$answer" | tr -d '\r'
    return "${status%$'\r'}"
}

probe_serve() {
    local fifos
    fifos=$(mktemp -d /tmp/vessar-probe.XXXXXX) && mkfifo "$fifos/in" "$fifos/out" ||
        fail "cannot make the probe's pipes"
    "$vs_root/scripts/wine-run" "$probe_exe" serve <"$fifos/in" >"$fifos/out" 2>/dev/null &
    probe_pid=$!
    # In the order the probe opens them: each open waits for the other end.
    exec {probe_in}>"$fifos/in" {probe_out}<"$fifos/out"
    rm -rf "$fifos"
}

# An empty line ends the probe. (Its input may not reach its end: a Wine
# program started since, the game say, may have started one of Wine's own
# processes, which then holds a copy of this script's end of the pipe.) It
# is ended if it does not.
probe_stop() {
    [ -n "$probe_in" ] || return 0
    printf '\n' 1>&"$probe_in" 2>/dev/null
    exec {probe_in}>&- {probe_out}<&-
    probe_in= probe_out=
    for _ in $(seq 1 50); do kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.1; done
    vs_end_process "$probe_pid"
    wait "$probe_pid" 2>/dev/null
    probe_pid=
}

# Without a window manager the keyboard follows the pointer: it rests on an
# empty spot of the table before the key.
# shellcheck disable=SC2154  # ox and oy are the test's
key() {
    xdotool mousemove $((ox + 620)) $((oy + 5))
    xdotool key "$1"
}

winpath() { (vs_wine_env && winepath -w "$1" 2>/dev/null); }

start_game() {
    (cd "$1" && exec "$vs_root/scripts/wine-run" vessar.exe >/dev/null 2>&1) &
    # shellcheck disable=SC2034  # for the caller
    game_pid=$!
}

# shellcheck disable=SC2031  # WINEPREFIX is exported for the rest of the test
use_own_prefix() {
    # Made anew when the slot's prefix has another desktop than the copy.
    if [ ! -f "$1/.complete" ] ||
        [ "$(cat "$WINEPREFIX/.vessar-desktop" 2>/dev/null)" != "$(cat "$1/.vessar-desktop" 2>/dev/null)" ]; then
        vs_copy_prefix "$WINEPREFIX" "$1" || fail "cannot copy the prefix $WINEPREFIX"
    fi
    own_prefix=$1
    export WINEPREFIX=$1
}

end_own_prefix() {
    [ -n "${own_prefix:-}" ] || return 0
    WINEPREFIX=$own_prefix wineserver -k 2>/dev/null
    WINEPREFIX=$own_prefix wineserver -w 2>/dev/null
}

# Wine falls back to code page 1252 without a word when the locale is not
# generated: make sure this really runs under the one it means.
use_locale() {
    local want acp
    export VESSAR_LOCALE=$1
    want=$(tr '[:upper:]' '[:lower:]' <<<"${1/UTF-8/utf8}")
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$want" ||
        fail "the locale $1 is not generated on this machine (scripts/install-deps makes it)"
    acp=$(probe acp)
    [ "$acp" = "$2" ] || fail "Wine runs with code page ${acp:-?} under $1, not $2"
    echo "== $1: Wine's ANSI code page is $acp"
}

start_seeded_game() {
    local dist=$1 dir=$2 text
    mkdir -p "$dir" || fail "cannot make the game folder $dir"
    if ! [ "$dist" -ef "$dir" ]; then
        cp "$dist/vessar.exe" "$dist/player.dll" "$dir/" || fail "cannot copy the game from $dist"
        [ ! -f "$dist/vessar.hlp" ] || cp "$dist/vessar.hlp" "$dir/" || fail "cannot copy the help from $dist"
    fi
    # shellcheck disable=SC2059  # SETTINGS is a printf format
    [ $# -lt 3 ] || printf "$3" >"$dir/vessar.ini" || fail "cannot write $dir/vessar.ini"
    start_game "$dir"
    ox= oy= cw= ch=
    # shellcheck disable=SC2034  # ox, oy, cw and ch are the caller's
    read -r ox oy cw ch < <(probe window 60000) || true
    if [ -z "$ch" ]; then
        # A box during start-up (no skin, say) holds the window back.
        text=$(probe box 0 | iconv -f CP1251 -t UTF-8)
        fail "the main window did not appear${text:+; a box says: $text}"
    fi
    probe nobox || fail "a box is up at start-up: $(probe box 0 | iconv -f CP1251 -t UTF-8)"
}

stop_seeded_game() {
    probe_stop
    [ -z "${game_pid:-}" ] || vs_end_process "$game_pid"
    [ -z "${work:-}" ] || rm -rf "$work"
}

open_help_by_f1() {
    local title
    key F1
    title=$(probe help 60000) || fail "F1 did not open vessar.hlp from the folder (help viewer: \"$title\")"
    echo "F1 opened the help: $title"
}

expect_one_game_ini() {   # folder, typed name, won (1 or 0), folder for a copy
    printf 'Гурвон\r\nМелитак\r\nТарвиль\r\n%s\r\n1\r\n1\r\n%d\r\n%d' "$2" "$3" $((1 - $3)) |
        iconv -f UTF-8 -t CP1251 >"$1/expected.ini"
    cp "$1/vessar.ini" "$4/vessar.ini"
    cmp "$1/expected.ini" "$1/vessar.ini" ||
        fail "vessar.ini differs: $(od -c "$1/vessar.ini" | head -n 8)"
}

windows_now() { echo " $(xdotool search --name . 2>/dev/null | tr '\n' ' ') "; }

new_window() {   # before, name, seconds, check...
    local before=$1 name=$2 tries=$(($3 * 20)) w found=
    shift 3
    for _ in $(seq 1 "$tries"); do
        [ $# -eq 0 ] || "$@"
        for w in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
            [[ "$before" == *" $w "* ]] || found=$w
        done
        [ -n "$found" ] && break
        sleep 0.05
    done
    echo "$found"
}

expect_no_help_box() {
    local text want
    want=$(printf 'Не могу найти файл помощи vessar.hlp в папке игры.\nТа же помощь есть в файле vessar.htm.')
    key "$1"
    text=$(probe box 10000 | iconv -f CP1251 -t UTF-8)
    [ "$text" = "$want" ] || fail "$1 showed no box saying that the help is not there${text:+, but: $text}"
    probe answer 1 || fail "cannot answer the box"
    for _ in $(seq 1 50); do [ "$(probe dialogs)" = 0 ] && break; sleep 0.1; done
    [ "$(probe dialogs)" = 0 ] || fail "the box is still up after its OK"
    echo "$1 showed the game's own box: $text"
}

exit_by_f10() {   # the game folder
    key F10
    for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && fail "the game is still running 10 s after F10"
    game_pid=
    [ -f "$1/vessar.ini" ] || fail "no vessar.ini in the game folder after F10"
}

# GLib refuses an entry whose program it does not find. The launcher stays
# until the command ends and is in a process group of its own with it, so
# that a signal can be sent to both.
menu_start() {   # entry file, output file
    set -m
    /usr/bin/python3 -c '
import os, signal, sys, gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if info is None:
    sys.exit("GLib does not load the menu entry " + sys.argv[1])
started = []
info.launch_uris_as_manager([], None, GLib.SpawnFlags.SEARCH_PATH | GLib.SpawnFlags.DO_NOT_REAP_CHILD,
                            None, None, lambda app, pid, data: started.append(pid), None)
signal.signal(signal.SIGTERM, lambda signum, frame: os.kill(started[0], signum))
code = os.waitstatus_to_exitcode(os.waitpid(started[0], 0)[1])
sys.exit(128 - code if code < 0 else code)' "$1" >"$2" 2>&1 </dev/null &
    # shellcheck disable=SC2034  # for the caller
    menu_pid=$!
    set +m
}

