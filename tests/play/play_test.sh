#!/usr/bin/env bash
# The play command as a player uses it: the real scripts/play, building and
# installing the real game into a scratch game folder (never the player's
# own: --dir, and XDG_DATA_HOME in the scratch folder too) and running it on
# a virtual display of its own. The game folder, whose path holds a space,
# and its Wine prefix are kept between runs in WORK_DIR, so the prefix is
# made once per build tree. After every game nothing of it is left: no
# display, no process of its Wine prefix (its server ended by the command),
# no .play.lock.
#
#   close    the printed key and click hints work as printed (F2, then three
#            clicks on "Взять еще" give five cards and disable it), and the
#            key hint still reaches the game after help was closed with its
#            close box (F3 shows the statistics); a second scripts/play
#            meanwhile refuses and leaves the first game alone; Ctrl+C
#            (SIGINT to the command's process group, as a terminal sends it)
#            closes the game, which saves this session's game, and the
#            command exits with 130
#   help     the game ended with its help open, by F10 or Ctrl+C, with a
#            second Ctrl+C 0.3 s or 1 s after it saved: the command ends at
#            once with the help closed, says the settings were written as
#            the file shows, never that they were not, and exits with 0
#            (F10) or 130
#   stuck    a game that does not answer WM_CLOSE (stopped) is ended hard
#            after --timeout on SIGTERM, by the clock, though every Wine
#            process takes seconds to start; the command says so, exit 1
#   twice    the first Ctrl+C says that the game is closing and saving and
#            what a second one does; the second ends it at once, exit 130
#   savefail the game cannot write vessar.ini (its folder, or the file, made
#            unchangeable mid-game with chattr +i): closed by Ctrl+C or by
#            its close box, the game's box "Не могу записать файл
#            vessar.ini" is printed once, the command says why, the file is
#            as it was, exit 1, both ways alike
#   fullfs   the game folder on a full disk, no vessar.ini yet: the command
#            says "no space left on the device" and makes no vessar.ini
#   checks   what is checked before anything is installed: a display in use
#            (--display of an Xvfb of the test's), a folder that cannot be
#            written (another user's, an immutable one), a folder Windows
#            cannot use (its Windows path 259 characters or more, a name
#            ending in a dot or a space): the real reason on the first
#            line, an exit code other than "already running", no build, no
#            folder made, no game; folders of 249 and 258 characters go on
#            to the install; what is installed, with stand-ins for apt-get
#            and the locale tools: for playing nothing that only the tests
#            need (GoogleTest, Google Benchmark, clang's runtimes, the test
#            locales), for the test command all; a player who is not root
#            is asked for sudo's password before the install, and only when
#            something is missing; and Ctrl+C while the tools are installed
#            (stand-ins for dpkg-query and apt-get) stops the install
#   prefix   Ctrl+C a few seconds into the Wine prefix of a new folder: the
#            command stops at once and says so, no game starts, nothing of
#            its Wine is left; the next run, from the menu, tells the player
#            that the first start prepares Wine, makes the prefix whole
#            (with Wine's Marlett, no other of its fonts) and plays
#   rebuild  Ctrl+C during the build (in a process group of its own) stops
#            it and what it started; then, the build's portable folder
#            removed: play rebuilds it, updates the game's files in the
#            folder, and the player's vessar.ini is kept and read (SIGTERM
#            then closes the game cleanly, exit 143); a vessar.ini that is a
#            link to nothing is not written through by the copy of settings
#            left in the build's folder
#   menu     --install-desktop writes a valid menu entry and the game's icon
#            as PNG files into XDG_DATA_HOME (the test's); the entry, started
#            through GLib as a menu starts it, plays on the display (an Xvfb
#            of the test's) with the messages in the folder's play.log; a
#            second start from the menu meanwhile is refused with a notice
#            in readable UTF-8 and leaves that log alone; an entry whose
#            game cannot start tells it with xmessage; --uninstall-desktop
#            leaves nothing behind
#   fonts    the player's prefix, made under ja_JP, then played under ja_JP,
#            ru_RU, en_US and el_GR, and again under ja_JP with the copies of
#            Wine's fonts that earlier versions put there: the menu and the
#            statistics box show letters, no filled boxes, by their pixels
#   desktop  the menu entry's files, with paths that hold spaces, quotes, $,
#            backticks, backslashes, %, ; and non-ASCII letters in the
#            checkout, in HOME and in the game folder: the entry validates,
#            GLib loads it and starts exactly the play command and its
#            options, the icons are the game's, the list names what was
#            written; uninstall removes that and nothing else, even when the
#            list was edited to name a document, vessar.ini and the game
#            folder, or HOME's backslashes are dropped; an entry of 1.1.0's
#            is removed without what it names; an install that fails
#            removes what it wrote; play.log that is a link is replaced,
#            not written through
#
# Usage: play_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The checks, prefix, fonts and desktop cases run beside the others and
# leave the shared folder alone.
case $case_name in
    checks | prefix | fonts | desktop) ;;
    *) seed_game ;;
