#!/usr/bin/env bash
# The play command building the game: the real scripts/play of a copy of
# the sources (WORK_DIR/rebuild/checkout), whose build tree is its own and
# kept, in the case's scratch game folder (tests/play/lib.sh). The other
# tests' build tree and its portable folder are left alone, so this runs
# beside them.
#
#   rebuild   Ctrl+C during the build (in a process group of its own) stops
#             it and what it started; then, the build's portable folder
#             removed: play rebuilds it, updates the game's files in the
#             folder, and the player's vessar.ini is kept and read (SIGTERM
#             then closes the game cleanly, exit 143); a vessar.ini that is
#             a link to nothing is not written through by the copy of
#             settings left in the build's folder
#
# Usage: rebuild_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The sources as a fresh clone has them (all but build/ and git's own),
# made anew in the copy but for its build tree. The files keep their
# times, so that the kept tree builds what changed since and no more.
src=$work/checkout
checkout() {   # folder
    if [ -d "$1" ]; then
        find "$1" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} + || fail "cannot clear the copy $1"
    fi
    mkdir -p "$1" && (cd "$root" && tar --exclude=./build --exclude=./.git -cf - .) | (cd "$1" && tar -xf -) ||
        fail "cannot copy the sources to $1"
}

case_rebuild() {
    local dist builders in_group left outside f
    seed_game
    checkout "$src"
    play_command=$src/scripts/play
    dist=$src/build/win/dist/vessar
    printf 'an older build' > "$game/vessar.exe"
    # A build stopped by Ctrl+C: the compiler's work and all it started end.
    touch "$src/ui/shell.cpp"
    start_play
    wait_log '== building' "the build"
    # The build's processes descend from the command, in a process group
    # of their own: Ctrl+C in the terminal (here sent to the command's
    # process group) reaches only the command, which stops the build.
    descendants() { local p; for p in $(ps -o pid= --ppid "$1"); do echo "$p"; descendants "$p"; done; }
    builders=
    for _ in $(seq 1 300); do
        builders=$(descendants "$play_pid" | paste -s -d, -)
        [ -n "$builders" ] && ps -o comm= -p "$builders" | grep -qx cc1plus && break
        sleep 0.1
    done
    [ -n "$builders" ] && ps -o comm= -p "$builders" | grep -qx cc1plus || fail "no compiler ran in the build of scripts/play"
    in_group=$(pgrep -d, -g "$play_pid" cc1plus)
    [ -z "$in_group" ] || fail "the build's compilers ($in_group) are in the command's process group"
    kill -INT -- "-$play_pid"
    wait_play_end 20
    [ "$play_status" -eq 130 ] || fail "scripts/play exited with $play_status after Ctrl+C during the build"
    grep -q '^play: stopped while building the game (INT)' "$log" || fail "scripts/play did not say that it stopped the build"
    ! grep -q 'installed into' "$log" || fail "scripts/play went on after the stopped build"
    sleep 1
    # Zombies have ended; only their parent has not reaped them yet.
    left=
    [ -z "$builders" ] || left=$(ps -o pid=,stat=,args= -p "$builders" | awk '$2 !~ /^Z/')
    [ -z "$left" ] || fail "the stopped build's processes are left: $left"
    mv "$log" "$work/rebuild-stopped.log"

    rm -rf "$dist"
    start_play
    wait_hints
    cmp -s "$dist/vessar.exe" "$game/vessar.exe" || fail "the game folder does not hold the rebuilt vessar.exe"
    for f in player.dll vessar.hlp vessar.htm readme.txt; do
        cmp -s "$dist/$f" "$game/$f" || fail "the game folder does not hold the built $f"
    done
    [ ! -e "$dist/vessar.ini" ] || fail "the game ran in the build's folder"
    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 143 ] || fail "scripts/play exited with $play_status after SIGTERM, not 143"
    # The game read the player's file and wrote the same back.
    expect_ini "$seed" "a rebuild and a game closed unchanged"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line is \"$(last_line)\""
    expect_all_stopped
    mv "$log" "$work/rebuild-kept.log"

    # Settings that 1.0.0 left in the build's folder are copied over only
    # where the folder has no vessar.ini: a link there to nothing is the
    # player's, and the copy does not write through it to its target. The
    # game's own save then replaces the link.
    outside=$work/outside/settings.ini
    rm -rf "$work/outside" && mkdir -p "$work/outside"
    planted=$dist/vessar.ini
    printf '%b' "$seed" > "$planted"
    rm -f "$game/vessar.ini" && ln -s "$outside" "$game/vessar.ini"
    start_play
    wait_hints
    rm -f "$planted"
    ! grep -q -e 'copied your settings' -e '^cp:' "$log" ||
        fail "scripts/play tried to copy the build's vessar.ini through a link: $(grep -e 'copied your settings' -e '^cp:' "$log")"
    [ ! -e "$outside" ] || fail "scripts/play wrote the link's target $outside"
    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 143 ] || fail "scripts/play exited with $play_status after SIGTERM with vessar.ini a link to nothing"
    [ ! -e "$outside" ] || fail "the link's target $outside was written"
    [ ! -L "$game/vessar.ini" ] && [ -f "$game/vessar.ini" ] || fail "the game's save did not replace the link vessar.ini"
    expect_all_stopped
    rm -f "$game/vessar.ini"
    printf '%b' "$seed" > "$game/vessar.ini"
    echo "the rebuilt game was installed over the old one and the player's vessar.ini was kept; a link named vessar.ini was not written through"
}

case $case_name in
    rebuild) "case_$case_name" ;;
    *)
        echo "usage: rebuild_test.sh rebuild WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
