#!/usr/bin/env bash
# The fonts of the player's Wine prefix, as a player sees them: the real
# scripts/play (tests/play/lib.sh) in the case's folder, its prefix the
# player's prefix that the command makes under ja_JP (as for a player whose
# Windows was Japanese), copied anew for each run (use_player_prefix), so
# that each case meets it as the command made it; the cases run side by
# side.
#
#   ja_JP, ru_RU, en_US, el_GR
#             played under that locale: Wine's fonts are not in the
#             prefix, and the menu and the statistics box show letters, no
#             filled boxes, by their pixels
#   copies    the same under ja_JP with the copies of Wine's fonts that
#             earlier versions put there, which the command removes
#
# Usage: fonts_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Letters, not filled boxes: of the pixels that the menu or the box
# changed, the dark ones (its letters, dark on light) are there, and
# none lie in a solid block of 3x7 or more, which no letter's stroke
# fills and a filled box does.
expect_letters() {   # picture before, picture with the menu or box, what
    local both=${2%.png}-letters.png ink block
    convert "$2" "$1" -compose difference -composite -colorspace gray -threshold 0 \
        \( "$2" -colorspace gray -threshold 30% -negate \) -compose multiply -composite "$both" ||
        fail "cannot compare $1 with $2"
    ink=$(convert "$both" -format '%[fx:round(mean*w*h)]' info:)
    block=$(convert "$both" -morphology Erode Rectangle:3x7 -format '%[fx:maxima]' info:)
    [ "$ink" -ge 100 ] || fail "$3 shows no letters ($ink dark pixels; $2)"
    [ "$block" = 0 ] || fail "$3 shows filled boxes where letters should be ($2, $both)"
}

# The locale, and what the prefix holds first ("copies": Wine's fonts,
# copied in as earlier versions of the command did).
play_fonts() {   # locale, [copies]
    local locale=$1 before=${2:-} locale_name fonts what n key bx by ox oy shots hwnd
    use_player_prefix ja_JP.UTF-8 anew
    fonts=$prefix/drive_c/windows/Fonts
    locale_name=$(tr '[:upper:]' '[:lower:]' <<<"${locale/UTF-8/utf8}")
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$locale_name" ||
        fail "the locale $locale is not generated on this machine (scripts/install-deps makes it)"
    if [ "$before" = copies ]; then
        # In place of the copy's links: nothing is written through them.
        cp --remove-destination /usr/share/wine/fonts/* "$fonts/" || fail "cannot copy Wine's fonts into $fonts"
    fi
    what="under $locale${before:+, with copies of the Wine fonts}"
    export VESSAR_LOCALE=$locale
    start_play
    wait_hints
    [ ! -e "$fonts/vgasysr.fon" ] || fail "Wine's fonts are in the player's prefix $what"
    n=$(play_display)
    key=$(hint 'a key')
    read -r bx by _ < <(ctl button 1 5000) || fail "no game window $what"
    # The client area's corner: "Взять еще" is 120x30 at (185, 240) in it.
    ox=$((bx - 245)) oy=$((by - 255))
    shots=$work/fonts-${locale%%.*}${before:+-$before}
    import -display ":$n" -window root "$shots-table.png"
    DISPLAY=:$n xdotool mousemove $((ox + 20)) $((oy - 10)) click 1
    sleep 1.5
    import -display ":$n" -window root "$shots-menu.png"
    DISPLAY=:$n xdotool key Escape
    sleep 0.3
    DISPLAY=:$n xdotool key Escape
    bash -c "${key% F2} F3" || fail "the key hint does not run for F3"
    read -r _ hwnd _ < <(wait_box "Всего игр:" "after F3 $what")
    sleep 1
    import -display ":$n" -window root "$shots-box.png"
    ctl press "$hwnd" 1 || fail "cannot press OK in the statistics box"
    expect_letters "$shots-table.png" "$shots-menu.png" "the menu $what"
    expect_letters "$shots-table.png" "$shots-box.png" "the statistics box $what"
    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 143 ] || fail "scripts/play exited with $play_status after SIGTERM $what"
    expect_all_stopped
    mv "$log" "$shots.log"
    unset VESSAR_LOCALE
    echo "the player's prefix made under ja_JP showed the menu and a box in letters under $locale${before:+, with copies of the Wine fonts}"
}

case $case_name in
    ja_JP | ru_RU | en_US | el_GR) play_fonts "$case_name.UTF-8" ;;
    copies) play_fonts ja_JP.UTF-8 copies ;;
    *)
        echo "usage: fonts_test.sh ja_JP|ru_RU|en_US|el_GR|copies WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
