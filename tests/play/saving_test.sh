#!/usr/bin/env bash
# A save that fails when the game ends: the real scripts/play in the case's
# scratch game folder (tests/play/lib.sh). After every game nothing of it
# is left: no display, no process of its Wine prefix, no .play.lock.
#
#   savefail  the game cannot write vessar.ini (its folder, or the file,
#             made unchangeable mid-game with chattr +i): closed by Ctrl+C
#             or by its close box, the game's box "Не могу записать файл
#             vessar.ini" is printed once, the command says why, the file
#             is as it was, exit 1, both ways alike
#   fullfs    the game folder on a full disk, no vessar.ini yet: the
#             command says "no space left on the device" and makes no
#             vessar.ini
#
# Usage: saving_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

case_savefail() {
    local how what why cx cy hwnd ids path
    seed_game
    # How the game is closed | what is made unchangeable | why the command says the save failed
    while IFS='|' read -r how what why; do
        printf '%b' "$seed" > "$game/vessar.ini"
        start_play --timeout 300
        wait_hints
        # Unchangeable for every user, root as well: the game's save fails.
        case $what in
            folder) immutable=$game ;;
            file) immutable=$game/vessar.ini ;;
        esac
        chattr +i "$immutable" || fail "chattr +i does not work on $immutable"
        case $how in
            Ctrl+C) kill -INT -- "-$play_pid" ;;
            "close box")
                read -r cx cy < <(ctl closebox Vessarine 5000) || fail "the game's window has no close box"
                DISPLAY=:$(play_display) xdotool mousemove "$cx" "$cy" click 1
                # The player reads the game's box and presses its OK.
                read -r _ hwnd ids < <(wait_box "Не могу записать файл vessar.ini" "after the close box")
                [ "$ids" = 1 ] || fail "the save failure's box has the buttons \"$ids\", expected only OK (1)"
                ctl press "$hwnd" 1 || fail "cannot press OK in the save failure's box" ;;
        esac
        wait_play_end 60
        chattr -i "$immutable"
        immutable=
        path="$how, the $what unchangeable"
        [ "$play_status" -eq 1 ] || fail "scripts/play exited with $play_status when the settings were not written ($path)"
        grep -q '^play: the game says: Не могу записать файл vessar.ini.$' "$log" ||
            fail "the game's box was not printed ($path)"
        grep -q '^play: the game says: Имена игроков, рубашка и статистика этой игры не сохранены.$' "$log" ||
            fail "the second line of the game's box was not printed ($path)"
        [ "$(grep -c 'the game says: Не могу записать' "$log")" -eq 1 ] || fail "the game's box was printed more than once ($path)"
        grep -qx "play: the settings could not be written to $game/vessar.ini: ${why//GAME/$game}" "$log" ||
            fail "the command did not say why the settings were not written ($path)"
        ! grep -q 'hard' "$log" || fail "the game was ended hard, not by its box's OK ($path)"
        grep -q 'the game has ended (exit code 0)' "$log" || fail "the game did not end by itself ($path)"
        [ "$(last_line)" = "settings not written this time; $game/vessar.ini is as it was" ] ||
            fail "the last line is \"$(last_line)\" ($path)"
        expect_ini "$seed" "a save that failed ($path)"
        if [ "$what" = folder ]; then
            # The command could not remove its lock from that folder either.
            flock -n "$game/.play.lock" true || fail "something still holds $game/.play.lock ($path)"
            rm -f "$game/.play.lock"
        fi
        expect_all_stopped
        mv "$log" "$work/savefail-${how// /-}-$what.log"
    done <<EOF
Ctrl+C|folder|cannot write to GAME: Operation not permitted
close box|folder|cannot write to GAME: Operation not permitted
close box|file|the file cannot be changed (chattr +i)
EOF
    echo "a failed save was printed, answered and explained alike after Ctrl+C and after the close box"
}

case_fullfs() {
    seed_game
    # The game folder on a disk of its own that is full by the time the
    # game ends, with no vessar.ini yet.
    rm -f "$game/vessar.ini"
    mount -t tmpfs -o size=2m vessar-full "$game" || fail "cannot mount a small tmpfs on $game"
    mounted=$game
    start_play --timeout 60
    wait_hints
    dd if=/dev/zero of="$game/filler" bs=64k 2>/dev/null
    [ "$(stat -f -c %a "$game")" = 0 ] || fail "the tmpfs on $game is not full"
    kill -INT -- "-$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 1 ] || fail "scripts/play exited with $play_status when the disk was full"
    grep -q '^play: the game says: Не могу записать файл vessar.ini.$' "$log" || fail "the game's box was not printed"
    grep -qx "play: the settings could not be written to $game/vessar.ini: no space left on the device" "$log" ||
        fail "the command did not say that the disk is full"
    [ ! -e "$game/vessar.ini" ] || fail "a vessar.ini was made on the full disk: $(od -c "$game/vessar.ini")"
    [ "$(last_line)" = "settings not written; none in $game yet" ] || fail "the last line is \"$(last_line)\""
    ! find "$game" -mindepth 1 -maxdepth 1 -printf '%f\n' |
        grep -q -v -x -e filler -e vessar.exe -e player.dll -e vessar.hlp -e vessar.htm -e readme.txt ||
        fail "the command left files on the full disk: $(ls -A "$game")"
    expect_all_stopped
    umount "$game"
    mounted=
    echo "on a full disk the command said so and made no vessar.ini"
}

case $case_name in
    savefail | fullfs) "case_$case_name" ;;
    *)
        echo "usage: saving_test.sh savefail|fullfs WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
