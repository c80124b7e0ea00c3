# shellcheck shell=bash
# Sourced by the play command's tests (tests/play/*_test.sh CASE WORK_DIR
# PLAYCTL_EXE): the case's scratch game folder and what every case needs to
# play in it, run as a player runs it, and to check that nothing is left
# after.
#
#   work                   the case's own folder, WORK_DIR/CASE: each case
#                          plays in a game folder of its own, so that the
#                          cases run side by side
#   game, prefix, log      the case's game folder (its path holds a space),
#                          its Wine prefix and the case's log of scripts/play
#   seed, seed_game        the settings of an earlier session, and the game
#                          folder started from them, its prefix a copy of
#                          the player's prefix (use_player_prefix)
#   use_player_prefix [LOCALE [anew]]
#                          makes $prefix a copy of the player's prefix that
#                          the play command makes under LOCALE (ru_RU.UTF-8
#                          by default; player_prefix.sh makes it once in
#                          WORK_DIR), where it has none, or anew
#   start_play [OPTIONS]   scripts/play --virtual --dir "$game" as a job of its
#                          own (play_pid); wait_hints, wait_log, wait_play_end
#                          (play_status) follow it. The command is
#                          $play_command, this checkout's unless a case
#                          says otherwise
#   ctl ARGS               playctl in the game's prefix and Wine desktop
#   as_nobody COMMAND...   COMMAND as the user nobody, HOME and XDG_DATA_HOME
#                          in $scratch (the case's)
#   long_dir N LETTER      a folder in $scratch whose Windows path is N
#                          characters (of LETTER), as Windows counts them
#   expect_all_stopped     no display, no process of the prefix, no .play.lock
#   case_cleanup           a case's own clean-up, if it defines one, run by
#                          the EXIT trap before the rest
#
# Sourcing it sources tests/common/lib.sh (the test's Wine slot) and sets
# the EXIT trap that ends what the case started.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
case_name=$1 work=$2/$case_name playctl=$3
players=$2
game="$work/my games/game"
prefix=$game-wine
log=$work/$case_name.log
play_command=$root/scripts/play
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
seed_game() {
    use_player_prefix ru_RU.UTF-8
    printf '%b' "$seed" > "$game/vessar.ini"
}

# A player's prefix is what scripts/wine-prefix --player makes, the step
# with which the play command makes a new folder's prefix: made once under
# a locale by player_prefix.sh, it is copied for each case (a copy shares
# Wine's files with it, vs_copy_prefix), in place of some twenty seconds
# and 1.3 GB of wineboot for each. The copy is kept from one run to the
# next as a player's prefix is, or made anew when asked.
use_player_prefix() {   # [locale [anew]]
    local locale=${1:-ru_RU.UTF-8} from
    from=$players/player-${locale%%.*}-wine
    [ -f "$from/.vessar-prefix-made" ] || fail "no player's prefix $from (tests/play/player_prefix.sh makes it)"
    [ "${2:-}" = anew ] || [ ! -f "$prefix/.vessar-prefix-made" ] || return 0
    vs_copy_prefix "$from" "$prefix" || fail "cannot copy the player's prefix $from to $prefix"
}

# Started as a job of its own (a process group, as a shell starts a command
# in a terminal), so that Ctrl+C can be sent to the whole group.
start_play() {   # options...
    # Emptied here, not by the command's start: a log of an earlier run
    # must not pass for this one's.
    : >"$log"
    set -m
    "$play_command" --virtual --dir "$game" "$@" >"$log" 2>&1 &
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

# shellcheck disable=SC2154  # scratch is the case's
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$scratch" XDG_DATA_HOME="$scratch/xdg" "$@"; }

# Counted as Windows counts (UTF-16: "я" is one character, two bytes).
winlen() { echo $(($(printf '%s' "Z:$1" | iconv -f UTF-8 -t UTF-16LE | wc -c) / 2)); }
letters() { local s= i; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
long_dir() {   # N LETTER: a folder whose Windows path is N characters
    local d=$scratch/long-$1-$2 left
    # Names of 100, then one of 50 where the last would be empty.
    while left=$(($1 - $(winlen "$d") - 1)); [ "$left" -gt 150 ]; do d+=/$(letters "$2" 100); done
    [ "$left" -le 100 ] || { d+=/$(letters "$2" 50); left=$((left - 51)); }
    d+=/$(letters "$2" "$left")
    [ "$(winlen "$d")" -eq "$1" ] || fail "the test's long folder is $(winlen "$d") characters, not $1"
    printf '%s' "$d"
}
