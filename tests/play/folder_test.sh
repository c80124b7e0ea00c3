#!/usr/bin/env bash
# The game folder the play command plays in, locks and reports on: never
# one it cannot use, nor another one. The real scripts/play in the case's
# scratch folder (tests/play/lib.sh).
#
#   names     a --dir holding a control character (every byte from 1 to 31
#             and 127), at the end of the path and inside it: refused
#             before anything is made, by its byte, with no build, no
#             folder and no prefix made, and the folder whose name is the
#             rest ("G" for "G" and a line feed) left as it was; nor does
#             --install-desktop write an entry for it
#   unusable  folders that cannot be written (another user's, an immutable
#             one) and folders Windows cannot use (their Windows path 259
#             characters or more, a name ending in a dot or a space): the
#             real reason on the first line, an exit code other than
#             "already running", no build, no folder made, no game
#   locklink  .play.lock a link to a file outside the folder, one that is
#             not there and one that is: the command replaces the link with
#             a lock of its own and says so, the link's target is never
#             made nor changed, the lock works (a second start is refused)
#             and is removed at the end
#   swapped   the game folder moved away and a link to another folder put
#             in its place mid-game, then F10: the game writes neither
#             folder's vessar.ini and says so in its box; the command says
#             plainly that the folder is no longer the one the game started
#             in, reports on the game's own vessar.ini where the folder is
#             now (never through the link), exits with 1, and removes
#             .play.lock from the game's folder, leaving the other folder's
#             alone
#
# Usage: folder_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

case_names() {
    local scratch byte c folder made out status sibling entry
    scratch=$(cd "$work" && pwd -P)/names
    rm -rf "$scratch"
    mkdir -p "$scratch/G" "$scratch/a"
    printf '%b' "$seed" >"$scratch/G/vessar.ini"
    sibling=$(ls -lA --time-style=full-iso "$scratch/G")
    for byte in $(seq 1 31) 127; do
        printf -v c '%b' "\\0$(printf '%03o' "$byte")"
        # Inside the path, and at its end.
        for folder in "$scratch/a${c}b/game" "$scratch/G$c"; do
            out=$(timeout 60 "$root/scripts/play" --virtual --dir "$folder" 2>&1)
            status=$?
            [ "$status" -eq 1 ] || fail "play in $(printf '%q' "$folder") exited with $status: $out"
            [ "$(head -n 1 <<<"$out")" = "play: Windows cannot use the game folder $(printf '%q' "$folder"): its path holds a control character (byte $byte), which no Windows name can hold" ] ||
                fail "play in $(printf '%q' "$folder") said: $out"
            [[ "$out" != *building* && "$out" != *"virtual display"* ]] || fail "play in $(printf '%q' "$folder") went on: $out"
            made=$(find "$scratch" -mindepth 1 -maxdepth 1 ! -name G ! -name a -printf '%f\0' | xargs -0 -r printf '%q ')
            [ -z "$made" ] || fail "play in $(printf '%q' "$folder") made $made"
            [ -z "$(ls -A "$scratch/a")" ] || fail "play in $(printf '%q' "$folder") made files in $scratch/a"
            [ "$(ls -lA --time-style=full-iso "$scratch/G")" = "$sibling" ] ||
                fail "play in $(printf '%q' "$folder") changed the folder G"
        done
    done

    # Nor is a menu entry written that would start it.
    folder=$scratch/G$'\n'
    out=$(XDG_DATA_HOME=$scratch/xdg timeout 60 "$root/scripts/play" --install-desktop --dir "$folder" 2>&1)
    status=$?
    [ "$status" -eq 1 ] || fail "--install-desktop for $(printf '%q' "$folder") exited with $status: $out"
    entry=$scratch/xdg/applications/vessarina.desktop
    [ ! -e "$entry" ] || fail "--install-desktop for $(printf '%q' "$folder") wrote $entry: $(cat "$entry")"
    rm -rf "$scratch"
    echo "every control character in a --dir, at its end and inside it, was refused before anything was made"
}

