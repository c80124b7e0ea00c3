#!/usr/bin/env bash
# The play command started from the desktop's menu: the real scripts/play
# (tests/play/lib.sh) through its menu entry, as GLib starts it, with its
# messages in the game folder's play.log and its notices on the display.
#
#   menu      --install-desktop writes a valid menu entry and the game's
#             icon as PNG files into XDG_DATA_HOME (the test's); the entry,
#             started through GLib as a menu starts it, plays on the display
#             (an Xvfb of the test's) with the messages in the folder's
#             play.log; a second start from the menu meanwhile is refused
#             with a notice in readable UTF-8 and leaves that log alone; an
#             entry whose game cannot start tells it with xmessage;
#             --uninstall-desktop leaves nothing behind
#   menulog   play.log that is a link, to a file or to nothing: a start
#             from the menu that stops at the install replaces it with its
#             log, not written through
#
# Usage: menu_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The files and folders under a folder, the files with their sizes and
# times.
snapshot() { find "$1" \( -type d -printf '%p/\n' \) -o -printf '%p %y %s %T@\n' | LC_ALL=C sort; }

case_menu() {
    local xdg odd out entry index size png diff first_log second_pid window status locked shown
    seed_game
    xdg=$work/menu-xdg
    rm -rf "$xdg" "$work/menu-cache"
    mkdir -p "$xdg"
    export XDG_DATA_HOME=$xdg XDG_CACHE_HOME=$work/menu-cache
    # No session bus: notify-send fails and xmessage shows a failure.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
    # The game folder by a name that needs every kind of quoting in an Exec
    # line; a link to the test's folder, so its prefix is the same.
    # shellcheck disable=SC2016  # the $ and ` are the name's
    odd=$work/'menu "dir" $HOME `x` \n 100%'
    rm -f "$odd"
    ln -s "$game" "$odd"
    out=$("$root/scripts/play" --install-desktop --dir "$odd" --timeout 20 2>&1) || fail "--install-desktop failed: $out"
    entry=$xdg/applications/vessarina.desktop
    [ -f "$entry" ] || fail "no $entry"
    desktop-file-validate "$entry" || fail "desktop-file-validate finds fault with $entry: $(cat "$entry")"
    grep -qx 'Name=Вессарина (checkout)' "$entry" || fail "the entry's name: $(grep '^Name=' "$entry")"
    grep -qx 'Terminal=false' "$entry" || fail "the entry wants a terminal"
    grep -qx 'Icon=vessarina' "$entry" || fail "the entry's icon: $(grep '^Icon=' "$entry")"
    # Each picture of the game's icon, as a PNG of its size in the theme.
    while read -r index size; do
        png=$xdg/icons/hicolor/$size/apps/vessarina.png
        [ "$(identify -format '%m %wx%h' "$png" 2>/dev/null)" = "PNG $size" ] || fail "no $size PNG icon at $png"
        diff=$(compare -metric AE "$root/res/vessar.ico[$index]" "$png" null: 2>&1)
        [ "$diff" = 0 ] || fail "the $size icon differs from the game's in $diff pixels"
    done < <(identify -format '%p %wx%h\n' "$root/res/vessar.ico")

    # The arguments it starts, exactly: tests/scripts/desktop_entry_test.sh.
    vs_start_display 150 189 >/dev/null || fail "no display for the test"
    menu_start "$entry" "$work/menu-out.log"
    play_pid=$menu_pid
    log=$game/play.log
    menuctl() { WINEPREFIX=$prefix "$root/scripts/wine-run" "$playctl" "$@" 2>/dev/null | tr -d '\r'; }
    for _ in $(seq 1 900); do
        menuctl button 1 >/dev/null && break
        kill -0 "$play_pid" 2>/dev/null || fail "the entry's command ended before the game's window came"
        sleep 0.2
    done
    menuctl button 1 >/dev/null || fail "no game window on $DISPLAY from the entry's command"
    [ ! -s "$work/menu-out.log" ] || fail "the entry's command wrote outside its log: $(cat "$work/menu-out.log")"
    grep -q "the game runs in $game on DISPLAY=$DISPLAY\$" "$log" || fail "the log does not say where the game runs"

    # A second start from the menu meanwhile: refused with a notice that
    # reads right, and the running game's log left as it is.
    first_log=$(od -An -c "$log")
    menu_start "$entry" "$work/menu-out.log"
    second_pid=$menu_pid
    window=$(timeout 60 xdotool search --sync --class Xmessage 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no notice on $DISPLAY for a second start from the menu"
    expect_notice "$window" 3 "of a refused second start"
    xdotool windowkill "$window"
    wait "$second_pid"
    status=$?
    [ "$status" -eq 3 ] || fail "the second start from the menu exited with $status, not 3"
    [ "$(od -An -c "$log")" = "$first_log" ] || fail "the second start changed the running game's play.log:
$(od -An -c "$log" | head -n 20)"
    grep -q "^play: the game is already running in $game\$" "$XDG_CACHE_HOME/vessarina-play.log" ||
        fail "the refused start's own log says: $(cat "$XDG_CACHE_HOME/vessarina-play.log")"

    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 143 ] || fail "the entry's command exited with $play_status after SIGTERM, not 143"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the log's last line is \"$(last_line)\""
    [ "$(tr -d '\000' <"$log" | wc -c)" -eq "$(wc -c <"$log")" ] || fail "play.log holds NUL bytes"
    [ "$(grep -c 'started from the menu' "$log")" -eq 1 ] || fail "play.log holds another start's lines: $(cat "$log")"
    expect_ini "$seed" "a game from the menu closed unchanged"
    [ -z "$(prefix_processes "$prefix")" ] || fail "processes of the prefix $prefix are left after the game from the menu"
    [ ! -e "$game/.play.lock" ] || fail "$game/.play.lock is left after the game from the menu"

    # Wine adds empty folders of its own (mime/packages, desktop-directories):
    # those stay, and nothing of the entry's.
    uninstall_check() {
        local others
        others=$(find "$xdg" -mindepth 1 | grep -v -e "^$xdg/applications" -e "^$xdg/icons" | sort)
        out=$("$root/scripts/play" --uninstall-desktop 2>&1) || fail "--uninstall-desktop failed: $out"
        [ ! -e "$xdg/applications" ] && [ ! -e "$xdg/icons" ] ||
            fail "--uninstall-desktop left: $(find "$xdg/applications" "$xdg/icons" 2>/dev/null)"
        [ "$(find "$xdg" -mindepth 1 | sort)" = "$others" ] || fail "--uninstall-desktop removed what it had not written"
    }
    uninstall_check

    # A game that cannot start tells it on the display.
    locked=$work/menu-locked
    mkdir -p "$locked"
    chattr +i "$locked" || fail "chattr +i does not work on $locked"
    immutable=$locked
    out=$("$root/scripts/play" --install-desktop --dir "$locked" 2>&1) || fail "--install-desktop failed: $out"
    menu_start "$entry" "$work/menu-out.log"
    play_pid=$menu_pid
    window=$(DISPLAY=$DISPLAY timeout 30 xdotool search --sync --class Xmessage 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no xmessage on $DISPLAY for a game that cannot start"
    shown=$(xdotool getwindowname "$window")
    log=$XDG_CACHE_HOME/vessarina-play.log
    [ -f "$log" ] || fail "no log in $XDG_CACHE_HOME for a folder that cannot be written"
    grep -q "^play: cannot write to $locked: Operation not permitted" "$log" || fail "the fallback log says: $(cat "$log")"
    xdotool windowkill "$window"
    wait_play_end 20
    [ "$play_status" -eq 1 ] || fail "the entry's command exited with $play_status for a folder it cannot write"
    chattr -i "$locked"
    immutable=
    rm -rf "$locked"
    uninstall_check
    rm -f "$odd"
    rm -rf "$xdg" "$XDG_CACHE_HOME"
    echo "the menu entry and icons were valid, its Exec line played, a failure was shown, uninstall left nothing"
}

case_menulog() {
    local base bin home target before out status
    base=$work/menulog
    rm -rf "$base"
    mkdir -p "$base"
    # The desktop's data folder is HOME's, as for most players.
    unset XDG_DATA_HOME
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
    # play.log in the game folder as a link, to a file or to nothing: a
    # start from the menu that takes the folder and then stops (stand-ins
    # make every package look missing and apt-get fail, and notify-send
    # take the notice) writes its log in place of the link and leaves the
    # link's target alone.
    vs_start_display 150 189 >/dev/null || fail "no display for the test"
    bin=$base/bin
    mkdir -p "$bin"
    printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
    printf '#!/bin/sh\nexit 1\n' >"$bin/apt-get"
    printf '#!/bin/sh\nexit 0\n' >"$bin/notify-send"
    chmod +x "$bin/"*
    home=$base/linked
    for target in "$home/.bashrc" "$home/nothing"; do
        game=$home/game
        rm -rf "$home"
        mkdir -p "$game"
        echo 'export PS1=mine' >"$home/.bashrc"
        ln -s "$target" "$game/play.log"
        before=$(snapshot "$home")
        out=$(HOME="$home" XDG_CACHE_HOME="$home/.cache" PATH="$bin:$PATH" \
            "$root/scripts/play" --from-menu --dir "$game" 2>&1 </dev/null)
        status=$?
        [ "$status" -eq 1 ] || fail "a start from the menu whose install fails exited with $status: $out"
        [ "$(snapshot "$home" | grep -v -e '/game' -e '/\.cache')" = "$(grep -v '/game' <<<"$before")" ] ||
            fail "play.log as a link to $target: the start from the menu wrote through it: $(diff <(echo "$before") <(snapshot "$home"))"
        [ -f "$game/play.log" ] && [ ! -L "$game/play.log" ] || fail "play.log as a link to $target is still a link"
        grep -q '^play: installing the tools failed' "$game/play.log" ||
            fail "the log in place of the link says: $(cat "$game/play.log")"
    done
    rm -rf "$base"
    echo "play.log as a link, to a file and to nothing, was replaced by the start from the menu and not written through"
}

case $case_name in
    menu | menulog) "case_$case_name" ;;
    *)
        echo "usage: menu_test.sh menu|menulog WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
