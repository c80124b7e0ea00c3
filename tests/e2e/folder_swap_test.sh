#!/usr/bin/env bash
# The built game's folder swapped under it while it runs: renamed, and a
# link of its name put in its place that leads to another game folder,
# with its own vessar.ini and forty leftovers of saves cut off an hour ago.
# Under Wine the game's current folder is only that path. At F10 the game
# must say that nothing was saved (and the box is answered), and at the
# session's end (`wineboot --end-session --force`) save nothing either;
# both times the other folder's files stay byte for byte as they were, and
# the game's own folder too.
# With LOCALE, CODE_PAGE and PREFIX it plays under that Unix locale (Wine's
# ANSI code page CODE_PAGE) in the prefix PREFIX, a copy of the slot's made
# once, whose Wine server it ends.
# Needs DISPLAY and a Wine prefix; scripts/test provides both.
# Usage: folder_swap_test.sh DIST_DIR PROBE_EXE [LOCALE CODE_PAGE PREFIX]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
dist=$1 probe_exe=$2
game_pid=
work=

fail_details() { [ -z "${VESSAR_LOCALE:-}" ] || echo "($VESSAR_LOCALE)"; }

cleanup() {
    stop_seeded_game
    end_own_prefix
}
trap cleanup EXIT

if [ -n "${5:-}" ]; then
    use_own_prefix "$5"
    use_locale "$3" "$4"
fi
[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"

work=$(mktemp -d /tmp/vessar-swap.XXXXXX)
game=$work/game
own='Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n4\r\n2\r\n2'

# The other folder as another game left it, and a copy to compare with.
make_other() {
    rm -rf "$work/other" "$work/before"
    mkdir -p "$work/other"
    printf 'Гурвон\r\nМелитак\r\nТарвиль\r\nИгрок\r\n1\r\n900\r\n450\r\n450' |
        iconv -f UTF-8 -t CP1251 >"$work/other/vessar.ini"
    for n in $(seq 1 40); do
        printf 'Ann\r\nBo' >"$work/other/vessar.ini.4000000001-$n-1.tmp"
    done
    touch -d '1 hour ago' "$work/other"/*
    cp -a "$work/other" "$work/before"
}

# A dealt game, then the swap.
start_and_swap() {
    make_other
    start_seeded_game "$dist" "$game" "$own"
    key F2
    for _ in $(seq 1 50); do [ "$(probe buttons)" = "1 1 0" ] && break; sleep 0.1; done
    [ "$(probe buttons)" = "1 1 0" ] || fail "F2 did not deal a game (buttons: $(probe buttons))"
    mv "$game" "$work/game.old" && ln -s other "$game" || fail "cannot swap the game folder"
}

wait_ended() {
    for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && fail "the game is still running 10 s after $1"
    game_pid=
}

# Nothing written or deleted in either folder; the swap undone.
expect_untouched() {
    diff -r "$work/before" "$work/other" >/dev/null ||
        fail "$1: the other folder changed: $(diff -rq "$work/before" "$work/other" | head -n 5)"
    # shellcheck disable=SC2059  # own is a printf format
    cmp -s <(printf "$own") "$work/game.old/vessar.ini" ||
        fail "$1: the game's own vessar.ini changed: $(od -c "$work/game.old/vessar.ini" | head -n 4)"
    rm "$game" && mv "$work/game.old" "$game" || fail "cannot undo the swap"
    echo "$1: the folder in the game's place and the game's own are as they were"
}

start_and_swap
key F10
text=$(probe box 10000 | iconv -f CP1251 -t UTF-8)
[[ "$text" == "Не могу записать файл vessar.ini."* ]] ||
    fail "F10 in the swapped folder showed no box saying that nothing was saved${text:+, but: $text}"
probe answer 1 || fail "cannot answer the box"
wait_ended F10
expect_untouched F10

start_and_swap
(vs_wine_env && wineboot --end-session --force) || fail "wineboot --end-session failed"
wait_ended "the session's end"
expect_untouched "the session's end"
