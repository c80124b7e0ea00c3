#!/usr/bin/env bash
# A whole game of the built program as a player who cannot see the table
# follows it, through a screen reader's client in another process
# (access_client): with real key presses alone, F2, Space on "Взять еще"
# twice, Tab and Space on "Передать ход", Space on "Открыть карты", Tab and
# Space on "Нет", F2 again, F10. Before any client asks, the game has not
# loaded oleacc.dll nor oleaut32.dll, also after the events of a deal went
# out; at each moment the client reads the whole tree of the table's
# objects and compares it with the screen, read off a screenshot by the
# probe: every card the screen shows face up named right, every card lying
# face down named "карта рубашкой вверх" and saying nothing more, the
# totals as drawn, whose turn it is, what just happened, the buttons, hit
# tests, navigation and the focus; it receives the events of each command
# (SetWinEventHook, out of context), checks their order, and reads the new
# texts through them; and a card held across the next deal fails cleanly.
# A seat is named "Пётр №1", which the program keeps in Windows-1251.
# With LOCALE, CODE_PAGE and PREFIX it plays under that Unix locale (Wine's
# ANSI code page CODE_PAGE) in the prefix PREFIX, a copy of the slot's made
# once, whose Wine server it ends.
# Needs DISPLAY (an X server with no window manager) and a Wine prefix;
# scripts/test provides both.
# Usage: access_test.sh DIST_DIR PROBE_EXE CLIENT_EXE SHOT_DIR [LOCALE CODE_PAGE PREFIX]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
dist=$1 probe_exe=$2 client_exe=$3 shots=$4
mkdir -p "$shots"
game_pid=
work=
client_in= client_out= client_pid=

fail_details() {
    [ -z "${VESSAR_LOCALE:-}" ] || echo "($VESSAR_LOCALE)"
    [ -z "${last_shot:-}" ] || echo "last screenshot: $last_shot"
}

# The client answers as the probe does: a line of tab-separated words in,
# the answer up to the byte 0x1E, then the exit code on a line.
client_serve() {
    local fifos
    fifos=$(mktemp -d /tmp/vessar-access.XXXXXX) && mkfifo "$fifos/in" "$fifos/out" ||
        fail "cannot make the client's pipes"
    "$vs_root/scripts/wine-run" "$client_exe" serve <"$fifos/in" >"$fifos/out" 2>/dev/null &
    client_pid=$!
    exec {client_in}>"$fifos/in" {client_out}<"$fifos/out"
    rm -rf "$fifos"
}

client() {
    local IFS=$'\t' answer status
    printf '%s\n' "$*" 1>&"$client_in" 2>/dev/null || fail "the client is gone"
    IFS= read -r -d $'\x1e' answer <&"$client_out" && IFS= read -r status <&"$client_out" ||
        fail "the client is gone"
    printf '%s' "$answer" | tr -d '\r'
    return "${status%$'\r'}"
}

# Asks the client, shows what it said, and fails on a fault it found.
client_must() {
    local said
    said=$(client "$@")
    local status=$?
    [ -z "$said" ] || printf '%s\n' "$said" | sed 's/^/    /'
    [ "$status" -eq 0 ] || fail "the client found faults at: $*"
}

client_stop() {
    [ -n "$client_in" ] || return 0
    printf '\n' 1>&"$client_in" 2>/dev/null
    exec {client_in}>&- {client_out}<&-
    client_in= client_out=
    for _ in $(seq 1 50); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.1; done
    vs_end_process "$client_pid"
    wait "$client_pid" 2>/dev/null
}

cleanup() {
    client_stop
    stop_seeded_game
    end_own_prefix
}
trap cleanup EXIT

if [ -n "${7:-}" ]; then
    use_own_prefix "$7"
    use_locale "$5" "$6"
