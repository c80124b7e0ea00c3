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
#   use_own_prefix DIR     plays from now on in the Wine prefix DIR, a copy of
#                          the slot's made once; end_own_prefix ends its Wine
#                          server (call it from the EXIT trap)
#   use_locale LOCALE CP   runs Wine from now on under LOCALE (VESSAR_LOCALE)
#                          and fails unless that locale is generated and
#                          Wine's ANSI code page there is CP (probe_exe set)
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

use_own_prefix() {
    if [ ! -f "$1/.complete" ]; then
        rm -rf "$1"
        mkdir -p "$(dirname "$1")"
        cp -a "$WINEPREFIX" "$1" || fail "cannot copy the prefix $WINEPREFIX"
        touch "$1/.complete"
    fi
    own_prefix=$1
    export WINEPREFIX=$1
}

end_own_prefix() {
    [ -n "${own_prefix:-}" ] || return 0
    WINEPREFIX=$own_prefix wineserver -k 2>/dev/null
    WINEPREFIX=$own_prefix wineserver -w 2>/dev/null
}

# Wine falls back to code page 1252 without a word when the locale is not
# generated: make sure this really runs under the one it means.
use_locale() {
    local want acp
    export VESSAR_LOCALE=$1
    want=$(tr '[:upper:]' '[:lower:]' <<<"${1/UTF-8/utf8}")
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$want" ||
        fail "the locale $1 is not generated on this machine (scripts/install-deps makes it)"
    acp=$(probe acp)
    [ "$acp" = "$2" ] || fail "Wine runs with code page ${acp:-?} under $1, not $2"
    echo "== $1: Wine's ANSI code page is $acp"
}
