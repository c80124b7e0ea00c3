#!/usr/bin/env bash
# Under Wine, winhlp32 opens the shipped help file at its contents page with
# no error box, and every link of the contents page leads to the topic it
# names: the page a click shows is the page winhlp32 shows for "-i ID".
# Needs DISPLAY (an X server of its own, no window manager) and a Wine
# prefix; scripts/test provides both.
# Usage: winhelp_test.sh HELP_FILE HELP_SOURCE SCREENSHOT_DIR
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
hlp=$1 src=$2 shots=$3
mkdir -p "$shots"
title=$(sed -n 's/^@title //p' "$src" | head -n 1)
winpath="Z:${hlp//\//\\}"
started=()    # processes this test started, ended on the way out

fail() { echo "FAIL: $*" >&2; exit 1; }

stop_started() {
    local p
    for p in "${started[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${started[@]}"; do
        for _ in $(seq 1 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    done
    started=()
}
trap stop_started EXIT

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
[ -f "$hlp" ] || fail "no help file $hlp"

# An error box of the viewer is captioned "ERROR" (in Russian "ОШИБКА");
# any second window of the viewer's own process counts as well.
check_no_error_box() {
    local box
    box=$(xdotool search --onlyvisible --name '^(ERROR|ОШИБКА|Ошибка)$' 2>/dev/null | head -n 1)
    [ -z "$box" ] || fail "error box: $(xdotool getwindowname "$box")"
    if [ -n "${1:-}" ]; then
        for w in $(xdotool search --onlyvisible --pid "$1" --name . 2>/dev/null); do
            [ "$w" = "$2" ] || fail "second window of the viewer: $(xdotool getwindowname "$w")"
        done
    fi
}

# The window's page below the menu and the button bar.
capture() { import -display "$DISPLAY" -window "$win" -crop +0+45 +repage "$1" 2>/dev/null; }

same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

# Captures into $1 once two captures in a row agree: the page has been drawn.
capture_settled() {
    local next="${1%.png}.next.png"
    capture "$1"
    for _ in $(seq 1 40); do
        sleep 0.25
        capture "$next"
        if same_image "$1" "$next"; then rm -f "$next"; return 0; fi
        mv "$next" "$1"
    done
    fail "the help window keeps changing"
}

# Starts winhlp32 with the given arguments and waits for its new window.
open_help() {
    local before w pid
    before=" $(xdotool search --name . 2>/dev/null | tr '\n' ' ') "
    "$root/scripts/wine-run" winhlp32 "$@" >/dev/null 2>&1 &
    started+=($!)
    win=""
    for _ in $(seq 1 240); do    # Wine may take a while to start the first time
        check_no_error_box
        for w in $(xdotool search --onlyvisible --name "^$title" 2>/dev/null); do
            [[ "$before" == *" $w "* ]] || win=$w
        done
        [ -n "$win" ] && break
        sleep 0.25
    done
    [ -n "$win" ] || fail "no window titled \"$title\" for winhlp32 $*"
    pid=$(xdotool getwindowpid "$win")
    started+=("$pid")
    check_no_error_box "$pid" "$win"
}

# The topics the contents page links to, in the order they are written.
mapfile -t targets < <(awk '/^@topic/ { n++ } n == 1' "$src" |
                       grep -o '\]([A-Za-z0-9._]*)' | sed 's/^](//; s/)$//')
[ "${#targets[@]}" -gt 0 ] || fail "the contents topic of $src has no links"

# One point on each link: a spot just above each underline, an unbroken run
# of at least 20 pixels in the link colour, green 0,128,0.
link_points() {
    convert "$1" txt:- | grep '#008000' | sed 's/[:,]/ /g' | awk '{ print $1, $2 }' |
        sort -n -k2,2 -k1,1 |
        awk '$2 != y || $1 != x + 1 { if (run >= 20) print x0 + 3, y - 3; y = $2; x0 = $1; run = 0 }
             { run++; x = $1 }
             END { if (run >= 20) print x0 + 3, y - 3 }'
}

open_help "$winpath"
capture_settled "$shots/contents.png"
mapfile -t points < <(link_points "$shots/contents.png")
stop_started
[ "${#points[@]}" -eq "${#targets[@]}" ] ||
    fail "the contents page shows ${#points[@]} links, the source has ${#targets[@]}"

for i in "${!targets[@]}"; do
    id=${targets[$i]}
    read -r x y <<< "${points[$i]}"
    open_help "$winpath"
    capture_settled "$shots/before.png"
    xdotool mousemove --window "$win" "$x" $((y + 45)) click 1
    for _ in $(seq 1 40); do
        capture "$shots/after.png"
        same_image "$shots/before.png" "$shots/after.png" || break
        sleep 0.25
    done
    capture_settled "$shots/jump-$id.png"
    check_no_error_box
    stop_started
    same_image "$shots/before.png" "$shots/jump-$id.png" && fail "the link to $id does nothing"
    open_help -i "$id" "$winpath"
    capture_settled "$shots/topic-$id.png"
    stop_started
    same_image "$shots/jump-$id.png" "$shots/topic-$id.png" ||
        fail "the link to $id shows another page (see $shots/jump-$id.png, topic-$id.png)"
    echo "link $((i + 1)) leads to $id"
done
# Each link has a page of its own.
distinct=$(for id in "${targets[@]}"; do identify -format '%#\n' "$shots/jump-$id.png"; done | sort -u | wc -l)
[ "$distinct" -eq "${#targets[@]}" ] || fail "some links of the contents page show the same page"
rm -f "$shots/before.png" "$shots/after.png"
echo "winhlp32 opened $hlp at its contents page; all ${#targets[@]} links work"
