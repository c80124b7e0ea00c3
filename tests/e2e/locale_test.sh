#!/usr/bin/env bash
# The built game as on a Windows of another language: run under the Unix
# locale LOCALE (Wine takes its ANSI code page from it) from a game folder
# named FOLDER, which may hold characters outside that code page. With
# real key presses and clicks on the virtual display it checks that:
# - the skin loads from that folder (no box at start, the portraits drawn);
# - the window's title and the play buttons' captions, read back as UTF-16,
#   are the Russian texts;
# - a Cyrillic name typed into the names dialog is drawn on the table in
#   Cyrillic (compared with the same names drawn in a Cyrillic font), as are
#   the other names;
# - the statistics box and the result box hold the Russian texts;
# - F1 opens the help file from that folder;
# - vessar.ini is written into that folder, the typed name in exactly the
#   Windows-1251 bytes a Russian system writes.
# Needs DISPLAY (an X server with no window manager) and the Wine prefix
# of its slot, which scripts/test provides. It plays in a prefix of its own,
# PREFIX, a copy of the slot's made once, whose Wine server it ends.
# Usage: locale_test.sh LOCALE CODE_PAGE FOLDER DIST_DIR PROBE_EXE SHOT_DIR PREFIX
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common/lib.sh"
locale=$1 code_page=$2 folder=$3 dist=$4 probe_exe=$5 shots=$6 own_prefix=$7
mkdir -p "$shots"
game_pid=
base=

fail_details() {
    echo "($locale, folder \"$folder\")"
    [ -n "${last_shot:-}" ] && echo "last screenshot: $last_shot"
}

cleanup() {
    probe_stop
    [ -n "$game_pid" ] && vs_end_process "$game_pid"
    [ -n "$base" ] && rm -rf "$base"
    end_own_prefix
}
trap cleanup EXIT
use_own_prefix "$own_prefix"

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
for f in vessar.exe player.dll vessar.hlp; do
    [ -f "$dist/$f" ] || fail "the game folder $dist has no $f"
done

use_locale "$locale" "$code_page"
# Every further question of this run goes to one probe process, in the
# locale's Wine.
probe_serve

from1251() { iconv -f CP1251 -t UTF-8; }

base=$(mktemp -d /tmp/vessar-locale.XXXXXX)
work=$base/$folder
start_seeded_game "$dist" "$work"

mapfile -t texts < <(probe texts | from1251)
expected=(Вессарина "Взять еще" "Передать ход" "Открыть карты")
for i in 0 1 2 3; do
    [ "${texts[$i]:-}" = "${expected[$i]}" ] ||
        fail "window text $i reads \"${texts[$i]:-}\", not \"${expected[$i]}\""
done
echo "title and buttons: ${texts[*]}"

# Without a window manager the keyboard follows the pointer.
rest() { xdotool mousemove $((ox + 620)) $((oy + 5)); }
click_button() { xdotool mousemove $((ox + $1 + 60)) $((oy + $2 + 15)) click 1; rest; }
wait_for() {   # what, command...
    local what=$1
    shift
    for _ in $(seq 1 100); do "$@" >/dev/null && return 0; sleep 0.1; done
    fail "$what"
}
wait_buttons() {   # "take pass open"
    for _ in $(seq 1 100); do [ "$(probe buttons)" = "$1" ] && return 0; sleep 0.1; done
    fail "the play buttons are \"$(probe buttons)\", expected \"$1\""
}
no_box() { probe nobox; }

# ---- a name typed into the names dialog ----
typed="Пётр Ёжиков"
# The first key of a freshly started Wine can come before the window takes
# the keyboard: a click on the empty table gives it the keyboard, and the
# key is pressed again if the dialog does not come (on a loaded machine a
# prefix meeting a new code page takes its time).
for _ in 1 2 3 4 5; do
    rest
    xdotool click 1
    key F5
    for _ in $(seq 1 30); do probe edit 200 >/dev/null && break 2; sleep 0.1; done
