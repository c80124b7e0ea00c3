#!/usr/bin/env bash
# How the play command and its game end: the real scripts/play, building
# and installing the real game into the case's scratch game folder (never
# the player's own: --dir, and XDG_DATA_HOME in the scratch folder too) and
# running it on a virtual display of its own (tests/play/lib.sh). After
# every game nothing of it is left: no display, no process of its Wine
# prefix (its server ended by the command), no .play.lock.
#
#   close     the printed key and click hints work as printed (F2, then
#             three clicks on "Взять еще" give five cards and disable it),
#             and the key hint still reaches the game after help was closed
#             with its close box (F3 shows the statistics); a second
#             scripts/play meanwhile refuses and leaves the first game
#             alone; Ctrl+C (SIGINT to the command's process group, as a
#             terminal sends it) closes the game, which saves this
#             session's game, and the command exits with 130
#   help      the game ended with its help open, by F10 or Ctrl+C, with a
#             second Ctrl+C 0.3 s or 1 s after it saved: the command ends
#             at once with the help closed, says the settings were written
#             as the file shows, never that they were not, and exits with 0
#             (F10) or 130
#   stuck     a game that does not answer WM_CLOSE (stopped) is ended hard
#             after --timeout on SIGTERM, by the clock, though every Wine
#             process takes seconds to start; the command says so, exit 1
#   twice     the first Ctrl+C says that the game is closing and saving and
#             what a second one does; the second ends it at once, exit 130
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

case_close() {
    local key click n cx cy shown hwnd ids files second status i
    seed_game
    start_play
    wait_hints
    key=$(hint 'a key') click=$(hint 'a click')
    [[ "$key" == *" --key F2" ]] || fail "the key hint is \"$key\""
    [[ "$click" == *"# Взять еще" ]] || fail "the click hint is \"$click\""
    wait_take 0 "before the first game"
    bash -c "$key" || fail "the key hint does not run: $key"
    wait_take 1 "after the printed F2"
    # Dealt with two cards in play: the third click brings the fifth and
    # disables the button, so a click that missed or counted twice shows.
    for i in 1 2 3; do
        bash -c "$click" || fail "the click hint does not run: $click"
        sleep 0.6
        if [ "$i" -lt 3 ]; then wait_take 1 "after $i printed clicks"; fi
    done
    wait_take 0 "after 3 printed clicks (5 cards)"

    # Help opened with the printed key and closed with its close box: the
    # focus goes elsewhere, and the printed key must still reach the game.
    n=$(play_display)
    bash -c "${key% F2} F1" || fail "the key hint does not run for F1: ${key% F2} F1"
    read -r cx cy < <(ctl closebox MS_WINHELP 20000) || fail "no help window after the printed F1"
    DISPLAY=:$n xdotool mousemove "$cx" "$cy" click 1
    for _ in $(seq 1 100); do
        ctl closebox MS_WINHELP >/dev/null || break
        sleep 0.1
    done
    ! ctl closebox MS_WINHELP >/dev/null || fail "the help window did not close on its close box"
    bash -c "${key% F2} F3" || fail "the key hint does not run for F3 after help: ${key% F2} F3"
    for _ in $(seq 1 50); do
        shown=$(boxes)
        [[ "$shown" == *"Всего игр:"* ]] && break
        sleep 0.1
    done
    [[ "$shown" == *"Всего игр:"* ]] || fail "the printed F3 after help was closed showed no statistics: \"$shown\""
    read -r _ hwnd ids <<<"$shown"
    [ "$ids" = 1 ] || fail "the statistics box has the buttons \"$ids\", expected only OK (1)"
    ctl press "$hwnd" 1 || fail "cannot press OK in the statistics box"
    for _ in $(seq 1 50); do [ -z "$(boxes)" ] && break; sleep 0.1; done
    [ -z "$(boxes)" ] || fail "the statistics box is still there after OK"

    # A second play on the same folder: refused at once, nothing touched.
    listing() { (cd "$game" && stat -c '%n %s %Y' vessar.exe player.dll vessar.hlp vessar.ini); }
    files=$(listing)
    second=$(timeout 60 "$root/scripts/play" --virtual --dir "$game" 2>&1)
    status=$?
    [ "$status" -eq 3 ] || fail "a second scripts/play exited with $status, not 3 (already running): $second"
    [[ "$second" == *"the game is already running in $game"* ]] ||
        fail "a second scripts/play said: $second"
    [[ "$second" != *"virtual display"* && "$second" != *building* ]] ||
        fail "a second scripts/play went on: $second"
    [ "$(listing)" = "$files" ] || fail "a second scripts/play changed the game folder"
    wait_take 0 "in the first game after the second scripts/play"

    kill -INT -- "-$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 130 ] || fail "scripts/play exited with $play_status after Ctrl+C, not 130"
    grep -q 'closing the game' "$log" || fail "scripts/play did not close the game"
    ! grep -q 'hard' "$log" || fail "the game was ended hard"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line is \"$(last_line)\""
    expect_ini 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' "Ctrl+C in a dealt game (one more game)"
    expect_all_stopped
    echo "Ctrl+C closed the game, which saved the dealt game; the key hint worked after help; a second play was refused"
}

