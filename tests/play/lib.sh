# shellcheck shell=bash
# Sourced by the play command's tests (tests/play/*_test.sh CASE WORK_DIR
# PLAYCTL_EXE): the scratch game folder and what every case needs to play
# in it, run as a player runs it, and to check that nothing is left after.
#
#   game, prefix, log      the shared game folder (its path holds a space),
#                          its Wine prefix and the case's log of scripts/play
#   seed, seed_game        the settings of an earlier session, and the shared
#                          folder started from them
#   start_play [OPTIONS]   scripts/play --virtual --dir "$game" as a job of its
#                          own (play_pid); wait_hints, wait_log, wait_play_end
#                          (play_status) follow it
#   ctl ARGS               playctl in the game's prefix and Wine desktop
#   expect_all_stopped     no display, no process of the prefix, no .play.lock
#   case_cleanup           a case's own clean-up, if it defines one, run by
#                          the EXIT trap before the rest
#
# Sourcing it sources tests/common/lib.sh (the test's Wine slot) and sets
# the EXIT trap that ends what the case started.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
case_name=$1 work=$2 playctl=$3
game="$work/my games/game"
prefix=$game-wine
log=$work/$case_name.log
play_pid=

fail_details() { [ ! -f "$log" ] || { echo "--- scripts/play said:"; cat "$log"; }; }

# The command this test started, and what it started, if it is still there.
cleanup() {
    [ -n "$play_pid" ] || return
    if kill -0 "$play_pid" 2>/dev/null; then
        kill -TERM "$play_pid" 2>/dev/null
        for _ in $(seq 1 300); do kill -0 "$play_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL -- "-$play_pid" 2>/dev/null
    fi
}
immutable= mounted= planted=
cleanup_all() {
    if declare -F case_cleanup >/dev/null; then case_cleanup; fi
    cleanup
    [ -z "$planted" ] || rm -f -- "$planted"
    [ -z "$immutable" ] || chattr -i "$immutable"
    [ -z "$mounted" ] || umount "$mounted" || umount -l "$mounted"
    vs_cleanup
    # The player's prefix that the command made is kept for the next cases
    # and runs: it shares Wine's files with the tests' prefix, as the tests'
    # copies do, so that the run fits a small disk.
    [ ! -f "$prefix/.vessar-prefix-made" ] || vs_share_prefix_files "$vs_test_prefix" "$prefix"
}
trap cleanup_all EXIT

mkdir -p "$game" "$work/xdg" "$work/xdg-config"
export XDG_DATA_HOME=$work/xdg XDG_CONFIG_HOME=$work/xdg-config

# The settings of an earlier session: names, back 3, 4 games, 2 won, 2 lost.
seed='Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n4\r\n2\r\n2'
# The shared folder, started from them. It was $work/game before its path
# held a space: that one and its prefix go.
seed_game() {
    rm -rf "$work/game" "$work/game-wine"
    printf '%b' "$seed" > "$game/vessar.ini"
}

# Started as a job of its own (a process group, as a shell starts a command
# in a terminal), so that Ctrl+C can be sent to the whole group.
start_play() {   # options...
    set -m
    "$root/scripts/play" --virtual --dir "$game" "$@" >"$log" 2>&1 &
    play_pid=$!
    set +m
}

# Waits for the hints that scripts/play prints once the game's window is up,
# and notes the display's Xvfb (play_xvfb, from the display's lock file):
# once the game has ended, another command may take the display's number.
play_xvfb=
wait_hints() {
    for _ in $(seq 1 1800); do
        if grep -q 'a click:' "$log"; then
            play_xvfb=$(tr -dc 0-9 <"/tmp/.X$(play_display)-lock" 2>/dev/null)
            return 0
        fi
        kill -0 "$play_pid" 2>/dev/null || fail "scripts/play ended before the game was up"
        sleep 0.1
    done
    fail "scripts/play printed no click hint within 3 minutes"
}

# A hint's command as printed (a terminal's output ends its lines in CR LF).
hint() { sed -n "s/^ *$1: *//p" "$log" | tr -d '\r' | head -n 1; }

ctl() { WINEPREFIX=$prefix "$root/scripts/wine-run" "$playctl" -d Vessarina "$@" 2>/dev/null | tr -d '\r'; }

take_enabled() { local e; read -r _ _ e < <(ctl button 1 5000) && echo "$e"; }

wait_take() {   # 1 or 0, after what
    local now
    for _ in $(seq 1 50); do
        now=$(take_enabled)
        [ "$now" = "$1" ] && return 0
        sleep 0.1
    done
    fail "\"Взять еще\" is ${now:-not there} (1 enabled, 0 disabled), expected $1 $2"
}

wait_play_end() {   # seconds
    for _ in $(seq 1 $(($1 * 10))); do
        kill -0 "$play_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$play_pid" 2>/dev/null && fail "scripts/play still runs $1 s after the signal"
    wait "$play_pid"
    # shellcheck disable=SC2034  # for the cases
    play_status=$?
    play_pid=
}

# The processes of a Wine prefix: every process started with it.
prefix_processes() {   # prefix
    local p
    for p in /proc/[0-9]*; do
        grep -qzx "WINEPREFIX=$1" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
    done
}