esac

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
    [ "$play_status" -eq 130 ] || fail "scripts/play exited with $play_status after Ctrl+C, not 130"
    grep -q 'closing the game' "$log" || fail "scripts/play did not close the game"
    ! grep -q 'hard' "$log" || fail "the game was ended hard"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line is \"$(last_line)\""
    expect_ini 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' "Ctrl+C in a dealt game (one more game)"
    expect_all_stopped
    echo "Ctrl+C closed the game, which saved the dealt game; the key hint worked after help; a second play was refused"
    ;;
help)
    # How the game is closed | a second Ctrl+C, seconds after the game saved | exit code
    while IFS='|' read -r how second want; do
        printf '%b' "$seed" > "$game/vessar.ini"
        start_play
        wait_hints
        key=$(hint 'a key')
        bash -c "$key" || fail "the key hint does not run: $key"
        wait_take 1 "after F2"
        bash -c "${key% F2} F1" || fail "the key hint does not run for F1"
        ctl closebox MS_WINHELP 20000 >/dev/null || fail "no help window after F1"
        saved=$(stat -c '%i %Y' "$game/vessar.ini")
        case $how in
            F10) bash -c "${key% F2} F10" || fail "the key hint does not run for F10" ;;
            Ctrl+C) kill -INT -- "-$play_pid" ;;
        esac
        if [ -n "$second" ]; then
            for _ in $(seq 1 200); do
                [ "$(stat -c '%i %Y' "$game/vessar.ini")" != "$saved" ] && break
                sleep 0.05
            done
            sleep "$second"
            kill -INT -- "-$play_pid" 2>/dev/null
        fi
        wait_play_end 30
        what="$how with the help open${second:+, a second Ctrl+C $second s after the save}"
        [ "$play_status" -eq "$want" ] || fail "scripts/play exited with $play_status after $what, not $want"
        ! grep -q -e 'not saved' -e 'without saving' -e 'hard' -e 'did not close' "$log" ||
            fail "after $what scripts/play said: $(grep -e 'saved' -e 'saving' -e 'hard' -e 'close' "$log")"
        grep -q '^== the game has ended (exit code 0)$' "$log" || fail "scripts/play did not say that the game ended after $what"
        [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the last line after $what is \"$(last_line)\""
        expect_ini 'Ann\r\nBob\r\nCid\r\nDan\r\n3\r\n5\r\n2\r\n2' "$what"
        expect_all_stopped
        mv "$log" "$work/help-$how${second:+-$second}.log"
    done <<EOF
F10||0
Ctrl+C||130
Ctrl+C|0.3|130
Ctrl+C|1.0|130
EOF
    echo "with the help open, F10 and Ctrl+C ended the game and the help; a second Ctrl+C after the save changed nothing said"
    ;;
stuck)
    # Every Wine process takes two seconds more to start, as on a busy
    # machine: the timeout is still counted by the clock from the signal,
    # and waiting for it starts one Wine process, not one per turn.
    slow=$work/slow-wine
    mkdir -p "$slow"
    : >"$slow/calls"
    printf '#!/bin/sh\necho "$*" >>"%s"\nsleep 2\nexec "%s" "$@"\n' "$slow/calls" "$(command -v wine)" >"$slow/wine"
    chmod +x "$slow/wine"
    set -m
    PATH="$slow:$PATH" "$root/scripts/play" --virtual --dir "$game" --timeout 4 >"$log" 2>&1 &
    play_pid=$!
    set +m
    wait_hints
    pid=$(game_process)
    [ -n "$pid" ] || fail "no vessar.exe process in $prefix"
    kill -STOP "$pid"
    calls=$(wc -l <"$slow/calls")
    signalled=$(date +%s%N)
    kill -TERM "$play_pid"
    wait_log 'ending it hard' "ending the stopped game hard"
    waited=$((($(date +%s%N) - signalled) / 1000000))
    wait_play_end 60
    # Four seconds by the clock: not sooner, and not the many more that a
    # Wine process started at each turn of a loop would add.
    [ "$waited" -ge 3900 ] && [ "$waited" -le 9000 ] ||
        fail "the stopped game was ended hard $waited ms after SIGTERM with --timeout 4"
    grep -q '^play: the game did not close within 4 s; ending it hard$' "$log" ||
        fail "scripts/play did not say that it ended the game hard after the timeout"
    [ $(($(wc -l <"$slow/calls") - calls)) -eq 1 ] ||
        fail "waiting for the game to close started these Wine processes: $(tail -n +$((calls + 1)) "$slow/calls")"
    # Gone, or a zombie that its parent has not reaped yet.
    for _ in $(seq 1 50); do
        state=$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null)
        [ -z "$state" ] || [ "$state" = Z ] && break
        sleep 0.1
    done
    [ -z "$state" ] || [ "$state" = Z ] || fail "the stopped game (process $pid, state $state) is still there"
    [ "$play_status" -eq 1 ] || fail "scripts/play exited with $play_status after ending the game hard, not 1"
    [ "$(last_line)" = "settings not written this time; $game/vessar.ini is as it was" ] ||
        fail "the last line is \"$(last_line)\""
    expect_ini "$seed" "the game was ended hard"
    expect_all_stopped
    echo "a game that did not close was ended hard $waited ms after SIGTERM with --timeout 4, and the command said so"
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
    grep -q 'Ctrl+C again ends it at once' "$log" ||
        fail "the first Ctrl+C did not say what a second one does"
    sleep 1
    kill -0 "$play_pid" 2>/dev/null || fail "scripts/play ended on the first Ctrl+C"
    kill -INT -- "-$play_pid"
    wait_play_end 20
    [ "$play_status" -eq 130 ] || fail "scripts/play exited with $play_status after the second Ctrl+C, not 130"
    grep -q '^play: the second Ctrl+C ends the game at once' "$log" || fail "the second Ctrl+C did not say that it ends the game"
    ! grep -q 'did not close' "$log" || fail "the second Ctrl+C was taken for the timeout"
    [ "$(last_line)" = "settings not written this time; $game/vessar.ini is as it was" ] ||
        fail "the last line is \"$(last_line)\""
    expect_ini "$seed" "the second Ctrl+C"
    expect_all_stopped
    echo "the first Ctrl+C said what the second does; the second ended the game at once, and the file said it was not saved"
    ;;
