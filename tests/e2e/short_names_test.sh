#!/usr/bin/env bash
# The built game from a folder that no path within MAX_PATH names through
# its short form, with real key presses on the virtual display:
#   siblings  a game folder of 254 characters among six folders side by
#             side whose short names Wine makes alike (four letters, "~" and
#             a hash); the short name opens another of them, which holds
#             the shipped player.dll and no help
#   8.3       a folder 250 characters deep of names that are short names
#             already, so that it has no shorter form at all
# The game folder holds the test skin SKIN_DLL (three pictures, each one
# solid colour) as player.dll: after F2 the table shows its colours at the
# three pictures' places. Among the siblings F1 opens vessar.hlp; in the
# folder of short names, whose help path no viewer takes, F1 brings the
# game's own box. F10 saves vessar.ini there.
# With LOCALE, CODE_PAGE and PREFIX it plays under that Unix locale (Wine's
# ANSI code page CODE_PAGE) in the prefix PREFIX, a copy of the slot's made
# once, whose Wine server it ends.
# Needs DISPLAY and a Wine prefix; scripts/test provides both.
# Usage: short_names_test.sh MODE DIST_DIR PROBE_EXE SKIN_DLL SHOT_DIR [LOCALE CODE_PAGE PREFIX]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
mode=$1 dist=$2 probe_exe=$3 skin=$4 shots=$5
mkdir -p "$shots"
game_pid=
work=

fail_details() {
    echo "($mode${VESSAR_LOCALE:+, $VESSAR_LOCALE})"
    [ -z "${last_shot:-}" ] || echo "last screenshot: $last_shot"
}

cleanup() {
    stop_seeded_game
    end_own_prefix
}
trap cleanup EXIT

if [ -n "${8:-}" ]; then
    use_own_prefix "$8"
    use_locale "$6" "$7"
fi
[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"

# DIR/NAME/NAME/... until its Windows path ("Z:" and the Unix path) is
# LENGTH characters long, of NAME's letters, the last name at least one.
deep_folder() {   # DIR LENGTH LETTER MOST
    local path=$1 left n
    while [ $((${#path} + 2)) -lt "$2" ]; do
        left=$(($2 - ${#path} - 2 - 1))
        n=$left
        if [ "$left" -gt "$4" ]; then n=$4; [ $((left - $4)) -lt 2 ] && n=$((left - 2)); fi
        path=$path/$(printf "$3%.0s" $(seq 1 "$n"))
    done
    echo "$path"
}

wine_path() { (vs_wine_env && winepath "$@" 2>/dev/null); }

case $mode in
    siblings)
        work=$(mktemp -d /tmp/vessar-short.XXXXXX)
        parent=$(deep_folder "$work" $((254 - 18)) v 200)
        siblings=(game-folder-02022 game-folder-02982 game-folder-03138 game-folder-03898
                  game-folder-09386 game-folder-12098)
        for name in "${siblings[@]}"; do mkdir -p "$parent/$name"; done
        short=$(wine_path -s "$(winpath "$parent/${siblings[0]}")")
        short=${short##*\\}
        for name in "${siblings[@]}"; do
            s=$(wine_path -s "$(winpath "$parent/$name")")
            [ "${s##*\\}" = "$short" ] || fail "$name has the short name ${s##*\\}, not $short"
        done
        # The one the short name opens; the game goes in another.
        first=$(basename "$(wine_path -u "$(winpath "$parent")\\$short")")
        game=
        for name in "${siblings[@]}"; do
            if [ -z "$game" ] && [ "$name" != "$first" ]; then
                game=$parent/$name
            else
                cp "$dist/player.dll" "$parent/$name/"
            fi
        done
        echo "the short name $short opens $first; the game runs in $(basename "$game")" ;;
    8.3)
        # /tmp/vsXXXXXX: eight letters, a short name itself.
        work=$(mktemp -d /tmp/vsXXXXXX)
        game=$(deep_folder "$work" 250 V 8)
        mkdir -p "$game"
        [ "$(wine_path -s "$(winpath "$game")")" = "$(winpath "$game")" ] ||
            fail "the folder has a shorter form: $(wine_path -s "$(winpath "$game")")" ;;
    *) fail "MODE is siblings or 8.3, not \"$mode\"" ;;
esac
win_game=$(winpath "$game")
[ "${#win_game}" -ge 249 ] || fail "the game folder is only ${#win_game} characters long: $win_game"
cp "$dist/vessar.exe" "$dist/vessar.hlp" "$game/" && cp "$skin" "$game/player.dll" ||
    fail "cannot copy the game into $game"

probe_serve
start_seeded_game "$game" "$game"

# ---- F2: the test skin's colours between the hands ----
key F2
for _ in $(seq 1 100); do [ "$(probe buttons)" = "1 1 0" ] && break; sleep 0.1; done
[ "$(probe buttons)" = "1 1 0" ] || fail "F2 did not deal a game (buttons: $(probe buttons))"
want="FFFF00 0000FF FF00FF"
for _ in $(seq 1 20); do
    last_shot=$shots/table-$mode${VESSAR_LOCALE:+-${VESSAR_LOCALE%%.*}}.png
    # Where the client area is now: the window is centred after it shows.
    read -r ox oy _ < <(probe window 1000) || fail "the game's window is gone"
    import -display "$DISPLAY" -window root "$last_shot" 2>/dev/null || fail "import failed"
    seen=$(for x in 150 315 480; do
        convert "$last_shot" -format "%[hex:p{$((ox + x)),$((oy + 170))}] " info:
    done)
    [ "${seen% }" = "$want" ] && break
    sleep 0.2
done
[ "${seen% }" = "$want" ] || fail "the pictures' middles are $seen, not the test skin's $want"
echo "the pictures drawn are the game folder's own skin's ($want)"

# ---- F1 ----
if [ "$mode" = siblings ]; then
    open_help_by_f1
else
    expect_no_help_box F1
fi

# ---- F10: vessar.ini in the game folder ----
exit_by_f10 "$game"
echo "$mode: the game folder's own skin and help, and vessar.ini there"
