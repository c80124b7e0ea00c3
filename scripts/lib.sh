# shellcheck shell=bash
# Sourced by the scripts: what they all need.
#
#   vs_root                     the source tree (set on sourcing)
#   vs_sudo                     sets SUDO to "" as root, else "sudo"
#   vs_wine_env                 the environment every Wine command here runs in
#                               (the locale ru_RU.UTF-8, or $VESSAR_LOCALE)
#   vs_lock FILE                takes an exclusive lock on FILE (fd 9, open
#                               for reading) for as long as this script and
#                               what it starts live; returns 1 at once if
#                               someone else holds it, 2 if FILE cannot be
#                               made or opened (the reason in vs_lock_error).
#                               Never opens a link: a link named FILE is
#                               replaced by a file (what it led to in
#                               vs_lock_link, its target left alone)
#   vs_own_prefix DIR           uses the Wine prefix DIR, which this script
#                               then owns: vs_cleanup stops its Wine server
#   vs_wine_slot                in a Windows test that the test command's
#                               ctest runs, exports the WINEPREFIX and DISPLAY
#                               of the test's Wine slot; elsewhere keeps them
#                               (WINEPREFIX defaults to the tests' prefix)
#   vs_copy_prefix FROM TO      makes TO anew as a copy of the Wine prefix FROM
#                               (its Wine server must be down), marked whole
#                               (TO/.complete) once it is all there; Wine's own programs,
#                               libraries, fonts and tables are shared with FROM
#                               by hard links where the file system allows
#   vs_share_prefix_files FROM TO
#                               replaces each of Wine's programs and libraries
#                               in the Wine prefix TO that is byte for byte
#                               the same file of FROM by a hard link to it
#                               (none where the file system does not allow)
#   vs_prefix_desktop DIR [SIZE]
#                               gives the Wine prefix DIR a virtual desktop of
#                               SIZE (WxH), or none without SIZE, once; DIR's
#                               Wine server must be down (it is waited for)
#   vs_wine_slots COUNT FILE    sets up the test command's COUNT Wine slots (a
#                               prefix, its virtual desktop and a display
#                               each, the Wine servers kept up) and writes the
#                               CTest resource file FILE naming them; the
#                               tests find theirs with vs_wine_slot. The
#                               prefixes are then this script's own;
#                               vs_end_wine_slots ends their Wine servers,
#                               then their displays, side by side (then
#                               vs_cleanup the rest)
#   vs_start_display FIRST [LAST]
#                               starts a private Xvfb on the first display
#                               from FIRST to LAST where one starts (only
#                               FIRST without LAST) and exports DISPLAY
#   vs_started+=(PID)           a process of this script's, ended by vs_cleanup
#   vs_cleanup                  ends what the script started, Wine before the
#                               display; call it from the script's EXIT trap
#   vs_build_preset CONF BUILD LOG [ARGS...]
#                               configures with preset CONF (and ARGS), builds
#                               preset BUILD, the output into LOG: shown as it
#                               comes when vs_verbose=1, else only on failure
#
# A script ends only what it started: the processes in vs_started and the
# Wine server of the prefix it owns, never another command's game, display
# or Wine server.

vs_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
vs_started=()
vs_prefix=
vs_owned_prefixes=()   # more prefixes this script owns, beside vs_prefix
vs_display_size=1024x768

# The prefix of the tests and of the Windows tree's ctest (scripts/wine-run);
# playing and the benchmarks have their own.
vs_test_prefix=$vs_root/build/wine-prefix

vs_verbose=0

# Wine's programs, libraries, fonts and code-page tables in a prefix: files
# that Wine only reads (find's tests).
vs_wine_files=(-iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys'
    -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.vxd'
    -o -iname '*.tlb' -o -iname '*.ax' -o -iname '*.ds' -o -iname '*.com'
    -o -iname '*.nls' -o -iname '*.fon' -o -iname '*.ttf')

vs_build_preset() {
    local configure=$1 preset=$2 log=$3 status
    shift 3
    mkdir -p "$(dirname "$log")" || return 1
    if [ "$vs_verbose" -eq 1 ]; then
        vs_configure_and_build "$configure" "$preset" "$@" 2>&1 | tee "$log"
        return "${PIPESTATUS[0]}"
    fi
    vs_configure_and_build "$configure" "$preset" "$@" >"$log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || cat "$log"
    return "$status"
}

