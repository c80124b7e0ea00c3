#!/usr/bin/env bash
# How a play command ends when it is not the game that ends it: the real
# scripts/play on the shared scratch game folder (tests/play/lib.sh).
#
#   hangup    SIGHUP while the game runs, a deal in it: the terminal closed
#             (a pseudo-terminal of the test's, the command's controlling
#             one, hung up), on a display of the test's and on a virtual
#             one, and SIGHUP sent twice to the command's process group
#             with its output in a file: the game closes and saves the
#             dealt game, the command says so (into DIR/play.log once the
#             terminal is gone, else where its output went), ends only
#             what it started (the test's display is still there), removes
#             .play.lock and exits with 129
#   leftover  the command killed with SIGKILL mid-game: the next start
#             says that the game was left behind, on which display, and how
#             to end it (exit 3); the command it prints closes the game,
#             which saves, the one for the display ends that, and the
#             folder then plays again
#
# Usage: ending_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Starts scripts/play in a terminal of its own: a pseudo-terminal that is
# its controlling terminal, as a terminal window's is, its output in $log.
# SIGUSR1 to play_pid (the terminal's side, a small Python program) closes
# the terminal as closing its window does; SIGTERM is passed on to the
# command. It exits with the command's status.
start_in_terminal() {   # options...
    : >"$log"
    set -m
    /usr/bin/python3 -c '
import fcntl, os, select, signal, subprocess, sys, termios
master, slave = os.openpty()
def controlling():
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)
command = subprocess.Popen(sys.argv[2:], stdin=slave, stdout=slave, stderr=slave,
                           start_new_session=True, preexec_fn=controlling)
os.close(slave)
closing = []
signal.signal(signal.SIGUSR1, lambda signum, frame: closing.append(signum))
signal.signal(signal.SIGTERM, lambda signum, frame: command.terminate())
with open(sys.argv[1], "wb") as out:
    while not closing:
        if not select.select([master], [], [], 0.1)[0]:
            continue
        try:
            data = os.read(master, 4096)
        except OSError:
            break
        if not data:
            break
        out.write(data)
        out.flush()
# The last descriptor of the terminal side: the kernel hangs the terminal up.
os.close(master)
code = command.wait()
sys.exit(128 - code if code < 0 else code)' "$log" "$root/scripts/play" "$@" </dev/null &
    play_pid=$!
    set +m
}

# playctl in the game's prefix on the player's own display (no Wine desktop).
ctl_own() { WINEPREFIX=$prefix "$root/scripts/wine-run" "$playctl" "$@" 2>/dev/null | tr -d '\r'; }

# Every process started with the game's prefix ends within SECONDS, but
# the one given (a display that the command started with the prefix set).
wait_prefix_gone() {   # seconds, what[, a process to leave out]
    local left until=$((SECONDS + $1))
    while :; do
        left=$(prefix_processes "$prefix" | grep -v -x -e "${3:-none}")
        [ -z "$left" ] && return 0
        [ "$SECONDS" -lt "$until" ] || break
        sleep 0.2
    done
    fail "processes of the prefix $prefix are left $2: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
}

# A process that has ended, or a zombie that its parent has not reaped yet.
process_gone() {   # pid
    local state
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$1/stat" 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ]
}

case_hangup() {
    local how where report status shown
    vs_start_display 150 189 >/dev/null || fail "no display for the test"
    local own=$DISPLAY own_xvfb=${vs_started[-1]}
    # How the HUP comes | the display | where the command's report goes
    while IFS='|' read -r how where report; do
        seed_game
        rm -f "$game/play.log"
        local options=(--dir "$game")
        [ "$where" = own ] || options+=(--virtual)
        case $how in
            terminal) start_in_terminal "${options[@]}" ;;
            signal) start_play ;;
        esac
        if [ "$where" = own ]; then
            wait_log 'Ctrl+C here closes' "the game's start"
            ctl_own button 1 60000 >/dev/null || fail "no game window on $own"
            DISPLAY=$own "$root/scripts/play" --dir "$game" --key F2 || fail "--key F2 failed on $own"
            for _ in $(seq 1 50); do
                [ "$(ctl_own button 1 | cut -d' ' -f3)" = 1 ] && break
                sleep 0.1
            done
            [ "$(ctl_own button 1 | cut -d' ' -f3)" = 1 ] || fail "no deal after F2 on $own"
        else
            wait_hints
            bash -c "$(hint 'a key')" || fail "the key hint does not run"
            wait_take 1 "after F2"
        fi
        case $how in
            terminal) kill -USR1 "$play_pid" ;;
            # As a terminal that goes sends it: the kernel, then the shell.
            signal) kill -HUP -- "-$play_pid"; sleep 0.2; kill -HUP -- "-$play_pid" ;;
        esac
        wait_play_end 60
        what="SIGHUP ($how, $where display)"
        [ "$play_status" -eq 129 ] || fail "scripts/play exited with $play_status after $what, not 129"
        case $report in
            play.log) shown=$game/play.log ;;
            output) shown=$log ;;
        esac
        [ -f "$shown" ] || fail "no $shown after $what"
        grep -q 'closing the game' "$shown" || fail "$shown does not say that the game was closed after $what: $(cat "$shown")"
        ! grep -q -e 'hard' -e 'second' "$shown" || fail "the game was not closed as its close box does after $what: $(cat "$shown")"
        [ "$(tail -n 1 "$shown")" = "settings written to $game/vessar.ini" ] ||
            fail "the last line of $shown after $what is \"$(tail -n 1 "$shown")\""
        if [ "$report" = play.log ]; then
            grep -q '(HUP)' "$game/play.log" || fail "play.log does not say that the terminal hung up"
            grep -q '^   F2 new game' "$log" || fail "the terminal did not show the command's output before $what"
        fi
        expect_ini 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' "$what in a dealt game"
        if [ "$where" = own ]; then
            wait_prefix_gone 10 "after $what"
            [ ! -e "$game/.play.lock" ] || fail "$game/.play.lock is left after $what"
            kill -0 "$own_xvfb" 2>/dev/null || fail "the test's own display $own was ended by $what"
        else
            expect_all_stopped
        fi
        mv "$log" "$work/hangup-$how-$where.log"
        [ ! -f "$game/play.log" ] || mv "$game/play.log" "$work/hangup-$how-$where-play.log"
    done <<EOF