# Nothing of the game's is left once the command has ended: its display
# gone (its Xvfb ended, and its socket not left behind; the number may
# already be another command's), no process started with its Wine prefix
# (the help viewer, Wine's server and services), and no lock file.
expect_all_stopped() {
    local n left
    n=$(play_display)
    [ -n "$n" ] || fail "scripts/play did not say which display it started"
    [ -n "$play_xvfb" ] || fail "no Xvfb was found for the virtual display :$n while the game ran"
    ! kill -0 "$play_xvfb" 2>/dev/null || fail "the virtual display :$n is still there after the game"
    [ ! -e "/tmp/.X11-unix/X$n" ] || [ "$(tr -dc 0-9 <"/tmp/.X$n-lock" 2>/dev/null)" != "$play_xvfb" ] ||
        fail "the virtual display :$n is still there after the game"
    left=$(prefix_processes "$prefix")
    [ -z "$left" ] || fail "processes of the prefix $prefix are left after the game: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
    [ ! -e "$game/.play.lock" ] || fail "$game/.play.lock is left after the game"
}

expect_ini() {   # printf format of the expected bytes, what happened
    local want got
    want=$(printf '%b' "$1" | od -An -c)
    got=$(od -An -c "$game/vessar.ini")
    [ "$got" = "$want" ] || fail "vessar.ini after $2:
$got
expected:
$want"
}

last_line() { tail -n 1 "$log"; }

# The number of the virtual display that scripts/play said it started.
play_display() { sed -n 's/.*virtual display :\([0-9]*\).*/\1/p' "$log" | head -n 1; }

# The game's own process: the one running vessar.exe in this prefix.
game_process() {
    local p
    for p in $(prefix_processes "$prefix"); do
        [ "$(tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | head -n 1)" = vessar.exe ] && echo "$p"
    done
}

# The game's message boxes as playctl prints them.
boxes() { ctl boxes; }

wait_log() {   # pattern, what
    for _ in $(seq 1 1800); do
        grep -q -- "$1" "$log" && return 0
        kill -0 "$play_pid" 2>/dev/null || fail "scripts/play ended before $2"
        sleep 0.1
    done
    fail "scripts/play did not get to $2 within 3 minutes"
}

# Waits for a message box of the game's whose text holds TEXT; prints its
# "box HWND IDS" line.
wait_box() {   # text, what
    local shown
    for _ in $(seq 1 100); do
        shown=$(boxes)
        [[ "$shown" == *"$1"* ]] && { head -n 1 <<<"$shown"; return 0; }
        sleep 0.1
    done
    fail "no box saying \"$1\" $2: \"$shown\""
}

# A notice the command showed with xmessage on $DISPLAY, read as a player
# reads it: its title, as the window manager decodes it, is "Вессарина",
# and its text's first line starts with "Вессарина" drawn in its letters,
# not as the UTF-8 bytes' Latin-1 signs nor as nothing: the first word
# (nine letters) is, by its pixels, as wide against the second (N2 letters)
# as nine letters are against N2.
expect_notice() {   # window, letters of the second word, what
    local window=$1 n2=$2 what=$3 title shot widths w1 w2
    title=$(LC_ALL=C.UTF-8 xprop -id "$window" WM_NAME 2>/dev/null)
    [ "${title#*= }" = '"Вессарина"' ] || fail "the notice $what has the title $title"
    shot=$work/$case_name-notice.png
    # On top first: a picture of a window holds what covers it (another
    # program's window that came up meanwhile, Wine's while it makes a
    # prefix).
    xdotool windowraise "$window" 2>/dev/null
    sleep 0.3
    import -display "$DISPLAY" -window "$window" "$shot" 2>/dev/null || fail "cannot take a picture of the notice $what"
    # The text's rows and columns with ink (dark grey on light), the
    # scroll bar at the left left out, and the frame's lines (rows inked
    # across, or in one column only); the words of the first row of text,
    # split where three columns or more have none.
    widths=$(convert "$shot" -crop +24+0 +repage -colorspace gray -depth 8 -compress none pgm:- |
        tr -s ' ' '\n' | awk '
        NR == 2 { w = $1; next } NR == 3 { h = $1; next } NR == 4 { next }
        NR > 4 { i = NR - 5; x = i % w; y = int(i / w); if ($1 < 100) { ink[y, x] = 1; n[y]++ } }
        END {
            for (y = 0; y < h; y++) row[y] = n[y] >= 2 && n[y] < 0.9 * w
            for (y = 0; y < h && !row[y]; y++) ;
            top = y
            for (; y < h && row[y]; y++) ;
            bottom = y
            run = 0; start = -1; gap = 99
            for (x = 0; x < w; x++) {
                any = 0
                for (y = top; y < bottom; y++) if (ink[y, x]) { any = 1; break }
                if (any) { if (gap >= 3) { if (start >= 0) printf "%d ", last - start + 1; start = x } last = x; gap = 0 }
                else gap++
            }
            if (start >= 0) printf "%d", last - start + 1
        }')
    read -r w1 w2 _ <<<"$widths"
    [ -n "${w2:-}" ] || fail "the notice $what has no words on its first line (widths: $widths; $shot)"
    # Nine letters against N2, within a quarter.
    [ $((w1 * n2 * 4)) -ge $((w2 * 9 * 3)) ] && [ $((w1 * n2 * 4)) -le $((w2 * 9 * 5)) ] ||
        fail "the notice $what does not show \"Вессарина\" as its first word: words $widths pixels wide, expected 9 letters against $n2 ($shot)"
}

# Starts a menu entry as a desktop's menu does, through GLib, which refuses
# an entry whose program it does not find. The launcher stays until the
# command ends, passes SIGTERM on to it and exits with its status; it is
# play_pid, in a process group of its own with the command. What the
# launcher and the command write outside the command's own log goes into
# WORK_DIR/CASE-out.log.
menu_start() {   # entry file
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
sys.exit(128 - code if code < 0 else code)' "$1" >"$work/$case_name-out.log" 2>&1 </dev/null &
    play_pid=$!
    set +m
}

