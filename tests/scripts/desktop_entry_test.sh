#!/usr/bin/env bash
# The desktop's menu entry and the game's icons (scripts/desktop-entry), as
# the play command's --install-desktop and --uninstall-desktop write and
# remove them, for a checkout, a HOME and a game folder at odd paths. Plays
# nothing: a stand-in for the play command records what the entry starts.
#
#   the menu entry's files, with paths that hold spaces, quotes, $,
#   backticks, backslashes, %, ; and non-ASCII letters in the checkout, in
#   HOME and in the game folder: the entry validates, GLib loads it and
#   starts exactly the play command and its options, the icons are the
#   game's, the list names what was written; uninstall removes that and
#   nothing else, even when the list was edited to name a document,
#   vessar.ini and the game folder, or HOME's backslashes are dropped; an
#   entry of 1.1.0's is removed without what it names; an install that
#   fails removes what it wrote
#
# Usage: desktop_entry_test.sh WORK_DIR
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common/lib.sh"
root=$vs_root work=$1
menu_pid=

# The launcher this started, if it is still there.
cleanup() {
    [ -z "$menu_pid" ] || ! kill -0 "$menu_pid" 2>/dev/null || kill -KILL -- "-$menu_pid" 2>/dev/null
    vs_cleanup
}
trap cleanup EXIT

# A player's settings: names, back 3, 4 games, 2 won, 2 lost.
seed='Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n4\r\n2\r\n2'

# The files and folders under a folder, the files with their sizes and
# times.
snapshot() { find "$1" \( -type d -printf '%p/\n' \) -o -printf '%p %y %s %T@\n' | LC_ALL=C sort; }
# The sizes of the game's icon, each with the index of its first picture.
icon_sizes() { identify -format '%p %wx%h\n' "$root/res/vessar.ico" | awk '!seen[$2]++'; }
# A checkout of the scripts and the icon (all that the menu entry needs)
# at an odd path.
checkout() {   # folder
    mkdir -p "$1/res" && cp -a "$root/scripts" "$1/" && cp "$root/res/vessar.ico" "$1/res/" ||
        fail "cannot copy the scripts to $1"
}

