#!/usr/bin/env bash
# The player's Wine prefix that the play command's cases copy for their
# game folders (use_player_prefix in tests/play/lib.sh): made once in
# WORK_DIR under LOCALE as the command makes a new folder's prefix
# (scripts/wine-prefix --player), then kept. It shares Wine's files with the
# tests' prefix, as the copies then do with it. Fails unless the prefix is
# whole, holds Wine's Marlett and no other of Wine's fonts.
#
# Usage: player_prefix.sh LOCALE WORK_DIR
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common/lib.sh"
locale=$1 work=$2
made=$work/player-${locale%%.*}-wine
mkdir -p "$work" || fail "cannot make $work"
# The game folders of the cases before each had its own, and their
# prefixes: the one they shared, the fonts case's.
rm -rf "$work/my games" "$work/fonts"

# No program runs in it but the ones that make it: this owns it.
vs_own_prefix "$made"
trap vs_cleanup EXIT
VESSAR_LOCALE=$locale "$vs_root/scripts/wine-prefix" --player || fail "scripts/wine-prefix --player failed under $locale"
WINEPREFIX=$made wineserver -w
vs_share_prefix_files "$vs_test_prefix" "$made"

fonts=$made/drive_c/windows/Fonts
[ -f "$made/.vessar-prefix-made" ] || fail "the player's prefix $made is not marked whole"
[ "$(ls -A "$fonts" 2>/dev/null)" = marlett.ttf ] && cmp -s /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf" ||
    fail "the player's prefix $made holds other fonts than Wine's Marlett: $(find "$fonts" -mindepth 1 -printf '%f ' 2>/dev/null | head -c 200)"
echo "the player's prefix made under $locale is $made"