# One configure and build of a tree at a time: two play commands of one
# checkout (two game folders, say) would otherwise write the same files of
# build/win at once. The lock waits; it goes with the build's processes.
vs_configure_and_build() {   # configure preset, build preset, configure arguments...
    local configure=$1 preset=$2
    shift 2
    mkdir -p "$vs_root/build" || return 1
    (exec 8>>"$vs_root/build/.$configure-build.lock" && flock 8 &&
        cd "$vs_root" && cmake --preset "$configure" "$@" &&
        cmake --build --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)" -- --no-print-directory)
}

# shellcheck disable=SC2034  # SUDO is for the caller
vs_sudo() {
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
}

# Wine takes its ANSI code page from the Unix locale: the game is played and
# tested in Russian (code page 1251); VESSAR_LOCALE names another locale for
# the tests that run it as on a Windows of another language.
vs_wine_env() {
    export WINEDEBUG="${WINEDEBUG:--all}"
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=d;mshtml=d}"
    export LANG="${VESSAR_LOCALE:-ru_RU.UTF-8}" LC_ALL="${VESSAR_LOCALE:-ru_RU.UTF-8}"
}

# The lock file is made where it is missing as a new file of its own,
# moved into place only where nothing is there, and opened for reading
# only: neither step follows a link or makes a file elsewhere. A link
# there (to a document, to nothing) is replaced: removing a link leaves
# what it leads to alone.
vs_lock() {
    local _ new
    vs_lock_error= vs_lock_link=
    vs_lock_error=$(mkdir -p "$(dirname "$1")" 2>&1) || return 2
    for _ in 1 2 3; do
        if [ -L "$1" ]; then
            # shellcheck disable=SC2034  # for the caller
            vs_lock_link=$(readlink -- "$1")
            vs_lock_error=$(LC_ALL=C rm -f -- "$1" 2>&1) || return 2
        fi
        if [ ! -e "$1" ] && [ ! -L "$1" ]; then
            new=$(LC_ALL=C mktemp "$1.XXXXXX" 2>&1) || { vs_lock_error=$new; return 2; }
            mv -n -T -- "$new" "$1" 2>/dev/null
            rm -f -- "$new"
        fi
        # A link again (made meanwhile): replaced at the next turn.
        [ ! -L "$1" ] || continue
        if [ -e "$1" ] && [ ! -f "$1" ]; then
            vs_lock_error="it is not a plain file"
            return 2
        fi
        if ! { exec 9<"$1"; } 2>/dev/null; then
            # shellcheck disable=SC2034  # for the caller
            vs_lock_error=$(LC_ALL=C; { : <"$1"; } 2>&1)
            return 2
        fi
        flock -n 9 || return 1
        # A holder may remove the file as it lets go (scripts/play does): a
        # lock on the removed file is no lock, so the file there now must be
        # the one locked, or it is opened again.
        [ "$(stat -L -c %d:%i /dev/fd/9 2>/dev/null)" = "$(stat -c %d:%i -- "$1" 2>/dev/null)" ] &&
            return 0
        exec 9<&-
    done
    return 1
}

vs_own_prefix() {
    vs_prefix=$1
    export WINEPREFIX=$1
}

