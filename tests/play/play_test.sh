#!/usr/bin/env bash
# The play command as a player uses it: the real scripts/play, building and
# installing the real game into a scratch game folder (never the player's
# own: --dir, and XDG_DATA_HOME in the scratch folder too) and running it on
# a virtual display of its own. The game folder and its Wine prefix are
# kept between runs in WORK_DIR, so the prefix is made once per build tree.
#
#   close    the printed key and click hints work as printed (F2, then three
#            clicks on "Взять еще" give five cards and disable it), and the
#            key hint still reaches the game after help was closed with its
#            close box (F3 shows the statistics); a second scripts/play
#            meanwhile refuses and leaves the first game alone; Ctrl+C
#            (SIGINT to the command's process group, as a terminal sends it)
#            closes the game, which saves this session's game
#   stuck    a game that does not answer WM_CLOSE (stopped) is ended hard
#            after --timeout on SIGTERM, and the command says so
#   twice    the first Ctrl+C says that the game is closing and saving and
#            what a second one does; the second ends it without saving, at
#            once, and says so
#   savefail the folder made unwritable mid-game (chattr +i): on Ctrl+C the
#            game's box "Не могу записать файл vessar.ini" is printed and
#            answered, the game ends by itself and the command says why
#   checks   what is checked before anything is installed: a display in use
#            (--display of an Xvfb of the test's), a folder that cannot be
#            written (another user's, an immutable one): the real reason on
#            the first line, an exit code other than "already running", no
#            build, no folder made; and Ctrl+C while the tools are installed
#            (stand-ins for dpkg-query and apt-get) stops the install
#   prefix   Ctrl+C a few seconds into the Wine prefix of a new folder: the
#            command stops at once and says so, no game starts, nothing of
#            its Wine is left; the next run makes the prefix whole and plays
#   rebuild  Ctrl+C during the build stops it and what it started; then,
#            the build's portable folder removed: play rebuilds it, updates
#            the game's files in the folder, and the player's vessar.ini is
#            kept and read (SIGTERM then closes the game cleanly)
#   menu     --install-desktop writes a valid menu entry and the game's icon
#            as PNG files into XDG_DATA_HOME (the test's); its Exec line, run
#            as a menu runs it, plays on the display (an Xvfb of the test's)
#            with the messages in the folder's play.log; an entry whose game
#            cannot start tells it with xmessage; --uninstall-desktop leaves
#            nothing behind
#
# Usage: play_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
case_name=$1 work=$2 playctl=$3
game=$work/game
prefix=$game-wine
log=$work/$case_name.log
play_pid=

fail_details() { [ ! -f "$log" ] || { echo "--- scripts/play said:"; cat "$log"; }; }

# The command this test started, and what it started, if it is still there.
cleanup() {
    [ -n "$play_pid" ] || return
    if kill -0 "$play_pid" 2>/dev/null; then
        kill -TERM "$play_pid" 2>/dev/null
        for _ in $(seq 1 300); do kill -0 "$play_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL -- "-$play_pid" 2>/dev/null
    fi
}
immutable=
cleanup_all() {
    cleanup
    [ -z "$immutable" ] || chattr -i "$immutable"
    vs_cleanup
}
trap cleanup_all EXIT

mkdir -p "$game" "$work/xdg" "$work/xdg-config"
export XDG_DATA_HOME=$work/xdg XDG_CONFIG_HOME=$work/xdg-config

# The settings of an earlier session: names, back 3, 4 games, 2 won, 2 lost.
# The checks and the prefix cases run beside the others and leave the
# shared folder alone.
seed='Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n4\r\n2\r\n2'
case $case_name in
    checks | prefix) ;;
    *) printf "$seed" > "$game/vessar.ini" ;;
esac

# Started as a job of its own (a process group, as a shell starts a command
# in a terminal), so that Ctrl+C can be sent to the whole group.
start_play() {   # options...
    set -m
    "$root/scripts/play" --virtual --dir "$game" "$@" >"$log" 2>&1 &
    play_pid=$!
    set +m
}

