#!/usr/bin/env bash
# The Wine prefix that the play command makes for a new game folder: the
# real scripts/play (tests/play/lib.sh) in a new folder of the case's own,
# made anew each time.
#
#   prefix    Ctrl+C a few seconds into the Wine prefix of a new folder: the
#             command stops at once and says so, no game starts, nothing of
#             its Wine is left; the next run, from the menu, tells the
#             player that the first start prepares Wine, makes the prefix
#             whole (with Wine's Marlett, no other of its fonts) and plays
#
# Usage: prefix_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

case_prefix() {
    local fresh left window
    fresh=$work/fresh
    rm -rf "$fresh" "$fresh-wine"
    mkdir -p "$fresh"
    printf '%b' "$seed" > "$fresh/vessar.ini"
    game=$fresh prefix=$fresh-wine
    start_play
    wait_log 'creating the Wine prefix' "the Wine prefix"
    sleep 3
    kill -INT -- "-$play_pid"
    wait_play_end 20
    [ "$play_status" -eq 130 ] || fail "scripts/play exited with $play_status after Ctrl+C during the prefix"
    grep -q "^play: stopped while making the Wine prefix $prefix (INT)" "$log" ||
        fail "scripts/play did not say that it stopped the prefix"
    ! grep -q 'the game runs' "$log" || fail "the game started after Ctrl+C"
    sleep 1
    left=$(prefix_processes "$prefix")
    [ -z "$left" ] || fail "processes of the stopped prefix are left: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
    [ ! -e "$prefix/.vessar-prefix-made" ] || fail "the stopped prefix is marked whole"
    [ ! -e "$game/.play.lock" ] || fail "the stopped run left $game/.play.lock"

    # The next run, from the menu, tells the player on the display (an Xvfb
    # of the test's; no session bus, so xmessage) that the first start
    # prepares Wine, makes the prefix whole and plays.
    mv "$log" "$work/prefix-stopped.log"
    vs_start_display 150 189 >/dev/null || fail "no display for the test"
    export XDG_CACHE_HOME=$work/prefix-cache DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
    set -m
    "$root/scripts/play" --from-menu --virtual --dir "$fresh" >"$work/prefix-out.log" 2>&1 </dev/null &
    play_pid=$!
    set +m
    window=$(timeout 120 xdotool search --sync --class Xmessage 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no notice on $DISPLAY while the first start made the Wine prefix"
    log=$fresh/play.log
    ! grep -q 'the game runs' "$log" || fail "the notice came only once the game ran"
    expect_notice "$window" 6 "of the first start"
    wait_hints
    grep -q 'left unfinished: making it anew' "$log" || fail "the next run did not make the prefix anew"
    xdotool search --class Xmessage >/dev/null 2>&1 && fail "the notice of the first start is still up once the game runs"
    [ -f "$prefix/.vessar-prefix-made" ] || fail "the remade prefix is not marked whole"
    # Of Wine's fonts only Marlett, the title bars' buttons.
    [ "$(ls -A "$prefix/drive_c/windows/Fonts" 2>/dev/null)" = marlett.ttf ] &&
        cmp -s /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/marlett.ttf" ||
        fail "the player's prefix has other fonts than Wine's Marlett copied into it: $(find "$prefix/drive_c/windows/Fonts" -mindepth 1 -printf '%f ' | head -c 200)"
    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 143 ] || fail "scripts/play exited with $play_status after SIGTERM, not 143"
    expect_ini "$seed" "a game in the remade prefix closed unchanged"
    expect_all_stopped
    rm -rf "$fresh" "$fresh-wine"
    echo "Ctrl+C stopped the prefix's making; the next run, from the menu, said it prepares Wine, made it whole and played"
}

case $case_name in
    prefix) "case_$case_name" ;;
    *)
        echo "usage: prefix_test.sh prefix WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
