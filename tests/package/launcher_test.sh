#!/usr/bin/env bash
# The launcher as the Debian package installs it: the package made from
# this tree's zip, unpacked with dpkg-deb -x into a scratch root, and its
# /usr/games/vessarina run from there with a fresh HOME, its game files
# found in the scratch root (VESSARINA_DATA), on a display of the test's own:
#
#   - refused before anything is made, each with its message and exit code:
#     no 32-bit loader, no wine, no display, folders Windows cannot use (a
#     name ending in a dot, a control character at the end or inside, a
#     path too long) or that cannot be made;
#   - the first start copies the game's files in and makes the prefix (no
#     copies of Wine's fonts but Marlett); a second start meanwhile is
#     refused and leaves the first alone; a hand is played (F2, Pass, Open,
#     No); SIGTERM closes the game, which saves the hand, exit 143;
#   - the second start, on settings of the player's own, with player.dll
#     and .play.lock made links to files outside: copies only player.dll,
#     as a file of its own (the link's target untouched), replaces the
#     lock's link without making its target, makes no prefix; SIGHUP
#     closes the game, which keeps the names and statistics byte for
#     byte, exit 129;
#   - a start in a terminal (script(1)) that is then closed: the game
#     saves, and what the launcher says from then on is in play.log;
#   - a start from the menu writes only into play.log; killed with SIGKILL,
#     it leaves the game running, which the next start recognises, saying
#     how to end it, and the command it prints ends it;
#   - the game folder moved and a link to another put in its place while
#     the game runs: the launcher says so, reports on the folder the game
#     started in and removes the lock from there;
#   - after each game: no lock, no process of the game's Wine prefix.
#
# With --once it takes a package already made (the release command's) and
# runs only its first start: the files copied, the prefix made, a hand
# played, SIGTERM saving it, nothing left running.
#
# Usage: launcher_test.sh ZIP PLAYCTL_EXE WORK_DIR
#        launcher_test.sh --once DEB WORK_DIR
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
once=0
[ "${1:-}" != --once ] || { once=1; shift; }
[ $# -eq $((3 - once)) ] || {
    echo "usage: launcher_test.sh ZIP PLAYCTL_EXE WORK_DIR | --once DEB WORK_DIR" >&2
    exit 2
}
if [ "$once" -eq 1 ]; then
    deb=$(realpath -- "$1") work=$2
else
    zip=$(realpath -- "$1") playctl_built=$(realpath -- "$2") work=$3
fi

launcher_pid= log=
cleanup() {
    [ -z "$launcher_pid" ] || vs_end_process "$launcher_pid"
    [ -z "${prefix:-}" ] || { WINEPREFIX=$prefix wineserver -k; WINEPREFIX=$prefix wineserver -w; } 2>/dev/null
    vs_cleanup
}
trap cleanup EXIT
fail_details() { [ -z "$log" ] || { echo "--- the launcher said:"; cat "$log"; }; }

rm -rf -- "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)
[ "$once" -eq 1 ] || deb=$("$root/packaging/deb/build-deb" "$zip" "$playctl_built" "$work/deb") ||
    fail "build-deb failed"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x cannot unpack $deb"
launcher=$work/root/usr/games/vessarina
export VESSARINA_DATA=$work/root/usr/share/games/vessarina
export HOME=$work/home
unset XDG_DATA_HOME XDG_CACHE_HOME VESSAR_LOCALE WINEPREFIX
mkdir -p "$HOME"
game=$HOME/.local/share/vessarina
prefix=$game-wine
vs_start_display 190 229 >/dev/null || fail "no display for the test"

# ---- refused before anything is made ----
check_refusals() {
    mkdir -p "$work/nowine"
    for f in /usr/bin/* /bin/*; do
        case ${f##*/} in wine*) continue ;; esac
        [ -e "$work/nowine/${f##*/}" ] || ln -s "$f" "$work/nowine/${f##*/}"
    done
    : >"$work/afile"
    long=$work/$(printf 'x%.0s' $(seq 1 250))
    i386=$(dpkg --print-foreign-architectures | grep -qx i386 && echo yes || echo no)
    if [ "$(dpkg --print-architecture)" = amd64 ] && [ "$i386" = no ]; then
        hint="dpkg --add-architecture i386 && apt update && apt install wine32:i386"
    else
        hint="As root: apt install wine32:i386"
    fi
    # name | code | the first line said | a later line said | the command, as bash words
    while IFS='|' read -r name code first later command; do
        args=()
        eval "args=($command)"
        out=$(timeout 60 "${args[@]}" 2>&1 </dev/null)
        status=$?
        [ "$status" -eq "$code" ] || fail "$name: exit $status, expected $code: $out"
        [[ "$(head -n 1 <<<"$out")" == "vessarina: $first"* ]] || fail "$name: the first line is \"$(head -n 1 <<<"$out")\""
        [ -z "$later" ] || [[ "$out" == *"$later"* ]] || fail "$name: it does not say \"$later\": $out"
        [ ! -e "$game" ] && [ ! -e "$prefix" ] || fail "$name: something was made: $(ls -A "$HOME/.local/share")"
        echo "refused, exit $code: $name"
    done <<EOF