case_unusable() {
    local scratch who folder reason out status sibling why
    scratch=$(cd "$work" && pwd -P)/unusable
    rm -rf "$scratch"
    mkdir -p "$scratch"
    # Folders nobody can play in: the first line says why, and it is not
    # "already running".
    mkdir -p "$scratch/root-owned" "$scratch/immutable" "$scratch/xdg"
    chmod 755 "$scratch" "$scratch/root-owned" "$scratch/xdg"
    chmod o+x "$work" "$players"
    as_nobody true || fail "cannot run a command as nobody here"
    chattr +i "$scratch/immutable" || fail "chattr +i does not work on $scratch/immutable"
    immutable=$scratch/immutable
    while IFS='|' read -r who folder reason; do
        if [ "$who" = nobody ]; then
            out=$(as_nobody timeout 60 "$root/scripts/play" --virtual --dir "$folder" 2>&1)
        else
            out=$(timeout 60 "$root/scripts/play" --virtual --dir "$folder" 2>&1)
        fi
        status=$?
        [ "$status" -ne 0 ] && [ "$status" -ne 3 ] && [ "$status" -ne 124 ] ||
            fail "play as $who in $folder exited with $status: $out"
        [ "$(head -n 1 <<<"$out")" = "play: cannot write to $folder: $reason" ] ||
            fail "play as $who in $folder said: $out"
        [[ "$out" != *"already running"* && "$out" != *building* ]] || fail "play as $who in $folder said: $out"
        [ -z "$(ls -A "$folder")" ] || fail "play as $who left files in $folder"
    done <<EOF
nobody|$scratch/root-owned|Permission denied
root|$scratch/immutable|Operation not permitted
EOF
    chattr -i "$scratch/immutable"
    immutable=

    # Folders Windows cannot use: a path too long for its current folder,
    # counted as Windows counts (long_dir), and names that Windows would
    # open as another folder ("v." as "v").
    mkdir -p "$scratch/v"
    printf '%b' "$seed" >"$scratch/v/vessar.ini"
    sibling=$(ls -l --time-style=full-iso "$scratch/v")
    while IFS='|' read -r folder why; do
        out=$(timeout 60 "$root/scripts/play" --virtual --dir "$folder" 2>&1)
        status=$?
        [ "$status" -eq 1 ] || fail "play in $folder exited with $status: $out"
        [[ "$(head -n 1 <<<"$out")" == "play: Windows cannot use the game folder $folder: "*"$why"* ]] ||
            fail "play in $folder said: $out"
        [[ "$out" != *building* && "$out" != *"exit code"* ]] || fail "play in $folder went on: $out"
        [ ! -e "$folder" ] && [ ! -e "$folder-wine" ] || fail "play in $folder made the folder or its prefix"
    done <<EOF
$(long_dir 259 a)|259 characters long
$(long_dir 259 я)|259 characters long
$(long_dir 300 a)|300 characters long
$scratch/v.|the name "v." ends in a dot
$scratch/v |the name "v " ends in a space
$scratch/v./game|the name "v." ends in a dot
$scratch/v /game|the name "v " ends in a space
EOF
    [ "$(ls -l --time-style=full-iso "$scratch/v")" = "$sibling" ] || fail "play in v. or \"v \" changed the folder v"
    rm -rf "$scratch"
    echo "unwritable folders and folders Windows cannot use were named before anything was installed"
}