# The test command runs the Windows tree's ctest with one Wine slot per
# entry of its resource file: slot N is the prefix build/wine-prefix-N (slot
# 0 build/wine-prefix) and the Nth display of VESSAR_WINE_DISPLAYS. ctest
# tells a test its slot as CTEST_RESOURCE_GROUP_0_WINE=id:N,slots:1. What the
# test starts then inherits the prefix and display, not the slot: a program
# that sets a prefix of its own (scripts/play) keeps it.
vs_wine_slot() {
    local slot displays
    if [ -n "${CTEST_RESOURCE_GROUP_0_WINE:-}" ]; then
        slot=${CTEST_RESOURCE_GROUP_0_WINE#id:}
        slot=${slot%%,*}
        read -r -a displays <<<"${VESSAR_WINE_DISPLAYS:-}"
        if ! [[ "$slot" =~ ^[0-9]+$ ]] || [ -z "${displays[$slot]:-}" ]; then
            echo "no display for the Wine slot \"$CTEST_RESOURCE_GROUP_0_WINE\" (VESSAR_WINE_DISPLAYS=\"${VESSAR_WINE_DISPLAYS:-}\")" >&2
            return 1
        fi
        export DISPLAY=${displays[$slot]} WINEPREFIX=$vs_test_prefix
        [ "$slot" -eq 0 ] || WINEPREFIX=$vs_test_prefix-$slot
    elif [ -n "${VESSAR_WINE_DISPLAYS:-}" ]; then
        # It would share a prefix and a display with a test in a slot.
        echo "this test runs Wine but has no Wine slot: give it one (vessar_wine_test in its CMakeLists.txt)" >&2
        return 1
    fi
    export WINEPREFIX=${WINEPREFIX:-$vs_test_prefix}
    unset CTEST_RESOURCE_GROUP_COUNT CTEST_RESOURCE_GROUP_0 CTEST_RESOURCE_GROUP_0_WINE VESSAR_WINE_DISPLAYS
}

# A prefix is 1.3 GB, nearly all of it Wine's programs and libraries, which
# Wine only ever reads; the tests use a dozen prefixes, which a small disk
# does not hold as full copies. A copy therefore shares those files with the
# prefix it was made from (hard links), and has every other file, the
# registry first, as its own: nothing it writes reaches the other. Where hard
# links cannot be made (another file system), it is a full copy.
vs_copy_prefix() {   # from, to
    local from=$1 to=$2 part=$2.copying
    rm -rf -- "$to" "$part" && mkdir -p -- "$(dirname -- "$to")" || return 1
    if cp -al -- "$from" "$part" 2>/dev/null; then
        find "$part" -type f -links +1 ! \( "${vs_wine_files[@]}" \) -print0 |
            while IFS= read -r -d '' f; do
                cp -p -- "$f" "$f.vessar-own" && mv -f -- "$f.vessar-own" "$f" || exit 1
            done || return 1
    else
        rm -rf -- "$part"
        cp -a -- "$from" "$part" || return 1
    fi
    # Whole only once it is all there: one that a stop cut short is made anew.
    rm -f -- "$part/.complete"
    : >"$part/.complete"
    mv -- "$part" "$to"
}

# A prefix that wineboot made beside another holds the same programs and
# libraries: they are shared in the same way. Not the fonts, which the
# tests and the play command copy in and take out.
vs_share_prefix_files() {   # from, to
    local from=$1 to sums
    [ -d "$from/drive_c/windows" ] && [ -d "$2/drive_c/windows" ] || return 0
    to=$(cd "$2" && pwd)
    # The checksums of TO's files, checked against FROM's: each that holds
    # there ("PATH: OK") is linked over from FROM, many to a cp.
    sums=$(cd "$to" && find drive_c/windows -path drive_c/windows/Fonts -prune -o \
        -type f -links 1 \( "${vs_wine_files[@]}" \) -print0 | xargs -0 -r sha1sum) || return 0
    (cd "$from" && LC_ALL=C sha1sum -c <<<"$sums" 2>/dev/null) | sed -n 's/: OK$//p' | grep -v '^[\]' |
        (cd "$from" && tr '\n' '\0' | xargs -0 -r cp -l --parents --remove-destination -t "$to" 2>/dev/null)
    return 0
}

# In a Wine virtual desktop every program of the prefix runs inside one
# window of the display, which Wine manages itself. On a bare X display with
# no window manager, each window that Wine hides (a box or dialog that
# closes) waits about two seconds for a state change that only a window
# manager reports; inside the desktop it does not. The prefix's own
# .vessar-desktop says which it has, so that the registry is written once.
vs_prefix_desktop() {   # prefix, size (WxH) or nothing
    local prefix=$1 size=${2:-} key='HKCU\Software\Wine\Explorer'
    [ "$(cat "$prefix/.vessar-desktop" 2>/dev/null)" = "${size:-none}" ] && return 0
    (
        vs_wine_env
        unset DISPLAY
        if [ -n "$size" ]; then
            WINEPREFIX=$prefix wine reg add "$key" /v Desktop /d Default /f &&
                WINEPREFIX=$prefix wine reg add "$key\\Desktops" /v Default /d "$size" /f
        else
            WINEPREFIX=$prefix wine reg delete "$key" /v Desktop /f || true
        fi >/dev/null 2>&1 || exit 1
        WINEPREFIX=$prefix wineserver -w
    ) || { echo "cannot set the virtual desktop of the Wine prefix $prefix" >&2; return 1; }
    echo "${size:-none}" >"$prefix/.vessar-desktop"
}

# The Windows tests run in Wine slots: each slot is a Wine prefix and an X
# display of its own, so one test's windows, keys and session end never
# reach another's. The first slot's prefix is the tests' prefix; the others
# are copies of it (vs_copy_prefix). Every slot's programs run in a Wine
# virtual desktop of the display's size, where a window that closes does
# not wait two seconds for a window manager that is not there
# (vs_prefix_desktop); a test that needs the bare display makes its own.
# The test command's ctest is given the resource file: every Windows test
# asks for one slot (RESOURCE_GROUPS wine:1) and ctest gives each slot to
# one test at a time; scripts/wine-run and the tests' scripts turn the slot
# into its prefix and display (vs_wine_slot, through VESSAR_WINE_DISPLAYS).
# Each slot's Wine server is kept up until vs_end_wine_slots ends it (no
# test meets one that is exiting): this script owns these prefixes. The
# displays are free ones from :90 to :149.
vs_wine_slots() {   # count, resource file
    local count=$1 file=$2 i prefix pid display found step
    local prefixes=("$vs_test_prefix") desktops=() displays=() starting=() unseen=() unseen_now=()
    vs_own_prefix "$vs_test_prefix"
    "$vs_root/scripts/wine-prefix" || { echo "cannot make the Wine prefix $vs_test_prefix" >&2; return 1; }
    WINEPREFIX=$vs_test_prefix wineserver -w
    for ((i = 1; i < count; i++)); do
        prefix=$vs_test_prefix-$i
        [ -f "$prefix/.complete" ] || vs_copy_prefix "$vs_test_prefix" "$prefix" ||
            { echo "cannot copy the Wine prefix $vs_test_prefix to $prefix" >&2; return 1; }
        prefixes+=("$prefix")
        vs_owned_prefixes+=("$prefix")
    done
    for prefix in "${prefixes[@]}"; do
        vs_prefix_desktop "$prefix" "$vs_display_size" &
        desktops+=($!)
    done
    for pid in "${desktops[@]}"; do
        wait "$pid" || { echo "the Wine slots' virtual desktops could not be set" >&2; return 1; }
    done
    # The displays start side by side, each slot's among numbers of its own
    # (a share of :90 to :149); a slot that finds none there takes the first
    # free one of them all after.
    found=$(mktemp -d) || return 1
    step=$((60 / count))
    [ "$step" -ge 1 ] || step=1
    for ((i = 0; i < count; i++)); do
        (vs_start_display $((90 + i * step)) $((89 + (i + 1) * step)) >/dev/null 2>&1 &&
            echo "$DISPLAY ${vs_started[-1]}" >"$found/$i") &
        starting+=($!)
    done
    wait "${starting[@]}"
    for ((i = 0; i < count; i++)); do
        if read -r display pid 2>/dev/null <"$found/$i"; then
            vs_started+=("$pid")
        else
            vs_start_display 90 149 >/dev/null || { rm -rf "$found"; echo "no virtual display for Wine slot $i" >&2; return 1; }
            display=$DISPLAY pid=${vs_started[-1]}
        fi
        vs_slot_xvfbs+=("$pid")
        displays+=("$display")
        WINEPREFIX=${prefixes[$i]} wineserver -p
    done
    rm -rf "$found"
    # Wine's own services start with the first program of a prefix and live
    # as long as its server: started here, away from ctest's output, which
    # they would otherwise hold open, and before any test; the slots side by
    # side. The first program is the virtual desktop's process, which ends
    # a second or so after the last program on the desktop (the next one
    # starts it again).
    for ((i = 0; i < count; i++)); do
        WINEPREFIX=${prefixes[$i]} DISPLAY=${displays[$i]} "$vs_root/scripts/wine-run" explorer /desktop \
            </dev/null >/dev/null 2>&1 9>&- &
    done
    unset DISPLAY
    # A slot is ready once its desktop's window has been on its display;
    # every display is looked at in each round, since the desktop may have
    # ended again by the next.
    unseen=("${displays[@]}")
    for _ in $(seq 1 300); do
        unseen_now=()
        for display in "${unseen[@]}"; do
            DISPLAY=$display xdotool search --name ' - Wine desktop$' >/dev/null 2>&1 || unseen_now+=("$display")
        done
        unseen=("${unseen_now[@]}")
        [ "${#unseen[@]}" -gt 0 ] || break
        sleep 0.1
    done
    [ "${#unseen[@]}" -eq 0 ] || { echo "no Wine virtual desktop on the displays ${unseen[*]} after 30 s" >&2; return 1; }
    export VESSAR_WINE_SERVER_KEPT=1
    # The displays of slots 0, 1, ... in order (vs_wine_slot).
    export VESSAR_WINE_DISPLAYS="${displays[*]}"
    {
        echo '{ "version": { "major": 1, "minor": 0 }, "local": [ { "wine": ['
        for ((i = 0; i < count; i++)); do
            echo "    { \"id\": \"$i\", \"slots\": 1 }$([ "$i" -lt $((count - 1)) ] && echo ,)"
        done
        echo '] } ] }'
    } >"$file"
}

vs_slot_xvfbs=()   # the slots' displays (their Xvfb processes)

# An Xvfb takes about two seconds to end: the slots' end side by side.
vs_end_wine_slots() {
    local p ends=()
    for p in ${vs_prefix:+"$vs_prefix"} "${vs_owned_prefixes[@]}"; do
        (WINEPREFIX=$p wineserver -k 2>/dev/null; WINEPREFIX=$p wineserver -w 2>/dev/null) &
        ends+=($!)
    done
    [ "${#ends[@]}" -eq 0 ] || wait "${ends[@]}"
    ends=()
    for p in "${vs_slot_xvfbs[@]}"; do
        vs_end_process "$p" &
        ends+=($!)
    done
    [ "${#ends[@]}" -eq 0 ] || wait "${ends[@]}"
}

vs_start_display() {
    local first=$1 last=${2:-$1} n
    for n in $(seq "$first" "$last"); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        vs_try_display "$n" && return 0
        # Another command took the number at the same moment: the next one.
        [ "$first" = "$last" ] && break
    done
    if [ "$first" = "$last" ]; then
        echo "the display :$first is in use or Xvfb does not start there" >&2
    else
        echo "no free display from :$first to :$last where Xvfb starts" >&2
    fi
    return 1
}

vs_try_display() {   # number
    local n=$1 pid
    # In a session of its own, so that Ctrl+C in the terminal does not end
    # the display under the game; without the lock, which is not its business.
    setsid Xvfb ":$n" -screen 0 "${vs_display_size}x24" -nolisten tcp >/dev/null 2>&1 9>&- &
    pid=$!
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        # The display answers, and it is this Xvfb that answers: one that
        # lost the number to another command's exits, but on a busy machine
        # not always within the moment waited, so the display's lock file
        # must name it too.
        DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 && sleep 0.2 &&
                kill -0 "$pid" 2>/dev/null &&
                [ "$(tr -dc 0-9 <"/tmp/.X$n-lock" 2>/dev/null)" = "$pid" ] && {
            vs_started+=("$pid")
            export DISPLAY=":$n"
            echo "== started the virtual display :$n ($vs_display_size)"
            return 0
        }
        sleep 0.1
    done
    vs_end_process "$pid"
    return 1
}

# Ends one process: politely, then after five seconds hard.
vs_end_process() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
}

vs_cleanup() {
    local p
    # Quoted: a prefix's path may hold spaces. An empty one is no prefix
    # (WINEPREFIX empty would be the user's own ~/.wine).
    for p in ${vs_prefix:+"$vs_prefix"} "${vs_owned_prefixes[@]}"; do
        WINEPREFIX=$p wineserver -k 2>/dev/null
        WINEPREFIX=$p wineserver -w 2>/dev/null
    done
    local i
    for ((i = ${#vs_started[@]} - 1; i >= 0; i--)); do
        vs_end_process "${vs_started[$i]}"
    done
    wait 2>/dev/null
    return 0
}