# Waits for the hints that scripts/play prints once the game's window is up,
# and notes the display's Xvfb (play_xvfb, from the display's lock file):
# once the game has ended, another command may take the display's number.
play_xvfb=
wait_hints() {
    for _ in $(seq 1 1800); do
        if grep -q 'a click:' "$log"; then
            play_xvfb=$(tr -dc 0-9 <"/tmp/.X$(play_display)-lock" 2>/dev/null)
            return 0
        fi
        kill -0 "$play_pid" 2>/dev/null || fail "scripts/play ended before the game was up"
        sleep 0.1
    done
    fail "scripts/play printed no click hint within 3 minutes"
}

hint() { sed -n "s/^ *$1: *//p" "$log" | head -n 1; }

ctl() { WINEPREFIX=$prefix "$root/scripts/wine-run" "$playctl" -d Vessarina "$@" 2>/dev/null | tr -d '\r'; }

take_enabled() { local x y e; read -r x y e < <(ctl button 1 5000) && echo "$e"; }

wait_take() {   # 1 or 0, after what
    local now
    for _ in $(seq 1 50); do
        now=$(take_enabled)
        [ "$now" = "$1" ] && return 0
        sleep 0.1
    done
    fail "\"Взять еще\" is ${now:-not there} (1 enabled, 0 disabled), expected $1 $2"
}

wait_play_end() {   # seconds
    for _ in $(seq 1 $(($1 * 10))); do
        kill -0 "$play_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$play_pid" 2>/dev/null && fail "scripts/play still runs $1 s after the signal"
    wait "$play_pid"
    play_status=$?
    play_pid=
}

# Nothing of the game's is left: the display gone (its Xvfb ended, and its
# socket not left behind; the number may already be another command's), and
# no process holds the folder's lock (the game's Wine processes inherit it).
expect_all_stopped() {
    local n
    n=$(play_display)
    [ -n "$n" ] || fail "scripts/play did not say which display it started"
    [ -n "$play_xvfb" ] || fail "no Xvfb was found for the virtual display :$n while the game ran"
    ! kill -0 "$play_xvfb" 2>/dev/null || fail "the virtual display :$n is still there after the game"
    [ ! -e "/tmp/.X11-unix/X$n" ] || [ "$(tr -dc 0-9 <"/tmp/.X$n-lock" 2>/dev/null)" != "$play_xvfb" ] ||
        fail "the virtual display :$n is still there after the game"
    flock -n "$game/.play.lock" true || fail "something of the game still holds $game/.play.lock"
}

expect_ini() {   # printf format of the expected bytes, what happened
    local want got
    want=$(printf "$1" | od -An -c)
    got=$(od -An -c "$game/vessar.ini")
    [ "$got" = "$want" ] || fail "vessar.ini after $2:
$got
expected:
$want"
}

last_line() { tail -n 1 "$log"; }

# The number of the virtual display that scripts/play said it started.
play_display() { sed -n 's/.*virtual display :\([0-9]*\).*/\1/p' "$log" | head -n 1; }

# The processes of a Wine prefix: every process started with it.
prefix_processes() {   # prefix
    local p
    for p in /proc/[0-9]*; do
        grep -qzx "WINEPREFIX=$1" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
    done
}

# The game's own process: the one running vessar.exe in this prefix.
game_process() {
    local p
    for p in $(prefix_processes "$prefix"); do
        [ "$(tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | head -n 1)" = vessar.exe ] && echo "$p"
    done
}

# The game's message boxes as playctl prints them.
boxes() { ctl boxes; }

wait_log() {   # pattern, what
    for _ in $(seq 1 1800); do
        grep -q -- "$1" "$log" && return 0
        kill -0 "$play_pid" 2>/dev/null || fail "scripts/play ended before $2"
        sleep 0.1
    done
    fail "scripts/play did not get to $2 within 3 minutes"
}

