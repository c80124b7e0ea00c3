#!/usr/bin/env bash
# The built game started from a folder whose Windows path is LENGTH
# characters long (from 117 on the help path is longer than the help
# viewer reads; from 249 to 258 the folder's path plus "\player.dll" is
# past MAX_PATH), with real key presses on the virtual display: no box at
# start, the three portraits of the skin drawn on the table after F2, F1
# opens vessar.hlp from that folder, and F10 saves vessar.ini there.
# Needs DISPLAY (an X server with no window manager) and a Wine prefix;
# scripts/test provides both.
# Usage: long_folder_test.sh LENGTH DIST_DIR PROBE_EXE SHOT_DIR
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common/lib.sh"
length=$1 dist=$2 probe_exe=$3 shots=$4
mkdir -p "$shots"
game_pid=
base=

fail_details() { [ -z "${last_shot:-}" ] || echo "last screenshot: $last_shot"; }

cleanup() {
    [ -n "$game_pid" ] && vs_end_process "$game_pid"
    [ -n "$base" ] && rm -rf "$base"
}
trap cleanup EXIT

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
for f in vessar.exe player.dll vessar.hlp; do
    [ -f "$dist/$f" ] || fail "the game folder $dist has no $f"
done

# Wine shows the Unix folder /a/b as Z:\a\b: two characters more. Names of
# at most 200 characters, the last of at least one.
base=$(mktemp -d /tmp/vessar-long.XXXXXX)
work=$base
while [ $((${#work} + 2)) -lt "$length" ]; do
    left=$((length - ${#work} - 2 - 1))
    n=$left
    if [ "$left" -gt 200 ]; then n=200; [ $((left - 200)) -lt 2 ] && n=$((left - 2)); fi
    work=$work/$(printf 'v%.0s' $(seq 1 "$n"))
done
mkdir -p "$work" || fail "cannot make the folder"
win_work=$(winpath "$work")
[ "${#win_work}" -eq "$length" ] || fail "the folder is ${#win_work} characters long in Wine, not $length: $win_work"
cp "$dist/vessar.exe" "$dist/player.dll" "$dist/vessar.hlp" "$work/"
start_game "$work"

read -r ox oy _ ch < <(probe window 60000) || true
if [ -z "${ch:-}" ]; then
    text=$(probe box 0 | iconv -f CP1251 -t UTF-8)
    fail "the main window did not appear${text:+; a box says: $text}"
fi
probe nobox || fail "a box is up at start-up: $(probe box 0 | iconv -f CP1251 -t UTF-8)"

# ---- F2: the portraits between the hands ----
key F2
for _ in $(seq 1 100); do [ "$(probe buttons)" = "1 1 0" ] && break; sleep 0.1; done
[ "$(probe buttons)" = "1 1 0" ] || fail "F2 did not deal a game (buttons: $(probe buttons))"
skin=("110,120,80,105" "275,120,80,105" "440,120,80,105")
shot_win=$(winpath "$base/shot.ppm")
exe_win=$(winpath "$dist/vessar.exe")
for _ in $(seq 1 20); do
    last_shot=$shots/table-$length.png
    import -display "$DISPLAY" -window root "$last_shot" 2>/dev/null || fail "import failed"
    convert "$last_shot" -depth 8 "ppm:$base/shot.ppm" || fail "convert failed"
    # The count of each rectangle is its pixels that are not table green.
    drawn=$(probe table "$shot_win" "$exe_win" "${skin[@]}" | awk '$1 == "green" { print $6 }')
    [ "$(wc -w <<<"$drawn")" -eq 3 ] && [ "$(awk '$1 > 4000' <<<"$drawn" | wc -l)" -eq 3 ] && break
    sleep 0.2
done
[ "$(wc -w <<<"$drawn")" -eq 3 ] || fail "the probe did not read the portraits' places"
for n in $drawn; do
    [ "$n" -gt 4000 ] || fail "a portrait of the skin is missing (only $n of 8400 pixels drawn)"
done
echo "the three portraits are drawn (pixels off the table green: $(tr '\n' ' ' <<<"$drawn"))"

# ---- F1: the help from this folder ----
open_help_by_f1

# ---- F10: the settings file in this folder ----
exit_by_f10 "$work"
printf 'Гурвон\r\nМелитак\r\nТарвиль\r\nИгрок\r\n1\r\n1\r\n0\r\n0' | iconv -f UTF-8 -t CP1251 >"$base/expected.ini"
cmp "$base/expected.ini" "$work/vessar.ini" ||
    fail "vessar.ini differs: $(od -c "$work/vessar.ini" | head -n 8)"
echo "from a folder of $length characters: portraits, help and vessar.ini"
