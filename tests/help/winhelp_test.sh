#!/usr/bin/env bash
# Under Wine, winhlp32 opens the shipped help file at its contents page with
# no error box, and every link of the contents page leads to the topic it
# names: the page a click shows is the page winhlp32 shows for "-i ID", and
# each link shows a page of its own.
# It clicks and captures winhlp32's window at places measured from the
# window's top edge, where in a Wine virtual desktop Wine draws a title bar
# of its own: so it runs on a bare display, an Xvfb of its own with no window
# manager, and in a prefix of its own without a virtual desktop, PREFIX (a
# copy of the one it is given, made once), whose Wine server it ends.
# Usage: winhelp_test.sh HELP_FILE HELP_SOURCE SCREENSHOT_DIR PREFIX
#
# A viewer that closes as a user closes it (Escape, say) hides its window
# first, and without a window manager Wine waits two seconds for one to take
# note. So one viewer follows every link, going back to the contents with
# its Contents button, each viewer is ended by its process id, and every
# wait polls for the picture it needs.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
hlp=$1 src=$2 shots=$3 own_prefix=$4
mkdir -p "$shots"
title=$(sed -n 's/^@title //p' "$src" | head -n 1)
started=()    # processes this test started, ended on the way out
win=""        # the viewer's window
viewer=""     # its process

# The page starts below the menu and the button bar; the Contents button is
# the first of the bar, so a point near the bar's left end is on it.
page_top=45
contents_button=(10 30)

# A process has ended once it is gone or a zombie: the viewer's parent is
# init, which may reap it a second or more later.
ended() {
    local state
    state=$(sed -n 's/^.*) \(.\).*$/\1/p' "/proc/$1/stat" 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ]
}

stop_started() {
    local p
    for p in "${started[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${started[@]}"; do
        for _ in $(seq 1 100); do ended "$p" && break; sleep 0.05; done
        ended "$p" || fail "process $p did not end"
    done
    # Only these: the display this test started lives on until the end.
    [ "${#started[@]}" -eq 0 ] || wait "${started[@]}" 2>/dev/null
    started=() win="" viewer=""
}

# On the way out: the viewers, then the prefix's Wine server and the display.
finish() {
    stop_started
    vs_cleanup
}
trap finish EXIT

[ -f "$hlp" ] || fail "no help file $hlp"
if [ ! -f "$own_prefix/.complete" ]; then
    vs_copy_prefix "$WINEPREFIX" "$own_prefix" || fail "cannot copy the prefix $WINEPREFIX"
fi
vs_prefix_desktop "$own_prefix" || fail "cannot take the virtual desktop out of $own_prefix"
vs_own_prefix "$own_prefix"
vs_start_display 150 189 >/dev/null || fail "no display for the test"
hlp_file=$(winpath "$hlp")
[ -n "$hlp_file" ] || fail "winepath does not name $hlp in Windows terms"

# An error box of the viewer is captioned "ERROR" (in Russian "ОШИБКА");
# any second window of the viewer's own process counts as well.
check_no_error_box() {
    local box w
    box=$(xdotool search --onlyvisible --name '^(ERROR|ОШИБКА|Ошибка)$' 2>/dev/null | head -n 1)
    [ -z "$box" ] || fail "error box: $(xdotool getwindowname "$box")"
    [ -n "$viewer" ] || return 0
    for w in $(xdotool search --onlyvisible --pid "$viewer" --name . 2>/dev/null); do
        [ "$w" = "$win" ] || fail "second window of the viewer: $(xdotool getwindowname "$w")"
    done
}

# The window's page. Written without time stamps, so that equal pictures
# are equal files.
capture() {
    import -display "$DISPLAY" -window "$win" -crop +0+$page_top +repage \
        -define png:exclude-chunks=date,time "$1" 2>/dev/null
}

same_image() {
    cmp -s "$1" "$2" || [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]
}

# Captures into $1 once the page differs from $2 (if given) and two
# captures in a row agree: the new page has been drawn.
capture_settled() {
    local next="${1%.png}.next.png" changed=1
    [ -z "${2:-}" ] || changed=0
    capture "$1"
    for _ in $(seq 1 100); do
        sleep 0.1
        capture "$next"
        if [ "$changed" = 0 ]; then
            same_image "$2" "$next" || changed=1
        elif same_image "$1" "$next"; then
            rm -f "$next"
            return 0
        fi
        mv "$next" "$1"
    done
    rm -f "$next"
    [ "$changed" = 1 ] || return 1
    fail "the help window keeps changing"
}

# Captures into $1 until it shows the page in $2; gives up after fifty tries.
capture_until() {
    for _ in $(seq 1 50); do
        capture "$1"
        same_image "$1" "$2" && return 0
        sleep 0.1
    done
    return 1
}

# Starts winhlp32 with the given arguments and waits for its new window.
open_help() {
    local before w
    before=$(windows_now)
    "$root/scripts/wine-run" winhlp32 "$@" >/dev/null 2>&1 &
    started+=($!)
    # Wine may take a while to start the first time.
    win=$(new_window "$before" "^$title" 30 check_no_error_box)
    [ -n "$win" ] || fail "no window titled \"$title\" for winhlp32 $*"
    viewer=$(xdotool getwindowpid "$win")
    started+=("$viewer")
    check_no_error_box
}

click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }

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

open_help "$hlp_file"
capture_settled "$shots/contents.png"
mapfile -t points < <(link_points "$shots/contents.png")
[ "${#points[@]}" -eq "${#targets[@]}" ] ||
    fail "the contents page shows ${#points[@]} links, the source has ${#targets[@]}"

# Each link in turn, from the contents page, in the one viewer.
for i in "${!targets[@]}"; do
    id=${targets[$i]}
    read -r x y <<< "${points[$i]}"
    click "$x" $((y + page_top))
    capture_settled "$shots/jump-$id.png" "$shots/contents.png" ||
        fail "the link to $id does nothing"
    check_no_error_box
    click "${contents_button[@]}"
    capture_until "$shots/back.png" "$shots/contents.png" ||
        fail "the Contents button after the link to $id does not show the contents (see $shots/back.png)"
    check_no_error_box
done
stop_started

# The page winhlp32 shows for each target by itself.
for i in "${!targets[@]}"; do
    id=${targets[$i]}
    open_help -i "$id" "$hlp_file"
    capture_until "$shots/topic-$id.png" "$shots/jump-$id.png" ||
        fail "the link to $id shows another page (see $shots/jump-$id.png, topic-$id.png)"
    check_no_error_box
    stop_started
    echo "link $((i + 1)) leads to $id"
done

# Each link has a page of its own.
distinct=$(for id in "${targets[@]}"; do identify -format '%#\n' "$shots/jump-$id.png"; done | sort -u | wc -l)
[ "$distinct" -eq "${#targets[@]}" ] || fail "some links of the contents page show the same page"
rm -f "$shots/back.png"
echo "winhlp32 opened $hlp at its contents page; all ${#targets[@]} links work"