case $case_name in
close)
    start_play
    wait_hints
    key=$(hint 'a key') click=$(hint 'a click')
    [[ "$key" == *" --key F2" ]] || fail "the key hint is \"$key\""
    [[ "$click" == *"# Взять еще" ]] || fail "the click hint is \"$click\""
    wait_take 0 "before the first game"
    bash -c "$key" || fail "the key hint does not run: $key"
    wait_take 1 "after the printed F2"
    # Dealt with two cards in play: the third click brings the fifth and
    # disables the button, so a click that missed or counted twice shows.
    for i in 1 2 3; do
        bash -c "$click" || fail "the click hint does not run: $click"
        sleep 0.6
        if [ "$i" -lt 3 ]; then wait_take 1 "after $i printed clicks"; fi
    done
    wait_take 0 "after 3 printed clicks (5 cards)"

    # Help opened with the printed key and closed with its close box: the
    # focus goes elsewhere, and the printed key must still reach the game.
    n=$(play_display)
    bash -c "${key% F2} F1" || fail "the key hint does not run for F1: ${key% F2} F1"
    read -r cx cy < <(ctl closebox MS_WINHELP 20000) || fail "no help window after the printed F1"
    DISPLAY=:$n xdotool mousemove "$cx" "$cy" click 1
    for _ in $(seq 1 100); do
        ctl closebox MS_WINHELP >/dev/null || break
        sleep 0.1
    done
    ! ctl closebox MS_WINHELP >/dev/null || fail "the help window did not close on its close box"
    bash -c "${key% F2} F3" || fail "the key hint does not run for F3 after help: ${key% F2} F3"
    for _ in $(seq 1 50); do
        shown=$(boxes)
        [[ "$shown" == *"Всего игр:"* ]] && break
        sleep 0.1
    done
    [[ "$shown" == *"Всего игр:"* ]] || fail "the printed F3 after help was closed showed no statistics: \"$shown\""
    read -r _ hwnd ids <<<"$shown"
    [ "$ids" = 1 ] || fail "the statistics box has the buttons \"$ids\", expected only OK (1)"
    ctl press "$hwnd" 1 || fail "cannot press OK in the statistics box"
    for _ in $(seq 1 50); do [ -z "$(boxes)" ] && break; sleep 0.1; done
    [ -z "$(boxes)" ] || fail "the statistics box is still there after OK"

    # A second play on the same folder: refused at once, nothing touched.
    listing() { (cd "$game" && stat -c '%n %s %Y' vessar.exe player.dll vessar.hlp vessar.ini); }
    files=$(listing)
    second=$(timeout 60 "$root/scripts/play" --virtual --dir "$game" 2>&1)
    status=$?
    [ "$status" -eq 3 ] || fail "a second scripts/play exited with $status, not 3 (already running): $second"
    [[ "$second" == *"the game is already running in $game"* ]] ||
        fail "a second scripts/play said: $second"
    [[ "$second" != *"virtual display"* && "$second" != *building* ]] ||
        fail "a second scripts/play went on: $second"
    [ "$(listing)" = "$files" ] || fail "a second scripts/play changed the game folder"
    wait_take 0 "in the first game after the second scripts/play"

    kill -INT -- "-$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 0 ] || fail "scripts/play exited with $play_status after Ctrl+C"
    grep -q 'closing the game' "$log" || fail "scripts/play did not close the game"
    ! grep -q 'hard' "$log" || fail "the game was ended hard"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line is \"$(last_line)\""
    expect_ini 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' "Ctrl+C in a dealt game (one more game)"
    expect_all_stopped
    echo "Ctrl+C closed the game, which saved the dealt game; the key hint worked after help; a second play was refused"
    ;;
stuck)
    start_play --timeout 3
    wait_hints
    pid=$(game_process)
    [ -n "$pid" ] || fail "no vessar.exe process in $prefix"
    kill -STOP "$pid"
    kill -TERM "$play_pid"
    wait_play_end 60
    # Gone, or a zombie that its parent has not reaped yet.
    for _ in $(seq 1 50); do
        state=$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null)
        [ -z "$state" ] || [ "$state" = Z ] && break
        sleep 0.1
    done
    [ -z "$state" ] || [ "$state" = Z ] || fail "the stopped game (process $pid, state $state) is still there"
    [ "$play_status" -ne 0 ] || fail "scripts/play exited with 0 after ending the game hard"
    grep -q 'did not close; ending it hard' "$log" || fail "scripts/play did not say it ended the game hard"
    [ "$(last_line)" = "settings not written this time; $game/vessar.ini is as it was" ] ||
        fail "the last line is \"$(last_line)\""
    expect_ini "$seed" "the game was ended hard"
    expect_all_stopped
    echo "a game that did not close was ended hard after the timeout, and the command said so"
    ;;
