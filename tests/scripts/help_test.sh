#!/usr/bin/env bash
# Every script answers -h and --help with its usage and nothing else, and
# refuses an unknown option with exit code 2; neither builds, installs or
# starts anything. Run on a copy of the source tree without build/, with
# stand-ins first on PATH for the tools a build, an install or a game would
# call: each records its name, and the record must stay empty.
# Usage: help_test.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common/lib.sh"
src=$1 scratch=$2

rm -rf "$scratch"
mkdir -p "$scratch/tree" "$scratch/bin" "$scratch/home"
tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$scratch/tree" -xf - ||
    fail "cannot copy the source tree"
[ ! -e "$scratch/tree/build" ] || fail "the copy has a build folder"

calls=$scratch/calls
: >"$calls"
for tool in cmake ctest make gmake apt-get sudo dpkg locale-gen wine wineboot wineserver Xvfb xdotool; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$tool" "$calls" >"$scratch/bin/$tool"
    chmod +x "$scratch/bin/$tool"
done
export PATH="$scratch/bin:$PATH" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data"
unset DISPLAY

snapshot() { (cd "$scratch" && find tree home -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

scripts=(play desktop-entry test build bench release fuzz install-deps wine-prefix wine-run vessarina)
commands=$(cd "$src/scripts" && printf '%s\n' * | grep -v '\.sh$' | sort)
[ "$commands" = "$(printf '%s\n' "${scripts[@]}" | sort)" ] ||
    fail "scripts/ holds other commands than this test knows: $commands"

for s in "${scripts[@]}"; do
    for opt in --help -h; do
        out=$("$scratch/tree/scripts/$s" "$opt" 2>"$scratch/err")
        status=$?
        [ "$status" -eq 0 ] || fail "scripts/$s $opt exited with $status: $(cat "$scratch/err")"
        [ ! -s "$scratch/err" ] || fail "scripts/$s $opt wrote to stderr: $(cat "$scratch/err")"
        [[ "$(head -n 1 <<<"$out")" == "Usage: scripts/$s"* ]] ||
            fail "scripts/$s $opt does not start with its usage: $(head -n 3 <<<"$out")"
        [ "$(wc -l <<<"$out")" -ge 3 ] || fail "scripts/$s $opt says too little: $out"
    done
    out=$("$scratch/tree/scripts/$s" --no-such-option 2>"$scratch/err")
    status=$?
    [ "$status" -eq 2 ] || fail "scripts/$s --no-such-option exited with $status, not 2"
    [ -z "$out" ] || fail "scripts/$s --no-such-option printed: $out"
    grep -q -- "--no-such-option" "$scratch/err" ||
        fail "scripts/$s --no-such-option does not name the option: $(cat "$scratch/err")"
    [ ! -s "$calls" ] || fail "scripts/$s called: $(cat "$calls")"
done

after=$(snapshot)
[ "$after" = "$before" ] || fail "the scripts changed files: $(diff <(echo "$before") <(echo "$after") | head -n 10)"
echo "${#scripts[@]} scripts answer --help and -h and refuse an unknown option, building nothing"
