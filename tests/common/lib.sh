# Sourced by the tests' shell scripts: what several of them need.
#
#   fail MESSAGE...        prints "FAIL: MESSAGE" and exits 1; a script with
#                          more to say defines fail_details, called first
#   probe ARGUMENTS...     runs the end-to-end probe ($probe_exe) under Wine,
#                          its output without carriage returns; asks the
#                          probe process of probe_serve when there is one
#   probe_serve            starts one probe process ("probe serve") that
#                          answers every later probe call of this script, in
#                          place of a Wine start for each (about 0.2 s);
#                          it runs in the WINEPREFIX, locale and display of
#                          that moment. probe_stop ends it: call it from the
#                          script's cleanup
#   key KEY                presses KEY in the game whose client area is at
#                          ($ox, $oy), with the pointer resting on the table
#   winpath FILE           FILE as the Windows programs see it
#   start_game DIR         starts DIR/vessar.exe under Wine with DIR as its
#                          current folder; game_pid is its process
#   start_seeded_game DIST DIR [SETTINGS]
#                          copies the game from the folder DIST (vessar.exe,
#                          player.dll, and vessar.hlp where DIST has it) into
#                          DIR, made if need be (DIST may be DIR itself: then
#                          nothing is copied), with SETTINGS (a printf
#                          format) as its vessar.ini if given; starts it there
#                          (start_game) and waits for its window: ox, oy, cw
#                          and ch are then its client area on the screen.
#                          Fails if no window comes (saying what a box that
#                          came instead says) or a box is up at start-up
#   stop_seeded_game       for the script's cleanup: ends the probe process
#                          (probe_stop) and the game ($game_pid) if they
#                          still run, and removes the scratch folder $work
#
# Sourcing it also sources scripts/lib.sh and puts the test into its Wine
# slot (vs_wine_slot): WINEPREFIX and DISPLAY are the slot's from then on.

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
vs_wine_slot || exit 1

fail() {
    echo "FAIL: $*" >&2
    if declare -F fail_details >/dev/null; then fail_details >&2; fi
    exit 1
}

probe_in= probe_out= probe_pid=

probe() {
    if [ -z "$probe_in" ]; then
        "$vs_root/scripts/wine-run" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'
        return
    fi
    # One line of tab-separated words; the answer ends at the byte 0x1E,
    # the exit code on the line after it.
    local IFS=$'\t' answer status
    printf '%s\n' "$*" >&"$probe_in" 2>/dev/null || { echo "the probe process is gone" >&2; return 2; }
    IFS= read -r -d $'\x1e' answer <&"$probe_out" && IFS= read -r status <&"$probe_out" ||
        { echo "the probe process is gone" >&2; return 2; }
    printf '%s' "$answer" | tr -d '\r'
    return "${status%$'\r'}"
}

probe_serve() {
    local fifos
    fifos=$(mktemp -d /tmp/vessar-probe.XXXXXX) && mkfifo "$fifos/in" "$fifos/out" ||
        fail "cannot make the probe's pipes"
    "$vs_root/scripts/wine-run" "$probe_exe" serve <"$fifos/in" >"$fifos/out" 2>/dev/null &
    probe_pid=$!
    # In the order the probe opens them: each open waits for the other end.
    exec {probe_in}>"$fifos/in" {probe_out}<"$fifos/out"
    rm -rf "$fifos"
}

# An empty line ends the probe. (Its input may not reach its end: a Wine
# program started since, the game say, may have started one of Wine's own
# processes, which then holds a copy of this script's end of the pipe.) It
# is ended if it does not.
probe_stop() {
    [ -n "$probe_in" ] || return 0
    printf '\n' >&"$probe_in" 2>/dev/null
    exec {probe_in}>&- {probe_out}<&-
    probe_in= probe_out=
    for _ in $(seq 1 50); do kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.1; done
    vs_end_process "$probe_pid"
    wait "$probe_pid" 2>/dev/null
    probe_pid=
}

# Without a window manager the keyboard follows the pointer: it rests on an
# empty spot of the table before the key.
key() {
    xdotool mousemove $((ox + 620)) $((oy + 5))
    xdotool key "$1"
}

winpath() { (vs_wine_env && winepath -w "$1" 2>/dev/null); }

start_game() {
    (cd "$1" && exec "$vs_root/scripts/wine-run" vessar.exe >/dev/null 2>&1) &
    game_pid=$!
}

start_seeded_game() {
    local dist=$1 dir=$2 text
    mkdir -p "$dir" || fail "cannot make the game folder $dir"
    if ! [ "$dist" -ef "$dir" ]; then
        cp "$dist/vessar.exe" "$dist/player.dll" "$dir/" || fail "cannot copy the game from $dist"
        [ ! -f "$dist/vessar.hlp" ] || cp "$dist/vessar.hlp" "$dir/" || fail "cannot copy the help from $dist"
    fi
    [ $# -lt 3 ] || printf "$3" >"$dir/vessar.ini" || fail "cannot write $dir/vessar.ini"
    start_game "$dir"
    ox= oy= cw= ch=
    read -r ox oy cw ch < <(probe window 60000) || true
    if [ -z "$ch" ]; then
        # A box during start-up (no skin, say) holds the window back.
        text=$(probe box 0 | iconv -f CP1251 -t UTF-8)
        fail "the main window did not appear${text:+; a box says: $text}"
    fi
    probe nobox || fail "a box is up at start-up: $(probe box 0 | iconv -f CP1251 -t UTF-8)"
}

stop_seeded_game() {
    probe_stop
    [ -z "${game_pid:-}" ] || vs_end_process "$game_pid"
    [ -z "${work:-}" ] || rm -rf "$work"
}
