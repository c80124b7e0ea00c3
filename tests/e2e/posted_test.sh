#!/usr/bin/env bash
# What another program can post to the built game's window, run from a copy
# of its folder with a vessar.ini of its own. vessar.ini must then hold this
# session, byte for byte.
#
#   flood  Thousands of posts of each command that opens a modal window
#          (Statistics, Parameters, Card back, About). Each modal window's
#          loop hands the posts on to the main window, which once opened
#          one window inside the other until the stack ran out. Three posted
#          Takes after each flood show when the game has worked through it:
#          then exactly one window must be up. It is answered, a new game is
#          dealt, and the next flood comes. At the end a last flood and many
#          Exits: the game ends, saved once.
#   quit   A posted WM_QUIT after a deal: the game ends and saves.
#
# Needs DISPLAY and the Wine prefix; scripts/test provides both.
# Usage: posted_test.sh flood|quit DIST_DIR PROBE_EXE
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
mode=$1 dist=$2 probe_exe=$3
game_pid=
work=
posts=3000

# The game this test started, if it is still there, and its scratch folder.
trap stop_seeded_game EXIT

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"

# Waits up to SECONDS for the probe to answer QUESTION ("buttons": "take
# pass open"; "dialogs": how many windows are up) with ANSWER.
wait_probe() {   # question, answer, seconds, what the wait is for
    for _ in $(seq 1 $(($3 * 10))); do
        [ "$(probe "$1")" = "$2" ] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $4"
        sleep 0.1
    done
    fail "$4: the $1 are \"$(probe "$1")\", not \"$2\""
}

wait_game_end() {   # what ends it
    for _ in $(seq 1 600); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game is still running after $1 ($(probe dialogs) windows up)"
    wait "$game_pid"
    local status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with code $status after $1"
}

check_file() {   # expected bytes (printf format), what the file should show
    local want got
    want=$(printf '%b' "$1" | od -An -c)
    got=$(od -An -c "$work/vessar.ini")
    [ "$got" = "$want" ] || fail "vessar.ini at the end:
$got
expected ($2):
$want"
}

work=$(mktemp -d /tmp/vessar-posted.XXXXXX)
probe_serve
start_seeded_game "$dist" "$work" 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n4\r\n2\r\n2'
probe post 101 1 || fail "cannot post to the game"
wait_probe buttons "1 1 0" 120 "the first deal"

case $mode in
flood)
    # 102 Statistics, 103 Parameters, 104 Card back, 106 About; 1 Take,
    # 101 New game, 105 Exit. Answered with OK (1), which changes nothing.
    for id in 102 103 104 106; do
        probe post "$id" "$posts" && probe post 1 3 || fail "cannot post to the game"
        wait_probe buttons "0 1 0" 120 "$posts posts of command $id"
        [ "$(probe dialogs)" = 1 ] || fail "$(probe dialogs) windows up after $posts posts of command $id"
        probe answer 1 || fail "cannot answer the window of command $id"
        wait_probe dialogs 0 30 "the window of command $id to close"
        probe post 101 1 || fail "cannot post to the game"
        wait_probe buttons "1 1 0" 120 "a deal after the posts of command $id"
        echo "$posts posts of command $id: one window, answered; the game goes on"
    done
    probe post 102 "$posts" && probe post 105 1 || fail "cannot post to the game"
    # The first Exit may end the game before the last of the rest is posted:
    # a post may fail only once its window is gone.
    probe post 105 99 || ! probe window 0 >/dev/null || fail "cannot post to the game, whose window is there"
    wait_game_end "$posts posts of command 102 and 100 of Exit"
    # Five deals, the four left unfinished by the next counted as losses.
    check_file 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n9\r\n2\r\n6' "nine games, six losses"
    echo "the game worked through $((5 * posts)) posted commands and saved once at Exit"
    ;;
quit)
    probe quit || fail "cannot post to the game"
    wait_game_end "a posted WM_QUIT"
    check_file 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' "the dealt game counted"
    echo "a posted WM_QUIT ended the game, and vessar.ini holds the session"
    ;;
*) fail "unknown mode $mode" ;;
esac