no 32-bit loader|5|Wine's 32-bit part is not installed ($work/none is missing)|$hint|env VESSARINA_WINE_LOADER="$work/none" "$launcher"
no wine|4|Wine is not installed|apt install wine wine32|env PATH="$work/nowine" "$launcher"
no display|2|there is no display|Start it from a desktop session|env -u DISPLAY "$launcher"
a name ending in a dot|6|Windows cannot use the game folder $work/v.: the name "v." ends in a dot||"$launcher" --dir "$work/v."
a line feed at the end|6|Windows cannot use the game folder|holds a control character|"$launcher" --dir "$work/G"$'\n'
a tab inside|6|Windows cannot use the game folder|holds a control character|"$launcher" --dir "$work/a"$'\t'"b"
DEL inside|6|Windows cannot use the game folder|holds a control character|"$launcher" --dir "$work/a"$'\177'"b"
a path too long|6|Windows cannot use the game folder|characters long|"$launcher" --dir "$long/game"
a folder under a file|6|cannot create the game folder $work/afile/game: Not a directory||"$launcher" --dir "$work/afile/game"
EOF
    for f in G a b; do [ ! -e "$work/$f" ] || fail "the refused folder $work/$f was made"; done
    # Every control character, at the end of the name and inside it.
    for code in $(seq 1 31) 127; do
        printf -v c '%b' "\\$(printf '%03o' "$code")"
        for dir in "$work/c$c" "$work/c${c}d"; do
            out=$(timeout 60 "$launcher" --dir "$dir" 2>&1 </dev/null)
            status=$?
            [ "$status" -eq 6 ] && [[ "$out" == *"holds a control character"* ]] ||
                fail "a folder with the character $code: exit $status: $out"
        done
    done
    [ -z "$(find "$work" -maxdepth 1 -name 'c*')" ] || fail "a folder with a control character was made"
    [ ! -e "$game" ] || fail "a refused start made the game folder"
    echo "refused, exit 6: each control character at the end of the folder's name and inside it"
}
[ "$once" -eq 1 ] || check_refusals

# ---- the game, through playctl in the game's own prefix ----
ctl() {
    env WINEPREFIX="$prefix" WINEDEBUG=-all LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 \
        wine "$VESSARINA_DATA/playctl.exe" "$@" 2>/dev/null | tr -d '\r'
}
start_launcher() {   # log
    log=$1
    "$launcher" >"$log" 2>&1 </dev/null &
    launcher_pid=$!
    for _ in $(seq 1 1200); do
        grep -q '^== the game runs in ' "$log" && break
        kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher ended before the game ran"
        sleep 0.1
    done
    read -r _ _ _ < <(ctl button 1 60000) || fail "no game window"
}
# Waits until play button ID is enabled, and clicks it.
click_button() {   # id, name
    local x y enabled
    for _ in $(seq 1 100); do
        read -r x y enabled < <(ctl button "$1") && [ "$enabled" = 1 ] && break
        sleep 0.1
    done
    [ "${enabled:-0}" = 1 ] || fail "\"$2\" was not enabled"
    xdotool mousemove "$x" "$y" click 1
}
stop_launcher() {   # signal, expected exit code
    kill "-$1" "$launcher_pid"
    for _ in $(seq 1 300); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$launcher_pid" 2>/dev/null && fail "the launcher still runs 30 s after SIG$1"
    wait "$launcher_pid"
    status=$?
    launcher_pid=
    [ "$status" -eq "$2" ] || fail "the launcher exited with $status after SIG$1, not $2"
    [ "$(tail -n 1 "$log")" = "settings written to $game/vessar.ini" ] ||
        fail "after SIG$1 the last line is \"$(tail -n 1 "$log")\""
}
prefix_processes() {
    local p
    for p in /proc/[0-9]*; do
        grep -qzx "WINEPREFIX=$prefix" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
    done
}
expect_all_stopped() {
    local left
    left=$(prefix_processes)
    [ -z "$left" ] || fail "processes of the prefix are left: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
    [ ! -e "$game/.play.lock" ] && [ ! -L "$game/.play.lock" ] || fail "$game/.play.lock is left"
}
ini_line() { sed -n "${1}p" "$game/vessar.ini" | tr -d '\r'; }

