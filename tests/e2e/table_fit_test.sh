#!/usr/bin/env bash
# The table's texts and the play buttons' captions (the TextsFit suites of
# ui_tests) as on a Windows of another language, or as a Linux player's own
# Wine shows them: ui_tests run under the Unix locale LOCALE (Wine takes its
# ANSI code page from it) in a prefix of KIND, which it owns while it runs:
# - copy: PREFIX is a copy of the slot's prefix, Wine's Windows fonts in it
#   (the locale tests' own, made once by whichever test needs it first);
# - plain: PREFIX is made once by wineboot alone, and no font is ever copied
#   into it: the default font is then fontconfig's stand-in for System.
# Needs DISPLAY and the Wine prefix of its slot, which scripts/test provides.
# Usage: table_fit_test.sh LOCALE CODE_PAGE KIND PREFIX UI_TESTS_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common/lib.sh"
locale=$1 code_page=$2 kind=$3 own_prefix=$4 tests_exe=$5

fail_details() { echo "($locale, $kind prefix $own_prefix)"; }

cleanup() {
    WINEPREFIX=$own_prefix wineserver -k 2>/dev/null
    WINEPREFIX=$own_prefix wineserver -w 2>/dev/null
}
trap cleanup EXIT

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
want=$(tr '[:upper:]' '[:lower:]' <<<"${locale/UTF-8/utf8}")
locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$want" ||
    fail "the locale $locale is not generated on this machine (scripts/install-deps makes it)"
export VESSAR_LOCALE=$locale

if [ ! -f "$own_prefix/.complete" ]; then
    case $kind in
        copy) vs_copy_prefix "$WINEPREFIX" "$own_prefix" || fail "cannot copy the prefix $WINEPREFIX" ;;
        plain)
            echo "== making $own_prefix with wineboot (once)"
            rm -rf "$own_prefix"
            mkdir -p "$(dirname "$own_prefix")"
            (vs_wine_env && WINEPREFIX=$own_prefix wineboot -i >/dev/null 2>&1 &&
                WINEPREFIX=$own_prefix wineserver -w) || fail "wineboot could not make the prefix"
            vs_share_prefix_files "$WINEPREFIX" "$own_prefix"
            touch "$own_prefix/.complete"
            ;;
        *) fail "unknown kind of prefix \"$kind\"" ;;
    esac
fi
fonts=$own_prefix/drive_c/windows/Fonts/vgasysr.fon
case $kind in
    copy) [ -f "$fonts" ] || fail "the prefix has no Windows fonts" ;;
    plain) [ -e "$fonts" ] && fail "the prefix has Windows fonts copied in" ;;
esac
export WINEPREFIX=$own_prefix

# The test checks that it runs under this code page.
VESSAR_CODE_PAGE=$code_page "$vs_root/scripts/wine-run" "$tests_exe" --gtest_filter='*TextsFit*' ||
    fail "the table's texts or the buttons' captions do not fit"
