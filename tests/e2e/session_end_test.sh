#!/usr/bin/env bash
# The session ending under the real mechanism: the built game is started
# from a copy of its folder with a vessar.ini of its own, a game is dealt
# with F2, and `wineboot --end-session --force` ends the session as a
# log-off does (WM_QUERYENDSESSION, WM_ENDSESSION, then the process ends).
# vessar.ini must then hold this session, the dealt game counted, byte for
# byte. Needs DISPLAY and the Wine prefix; scripts/test provides both.
# Usage: session_end_test.sh DIST_DIR PROBE_EXE
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
dist=$1 probe_exe=$2
game_pid=
work=

# The game this test started, if it is still there, and its scratch folder.
trap stop_seeded_game EXIT

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"

work=$(mktemp -d /tmp/vessar-session.XXXXXX)
start_seeded_game "$dist" "$work" 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n4\r\n2\r\n2'
key F2
for _ in $(seq 1 50); do
    [ "$(probe buttons)" = "1 1 0" ] && break
    sleep 0.1
done
[ "$(probe buttons)" = "1 1 0" ] || fail "F2 did not deal a game (buttons: $(probe buttons))"

(vs_wine_env && wineboot --end-session --force) || fail "wineboot --end-session failed"
for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done

want=$(printf 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' | od -An -c)
got=$(od -An -c "$work/vessar.ini")
[ "$got" = "$want" ] || fail "vessar.ini after the session end:
$got
expected (the dealt game counted in the games):
$want"
echo "the session end saved vessar.ini with the dealt game counted"