desktop_entry() {
    local base row text src homes home game data theme entry list other before out status got want index size png diff last icons
    base=$work/desktop
    rm -rf "$base"
    mkdir -p "$base"
    # The desktop's data folder is HOME's, as for most players.
    unset XDG_DATA_HOME
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus

    # Every row's text goes into the checkout's path, HOME and the game
    # folder.
    row=0
    while IFS= read -r text; do
        row=$((row + 1))
        src="$base/$row/checkout/c $text"
        homes=$base/$row/homes
        home="$homes/h $text"
        game="$home/g $text"
        data=$home/.local/share
        theme=$data/icons/hicolor
        entry=$data/applications/vessarina.desktop
        list=$data/applications/vessarina.files
        checkout "$src"
        # A player's files, and another player's icons at HOME's path with
        # its backslashes dropped.
        mkdir -p "$data" "$home/Documents" "$home/Pictures" "$game"
        echo "a letter" >"$home/Documents/letter.txt"
        echo "not the game's" >"$home/Pictures/vessarina.png"
        printf '%b' "$seed" >"$game/vessar.ini"
        # shellcheck disable=SC2001  # a backreference
        other=$(sed 's/\\\(.\)/\1/g' <<<"$home")
        if [ "$other" != "$home" ]; then
            while read -r _ size; do
                mkdir -p "$other/.local/share/icons/hicolor/$size/apps"
                echo "another player's" >"$other/.local/share/icons/hicolor/$size/apps/vessarina.png"
            done < <(icon_sizes)
        fi
        before=$(snapshot "$homes")

        out=$(HOME=$home "$src/scripts/play" --install-desktop --dir "$game" --timeout 7 --virtual 2>&1) ||
            fail "--install-desktop with \"$text\" in the paths failed: $out"
        [ -f "$entry" ] || fail "no $entry"
        desktop-file-validate "$entry" || fail "desktop-file-validate finds fault with the entry for \"$text\": $(cat "$entry")"
        # GLib starts exactly the play command with its options: a stand-in
        # for it records what it was given.
        mv "$src/scripts/play" "$src/scripts/play.real"
        cat >"$src/scripts/play" <<'STANDIN'
#!/bin/sh
printf '%s\0' "$0" "$@" >"$VESSAR_TEST_ARGV"
STANDIN
        chmod +x "$src/scripts/play"
        rm -f "$base/argv"
        VESSAR_TEST_ARGV=$base/argv menu_start "$entry" "$work/desktop-out.log"
        wait "$menu_pid"
        status=$?
        menu_pid=
        [ "$status" -eq 0 ] || fail "GLib did not start the entry for \"$text\": $(cat "$work/desktop-out.log") $(cat "$entry")"
        mapfile -d '' got <"$base/argv"
        want=("$src/scripts/play" --from-menu --dir "$game" --timeout 7 --virtual)
        [ "$(printf '[%s]' "${got[@]}")" = "$(printf '[%s]' "${want[@]}")" ] ||
            fail "the entry for \"$text\" starts $(printf '[%s]' "${got[@]}"), not $(printf '[%s]' "${want[@]}")"
        mv "$src/scripts/play.real" "$src/scripts/play"

        # Each size of the game's icon as a PNG in the theme, and the list
        # names exactly what was written, the folders ending in /.
        want=("$data/applications/" "$data/icons/" "$theme/" "$entry")
        while read -r index size; do
            png=$theme/$size/apps/vessarina.png
            [ "$(identify -format '%m %wx%h' png:- <"$png" 2>/dev/null)" = "PNG $size" ] || fail "no $size PNG icon at $png"
            diff=$(compare -metric AE "$root/res/vessar.ico[$index]" png:- null: <"$png" 2>&1)
            [ "$diff" = 0 ] || fail "the $size icon differs from the game's in $diff pixels"
            want+=("$theme/$size/" "$theme/$size/apps/" "$png")
        done < <(icon_sizes)
        [ "$(LC_ALL=C sort "$list")" = "$(printf '%s\n' "${want[@]}" | LC_ALL=C sort)" ] ||
            fail "the list for \"$text\" is:
$(cat "$list")"

        # The list edited by hand to name the player's files, and places
        # near the entry's own.
        {
            echo "$home/Documents/letter.txt"
            echo "$game/vessar.ini"
            echo "$game/"
            echo "$home/Documents/"
            echo "$home/Pictures/vessarina.png"
            echo "$theme/16x16/apps/../../../../../../Documents/letter.txt"
            echo "$other/.local/share/icons/hicolor/16x16/apps/vessarina.png"
        } >>"$list"
        out=$(HOME=$home "$src/scripts/play" --uninstall-desktop 2>&1) ||
            fail "--uninstall-desktop with \"$text\" in the paths failed: $out"
        [ "$(snapshot "$homes")" = "$before" ] ||
            fail "--uninstall-desktop with \"$text\" in the paths left or removed: $(diff <(echo "$before") <(snapshot "$homes"))"
    done <<'ROWS'
plain words
"double" and 'single' quotes
$HOME, `id` and $(id)
h\ome, \n, \\ and \
5% off
100% %d %f %% %[ %
semi;colon;
Пётр 游戏 ё
all "q" 'q' $x `x` \z 5%% ;Ж
ROWS

    # An install that stops at an icon that is there already (another
    # program's) removes what it had written.
    home=$base/taken
    data=$home/.local/share
    last=$(icon_sizes | tail -n 1)
    last=${last#* }
    mkdir -p "$data/icons/hicolor/$last/apps"
    echo "another program's" >"$data/icons/hicolor/$last/apps/vessarina.png"
    before=$(snapshot "$home")
    out=$(HOME=$home "$root/scripts/play" --install-desktop --dir "$home/game" 2>&1) &&
        fail "--install-desktop over another program's icon succeeded: $out"
    [[ "$out" == *"$data/icons/hicolor/$last/apps/vessarina.png is there already"* ]] ||
        fail "--install-desktop over another program's icon said: $out"
    [ "$(snapshot "$home")" = "$before" ] ||
        fail "a failed --install-desktop left: $(diff <(echo "$before") <(snapshot "$home"))"

    # An entry of 1.1.0's lists its files in the entry; uninstall removes
    # the entry and the icons, and no other file it names.
    home=$base/old
    data=$home/.local/share
    game=$home/game
    mkdir -p "$data/applications" "$home/Documents" "$game"
    echo "a letter" >"$home/Documents/letter.txt"
    printf '%b' "$seed" >"$game/vessar.ini"
    before=$(snapshot "$home")
    icons=
    while read -r _ size; do
        mkdir -p "$data/icons/hicolor/$size/apps"
        echo icon >"$data/icons/hicolor/$size/apps/vessarina.png"
        icons+="$data/icons/hicolor/$size/apps/vessarina.png;"
    done < <(icon_sizes)
    {
        echo "[Desktop Entry]"
        echo "Type=Application"
        echo "Name=Вессарина"
        echo "Exec=\"$root/scripts/play\" \"--from-menu\" \"--dir\" \"$game\""
        echo "X-Vessarina-Files=$icons$home/Documents/letter.txt;$game/vessar.ini;"
        echo "X-Vessarina-Folders=$game;$home/Documents;"
    } >"$data/applications/vessarina.desktop"
    out=$(HOME=$home "$root/scripts/play" --uninstall-desktop 2>&1) || fail "--uninstall-desktop of an entry of 1.1.0's failed: $out"
    # What is left of the icon theme's folders is empty.
    find "$data/icons" -depth -type d -empty -delete
    [ "$(snapshot "$home")" = "$before" ] ||
        fail "--uninstall-desktop of an entry of 1.1.0's left or removed: $(diff <(echo "$before") <(snapshot "$home"))"
    rm -rf "$base"
    echo "the menu entry loaded through GLib and started exactly the play command with every kind of path; uninstall removed only its own files"
}

mkdir -p "$work/xdg-config" || fail "cannot make $work"
export XDG_CONFIG_HOME=$work/xdg-config
desktop_entry