fi
[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
for f in vessar.exe player.dll; do
    [ -f "$dist/$f" ] || fail "the game folder $dist has no $f"
done

names=("" Гурвон "Пётр №1" Тарвиль Игрок)
ini=$(printf '%s\r\n%s\r\n%s\r\n%s\r\n1\r\n0\r\n0\r\n0' "${names[@]:1}" | iconv -f UTF-8 -t CP1251) ||
    fail "cannot write the names in Windows-1251"
work=$(mktemp -d /tmp/vessar-access.XXXXXX)
probe_serve
start_seeded_game "$dist" "$work" "$ini"
game_exe=$(winpath "$work/vessar.exe")
shot_file=$(winpath "$work/shot.ppm")
client_serve
client_must listen
client_must names "${names[@]:1}"

wait_probe() {   # probe command, expected answer, what
    local now
    for _ in $(seq 1 100); do
        now=$(probe "$1")
        [ "$now" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$3 \"$now\", expected \"$2\""
}

# The cards the screen shows, seat by seat, as the client takes them:
# seat[1..4], each card's ids apart by commas ("-" for none).
shot_no=0
read_seats() {
    shot_no=$((shot_no + 1))
    last_shot=$shots/step$shot_no.png
    import -display "$DISPLAY" -window root "$last_shot" 2>/dev/null || fail "import failed"
    convert "$last_shot" -depth 8 "ppm:$work/shot.ppm" || fail "convert failed"
    local kind s n cards
    seat=()
    while read -r kind s n cards; do
        [ "$kind" = seat ] || continue
        cards=${cards// /,}
        seat[s]=${cards:--}
        seat_n[s]=$n
    done < <(probe table "$shot_file" "$game_exe")
    [ -n "${seat[4]:-}" ] || fail "the probe could not read $last_shot"
}

# Until the human shows n cards and two reads agree.
settled_seats() {   # n
    local prev=
    for _ in $(seq 1 50); do
        read_seats
        [ "${seat_n[4]}" = "$1" ] && [ "${seat[*]}" = "$prev" ] && return 0
        prev=${seat[*]}
        sleep 0.2
    done
    fail "the human's hand does not settle at $1 cards: ${seat[4]}"
}

loaded_dlls() {   # the expected state of oleacc.dll and oleaut32.dll, 0 or 1
    local line
    line=$(client modules) || fail "the client cannot list the game's modules"
    # ole32.dll: Wine's own user32 loads it into every program, so that it
    # tells nothing about the game.
    [[ "$line" == "oleacc.dll $1 ole32.dll "?" oleaut32.dll $1" ]] ||
        fail "the game's modules: $line (expected oleacc.dll and oleaut32.dll $1)"
    echo "the game's modules: $line"
}

# ---- nothing of COM before a client asks, not even after a deal's events ----
loaded_dlls 0
for _ in 1 2 3 4 5; do
    key F2
    for _ in $(seq 1 30); do [ "$(probe buttons)" = "1 1 0" ] && break 2; sleep 0.1; done
done
wait_probe buttons "1 1 0" "after F2 the play buttons are"
settled_seats 2
loaded_dlls 0
client_must events dealt "${seat[@]:1}"
loaded_dlls 1
client_must check dealt "${seat[@]:1}"
client_must hold
echo "dealt: ${seat[4]}"

# ---- Взять еще, twice ----
for n in 3 4; do
    key space
    settled_seats $n
    client_must events taken "${seat[@]:1}"
    client_must check taken "${seat[@]:1}"
    echo "taken: ${seat[4]}"
done

# ---- Передать ход ----
key Tab
wait_probe focus 2 "after Tab the focus is on"
key space
wait_probe buttons "0 0 1" "after Pass the play buttons are"
settled_seats 4
client_must events passed "${seat[@]:1}"
client_must check passed "${seat[@]:1}"
passed=("${seat[@]:1}")
echo "passed: ${seat[*]:1}"

# ---- Открыть карты: the table's events come before the result box ----
key space
box=$(probe box 20000 | iconv -f CP1251 -t UTF-8) || fail "no result box after Open"
case $(sed -n 2p <<<"$box") in
    "Как ни странно, но Вы выиграли !") result=won ;;
    "Мы сожалеем, но Вы проиграли игру !") result=lost ;;
    *) fail "the result box reads: $box" ;;
esac
client_must events opened "${passed[@]}"
key Tab
key space
for _ in $(seq 1 100); do probe nobox && break; sleep 0.1; done
probe nobox || fail "the result box is still up after No"
wait_probe focus 0 "after the result box the focus is on"
settled_seats 4
client_must check over "${seat[@]:1}" "$result"
client_must events over "${seat[@]:1}"
cp "$last_shot" "$shots/opened.png"
echo "opened: ${seat[*]:1} ($result)"

# ---- a new deal: the held card of the last one fails cleanly ----
key F2
wait_probe buttons "1 1 0" "after the second F2 the play buttons are"
settled_seats 2
client_must held
client_must events again "${seat[@]:1}"
client_must check dealt "${seat[@]:1}"
echo "dealt again: ${seat[4]}"

client_stop
exit_by_f10 "$work"
echo "the whole game read through the table's objects and events"
