#!/usr/bin/env bash
# The play command as a player uses it: the real scripts/play, building and
# installing the real game into a scratch game folder (never the player's
# own: --dir, and XDG_DATA_HOME in the scratch folder too) and running it on
# a virtual display of its own. The game folder and its Wine prefix are
# kept between runs in WORK_DIR, so the prefix is made once per build tree.
#
#   close    the printed key and click hints work as printed (F2, then three
#            clicks on "Взять еще" give five cards and disable it); a second
#            scripts/play meanwhile refuses and leaves the first game alone;
#            Ctrl+C (SIGINT to the command's process group, as a terminal
#            sends it) closes the game, which saves this session's game
#   stuck    a game that does not answer WM_CLOSE (stopped) is ended hard
#            after --timeout on SIGTERM, and the command says so
#   rebuild  the build's portable folder removed: play rebuilds it, updates
#            the game's files in the folder, and the player's vessar.ini is
#            kept and read (SIGTERM then closes the game cleanly)
#
# Usage: play_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
case_name=$1 work=$2 playctl=$3
game=$work/game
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
trap cleanup EXIT

mkdir -p "$game" "$work/xdg"
export XDG_DATA_HOME=$work/xdg

# The settings of an earlier session: names, back 3, 4 games, 2 won, 2 lost.
seed='Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n4\r\n2\r\n2'
printf "$seed" > "$game/vessar.ini"

# Started as a job of its own (a process group, as a shell starts a command
# in a terminal), so that Ctrl+C can be sent to the whole group.
start_play() {   # options...
    set -m
    "$root/scripts/play" --virtual --dir "$game" "$@" >"$log" 2>&1 &
    play_pid=$!
    set +m
}

# Waits for the hints that scripts/play prints once the game's window is up.
wait_hints() {
    for _ in $(seq 1 1800); do
        grep -q 'a click:' "$log" && return 0
        kill -0 "$play_pid" 2>/dev/null || fail "scripts/play ended before the game was up"
        sleep 0.1
    done
    fail "scripts/play printed no click hint within 3 minutes"
}

hint() { sed -n "s/^ *$1: *//p" "$log" | head -n 1; }

ctl() { WINEPREFIX=$prefix "$root/scripts/wine-run" "$playctl" -d Vessarina "$@" 2>/dev/null | tr -d '\r'; }

take_enabled() { local x y e; read -r x y e < <(ctl button 1 5000) && echo "$e"; }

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
    play_status=$?
    play_pid=
}

# Nothing of the game's is left: the display gone, and no process holds
# the folder's lock (the game's Wine processes inherit it).
expect_all_stopped() {
    local n
    n=$(sed -n 's/.*virtual display :\([0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$n" ] || fail "scripts/play did not say which display it started"
    [ ! -e "/tmp/.X11-unix/X$n" ] || fail "the virtual display :$n is still there after the game"
    flock -n "$game/.play.lock" true || fail "something of the game still holds $game/.play.lock"
}

expect_ini() {   # printf format of the expected bytes, what happened
    local want got
    want=$(printf "$1" | od -An -c)
    got=$(od -An -c "$game/vessar.ini")
    [ "$got" = "$want" ] || fail "vessar.ini after $2:
$got
expected:
$want"
}

last_line() { tail -n 1 "$log"; }

case $case_name in
close)
    start_play
    wait_hints
    key=$(hint 'a key') click=$(hint 'a click')
    [[ "$key" == *"xdotool key F2" ]] || fail "the key hint is \"$key\""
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

    # A second play on the same folder: refused at once, nothing touched.
    listing() { (cd "$game" && stat -c '%n %s %Y' vessar.exe player.dll vessar.hlp vessar.ini); }
    files=$(listing)
    second=$(timeout 60 "$root/scripts/play" --virtual --dir "$game" 2>&1)
    status=$?
    [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "a second scripts/play exited with $status: $second"
    [[ "$second" == *"the game is already running in $game"* ]] ||
        fail "a second scripts/play said: $second"
    [[ "$second" != *"virtual display"* && "$second" != *building* ]] ||
        fail "a second scripts/play went on: $second"
    [ "$(listing)" = "$files" ] || fail "a second scripts/play changed the game folder"
    wait_take 0 "in the first game after the second scripts/play"

    kill -INT -- "-$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 0 ] || fail "scripts/play exited with $play_status after Ctrl+C"
    grep -q 'closing the game' "$log" || fail "scripts/play did not close the game"
    ! grep -q 'hard' "$log" || fail "the game was ended hard"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line is \"$(last_line)\""
    expect_ini 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' "Ctrl+C in a dealt game (one more game)"
    expect_all_stopped
    echo "Ctrl+C closed the game, which saved the dealt game; a second play was refused"
    ;;
stuck)
    start_play --timeout 3
    wait_hints
    # The game's own process: the one running vessar.exe in this prefix.
    pid=
    for p in /proc/[0-9]*; do
        [ "$(tr '\0' '\n' <"$p/cmdline" | head -n 1)" = vessar.exe ] || continue
        grep -qzx "WINEPREFIX=$prefix" "$p/environ" && pid=${p#/proc/}
    done 2>/dev/null
    [ -n "$pid" ] || fail "no vessar.exe process in $prefix"
    kill -STOP "$pid"
    kill -TERM "$play_pid"
    wait_play_end 60
    # Gone, or a zombie that its parent has not reaped yet.
    for _ in $(seq 1 50); do
        state=$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null)
        [ -z "$state" ] || [ "$state" = Z ] && break
        sleep 0.1
    done
    [ -z "$state" ] || [ "$state" = Z ] || fail "the stopped game (process $pid, state $state) is still there"
    [ "$play_status" -ne 0 ] || fail "scripts/play exited with 0 after ending the game hard"
    grep -q 'did not close; ending it hard' "$log" || fail "scripts/play did not say it ended the game hard"
    [ "$(last_line)" = "settings not written this time; $game/vessar.ini is as it was" ] ||
        fail "the last line is \"$(last_line)\""
    expect_ini "$seed" "the game was ended hard"
    expect_all_stopped
    echo "a game that did not close was ended hard after the timeout, and the command said so"
    ;;
rebuild)
    dist=$root/build/win/dist/vessar
    printf 'an older build' > "$game/vessar.exe"
    rm -rf "$dist"
    start_play
    wait_hints
    cmp -s "$dist/vessar.exe" "$game/vessar.exe" || fail "the game folder does not hold the rebuilt vessar.exe"
    for f in player.dll vessar.hlp vessar.htm readme.txt; do
        cmp -s "$dist/$f" "$game/$f" || fail "the game folder does not hold the built $f"
    done
    [ ! -e "$dist/vessar.ini" ] || fail "the game ran in the build's folder"
    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 0 ] || fail "scripts/play exited with $play_status after SIGTERM"
    # The game read the player's file and wrote the same back.
    expect_ini "$seed" "a rebuild and a game closed unchanged"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line is \"$(last_line)\""
    expect_all_stopped
    echo "the rebuilt game was installed over the old one and the player's vessar.ini was kept"
    ;;
*)
    echo "usage: play_test.sh close|stuck|rebuild WORK_DIR PLAYCTL_EXE" >&2
    exit 2 ;;
esac