done
probe edit 200 >/dev/null || fail "the names dialog did not open"
read -r ex ey < <(probe edit 200)
xdotool mousemove "$ex" "$ey" click 1
xdotool key End
for _ in $(seq 1 16); do xdotool key BackSpace; done
# A character that needs a remapped key: slowly, or some are lost.
xdotool type --delay 120 "$typed"
xdotool key Return
wait_for "the names dialog is still open after Enter" eval '! probe edit 200'
names=(Гурвон Мелитак Тарвиль "$typed")

# ---- the table: names in Cyrillic, the portraits from the skin ----
key F2
wait_buttons "1 1 0"
# shellcheck disable=SC2054  # each a rectangle x,y,w,h
skin=(110,120,80,105 275,120,80,105 440,120,80,105)
shot_win=$(winpath "$base/shot.ppm")
exe_win=$(winpath "$dist/vessar.exe")
for _ in $(seq 1 20); do
    last_shot=$shots/table.png
    import -display "$DISPLAY" -window root "$last_shot" 2>/dev/null || fail "import failed"
    convert "$last_shot" -depth 8 "ppm:$base/shot.ppm" || fail "convert failed"
    drawn=$(probe names "$shot_win" "${names[@]}")
    # The game folder's own name may not survive an 8-bit argv: the art from dist.
    green=$(probe table "$shot_win" "$exe_win" "${skin[@]}" |
        awk '$1 == "green" { print $6 }')
    [ "$(grep -c ' ok$' <<<"$drawn")" -eq 4 ] && break
    sleep 0.2
done
[ "$(grep -c ' ok$' <<<"$drawn")" -eq 4 ] ||
    fail "the names are not drawn as Cyrillic text: $(tr '\n' ';' <<<"$drawn")"
for n in $green; do
    # The green count is the pixels that are not table green: a portrait.
    [ "$n" -gt 4000 ] || fail "a portrait of the skin is missing (only $n of 8400 pixels drawn)"
done
[ "$(wc -w <<<"$green")" -eq 3 ] || fail "the probe did not read the portraits' places"
echo "the four names are drawn in Cyrillic, the three portraits are there"

# ---- the statistics box ----
key F3
box=$(probe box 20000 | from1251) || fail "no statistics box"
stats=$(printf '\n\tВсего игр:\t1\t\n\n\tВыигрышей:\t0\t\n\n\tПроигрышей:\t0\t\n\n')
[ "$box" = "$stats" ] || fail "the statistics box reads: $box"
read -r bx by < <(probe boxbutton 1) || fail "the statistics box has no OK button"
xdotool mousemove "$bx" "$by" click 1
rest
wait_for "the statistics box is still up" no_box

# ---- the result box ----
click_button 305 240
wait_buttons "0 0 1"
click_button 245 270
box=$(probe box 20000 | from1251) || fail "no result box after Open"
printf '%s\n' "$box" >"$shots/result.txt"
import -display "$DISPLAY" -window root "$shots/result.png" 2>/dev/null
sentence=$(sed -n 2p <<<"$box")
case $sentence in
    "Как ни странно, но Вы выиграли !") win=1 ;;
    "Мы сожалеем, но Вы проиграли игру !") win=0 ;;
    *) fail "the result box reads: $box" ;;
esac
mapfile -t rows < <(awk -F'\t' 'NF == 4 && $1 == "" && $4 == "" { print $2 }' <<<"$box")
[ "${rows[*]}" = "${names[*]}" ] || fail "the result box names \"${rows[*]}\", not \"${names[*]}\""
read -r bx by < <(probe boxbutton 7) || fail "the result box has no No button"
xdotool mousemove "$bx" "$by" click 1
rest
wait_for "the result box is still up after No" no_box
echo "the statistics and result boxes read right: $sentence"

# ---- help from this folder ----
open_help_by_f1

# ---- the settings file in this folder ----
exit_by_f10 "$work"
expect_one_game_ini "$work" "$typed" "$win" "$shots"
echo "vessar.ini in \"$folder\" holds \"$typed\" in Windows-1251"