twice)
    # A game that takes its time over WM_CLOSE (stopped): the first Ctrl+C
    # waits for it, the second ends it.
    start_play --timeout 300
    wait_hints
    pid=$(game_process)
    [ -n "$pid" ] || fail "no vessar.exe process in $prefix"
    kill -STOP "$pid"
    kill -INT -- "-$play_pid"
    wait_log 'Ctrl+C again' "saying what a second Ctrl+C does"
    grep -q 'closing the game.*saves your settings' "$log" ||
        fail "the first Ctrl+C did not say that the game is closing and saving"
    grep -q 'Ctrl+C again ends it at once, without saving' "$log" ||
        fail "the first Ctrl+C did not say what a second one does"
    sleep 1
    kill -0 "$play_pid" 2>/dev/null || fail "scripts/play ended on the first Ctrl+C"
    kill -INT -- "-$play_pid"
    wait_play_end 20
    [ "$play_status" -ne 0 ] || fail "scripts/play exited with 0 after the second Ctrl+C"
    grep -q '^play: ended without saving' "$log" || fail "the second Ctrl+C did not say \"ended without saving\""
    ! grep -q 'did not close' "$log" || fail "the second Ctrl+C was taken for the timeout"
    expect_ini "$seed" "the second Ctrl+C"
    expect_all_stopped
    echo "the first Ctrl+C said what the second does; the second ended the game without saving"
    ;;
savefail)
    start_play --timeout 300
    wait_hints
    # Unwritable as for every user, root as well: the game's save fails.
    chattr +i "$game" || fail "chattr +i does not work on $game"
    immutable=$game
    kill -INT -- "-$play_pid"
    wait_play_end 60
    chattr -i "$game"
    immutable=
    [ "$play_status" -ne 0 ] || fail "scripts/play exited with 0 when the settings were not written"
    grep -q '^play: the game says: Не могу записать файл vessar.ini.$' "$log" ||
        fail "the game's box was not printed"
    grep -q '^play: the game says: Имена игроков, рубашка и статистика этой игры не сохранены.$' "$log" ||
        fail "the second line of the game's box was not printed"
    [ "$(grep -c 'the game says: Не могу записать' "$log")" -eq 1 ] || fail "the game's box was printed more than once"
    grep -qx "play: the settings could not be written to $game/vessar.ini: cannot write to $game: Operation not permitted" "$log" ||
        fail "the command did not say why the settings were not written"
    ! grep -q 'hard' "$log" || fail "the game was ended hard, not by its box's OK"
    grep -q 'the game has ended (exit code 0)' "$log" || fail "the game did not end by itself"
    [ "$(last_line)" = "settings not written this time; $game/vessar.ini is as it was" ] ||
        fail "the last line is \"$(last_line)\""
    expect_ini "$seed" "a save into an unwritable folder"
    expect_all_stopped
    echo "the save failure's box was printed and answered, and the command said why"
    ;;
