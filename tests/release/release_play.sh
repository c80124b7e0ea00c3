#!/usr/bin/env bash
# The release zip as a player gets it: unpacked into an empty folder, the
# game in it plays one whole game with real keys and clicks (the end-to-end
# run of tests/e2e, pointed at the unpacked folder), then, started in that
# folder itself, F1 opens the help there and F10 writes vessar.ini there.
# Needs DISPLAY (an X server with no window manager) and a Wine prefix;
# scripts/test provides both.
# Usage: release_play.sh ZIP PROBE_EXE SHOT_DIR
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
zip=$1 probe_exe=$2 shots=$3
work=
started=()    # processes this test started, ended on the way out

cleanup() {
    local p
    for p in "${started[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${started[@]}"; do
        for _ in $(seq 1 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$p" 2>/dev/null
    done
    [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
[ -f "$zip" ] || fail "no zip $zip"
mkdir -p "$shots"

# ---- unpacked into an empty folder: one top folder with the five files ----
work=$(mktemp -d /tmp/vessar-release.XXXXXX)
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
tops=("$work"/*)
[ "${#tops[@]}" -eq 1 ] && [ -d "${tops[0]}" ] || fail "the zip has no single top folder: ${tops[*]}"
game=${tops[0]}
for f in vessar.exe player.dll vessar.hlp vessar.htm readme.txt license.txt; do
    [ -f "$game/$f" ] || fail "the unpacked folder has no $f"
done
echo "unpacked into $game"

# ---- one game, as the end-to-end run plays it ----
"$root/tests/e2e/one_game_test.sh" "$game" "$probe_exe" "$shots" || fail "the unpacked game did not play"

# ---- F1 and F10 in the unpacked folder ----
[ ! -e "$game/vessar.ini" ] || fail "vessar.ini is in the unpacked folder before the game ran there"
start_seeded_game "$game" "$game"
started+=("$game_pid")

# The viewer's window is new after F1; it is captioned with the help's
# title, or with the viewer's own name when started through WinHelp.
title=$(LC_ALL=C sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$game/vessar.htm" | iconv -f CP1251 -t UTF-8)
[ -n "$title" ] || fail "vessar.htm has no title"
before=$(windows_now)
key F1
help=$(new_window "$before" . 60)
[ -n "$help" ] || fail "F1 opened no window"
help_pid=$(xdotool getwindowpid "$help")
started+=("$help_pid")
help_name=$(xdotool getwindowname "$help")
[[ "$(ps -o args= -p "$help_pid")" == *winhlp32* ]] ||
    fail "F1 opened \"$help_name\", which is not the help viewer"
case $help_name in
    "$title" | "Справка Wine" | "Wine Help") ;;
    *) fail "F1 opened a window \"$help_name\"" ;;
esac
sleep 1    # a missing or broken file shows its error box after the window
box=$(xdotool search --onlyvisible --name '^(ERROR|ОШИБКА|Ошибка)$' 2>/dev/null | head -n 1)
[ -z "$box" ] || fail "the help viewer shows an error box: $(xdotool getwindowname "$box")"
import -display "$DISPLAY" -window root "$shots/release-help.png" 2>/dev/null
echo "F1 opened the help viewer (\"$help_name\") on vessar.hlp"
kill "$help_pid" 2>/dev/null
for _ in $(seq 1 50); do kill -0 "$help_pid" 2>/dev/null || break; sleep 0.1; done

# The viewer had the focus: a click on an empty spot of the table gives it
# back to the game.
xdotool mousemove $((ox + 620)) $((oy + 5)) click 1
key F10
for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game is still running 10 s after F10"
printf 'Гурвон\r\nМелитак\r\nТарвиль\r\nИгрок\r\n1\r\n0\r\n0\r\n0' | iconv -f UTF-8 -t CP1251 > "$work/expected.ini"
[ -f "$game/vessar.ini" ] || fail "F10 wrote no vessar.ini into the unpacked folder"
cmp "$work/expected.ini" "$game/vessar.ini" ||
    fail "vessar.ini differs: $(od -c "$game/vessar.ini" | head -n 8)"
echo "F10 wrote vessar.ini into the unpacked folder"