savefail)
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
    ;;
fullfs)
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
    ;;
checks)
    scratch=$(cd "$work" && pwd -P)/checks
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

    # Folders Windows cannot use: a path too long for its current folder,
    # counted as Windows counts (UTF-16: "я" is one character, two bytes),
    # and names that Windows would open as another folder ("v." as "v").
    winlen() { echo $(($(printf '%s' "Z:$1" | iconv -f UTF-8 -t UTF-16LE | wc -c) / 2)); }
    letters() { local s= i; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
    long_dir() {   # N LETTER: a folder whose Windows path is N characters
        local d=$scratch/long-$1-$2 left
        # Names of 100, then one of 50 where the last would be empty.
        while left=$(($1 - $(winlen "$d") - 1)); [ "$left" -gt 150 ]; do d+=/$(letters "$2" 100); done
        [ "$left" -le 100 ] || { d+=/$(letters "$2" 50); left=$((left - 51)); }
        d+=/$(letters "$2" "$left")
        [ "$(winlen "$d")" -eq "$1" ] || fail "the test's long folder is $(winlen "$d") characters, not $1"
        printf '%s' "$d"
    }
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

    # What is installed for playing and for testing: stand-ins make every
    # package that is looked up by name look missing and no locale
    # generated; they record what would be installed and which locales
    # made, and the last step fails, so nothing is built. Playing asks for
    # nothing that only the tests need.
    bin=$scratch/deps-bin
    asked=$scratch/deps-asked
    mkdir -p "$bin"
    printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
    printf '#!/bin/sh\n' >"$bin/locale"
    for tool in apt-get sed tee locale-gen; do
        printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$asked" >"$bin/$tool"
    done
    echo 'cat >/dev/null' >>"$bin/tee"
    echo 'exit 1' >>"$bin/locale-gen"
    chmod +x "$bin/"*
    test_only="googletest libgtest-dev libbenchmark-dev libclang-rt-14-dev python3-gi gir1.2-glib-2.0"
    for_play="zlib1g-dev imagemagick locales wine32:i386 fonts-wine"
    while IFS='|' read -r command wanted unwanted locales; do
        read -r -a words <<<"$command"
        rm -f "$asked"
        out=$(PATH="$bin:$PATH" timeout 120 "$root/${words[0]}" "${words[@]:1}" 2>&1 </dev/null)
        status=$?
        [ "$status" -eq 1 ] || fail "$command with the stand-ins exited with $status: $out"
        installed=" $(sed -n 's/^apt-get install .*--no-install-recommends //p' "$asked") "
        for p in $wanted; do
            [[ "$installed" == *" $p "* ]] || fail "$command does not install $p: it installs$installed"
        done
        for p in $unwanted; do
            [[ "$installed" != *" $p "* ]] || fail "$command installs $p, which only the tests need:$installed"
        done
        made=$(grep '^sed ' "$asked" | grep -o '[a-z][a-z]_[A-Z][A-Z]' | sort -u | xargs)
        [ "$made" = "$locales" ] || fail "$command generates the locales \"$made\", not \"$locales\""
    done <<EOF
scripts/play --virtual --dir $scratch/deps-game|$for_play|$test_only|ru_RU
scripts/install-deps|$for_play $test_only||el_GR en_US ja_JP ru_RU
EOF

    # A player who is not root: when something is missing, sudo asks for
    # its password first, in the command's own process group (where a
    # terminal can be read), and the install's sudo comes after, in the
    # install's process group; when nothing is missing, sudo is not asked.
    player=$scratch/player
    mkdir -p "$player/game"
    chown -R nobody:nogroup "$player"
    sudo_bin=$scratch/sudo-bin
    mkdir -p "$sudo_bin"
    asked=$player/sudo-asked
    cat >"$sudo_bin/sudo" <<STANDIN
#!/bin/sh
echo "\$(ps -o pgid= -p \$\$ | tr -d ' ') \$*" >>"$asked"
[ "\$1" = -v ]
STANDIN
    chmod +x "$sudo_bin/sudo"
    for missing in yes no; do
        rm -f "$asked" "$sudo_bin/dpkg-query"
        [ "$missing" = no ] || cp "$bin/dpkg-query" "$sudo_bin/"
        log=$scratch/sudo-$missing.log
        set -m
        as_nobody env HOME="$player" PATH="$sudo_bin:$PATH" "$root/scripts/play" --virtual --dir "$player/game" >"$log" 2>&1 </dev/null &
        play_pid=$!
        set +m
        group=$play_pid
        wait_play_end 120
        [ "$play_status" -eq 1 ] || fail "play as nobody ($missing missing) exited with $play_status"
        if [ "$missing" = no ]; then
            [ ! -e "$asked" ] || fail "play as nobody asked sudo with nothing missing: $(cat "$asked")"
            grep -q '^== building' "$log" || fail "play as nobody with nothing missing did not go on to the build"
            continue
        fi
        grep -qx 'play: installing the tools failed' "$log" || fail "play as nobody did not stop at the install"
        [ -f "$asked" ] || fail "play as nobody with packages missing did not call sudo"
        mapfile -t calls <"$asked"
        [ "${#calls[@]}" -eq 2 ] && [ "${calls[0]}" = "$group -v" ] && [[ "${calls[1]}" == *" apt-get update -qq" ]] ||
            fail "play as nobody (process group $group) called sudo as: $(printf '[%s] ' "${calls[@]}")"
        [ "${calls[1]%% *}" != "$group" ] || fail "the install's sudo ran in the command's process group"
    done

    # Ctrl+C while the tools are installed: stand-ins on PATH make every
    # package look missing and apt-get take its time; the install stops.
    # Folders of 249 and 258 characters get that far: Windows can use them.
    mkdir -p "$scratch/bin"
    printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
    # shellcheck disable=SC2016  # $$ is the stand-in's
    printf '#!/bin/sh\necho $$ >>"%s"\nexec sleep 120\n' "$scratch/apt-get.pids" >"$scratch/bin/apt-get"
    cp "$scratch/bin/apt-get" "$scratch/bin/sudo"
    chmod +x "$scratch/bin/"*
    log=$scratch/install.log
    while IFS= read -r folder; do
        : >"$scratch/apt-get.pids"
        set -m
        PATH="$scratch/bin:$PATH" "$root/scripts/play" --virtual --dir "$folder" >"$log" 2>&1 &
        play_pid=$!
        set +m
        for _ in $(seq 1 300); do [ -s "$scratch/apt-get.pids" ] && break; sleep 0.1; done
        [ -s "$scratch/apt-get.pids" ] || fail "the stand-in apt-get was not called for $folder: $(cat "$log")"
        kill -INT -- "-$play_pid"
        wait_play_end 20
        [ "$play_status" -eq 130 ] || fail "scripts/play exited with $play_status after Ctrl+C during the install"
        grep -q '^play: stopped while installing the tools (INT)' "$log" || fail "scripts/play did not say that it stopped the install"
        ! grep -q building "$log" || fail "scripts/play went on after the stopped install"
        [ ! -e "$folder/.play.lock" ] || fail "the stopped install left $folder/.play.lock"
        sleep 0.5
        while read -r p; do
            state=$(sed 's/.*) \(.\).*/\1/' "/proc/$p/stat" 2>/dev/null)
            [ -z "$state" ] || [ "$state" = Z ] || fail "the stopped install's apt-get (process $p) is still there"
        done <"$scratch/apt-get.pids"
    done <<EOF
$scratch/installing
$(long_dir 249 a)
$(long_dir 258 я)
EOF
    rm -rf "$scratch"
    echo "a busy display, unwritable folders and folders Windows cannot use were named before anything was installed; Ctrl+C stopped the install"
    ;;
prefix)
    fresh=$work/fresh
    rm -rf "$fresh" "$fresh-wine"
    mkdir -p "$fresh"
    printf '%b' "$seed" > "$fresh/vessar.ini"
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
    [ ! -e "$game/.play.lock" ] || fail "the stopped run left $game/.play.lock"

    # The next run, from the menu, tells the player on the display (an Xvfb
    # of the test's; no session bus, so xmessage) that the first start
    # prepares Wine, makes the prefix whole and plays.
    mv "$log" "$work/prefix-stopped.log"
    vs_start_display 150 189 >/dev/null || fail "no display for the test"
    export XDG_CACHE_HOME=$work/prefix-cache DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
    set -m
    "$root/scripts/play" --from-menu --virtual --dir "$fresh" >"$work/prefix-out.log" 2>&1 </dev/null &
    play_pid=$!
    set +m
    window=$(timeout 120 xdotool search --sync --class Xmessage 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no notice on $DISPLAY while the first start made the Wine prefix"
    log=$fresh/play.log
    ! grep -q 'the game runs' "$log" || fail "the notice came only once the game ran"
    expect_notice "$window" 6 "of the first start"
    wait_hints
    grep -q 'left unfinished: making it anew' "$log" || fail "the next run did not make the prefix anew"
    xdotool search --class Xmessage >/dev/null 2>&1 && fail "the notice of the first start is still up once the game runs"
    [ -f "$prefix/.vessar-prefix-made" ] || fail "the remade prefix is not marked whole"
    # Of Wine's fonts only Marlett, the title bars' buttons.
    [ "$(ls -A "$prefix/drive_c/windows/Fonts" 2>/dev/null)" = marlett.ttf ] &&
        cmp -s /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/marlett.ttf" ||
        fail "the player's prefix has other fonts than Wine's Marlett copied into it: $(find "$prefix/drive_c/windows/Fonts" -mindepth 1 -printf '%f ' | head -c 200)"
    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 143 ] || fail "scripts/play exited with $play_status after SIGTERM, not 143"
    expect_ini "$seed" "a game in the remade prefix closed unchanged"
    expect_all_stopped
    rm -rf "$fresh" "$fresh-wine"
    echo "Ctrl+C stopped the prefix's making; the next run, from the menu, said it prepares Wine, made it whole and played"
    ;;