checks)
    scratch=$work/checks
    rm -rf "$scratch"
    mkdir -p "$scratch"
    # A display of the test's own, in use: found before anything else.
    vs_start_display 150 189 >/dev/null || fail "no display for the test"
    n=${DISPLAY#:}
    out=$(timeout 60 "$root/scripts/play" --display "$n" --dir "$scratch/new" 2>&1)
    status=$?
    [ "$status" -eq 2 ] || fail "play on the busy display :$n exited with $status: $out"
    [[ "$(head -n 1 <<<"$out")" == "play: the display :$n is in use"* ]] ||
        fail "play on the busy display :$n said first: $out"
    [ ! -e "$scratch/new" ] && [ ! -e "$scratch/new-wine" ] || fail "play on the busy display :$n made the game folder or its prefix"
    [[ "$out" != *building* ]] || fail "play on the busy display :$n built: $out"

    # Folders nobody can play in: the first line says why, and it is not
    # "already running".
    mkdir -p "$scratch/root-owned" "$scratch/immutable" "$scratch/xdg"
    chmod 755 "$scratch" "$scratch/root-owned" "$scratch/xdg"
    chmod o+x "$work"
    as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$scratch" XDG_DATA_HOME="$scratch/xdg" "$@"; }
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

    # Ctrl+C while the tools are installed: stand-ins on PATH make every
    # package look missing and apt-get take its time; the install stops.
    mkdir -p "$scratch/bin"
    printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
    printf '#!/bin/sh\necho $$ >>"%s"\nexec sleep 120\n' "$scratch/apt-get.pids" >"$scratch/bin/apt-get"
    cp "$scratch/bin/apt-get" "$scratch/bin/sudo"
    chmod +x "$scratch/bin/"*
    log=$scratch/install.log
    set -m
    PATH="$scratch/bin:$PATH" "$root/scripts/play" --virtual --dir "$scratch/installing" >"$log" 2>&1 &
    play_pid=$!
    set +m
    for _ in $(seq 1 300); do [ -s "$scratch/apt-get.pids" ] && break; sleep 0.1; done
    [ -s "$scratch/apt-get.pids" ] || fail "the stand-in apt-get was not called"
    kill -INT -- "-$play_pid"
    wait_play_end 20
    [ "$play_status" -eq 130 ] || fail "scripts/play exited with $play_status after Ctrl+C during the install"
    grep -q '^play: stopped while installing the tools (INT)' "$log" || fail "scripts/play did not say that it stopped the install"
    ! grep -q building "$log" || fail "scripts/play went on after the stopped install"
    sleep 0.5
    while read -r p; do
        state=$(sed 's/.*) \(.\).*/\1/' "/proc/$p/stat" 2>/dev/null)
        [ -z "$state" ] || [ "$state" = Z ] || fail "the stopped install's apt-get (process $p) is still there"
    done <"$scratch/apt-get.pids"
    rm -rf "$scratch"
    echo "a busy display and unwritable folders were named before anything was installed; Ctrl+C stopped the install"
    ;;
prefix)
    fresh=$work/fresh
    rm -rf "$fresh" "$fresh-wine"
    mkdir -p "$fresh"
    printf "$seed" > "$fresh/vessar.ini"
    game=$fresh prefix=$fresh-wine
    start_play
    wait_log 'creating the Wine prefix' "the Wine prefix"
    sleep 3
    kill -INT -- "-$play_pid"
    wait_play_end 20
    [ "$play_status" -eq 130 ] || fail "scripts/play exited with $play_status after Ctrl+C during the prefix"
    grep -q "^play: stopped while making the Wine prefix $prefix (INT)" "$log" ||
        fail "scripts/play did not say that it stopped the prefix"
    ! grep -q 'the game runs' "$log" || fail "the game started after Ctrl+C"
    sleep 1
    left=$(prefix_processes "$prefix")
    [ -z "$left" ] || fail "processes of the stopped prefix are left: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
    [ ! -e "$prefix/.vessar-prefix-made" ] || fail "the stopped prefix is marked whole"
    flock -n "$game/.play.lock" true || fail "something still holds $game/.play.lock"

    # The next run makes it whole and plays.
    mv "$log" "$work/prefix-stopped.log"
    start_play
    wait_hints
    grep -q 'left unfinished: making it anew' "$log" || fail "the next run did not make the prefix anew"
    [ -f "$prefix/.vessar-prefix-made" ] || fail "the remade prefix is not marked whole"
    [ -f "$prefix/drive_c/windows/Fonts/vgasysr.fon" ] || fail "the remade prefix has no fonts"
    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 0 ] || fail "scripts/play exited with $play_status after SIGTERM"
    expect_ini "$seed" "a game in the remade prefix closed unchanged"
    expect_all_stopped
    # The test's own folder and prefix; their Wine server is ended.
    [ -z "$(prefix_processes "$prefix")" ] || fail "the remade prefix's Wine is still running"
    rm -rf "$fresh" "$fresh-wine"
    echo "Ctrl+C stopped the prefix's making; the next run made it whole and played"
    ;;
