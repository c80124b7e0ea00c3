#!/usr/bin/env bash
# Two clean release builds of the same sources, copied into two different
# folders and built one after the other with the release command (its
# build alone, --build-only: not its checks of what it wrote), give the
# same bytes for every shipped file, the debug file, the zip and the Debian
# package, and SHA256SUMS lists both; and so does the build tree that runs
# this check (its zip, and the package made from it and its playctl), so
# the zip and the package its tests checked are those that are released.
# Usage: reproducible.sh SOURCE_DIR WORK_DIR THIS_TREE_DIST THIS_TREE_ZIP THIS_TREE_PLAYCTL
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common/lib.sh"
src=$1 work=$2 this_dist=$3 this_zip=$4 this_playctl=$5

# The sources as a fresh clone has them (tracked and new files, not build/).
copy_sources() {   # target folder
    mkdir -p "$1"
    if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
        (cd "$src" && git ls-files -z --cached --others --exclude-standard |
            xargs -0 cp --parents -t "$1") || return 1
    else
        (cd "$src" && tar --exclude=./build -cf - .) | (cd "$1" && tar -xf -) || return 1
    fi
}

release() {   # name of the copy; prints where its release lies
    local copy="$work/$1/vessarina"
    copy_sources "$copy" || fail "cannot copy the sources into $copy"
    echo "== release build in $copy" >&2
    "$copy/scripts/release" --build-only >"$work/$1.log" 2>&1 || {
        tail -n 40 "$work/$1.log" >&2
        fail "the release command failed in $copy (log: $work/$1.log)"
    }
    echo "$copy/build"
}

rm -rf "$work"
mkdir -p "$work"
a=$(release first) || exit 1
sleep 2    # a later second: any time that leaks into a file shows
b=$(release second-build-elsewhere) || exit 1

zip_name=$(basename "$this_zip")
this_deb=$("$src/packaging/deb/build-deb" "$this_zip" "$this_playctl" "$work/this-deb") ||
    fail "cannot make the package from this tree's zip"
deb_name=$(basename "$this_deb")
sums() {   # build folder of a copy, or "this"
    local dist zip deb
    if [ "$1" = this ]; then
        dist=$this_dist zip=$this_zip deb=$this_deb
    else
        dist=$1/release-win/dist/vessar zip=$1/release/$zip_name deb=$1/release/$deb_name
    fi
    for f in vessar.exe player.dll vessar.hlp vessar.htm readme.txt license.txt; do
        sha256sum < "$dist/$f" | sed "s/ .*/  $f/"
    done
    sha256sum < "$zip" | sed "s/ .*/  $zip_name/"
    sha256sum < "$deb" | sed "s/ .*/  $deb_name/"
}
sums "$a" > "$work/first.sums"
sums "$b" > "$work/second.sums"
sums this > "$work/this.sums"
cat "$work/first.sums"

cmp -s "$work/first.sums" "$work/second.sums" ||
    fail "two release builds differ:$(diff "$work/first.sums" "$work/second.sums")"
cmp -s "$a/release/vessar.exe.debug" "$b/release/vessar.exe.debug" ||
    fail "the two debug files differ"
cmp -s "$a/release/SHA256SUMS" "$b/release/SHA256SUMS" || fail "the two SHA256SUMS differ"
(cd "$a/release" && grep -v '^$' SHA256SUMS | awk '{ print $2 }' | tr '\n' ' ') >"$work/listed"
[ "$(cat "$work/listed")" = "$zip_name $deb_name " ] ||
    fail "SHA256SUMS lists $(cat "$work/listed"), not the zip and the package"
(cd "$a/release" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold"
for f in "$zip_name" "$deb_name"; do
    grep -q "^$(sed -n "s/  $f\$//p" "$work/first.sums")  $f\$" "$a/release/SHA256SUMS" ||
        fail "SHA256SUMS does not hold the checksum of $f: $(cat "$a/release/SHA256SUMS")"
done
cmp -s "$work/first.sums" "$work/this.sums" ||
    fail "the release differs from this tree's build:$(diff "$work/first.sums" "$work/this.sums")"
echo "two release builds and this tree give the same bytes"
rm -rf "$work"