case_help() {
    local how second want key saved what
    seed_game
    # How the game is closed | a second Ctrl+C, seconds after the game saved | exit code
    while IFS='|' read -r how second want; do
        printf '%b' "$seed" > "$game/vessar.ini"
        start_play
        wait_hints
        key=$(hint 'a key')
        bash -c "$key" || fail "the key hint does not run: $key"
        wait_take 1 "after F2"
        bash -c "${key% F2} F1" || fail "the key hint does not run for F1"
        ctl closebox MS_WINHELP 20000 >/dev/null || fail "no help window after F1"
        saved=$(stat -c '%i %Y' "$game/vessar.ini")
        case $how in
            F10) bash -c "${key% F2} F10" || fail "the key hint does not run for F10" ;;
            Ctrl+C) kill -INT -- "-$play_pid" ;;
        esac
        if [ -n "$second" ]; then
            for _ in $(seq 1 200); do
                [ "$(stat -c '%i %Y' "$game/vessar.ini")" != "$saved" ] && break
                sleep 0.05
            done
            sleep "$second"
            kill -INT -- "-$play_pid" 2>/dev/null
        fi
        wait_play_end 30
        what="$how with the help open${second:+, a second Ctrl+C $second s after the save}"
        [ "$play_status" -eq "$want" ] || fail "scripts/play exited with $play_status after $what, not $want"
        ! grep -q -e 'not saved' -e 'without saving' -e 'hard' -e 'did not close' "$log" ||
            fail "after $what scripts/play said: $(grep -e 'saved' -e 'saving' -e 'hard' -e 'close' "$log")"
        grep -q '^== the game has ended (exit code 0)$' "$log" || fail "scripts/play did not say that the game ended after $what"
        [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line after $what is \"$(last_line)\""
        expect_ini 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' "$what"
        expect_all_stopped
        mv "$log" "$work/help-$how${second:+-$second}.log"
    done <<EOF
F10||0
Ctrl+C||130
Ctrl+C|0.3|130
Ctrl+C|1.0|130
EOF
    echo "with the help open, F10 and Ctrl+C ended the game and the help; a second Ctrl+C after the save changed nothing said"
}

