#!/usr/bin/env bash
# The help viewer closed by a click on its close box, as a player closes
# it, with the built game behind it in the Wine virtual desktop of the slot:
# the game is active again, and its keyboard with it, with no click on the
# table first: the focus is back on "Взять еще" where it was, Tab moves it
# on and Space presses "Передать ход", F2 deals and F10 ends the game.
# With LOCALE, CODE_PAGE and PREFIX it plays under that Unix locale (Wine's
# ANSI code page CODE_PAGE) in the prefix PREFIX, a copy of the slot's made
# once, whose Wine server it ends.
# Needs DISPLAY and a Wine prefix with a virtual desktop; scripts/test
# provides both.
# Usage: help_close_test.sh DIST_DIR PROBE_EXE [LOCALE CODE_PAGE PREFIX]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
dist=$1 probe_exe=$2
game_pid=
work=

fail_details() { [ -z "${VESSAR_LOCALE:-}" ] || echo "($VESSAR_LOCALE)"; }

cleanup() {
    stop_seeded_game
    end_own_prefix
}
trap cleanup EXIT

if [ -n "${5:-}" ]; then
    use_own_prefix "$5"
    use_locale "$3" "$4"
fi
[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
[ -f "$dist/vessar.hlp" ] || fail "the game folder $dist has no vessar.hlp"

work=$(mktemp -d /tmp/vessar-helpclose.XXXXXX)
probe_serve
start_seeded_game "$dist" "$work"
key F2
for _ in $(seq 1 50); do [ "$(probe buttons)" = "1 1 0" ] && break; sleep 0.1; done
[ "$(probe buttons)" = "1 1 0" ] || fail "F2 did not deal a game (buttons: $(probe buttons))"
key F1
read -r cx cy < <(probe closebox MS_WINHELP 60000) || fail "F1 brought no help window"
# Let the viewer draw its page before it is closed, as a player would; a
# click it took too early is made again.
sleep 1
for _ in 1 2 3; do
    xdotool mousemove "$cx" "$cy" click 1
    for _ in $(seq 1 30); do probe closebox MS_WINHELP 0 >/dev/null || break; sleep 0.1; done
    probe closebox MS_WINHELP 0 >/dev/null || break
done
! probe closebox MS_WINHELP 0 >/dev/null || fail "the help window did not close on its close box"

# The keyboard where it was, on "Взять еще": Tab goes on to "Передать ход",
# and Space presses it. The keys go with the pointer where the close box
# left it, off the game's window: on the X display, a key goes to the
# window under the pointer where no window of the game's has the focus.
press() { xdotool key "$1"; }
for _ in $(seq 1 50); do [ "$(probe focus)" = 1 ] && break; sleep 0.1; done
[ "$(probe focus)" = 1 ] || fail "after the help's close box the focus is on \"$(probe focus)\", not \"Взять еще\" (1)"
press Tab
for _ in $(seq 1 50); do [ "$(probe focus)" = 2 ] && break; sleep 0.1; done
[ "$(probe focus)" = 2 ] || fail "Tab after the help's close box did not reach \"Передать ход\" (focus: $(probe focus))"
press space
for _ in $(seq 1 50); do [ "$(probe buttons)" = "0 0 1" ] && break; sleep 0.1; done
[ "$(probe buttons)" = "0 0 1" ] || fail "Space on \"Передать ход\" did not pass (buttons: $(probe buttons))"
press F2
for _ in $(seq 1 50); do [ "$(probe buttons)" = "1 1 0" ] && break; sleep 0.1; done
[ "$(probe buttons)" = "1 1 0" ] || fail "F2 did not deal the next game (buttons: $(probe buttons))"
exit_by_f10 "$work"
echo "after the help's close box the keyboard was the game's again"
