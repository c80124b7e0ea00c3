#!/usr/bin/env bash
# What the player's Wine prefix draws around the game: the real
# scripts/play (tests/play/lib.sh) in the case's folder, its prefix a copy
# of the player's prefix that the command makes under ja_JP, as the fonts
# cases' (use_player_prefix), kept between runs.
#
#   captions  under ja_JP and ru_RU: the prefix holds Wine's Marlett and no
#             other of Wine's fonts; the buttons of the title bars, found
#             where the windows themselves answer for them, show their
#             symbols, not Marlett's letters ("0 1 r"): by their pixels, the
#             close box of the game's window and of its statistics box an
#             X (its dark pixels the same mirrored left to right and top to
#             bottom), the minimize button a bar at the bottom
#
# Usage: captions_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The dark pixels inside a title bar button, its raised edge left out
# (three pixels on every side): rows of "#" (dark) and "." (light).
button_pixels() {   # picture, left top right bottom
    local w=$(($4 - $2 - 5)) h=$(($5 - $3 - 5))
    convert "$1" -crop "${w}x${h}+$(($2 + 3))+$(($3 + 3))" +repage -colorspace gray -threshold 30% \
        -compress none pbm:- | tail -n +3 | tr -d ' \n' | fold -w "$w" | tr 01 '.#'
    echo
}

# The dark pixels' shape: "COUNT WIDTH HEIGHT MIRRORED FLIPPED TOP ROWS",
# the width and height those of the smallest box round them, MIRRORED and
# FLIPPED 1 when that box's pixels are the same mirrored left to right and
# top to bottom, TOP its first row and ROWS the rows looked at.
shape() {
    awk '
        NF { row[h++] = $0; w = length($0) }
        END {
            n = 0; left = w; right = -1; top = h; bottom = -1
            for (y = 0; y < h; y++)
                for (x = 0; x < w; x++)
                    if (substr(row[y], x + 1, 1) == "#") {
                        n++
                        if (x < left) left = x; if (x > right) right = x
                        if (y < top) top = y; if (y > bottom) bottom = y
                    }
            mirrored = flipped = (n > 0)
            for (y = top; y <= bottom; y++)
                for (x = left; x <= right; x++) {
                    p = substr(row[y], x + 1, 1)
                    if (p != substr(row[y], left + right - x + 1, 1)) mirrored = 0
                    if (p != substr(row[top + bottom - y], x + 1, 1)) flipped = 0
                }
            printf "%d %d %d %d %d %d %d\n", n, right - left + 1, bottom - top + 1, mirrored, flipped, top, h
        }'
}

# Fails unless the button NAME in the picture shows its symbol.
expect_symbol() {   # picture, "NAME LEFT TOP RIGHT BOTTOM", what
    local name left top right bottom pixels n w h mirrored flipped first rows
    read -r name left top right bottom <<<"$2"
    pixels=$(button_pixels "$1" "$left" "$top" "$right" "$bottom")
    read -r n w h mirrored flipped first rows < <(shape <<<"$pixels")
    case $name in
        close)
            # An X: its two strokes cross in the middle.
            [ "$n" -ge 8 ] && [ "$mirrored" = 1 ] && [ "$flipped" = 1 ] && [ $((w - h)) -le 1 ] && [ $((h - w)) -le 1 ] ||
                fail "the close box of $3 is no X ($n dark pixels, ${w}x$h, mirrored $mirrored, flipped $flipped; $1):
$pixels" ;;
        min)
            # A bar, low in the button.
            [ "$n" -ge 4 ] && [ "$h" -le 2 ] && [ "$w" -ge 4 ] && [ $((first * 2)) -ge "$rows" ] ||
                fail "the minimize button of $3 is no bar at its bottom ($n dark pixels, ${w}x$h from row $first of $rows; $1):
$pixels" ;;
        *) fail "no check for the title bar button $name of $3" ;;
    esac
}

case_captions() {
    local locale locale_name fonts what shots buttons box f
    # The fonts cases' premise: the player's prefix made under ja_JP.
    use_player_prefix ja_JP.UTF-8
    fonts=$prefix/drive_c/windows/Fonts
    for locale in ja_JP.UTF-8 ru_RU.UTF-8; do
        locale_name=$(tr '[:upper:]' '[:lower:]' <<<"${locale/UTF-8/utf8}")
        locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$locale_name" ||
            fail "the locale $locale is not generated on this machine (scripts/install-deps makes it)"
        what="under $locale"
        export VESSAR_LOCALE=$locale
        start_play
        wait_hints
        cmp -s /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf" || fail "no Marlett of Wine's in the player's prefix $what"
        for f in /usr/share/wine/fonts/*; do
            [ "${f##*/}" = marlett.ttf ] || ! cmp -s "$f" "$fonts/${f##*/}" ||
                fail "the player's prefix holds a copy of Wine's ${f##*/} $what"
        done
        bash -c "$(hint 'a key' | sed 's/ F2$/ F3/')" || fail "the key hint does not run for F3"
        read -r _ hwnd _ < <(wait_box "Всего игр:" "after F3 $what")
        # Painted, inactive title bar and all.
        sleep 1
        shots=$work/captions-${locale%%.*}
        import -display ":$(play_display)" -window root "$shots.png" || fail "cannot take a picture of the display"
        buttons=$(ctl captions Vessarine 5000) || fail "no title bar buttons of the game's window $what"
        box=$(ctl captions '#32770' 5000) || fail "no title bar buttons of the statistics box $what"
        grep -q '^min ' <<<"$buttons" && grep -q '^close ' <<<"$buttons" ||
            fail "the game's window has the title bar buttons \"$buttons\" $what"
        expect_symbol "$shots.png" "$(grep '^min ' <<<"$buttons")" "the game's window $what"
        expect_symbol "$shots.png" "$(grep '^close ' <<<"$buttons")" "the game's window $what"
        [ "$(cut -d' ' -f1 <<<"$box")" = close ] || fail "the statistics box has the title bar buttons \"$box\" $what"
        expect_symbol "$shots.png" "$box" "the statistics box $what"
        ctl press "$hwnd" 1 || fail "cannot press OK in the statistics box"
        kill -TERM "$play_pid"
        wait_play_end 60
        [ "$play_status" -eq 143 ] || fail "scripts/play exited with $play_status after SIGTERM $what"
        expect_all_stopped
        mv "$log" "$shots.log"
    done
    unset VESSAR_LOCALE
    echo "the title bars' buttons of the game and of its box showed their symbols under ja_JP and ru_RU"
}

case $case_name in
    captions) "case_$case_name" ;;
    *)
        echo "usage: captions_test.sh captions WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
