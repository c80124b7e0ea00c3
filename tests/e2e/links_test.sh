#!/usr/bin/env bash
# The built game in a folder whose leftover names are Unix links (made by
# tests/storage/links_setup.sh: to a document outside, to another game
# folder's vessar.ini, one unpacked by unzip from a zip, and a second name
# of a file outside), beside a leftover of the game's own from an hour ago
# and a young one. At F10, and again at the session's end (`wineboot
# --end-session --force`), the game saves: every file a link leads to must
# be whole and every link still there, the old leftover removed and the
# young one kept (it may be a live save of a game in another Wine prefix).
# Needs DISPLAY and the Wine prefix; scripts/test provides both.
# Usage: links_test.sh DIST_DIR PROBE_EXE PYTHON SCRATCH
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common/lib.sh"
dist=$1 probe_exe=$2 python=$3 base=$4
game_pid=

cleanup() {
    [ -n "$game_pid" ] && vs_end_process "$game_pid"
    rm -rf "$base"
}
trap cleanup EXIT

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
"$vs_root/tests/storage/links_setup.sh" "$base" "$python" || fail "links_setup.sh failed"
work=$base/game
cp "$dist/vessar.exe" "$dist/player.dll" "$work/"
links=(vessar.ini.4000000001-1-1.tmp vessar.ini.4000000002-1.tmp vessar.ini.4000000003-7-1.tmp
       vessar.ini.4000000004-1-1.tmp)
targets=("$base/outside/letter.txt" "$base/other/vessar.ini" "$base/outside/notes.txt"
         "$base/outside/second.txt")
mkdir "$base/before"
for t in "${targets[@]}"; do
    # Old enough and what a save writes: only being a link keeps them.
    touch -d '1 hour ago' "$t"
    cp "$t" "$base/before/$(basename "$(dirname "$t")")-$(basename "$t")"
done
old=vessar.ini.4000000005-1-1.tmp young=vessar.ini.4000000006-1-1.tmp

leftovers() {
    printf 'Ann\r\nBo' >"$work/$old"
    touch -d '1 hour ago' "$work/$old"
    printf 'Ann\r\nBo' >"$work/$young"
}

expect_after() {   # how the game saved
    local t i
    for i in "${!links[@]}"; do
        t=${targets[$i]}
        cmp -s "$t" "$base/before/$(basename "$(dirname "$t")")-$(basename "$t")" ||
            fail "$1: ${links[$i]} led the save to $t, which is no longer whole"
        [ -L "$work/${links[$i]}" ] || [ "$i" -eq 3 ] || fail "$1: the link ${links[$i]} is gone"
        [ -e "$work/${links[$i]}" ] || fail "$1: ${links[$i]} is gone"
    done
    [ ! -e "$work/$old" ] || fail "$1: the game's own leftover of an hour ago is still there"
    [ -e "$work/$young" ] || fail "$1: the young leftover was removed"
    [ -f "$work/vessar.ini" ] || fail "$1: no vessar.ini"
    echo "$1: every file a link leads to is whole, the old leftover removed, the young one kept"
}

wait_started() {
    read -r ox oy _ ch < <(probe window 60000) || true
    [ -n "${ch:-}" ] || fail "the main window did not appear"
    probe nobox || fail "a box is up at start-up"
}

wait_ended() {
    for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && fail "the game is still running 10 s after $1"
    game_pid=
}

leftovers
start_game "$work"
wait_started
key F10
wait_ended F10
expect_after F10

rm -f "$work/vessar.ini"
leftovers
start_game "$work"
wait_started
key F2
for _ in $(seq 1 50); do [ "$(probe buttons)" = "1 1 0" ] && break; sleep 0.1; done
(vs_wine_env && wineboot --end-session --force) || fail "wineboot --end-session failed"
wait_ended "the session's end"
expect_after "the session's end"