case_stuck() {
    local slow pid calls signalled waited state
    seed_game
    # Every Wine process takes two seconds more to start, as on a busy
    # machine: the timeout is still counted by the clock from the signal,
    # and waiting for it starts one Wine process, not one per turn.
    slow=$work/slow-wine
    mkdir -p "$slow"
    : >"$slow/calls"
    printf '#!/bin/sh\necho "$*" >>"%s"\nsleep 2\nexec "%s" "$@"\n' "$slow/calls" "$(command -v wine)" >"$slow/wine"
    chmod +x "$slow/wine"
    : >"$log"
    set -m
    PATH="$slow:$PATH" "$root/scripts/play" --virtual --dir "$game" --timeout 4 >"$log" 2>&1 &
    play_pid=$!
    set +m
    wait_hints
    pid=$(game_process)
    [ -n "$pid" ] || fail "no vessar.exe process in $prefix"
    kill -STOP "$pid"
    calls=$(wc -l <"$slow/calls")
    signalled=$(date +%s%N)
    kill -TERM "$play_pid"
    wait_log 'ending it hard' "ending the stopped game hard"
    waited=$((($(date +%s%N) - signalled) / 1000000))
    wait_play_end 60
    # Four seconds by the clock: not sooner, and not the many more that a
    # Wine process started at each turn of a loop would add.
    [ "$waited" -ge 3900 ] && [ "$waited" -le 9000 ] ||
        fail "the stopped game was ended hard $waited ms after SIGTERM with --timeout 4"
    grep -q '^play: the game did not close within 4 s; ending it hard$' "$log" ||
        fail "scripts/play did not say that it ended the game hard after the timeout"
    [ $(($(wc -l <"$slow/calls") - calls)) -eq 1 ] ||
        fail "waiting for the game to close started these Wine processes: $(tail -n +$((calls + 1)) "$slow/calls")"
    # Gone, or a zombie that its parent has not reaped yet.
    for _ in $(seq 1 50); do
        state=$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null)
        [ -z "$state" ] || [ "$state" = Z ] && break
        sleep 0.1
    done
    [ -z "$state" ] || [ "$state" = Z ] || fail "the stopped game (process $pid, state $state) is still there"
    [ "$play_status" -eq 1 ] || fail "scripts/play exited with $play_status after ending the game hard, not 1"
    [ "$(last_line)" = "settings not written this time; $game/vessar.ini is as it was" ] ||
        fail "the last line is \"$(last_line)\""
    expect_ini "$seed" "the game was ended hard"
    expect_all_stopped
    echo "a game that did not close was ended hard $waited ms after SIGTERM with --timeout 4, and the command said so"
}

case_twice() {
    local pid
    seed_game
    # A game that takes its time over WM_CLOSE (stopped): the first Ctrl+C
    # waits for it, the second ends it.
    start_play --timeout 300
    wait_hints
    pid=$(game_process)
    [ -n "$pid" ] || fail "no vessar.exe process in $prefix"
    kill -STOP "$pid"
    kill -INT -- "-$play_pid"
    wait_log 'Ctrl+C again' "saying what a second Ctrl+C does"
    grep -q 'closing the game.*saves your settings' "$log" ||
        fail "the first Ctrl+C did not say that the game is closing and saving"
    grep -q 'Ctrl+C again ends it at once' "$log" ||
        fail "the first Ctrl+C did not say what a second one does"
    sleep 1
    kill -0 "$play_pid" 2>/dev/null || fail "scripts/play ended on the first Ctrl+C"
    kill -INT -- "-$play_pid"
    wait_play_end 20
    [ "$play_status" -eq 130 ] || fail "scripts/play exited with $play_status after the second Ctrl+C, not 130"
    grep -q '^play: the second Ctrl+C ends the game at once' "$log" || fail "the second Ctrl+C did not say that it ends the game"
    ! grep -q 'did not close' "$log" || fail "the second Ctrl+C was taken for the timeout"
    [ "$(last_line)" = "settings not written this time; $game/vessar.ini is as it was" ] ||
        fail "the last line is \"$(last_line)\""
    expect_ini "$seed" "the second Ctrl+C"
    expect_all_stopped
    echo "the first Ctrl+C said what the second does; the second ended the game at once, and the file said it was not saved"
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
    close | help | stuck | twice | hangup | leftover) "case_$case_name" ;;
    *)
        echo "usage: ending_test.sh close|help|stuck|twice|hangup|leftover WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