menu)
    xdg=$work/menu-xdg
    rm -rf "$xdg" "$work/menu-cache"
    mkdir -p "$xdg"
    export XDG_DATA_HOME=$xdg XDG_CACHE_HOME=$work/menu-cache
    # No session bus: notify-send fails and xmessage shows a failure.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
    # The game folder by a name that needs every kind of quoting in an Exec
    # line; a link to the test's folder, so its prefix is the same.
    # shellcheck disable=SC2016  # the $ and ` are the name's
    odd=$work/'menu "dir" $HOME `x` \n 100%'
    rm -f "$odd"
    ln -s "$game" "$odd"
    out=$("$root/scripts/play" --install-desktop --dir "$odd" --timeout 20 2>&1) || fail "--install-desktop failed: $out"
    entry=$xdg/applications/vessarina.desktop
    [ -f "$entry" ] || fail "no $entry"
    desktop-file-validate "$entry" || fail "desktop-file-validate finds fault with $entry: $(cat "$entry")"
    grep -qx 'Name=Вессарина (checkout)' "$entry" || fail "the entry's name: $(grep '^Name=' "$entry")"
    grep -qx 'Terminal=false' "$entry" || fail "the entry wants a terminal"
    grep -qx 'Icon=vessarina' "$entry" || fail "the entry's icon: $(grep '^Icon=' "$entry")"
    # Each picture of the game's icon, as a PNG of its size in the theme.
    while read -r index size; do
        png=$xdg/icons/hicolor/$size/apps/vessarina.png
        [ "$(identify -format '%m %wx%h' "$png" 2>/dev/null)" = "PNG $size" ] || fail "no $size PNG icon at $png"
        diff=$(compare -metric AE "$root/res/vessar.ico[$index]" "$png" null: 2>&1)
        [ "$diff" = 0 ] || fail "the $size icon differs from the game's in $diff pixels"
    done < <(identify -format '%p %wx%h\n' "$root/res/vessar.ico")

    # The arguments it starts, exactly: the desktop case.
    vs_start_display 150 189 >/dev/null || fail "no display for the test"
    menu_start "$entry"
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

    # A second start from the menu meanwhile: refused with a notice that
    # reads right, and the running game's log left as it is.
    first_log=$(od -An -c "$log")
    first_pid=$play_pid
    menu_start "$entry"
    second_pid=$play_pid play_pid=$first_pid
    window=$(timeout 60 xdotool search --sync --class Xmessage 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no notice on $DISPLAY for a second start from the menu"
    expect_notice "$window" 3 "of a refused second start"
    xdotool windowkill "$window"
    wait "$second_pid"
    status=$?
    [ "$status" -eq 3 ] || fail "the second start from the menu exited with $status, not 3"
    [ "$(od -An -c "$log")" = "$first_log" ] || fail "the second start changed the running game's play.log:
$(od -An -c "$log" | head -n 20)"
    grep -q "^play: the game is already running in $game\$" "$XDG_CACHE_HOME/vessarina-play.log" ||
        fail "the refused start's own log says: $(cat "$XDG_CACHE_HOME/vessarina-play.log")"

    kill -TERM "$play_pid"
    wait_play_end 60
    [ "$play_status" -eq 143 ] || fail "the entry's command exited with $play_status after SIGTERM, not 143"
    [ "$(last_line)" = "settings written to $game/vessar.ini" ] || fail "the log's last line is \"$(last_line)\""
    [ "$(tr -d '\000' <"$log" | wc -c)" -eq "$(wc -c <"$log")" ] || fail "play.log holds NUL bytes"
    [ "$(grep -c 'started from the menu' "$log")" -eq 1 ] || fail "play.log holds another start's lines: $(cat "$log")"
    expect_ini "$seed" "a game from the menu closed unchanged"
    [ -z "$(prefix_processes "$prefix")" ] || fail "processes of the prefix $prefix are left after the game from the menu"
    [ ! -e "$game/.play.lock" ] || fail "$game/.play.lock is left after the game from the menu"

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
    menu_start "$entry"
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
desktop)
    base=$work/desktop
    rm -rf "$base"
    mkdir -p "$base"
    # The desktop's data folder is HOME's, as for most players.
    unset XDG_DATA_HOME
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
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
        VESSAR_TEST_ARGV=$base/argv menu_start "$entry"
        wait "$play_pid"
        status=$?
        play_pid=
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

    # play.log in the game folder as a link, to a file or to nothing: a
    # start from the menu that takes the folder and then stops (stand-ins
    # make every package look missing and apt-get fail, and notify-send
    # take the notice) writes its log in place of the link and leaves the
    # link's target alone.
    vs_start_display 150 189 >/dev/null || fail "no display for the test"
    bin=$base/menu-bin
    mkdir -p "$bin"
    printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
    printf '#!/bin/sh\nexit 1\n' >"$bin/apt-get"
    printf '#!/bin/sh\nexit 0\n' >"$bin/notify-send"
    chmod +x "$bin/"*
    home=$base/linked
    for target in "$home/.bashrc" "$home/nothing"; do
        game=$home/game
        rm -rf "$home"
        mkdir -p "$game"
        echo 'export PS1=mine' >"$home/.bashrc"
        ln -s "$target" "$game/play.log"
        before=$(snapshot "$home")
        out=$(HOME="$home" XDG_CACHE_HOME="$home/.cache" PATH="$bin:$PATH" \
            "$root/scripts/play" --from-menu --dir "$game" 2>&1 </dev/null)
        status=$?
        [ "$status" -eq 1 ] || fail "a start from the menu whose install fails exited with $status: $out"
        [ "$(snapshot "$home" | grep -v -e '/game' -e '/\.cache')" = "$(grep -v '/game' <<<"$before")" ] ||
            fail "play.log as a link to $target: the start from the menu wrote through it: $(diff <(echo "$before") <(snapshot "$home"))"
        [ -f "$game/play.log" ] && [ ! -L "$game/play.log" ] || fail "play.log as a link to $target is still a link"
        grep -q '^play: installing the tools failed' "$game/play.log" ||
            fail "the log in place of the link says: $(cat "$game/play.log")"
    done
    rm -rf "$base"
    echo "the menu entry loaded through GLib and started exactly the play command with every kind of path; uninstall removed only its own files; play.log as a link was replaced"
    ;;