case_locklink() {
    local target kind before second status
    mkdir -p "$work/outside"
    # What the link leads to | what is there first
    while IFS='|' read -r kind; do
        seed_game
        target=$work/outside/lock-$kind
        rm -f "$target"
        [ "$kind" = nothing ] || printf 'a document\n' >"$target"
        before=$(stat -c '%i %s %Y' "$target" 2>/dev/null; cat "$target" 2>/dev/null)
        rm -f "$game/.play.lock"
        ln -s "$target" "$game/.play.lock"
        start_play
        wait_hints
        grep -qx "== $game/.play.lock was a link (to $target): replaced by a lock file of its own; what it led to is left as it was" "$log" ||
            fail "scripts/play did not say that it replaced the link to $kind"
        [ -f "$game/.play.lock" ] && [ ! -L "$game/.play.lock" ] || fail "$game/.play.lock is still a link"
        [ "$(stat -c '%i %s %Y' "$target" 2>/dev/null; cat "$target" 2>/dev/null)" = "$before" ] ||
            fail "the link's target $target was made or changed ($kind there first)"
        # The lock it made is the lock.
        second=$(timeout 60 "$root/scripts/play" --virtual --dir "$game" 2>&1)
        status=$?
        [ "$status" -eq 3 ] && [[ "$second" == *"the game is already running in $game"* ]] ||
            fail "a second scripts/play beside the replaced lock exited with $status: $second"
        kill -TERM "$play_pid"
        wait_play_end 60
        [ "$play_status" -eq 143 ] || fail "scripts/play exited with $play_status after SIGTERM, .play.lock a link to $kind"
        [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line is \"$(last_line)\""
        [ "$(stat -c '%i %s %Y' "$target" 2>/dev/null; cat "$target" 2>/dev/null)" = "$before" ] ||
            fail "the link's target $target was made or changed by the end ($kind there first)"
        expect_all_stopped
        mv "$log" "$work/locklink-$kind.log"
    done <<EOF
nothing
file
EOF
    rm -rf "$work/outside"
    echo ".play.lock as a link was replaced, its target neither made nor changed, and the lock held"
}

# The game folder is put back where it was, whatever happened.
other=
case_cleanup() {
    [ "$case_name" = swapped ] || return 0
    [ ! -L "$game" ] || rm -f -- "$game"
    [ ! -d "$game.moved" ] || [ -e "$game" ] || mv -- "$game.moved" "$game"
}

case_swapped() {
    local moved=$game.moved before_ini before_lock status hwnd ids
    other=$work/swap-other
    rm -rf "$other" "$moved"
    mkdir -p "$other"
    # Another folder's record and lock, as a game that plays there has them.
    printf '%b' 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n900\r\n2\r\n2' >"$other/vessar.ini"
    printf 'another game\n' >"$other/.play.lock"
    before_lock=$(stat -c '%i %s %Y' "$other/.play.lock"; cat "$other/.play.lock")
    seed_game
    start_play
    wait_hints
    bash -c "$(hint 'a key')" || fail "the key hint does not run"
    wait_take 1 "after F2"
    mv -- "$game" "$moved" && ln -s "$other" "$game" || fail "cannot swap the game folder for a link"
    before_ini=$(stat -c '%i %s %Y' "$moved/vessar.ini"; od -An -c "$moved/vessar.ini")
    # F10 by the game's prefix, which stays where it was. The game finds
    # that its folder is not the one it started in, writes nothing and
    # says so in its box; the player reads it and presses its OK.
    ctl key F10 || fail "cannot press F10 in the game"
    read -r _ hwnd ids < <(wait_box "Не могу записать файл vessar.ini" "after F10 with the folder swapped")
    [ "$ids" = 1 ] || fail "the save failure's box has the buttons \"$ids\", expected only OK (1)"
    ctl press "$hwnd" 1 || fail "cannot press OK in the save failure's box"
    wait_play_end 60
    [ "$play_status" -eq 1 ] || fail "scripts/play exited with $play_status with its folder swapped, not 1"
    grep -qx "play: the game folder $game is no longer the folder the game started in: it was moved or replaced while the game ran; the game's folder is now $moved" "$log" ||
        fail "scripts/play did not say that its folder was swapped"
    ! grep -q -- "$game/vessar.ini" "$log" || fail "scripts/play reported through the link: $(grep -- "$game/vessar.ini" "$log")"
    # The game wrote nowhere, and the report is the game's own file's.
    [ "$(stat -c '%i %s %Y' "$moved/vessar.ini"; od -An -c "$moved/vessar.ini")" = "$before_ini" ] ||
        fail "the game wrote $moved/vessar.ini although its folder was swapped"
    [ "$(od -An -c "$other/vessar.ini")" = "$(printf '%b' 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n900\r\n2\r\n2' | od -An -c)" ] ||
        fail "the game wrote the other folder's vessar.ini through the link"
    grep -q '^play: the game says: Не могу записать файл vessar.ini.$' "$log" || fail "the game's box was not printed"
    [ "$(last_line)" = "settings not written this time; $moved/vessar.ini is as it was" ] ||
        fail "the last line is \"$(last_line)\", with $moved/vessar.ini as it was"
    [ ! -e "$moved/.play.lock" ] || fail "$moved/.play.lock is left in the game's folder"
    [ "$(find "$other" -mindepth 1 -printf '%f\n' | sort | xargs)" = ".play.lock vessar.ini" ] ||
        fail "the command made files in the folder behind the link: $(ls -A "$other")"
    [ "$(stat -c '%i %s %Y' "$other/.play.lock"; cat "$other/.play.lock")" = "$before_lock" ] ||
        fail "the other folder's .play.lock was removed or changed"
    rm -f -- "$game" && mv -- "$moved" "$game" || fail "cannot put the game folder back"
    expect_all_stopped
    rm -rf "$other"
    echo "with its folder swapped for a link mid-game the command said so, reported on the game's own file and removed its own lock only"
}

case $case_name in
    names | unusable | locklink | swapped) "case_$case_name" ;;
    *)
        echo "usage: folder_test.sh names|unusable|locklink|swapped WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