terminal|own|play.log
terminal|virtual|play.log
signal|virtual|output
EOF
    echo "SIGHUP closed the game, which saved, and the command said so where it could be read, ended what it started and exited with 129"
}

left_xvfb=
case_cleanup() {
    # A game that this case left behind, should it stop midway: the
    # scratch prefix's Wine and the display its killed command started.
    [ "$case_name" = leftover ] || return 0
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    [ -z "$left_xvfb" ] || [ "$(cat "/proc/$left_xvfb/comm" 2>/dev/null)" != Xvfb ] || kill "$left_xvfb"
}

case_leftover() {
    local killed out status close_cmd kill_cmd n
    seed_game
    start_play
    wait_hints
    bash -c "$(hint 'a key')" || fail "the key hint does not run"
    wait_take 1 "after F2"
    n=$(play_display)
    left_xvfb=$play_xvfb
    killed=$play_pid
    kill -KILL "$killed"
    wait "$killed" 2>/dev/null
    play_pid=
    [ -n "$(game_process)" ] || fail "no game is left behind by the killed command"

    out=$(timeout 60 "$root/scripts/play" --virtual --dir "$game" 2>&1)
    status=$?
    [ "$status" -eq 3 ] || fail "the start after the killed command exited with $status, not 3: $out"
    [ "$(head -n 1 <<<"$out")" = "play: the game is still running in $game, left behind by an earlier scripts/play (process $killed) that was ended without closing it" ] ||
        fail "the start after the killed command said: $out"
    grep -q "virtual display :$n, where nobody sees it" <<<"$out" || fail "the start after the killed command did not name the display :$n: $out"
    [[ "$out" != *building* ]] || fail "the start after the killed command went on: $out"
    close_cmd=$(sed -n 's/^ *To close it so that it saves (no box of the game.s open): //p' <<<"$out")
    kill_cmd=$(sed -n 's/^ *Then end its virtual display: //p' <<<"$out")
    [ -n "$close_cmd" ] && [ -n "$kill_cmd" ] || fail "the start after the killed command did not say how to end the game and its display: $out"
    grep -q "To end it at once, without saving: WINEPREFIX=.* wineserver -k" <<<"$out" ||
        fail "the start after the killed command did not say how to end the game at once: $out"

    # As printed: the game closes and saves the dealt game, then its display goes.
    bash -c "$close_cmd" || fail "the printed command does not run: $close_cmd"
    wait_prefix_gone 30 "after the printed $close_cmd" "$left_xvfb"
    expect_ini 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' "the left game closed by the printed command"
    [ "$kill_cmd" = "kill $left_xvfb" ] || fail "the printed \"$kill_cmd\" is not for the display's Xvfb, process $left_xvfb"
    bash -c "$kill_cmd" || fail "the printed command does not run: $kill_cmd"
    for _ in $(seq 1 50); do process_gone "$left_xvfb" && break; sleep 0.1; done
    process_gone "$left_xvfb" || fail "the virtual display :$n is still there after \"$kill_cmd\""
    left_xvfb=
    flock -n "$game/.play.lock" true || fail "$game/.play.lock is still held after the left game ended"

    # The folder plays again; the old lock file is taken over.
    mv "$log" "$work/leftover-killed.log"
    start_play
    wait_hints
    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 143 ] || fail "scripts/play after the left game exited with $play_status, not 143"
    expect_all_stopped
    echo "a game left by a killed command was named at the next start, and the commands printed closed it, saving, and ended its display"
}

case $case_name in
    hangup | leftover) "case_$case_name" ;;
    *)
        echo "usage: ending_test.sh hangup|leftover WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
