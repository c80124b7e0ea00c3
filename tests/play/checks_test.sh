#!/usr/bin/env bash
# What the play command checks and installs before it builds: the real
# scripts/play (tests/play/lib.sh), stopped before any game.
#
#   display   a display in use (--display of an Xvfb of the test's): found
#             before anything else, with an exit code of its own, no build,
#             no folder made
#   installs  what is installed, with stand-ins for apt-get and the locale
#             tools: for playing nothing that only the tests need
#             (GoogleTest, Google Benchmark, clang's runtimes, the test
#             locales), for the test command all; a player who is not root
#             is asked for sudo's password before the install, and only
#             when something is missing; and Ctrl+C while the tools are
#             installed (stand-ins for dpkg-query and apt-get) stops the
#             install, also for folders of 249 and 258 characters, which
#             Windows can use
#
# Usage: checks_test.sh CASE WORK_DIR PLAYCTL_EXE
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The case's scratch folder, made anew.
new_scratch() {
    scratch=$(cd "$work" && pwd -P)/$case_name
    rm -rf "$scratch"
    mkdir -p "$scratch"
}

case_display() {
    local scratch n out status
    new_scratch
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
    rm -rf "$scratch"
    echo "a busy display was named before anything was installed"
}

case_installs() {
    local scratch bin asked tool test_only for_play command wanted unwanted locales words status out installed p made
    local player sudo_bin missing group calls folder state
    new_scratch
    # Nobody's way to the scratch folder.
    mkdir -p "$scratch/xdg"
    chmod 755 "$scratch" "$scratch/xdg"
    chmod o+x "$work" "$players"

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
    rm -rf "$scratch"
    echo "playing installs nothing that only the tests need; sudo is asked first and only when something is missing; Ctrl+C stopped the install"
}

case $case_name in
    display | installs) "case_$case_name" ;;
    *)
        echo "usage: checks_test.sh display|installs WORK_DIR PLAYCTL_EXE" >&2
        exit 2 ;;
esac