menu)
    xdg=$work/menu-xdg
    rm -rf "$xdg" "$work/menu-cache"
    mkdir -p "$xdg"
    export XDG_DATA_HOME=$xdg XDG_CACHE_HOME=$work/menu-cache
    # No session bus: notify-send fails and xmessage shows a failure.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
    # The quoted arguments of an Exec line (the string value already
    # unescaped), each with %% as %.
    exec_args() {
        local i
        eval "args=($1)"
        for i in "${!args[@]}"; do args[$i]=${args[$i]//'%%'/%}; done
    }
    # The game folder by a name that needs every kind of quoting in an Exec
    # line; a link to the test's folder, so its prefix is the same.
    odd=$work/'menu "dir" $HOME `x` \n 100%'
    rm -f "$odd"
    ln -s "$game" "$odd"
    out=$("$root/scripts/play" --install-desktop --dir "$odd" --timeout 20 2>&1) || fail "--install-desktop failed: $out"
    entry=$xdg/applications/vessarina.desktop
    [ -f "$entry" ] || fail "no $entry"
    desktop-file-validate "$entry" || fail "desktop-file-validate finds fault with $entry: $(cat "$entry")"
    grep -qx 'Name=Вессарина' "$entry" || fail "the entry's name: $(grep '^Name=' "$entry")"
    grep -qx 'Terminal=false' "$entry" || fail "the entry wants a terminal"
    grep -qx 'Icon=vessarina' "$entry" || fail "the entry's icon: $(grep '^Icon=' "$entry")"
    # Each picture of the game's icon, as a PNG of its size in the theme.
    while read -r index size; do
        png=$xdg/icons/hicolor/$size/apps/vessarina.png
        [ "$(identify -format '%m %wx%h' "$png" 2>/dev/null)" = "PNG $size" ] || fail "no $size PNG icon at $png"
        diff=$(compare -metric AE "$root/res/vessar.ico[$index]" "$png" null: 2>&1)
        [ "$diff" = 0 ] || fail "the $size icon differs from the game's in $diff pixels"
    done < <(identify -format '%p %wx%h\n' "$root/res/vessar.ico")

    # The Exec line as a menu takes it: the string value unescaped, then
    # the quoted arguments, then %% as %.
    value=$(sed -n 's/^Exec=//p' "$entry")
    value=$(printf '%s' "$value" | sed 's/\\\\/\x01/g; s/\\s/ /g; s/\x01/\\/g')
    exec_args "$value"
    want=("$root/scripts/play" --from-menu --dir "$odd" --timeout 20)
    [ "${#args[@]}" -eq "${#want[@]}" ] || fail "the entry's arguments are: ${args[*]}"
    for i in "${!want[@]}"; do
        [ "${args[$i]}" = "${want[$i]}" ] || fail "the entry's argument $i is \"${args[$i]}\", not \"${want[$i]}\""
    done

    vs_start_display 150 189 >/dev/null || fail "no display for the test"
    set -m
    "${args[@]}" >"$work/menu-out.log" 2>&1 </dev/null &
    play_pid=$!
    set +m
    log=$game/play.log
    menuctl() { WINEPREFIX=$prefix "$root/scripts/wine-run" "$playctl" "$@" 2>/dev/null | tr -d '\r'; }
    for _ in $(seq 1 900); do
        menuctl button 1 >/dev/null && break
        kill -0 "$play_pid" 2>/dev/null || fail "the entry's command ended before the game's window came"
        sleep 0.2
    done
    menuctl button 1 >/dev/null || fail "no game window on $DISPLAY from the entry's command"
    [ ! -s "$work/menu-out.log" ] || fail "the entry's command wrote outside its log: $(cat "$work/menu-out.log")"
    grep -q "the game runs in $game on DISPLAY=$DISPLAY\$" "$log" || fail "the log does not say where the game runs"
    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 0 ] || fail "the entry's command exited with $play_status after SIGTERM"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the log's last line is \"$(last_line)\""
    expect_ini "$seed" "a game from the menu closed unchanged"

    # Wine adds empty folders of its own (mime/packages, desktop-directories):
    # those stay, and nothing of the entry's.
    uninstall_check() {
        local others
        others=$(find "$xdg" -mindepth 1 | grep -v -e "^$xdg/applications" -e "^$xdg/icons" | sort)
        out=$("$root/scripts/play" --uninstall-desktop 2>&1) || fail "--uninstall-desktop failed: $out"
        [ ! -e "$xdg/applications" ] && [ ! -e "$xdg/icons" ] ||
            fail "--uninstall-desktop left: $(find "$xdg/applications" "$xdg/icons" 2>/dev/null)"
        [ "$(find "$xdg" -mindepth 1 | sort)" = "$others" ] || fail "--uninstall-desktop removed what it had not written"
    }
    uninstall_check

    # A game that cannot start tells it on the display.
    locked=$work/menu-locked
    mkdir -p "$locked"
    chattr +i "$locked" || fail "chattr +i does not work on $locked"
    immutable=$locked
    out=$("$root/scripts/play" --install-desktop --dir "$locked" 2>&1) || fail "--install-desktop failed: $out"
    value=$(sed -n 's/^Exec=//p' "$entry" | sed 's/\\\\/\x01/g; s/\\s/ /g; s/\x01/\\/g')
    exec_args "$value"
    set -m
    "${args[@]}" >"$work/menu-out.log" 2>&1 </dev/null &
    play_pid=$!
    set +m
    window=$(DISPLAY=$DISPLAY timeout 30 xdotool search --sync --class Xmessage 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no xmessage on $DISPLAY for a game that cannot start"
    shown=$(xdotool getwindowname "$window")
    log=$XDG_CACHE_HOME/vessarina-play.log
    [ -f "$log" ] || fail "no log in $XDG_CACHE_HOME for a folder that cannot be written"
    grep -q "^play: cannot write to $locked: Operation not permitted" "$log" || fail "the fallback log says: $(cat "$log")"
    xdotool windowkill "$window"
    wait_play_end 20
    [ "$play_status" -eq 1 ] || fail "the entry's command exited with $play_status for a folder it cannot write"
    chattr -i "$locked"
    immutable=
    rm -rf "$locked"
    uninstall_check
    rm -f "$odd"
    rm -rf "$xdg" "$XDG_CACHE_HOME"
    echo "the menu entry and icons were valid, its Exec line played, a failure was shown, uninstall left nothing"
    ;;
rebuild)
    dist=$root/build/win/dist/vessar
    printf 'an older build' > "$game/vessar.exe"
    # A build stopped by Ctrl+C: the compiler's work and all it started end.
    touch "$root/ui/shell.cpp"
    start_play
    wait_log '== building' "the build"
    # The command's process group holds the build's processes.
    for _ in $(seq 1 300); do
        pgrep -g "$play_pid" cc1plus >/dev/null && break
        sleep 0.1
    done
    pgrep -g "$play_pid" cc1plus >/dev/null || fail "no compiler ran in the build of scripts/play"
    builders=$(pgrep -d, -g "$play_pid")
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
    [ "$play_status" -eq 0 ] || fail "scripts/play exited with $play_status after SIGTERM"
    # The game read the player's file and wrote the same back.
    expect_ini "$seed" "a rebuild and a game closed unchanged"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line is \"$(last_line)\""
    expect_all_stopped
    echo "the rebuilt game was installed over the old one and the player's vessar.ini was kept"
    ;;
*)
    echo "usage: play_test.sh close|stuck|twice|savefail|checks|prefix|rebuild|menu WORK_DIR PLAYCTL_EXE" >&2
    exit 2 ;;
esac