rebuild)
    dist=$root/build/win/dist/vessar
    printf 'an older build' > "$game/vessar.exe"
    # A build stopped by Ctrl+C: the compiler's work and all it started end.
    touch "$root/ui/shell.cpp"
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
    ;;
fonts)
    # The player's prefix as the command makes it, under ja_JP the first
    # time, kept in WORK_DIR like the shared one.
    game=$work/fonts/game prefix=$work/fonts/game-wine
    fonts=$prefix/drive_c/windows/Fonts
    mkdir -p "$game"
    # Letters, not filled boxes: of the pixels that the menu or the box
    # changed, the dark ones (its letters, dark on light) are there, and
    # none lie in a solid block of 3x7 or more, which no letter's stroke
    # fills and a filled box does.
    expect_letters() {   # picture before, picture with the menu or box, what
        local both=${2%.png}-letters.png ink block
        convert "$2" "$1" -compose difference -composite -colorspace gray -threshold 0 \
            \( "$2" -colorspace gray -threshold 30% -negate \) -compose multiply -composite "$both" ||
            fail "cannot compare $1 with $2"
        ink=$(convert "$both" -format '%[fx:round(mean*w*h)]' info:)
        block=$(convert "$both" -morphology Erode Rectangle:3x7 -format '%[fx:maxima]' info:)
        [ "$ink" -ge 100 ] || fail "$3 shows no letters ($ink dark pixels; $2)"
        [ "$block" = 0 ] || fail "$3 shows filled boxes where letters should be ($2, $both)"
    }
    # The locale | what the prefix holds first ("copies": Wine's fonts,
    # copied in as earlier versions of the command did)
    while IFS='|' read -r locale before; do
        locale_name=$(tr '[:upper:]' '[:lower:]' <<<"${locale/UTF-8/utf8}")
        locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$locale_name" ||
            fail "the locale $locale is not generated on this machine (scripts/install-deps makes it)"
        if [ "$before" = copies ]; then
            cp /usr/share/wine/fonts/* "$fonts/" || fail "cannot copy Wine's fonts into $fonts"
        fi
        what="under $locale${before:+, with copies of the Wine fonts}"
        export VESSAR_LOCALE=$locale
        start_play
        wait_hints
        [ ! -e "$fonts/vgasysr.fon" ] || fail "Wine's fonts are in the player's prefix $what"
        n=$(play_display)
        key=$(hint 'a key')
        read -r bx by _ < <(ctl button 1 5000) || fail "no game window $what"
        # The client area's corner: "Взять еще" is 120x30 at (185, 240) in it.
        ox=$((bx - 245)) oy=$((by - 255))
        shots=$work/fonts-${locale%%.*}${before:+-$before}
        import -display ":$n" -window root "$shots-table.png"
        DISPLAY=:$n xdotool mousemove $((ox + 20)) $((oy - 10)) click 1
        sleep 1.5
        import -display ":$n" -window root "$shots-menu.png"
        DISPLAY=:$n xdotool key Escape
        sleep 0.3
        DISPLAY=:$n xdotool key Escape
        bash -c "${key% F2} F3" || fail "the key hint does not run for F3"
        read -r _ hwnd _ < <(wait_box "Всего игр:" "after F3 $what")
        sleep 1
        import -display ":$n" -window root "$shots-box.png"
        ctl press "$hwnd" 1 || fail "cannot press OK in the statistics box"
        expect_letters "$shots-table.png" "$shots-menu.png" "the menu $what"
        expect_letters "$shots-table.png" "$shots-box.png" "the statistics box $what"
        kill -TERM "$play_pid"
        wait_play_end 60
        [ "$play_status" -eq 143 ] || fail "scripts/play exited with $play_status after SIGTERM $what"
        expect_all_stopped
        mv "$log" "$shots.log"
    done <<EOF
ja_JP.UTF-8|
ru_RU.UTF-8|
en_US.UTF-8|
el_GR.UTF-8|
ja_JP.UTF-8|copies
EOF
    unset VESSAR_LOCALE
    echo "the player's prefix showed the menu and a box in letters under ja_JP, ru_RU, en_US and el_GR"
    ;;
*)
    echo "usage: play_test.sh close|help|stuck|twice|savefail|fullfs|checks|prefix|rebuild|menu|fonts|desktop WORK_DIR PLAYCTL_EXE" >&2
    exit 2 ;;
esac
