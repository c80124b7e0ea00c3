# shellcheck shell=bash
# Sourced by the tests' shell scripts: what several of them need.
#
#   fail MESSAGE...        prints "FAIL: MESSAGE" and exits 1; a script with
#                          more to say defines fail_details, called first
#   probe ARGUMENTS...     runs the end-to-end probe ($probe_exe) under Wine,
#                          its output without carriage returns
#   key KEY                presses KEY in the game whose client area is at
#                          ($ox, $oy), with the pointer resting on the table
#   winpath FILE           FILE as the Windows programs see it
#   start_game DIR         starts DIR/vessar.exe under Wine with DIR as its
#                          current folder; game_pid is its process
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

# shellcheck disable=SC2154  # probe_exe is the test's
probe() { "$vs_root/scripts/wine-run" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }

# Without a window manager the keyboard follows the pointer: it rests on an
# empty spot of the table before the key.
# shellcheck disable=SC2154  # ox and oy are the test's
key() {
    xdotool mousemove $((ox + 620)) $((oy + 5))
    xdotool key "$1"
}

winpath() { (vs_wine_env && winepath -w "$1" 2>/dev/null); }

start_game() {
    (cd "$1" && exec "$vs_root/scripts/wine-run" vessar.exe >/dev/null 2>&1) &
    # shellcheck disable=SC2034  # for the caller
    game_pid=$!
}