# ---- the first start: files copied, prefix made, a hand, SIGTERM ----
start_launcher "$work/first.log"
grep -qx "== installed into $game (3 of the game's files updated, vessar.ini left as it is)" "$log" ||
    fail "the first start did not copy the three files"
grep -qx "== creating the Wine prefix $prefix (once, about 20 seconds)" "$log" ||
    fail "the first start did not make the prefix"
for f in vessar.exe player.dll vessar.hlp; do
    cmp -s "$VESSARINA_DATA/$f" "$game/$f" || fail "$game/$f is not the package's"
done
[ -f "$prefix/.vessar-prefix-made" ] && [ ! -e "$prefix/.vessar-prefix-making" ] || fail "the prefix is not marked whole"
[ ! -e "$prefix/drive_c/windows/Fonts/vgasysr.fon" ] || fail "Wine's fonts were copied into the player's prefix"
[ ! -f /usr/share/wine/fonts/marlett.ttf ] || cmp -s /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/marlett.ttf" ||
    fail "the prefix has no Marlett, which draws the caption buttons"
echo "first start: the files copied, the prefix made"

# A second start meanwhile: refused, the first left as it was.
inode=$(stat -c %i "$game/vessar.exe")
out=$(timeout 60 "$launcher" 2>&1 </dev/null)
status=$?
[ "$status" -eq 3 ] || fail "a second start exited with $status, not 3: $out"
[ "$(head -n 1 <<<"$out")" = "vessarina: the game is already running in $game" ] || fail "a second start said: $out"
[ "$(stat -c %i "$game/vessar.exe")" = "$inode" ] || fail "the refused start replaced vessar.exe"
kill -0 "$launcher_pid" 2>/dev/null && ctl button 1 >/dev/null || fail "the first game is gone after the refused start"
echo "a second start meanwhile: refused"

ctl key F2 || fail "cannot press F2"
click_button 2 "Передать ход"
click_button 3 "Открыть карты"
for _ in $(seq 1 100); do
    shown=$(ctl boxes)
    [[ "$shown" == "box "* ]] && break
    sleep 0.1
done
read -r _ hwnd ids <<<"$shown"
[ "$ids" = 6,7 ] || fail "the result box has the buttons \"$ids\", expected Yes and No: $shown"
ctl press "$hwnd" 7 || fail "cannot press No in the result box"
for _ in $(seq 1 50); do [ -z "$(ctl boxes)" ] && break; sleep 0.1; done
stop_launcher TERM 143
[ "$(ini_line 6)" = 1 ] && [ $(($(ini_line 7) + $(ini_line 8))) -eq 1 ] ||
    fail "vessar.ini does not count the hand: $(od -c "$game/vessar.ini" | head -n 6)"
expect_all_stopped
echo "a hand played; SIGTERM saved it"
[ "$once" -eq 0 ] || exit 0

# ---- the second start: the player's settings kept, links replaced, SIGHUP ----
printf 'Аня\r\nБорис\r\nВера\r\nГлеб\r\n3\r\n7\r\n4\r\n3' | iconv -f UTF-8 -t CP1251 >"$work/seed.ini"
cp "$work/seed.ini" "$game/vessar.ini"
echo "not the skin" >"$work/outside.dll"
ln -sf "$work/outside.dll" "$game/player.dll"
ln -s "$work/lock-target" "$game/.play.lock"
inode=$(stat -c %i "$game/vessar.exe")
start_launcher "$work/second.log"
grep -qx "== $game/.play.lock was a link (to $work/lock-target): replaced by a lock file of its own; what it led to is left as it was" "$log" ||
    fail "the lock's link was not replaced"
[ ! -e "$work/lock-target" ] || fail "the lock was made through the link, at its target"
grep -qx "== installed into $game (1 of the game's files updated, vessar.ini left as it is)" "$log" ||
    fail "the second start did not copy player.dll alone"
! grep -q 'Wine prefix' "$log" || fail "the second start made the prefix again"
[ ! -L "$game/player.dll" ] && cmp -s "$VESSARINA_DATA/player.dll" "$game/player.dll" ||
    fail "player.dll is not the package's own file"
[ "$(cat "$work/outside.dll")" = "not the skin" ] || fail "the copy wrote through the link"
[ "$(stat -c %i "$game/vessar.exe")" = "$inode" ] || fail "the second start replaced vessar.exe, which was the same"
stop_launcher HUP 129
cmp -s "$work/seed.ini" "$game/vessar.ini" ||
    fail "the names and statistics were not kept: $(od -c "$game/vessar.ini" | head -n 6)"
expect_all_stopped
echo "second start: nothing copied but the linked file, no prefix made; SIGHUP kept the settings"

