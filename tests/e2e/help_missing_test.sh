#!/usr/bin/env bash
# The built game from a folder without vessar.hlp, with real key presses on
# the virtual display: F1 brings the game's own box saying that the help
# file is not in the game's folder and that vessar.htm holds the same help
# (the help viewer's own question would hold the game until answered);
# once it is answered F2 deals and F10 ends the game.
# With LOCALE, CODE_PAGE and PREFIX it plays under that Unix locale (Wine's
# ANSI code page CODE_PAGE) in the prefix PREFIX, a copy of the slot's made
# once, whose Wine server it ends.
# Needs DISPLAY and a Wine prefix; scripts/test provides both.
# Usage: help_missing_test.sh DIST_DIR PROBE_EXE [LOCALE CODE_PAGE PREFIX]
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

work=$(mktemp -d /tmp/vessar-nohelp.XXXXXX)
cp "$dist/vessar.exe" "$dist/player.dll" "$work/" || fail "cannot copy the game"
probe_serve
start_seeded_game "$work" "$work"
expect_no_help_box F1
key F2
for _ in $(seq 1 50); do [ "$(probe buttons)" = "1 1 0" ] && break; sleep 0.1; done
[ "$(probe buttons)" = "1 1 0" ] || fail "F2 after the box did not deal a game (buttons: $(probe buttons))"
exit_by_f10 "$work"
echo "without vessar.hlp F1 showed the game's own box, and the game went on"
