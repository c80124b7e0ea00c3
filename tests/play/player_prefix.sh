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
# What the cases left in WORK_DIR itself before each had a folder of its
# own: the game folder they shared and the fonts case's, with their
# prefixes, and the cases' logs, pictures and scratch folders.
(cd "$work" && rm -rf "my games" fonts game game-wine fresh fresh-wine xdg xdg-config outside slow-wine \
    prefix-cache menu-xdg menu-cache menu-locked checks desktop swap-other &&
    find . -mindepth 1 -maxdepth 1 ! -type d -delete) 2>/dev/null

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