# ---- a start in a terminal that is then closed: SIGHUP from the terminal
# itself, and what the launcher says from then on goes into play.log ----
setsid script -qfec "exec $(printf '%q' "$launcher")" "$work/typescript" </dev/null >/dev/null 2>&1 &
terminal_pid=$!
for _ in $(seq 1 100); do
    launcher_pid=$(ps -o pid= --ppid "$terminal_pid" | tr -d ' ')
    [ -n "$launcher_pid" ] && break
    sleep 0.1
done
[ -n "$launcher_pid" ] || fail "no launcher in the terminal"
log=$work/typescript
for _ in $(seq 1 600); do
    grep -q '^== the game runs in ' "$log" && break
    sleep 0.1
done
read -r _ _ _ < <(ctl button 1 60000) || fail "no game window from the terminal's launcher"
# The terminal closes: its master side goes, and the kernel hangs up the
# launcher's session.
kill -KILL "$terminal_pid"
wait "$terminal_pid" 2>/dev/null
for _ in $(seq 1 300); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$launcher_pid" 2>/dev/null && fail "the launcher still runs 30 s after its terminal closed"
launcher_pid=
log=$game/play.log
[ -f "$log" ] || fail "the launcher left no play.log when its terminal closed"
grep -q ': the terminal of vessarina hung up (HUP)$' "$log" || fail "play.log does not say the terminal went"
[ "$(tail -n 1 "$log")" = "settings written to $game/vessar.ini" ] || fail "play.log ends: $(tail -n 1 "$log")"
cmp -s "$work/seed.ini" "$game/vessar.ini" || fail "the settings changed when the terminal closed"
expect_all_stopped
echo "the terminal closed: the game saved, and play.log says so"

# ---- from the menu, then the launcher killed outright: the game left
# running is told at the next start, with how to end it ----
rm -f "$game/play.log"
"$launcher" --from-menu >"$work/menu.out" 2>&1 </dev/null &
launcher_pid=$!
log=$game/play.log
for _ in $(seq 1 600); do
    grep -q '^== the game runs in ' "$log" 2>/dev/null && break
    sleep 0.1
done
read -r _ _ _ < <(ctl button 1 60000) || fail "no game window from the menu's start"
grep -q ': started from the menu$' "$log" || fail "play.log does not hold the menu start's messages"
[ ! -s "$work/menu.out" ] || fail "the menu's start wrote elsewhere than play.log: $(cat "$work/menu.out")"
killed=$launcher_pid
kill -KILL "$launcher_pid"
wait "$launcher_pid" 2>/dev/null
launcher_pid=
sleep 1   # its last nap's sleep, which held the lock too, is over
log=$work/leftover.log
timeout 60 "$launcher" >"$log" 2>&1 </dev/null
status=$?
[ "$status" -eq 3 ] || fail "a start beside the left game exited with $status, not 3"
[ "$(head -n 1 "$log")" = "vessarina: the game is still running in $game, left behind by an earlier vessarina (process $killed) that was ended without closing it" ] ||
    fail "a start beside the left game said: $(head -n 1 "$log")"
grep -qxF "      It runs on the display it was started on: close it there (F10 or its close box)." "$log" ||
    fail "the start did not tell where the game left running is"
end=$(grep -o 'WINEPREFIX=.* wineserver -k$' "$log") || fail "the start did not say how to end the left game"
bash -c "$end" || fail "the printed command does not run: $end"
WINEPREFIX=$prefix wineserver -w
left=$(prefix_processes)
[ -z "$left" ] || fail "the printed command left processes of the prefix: $left"
echo "a game left by a killed launcher: recognised, and the printed command ends it"

# ---- the folder moved away and a link to another put in its place while
# the game runs: the report is on the folder the game started in, says
# so, and the lock goes from there, none made in the other ----
rm -f "$game/.play.lock"
start_launcher "$work/swapped.log"
mkdir -p "$work/other"
printf 'other' >"$work/other/vessar.ini"
mv "$game" "$game.moved" && ln -s "$work/other" "$game" || fail "cannot swap the game folder"
stop_launcher_any() {   # signal; sets status
    kill "-$1" "$launcher_pid"
    for _ in $(seq 1 300); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$launcher_pid"
    status=$?
    launcher_pid=
}
stop_launcher_any TERM
grep -qx "vessarina: the game folder $game is no longer the folder the game started in: it was moved or replaced while the game ran; the game's folder is now $game.moved" "$log" ||
    fail "the launcher did not say that the folder was swapped"
grep -q "$game.moved/vessar.ini" "$log" || fail "the report is not on the folder the game started in"
[ ! -e "$game.moved/.play.lock" ] || fail "the lock was left in the folder the game started in"
[ ! -e "$work/other/.play.lock" ] || fail "a lock was made or kept in the other folder"
rm "$game" && mv "$game.moved" "$game"
echo "the folder swapped mid-game: said, reported on the game's own folder, the lock removed from there"
