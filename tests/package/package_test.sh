#!/usr/bin/env bash
# The Debian package as Debian's own tools see it, made from this tree's
# release zip and helper by packaging/deb/build-deb (no Wine):
#
#   contents  the control fields; the exact list of files, each with its
#             mode, owner and time (the release date); the game's files,
#             the launcher, the icons and the docs byte for byte what they
#             were made from; no maintainer scripts; md5sums that hold;
#             the same inputs made into a package twice give the same bytes
#   lintian   lintian finds nothing at any level, pedantic and experimental
#             tags too, but initial-upload-closes-no-bugs (meant only for
#             an upload into Debian), suppressed by name
#   metadata  appstreamcli validate --no-net (pedantic too) and
#             desktop-file-validate pass, the metadata names the licence
#             and this release; the man page renders without a warning
#   menus     the package's menu entry and the one of a checkout's
#             scripts/play --install-desktop, as a desktop's menu finds
#             them through GLib: one entry named "Вессарина" at a time;
#             the checkout's, "Вессарина (checkout)", takes the place of
#             the package's while it is there, and its install says so,
#             naming the package's entry; its uninstall says that the
#             package's is back, and it is; without the package, nothing
#             of it is said
#
# Usage: package_test.sh contents|lintian|metadata|menus ZIP PLAYCTL_EXE WORK_DIR
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[ $# -eq 4 ] || { echo "usage: package_test.sh contents|lintian|metadata|menus ZIP PLAYCTL_EXE WORK_DIR" >&2; exit 2; }
case_name=$1 zip=$(realpath -- "$2") playctl=$(realpath -- "$3") work=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=../../packaging/deb/identity
. "$root/packaging/deb/identity"

work=$work/$case_name
rm -rf -- "$work"
mkdir -p "$work"
deb=$("$root/packaging/deb/build-deb" "$zip" "$playctl" "$work/deb") || fail "build-deb failed"
version=$(dpkg-deb -f "$deb" Version)
upstream=${version%-1}
unpacked=$work/root
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x cannot unpack $deb"
id=$vessarina_appstream_id
top=vessarina-$upstream
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
date=$(python3 -c 'import sys, zipfile; print("%04d-%02d-%02d" % zipfile.ZipFile(sys.argv[1]).infolist()[0].date_time[:3])' "$zip")

case $case_name in
contents)
    [ "$(basename "$deb")" = "vessarina_${upstream}-1_all.deb" ] || fail "the package is named $(basename "$deb")"
    [[ "$upstream" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the version is $version"
    # ---- the control fields, each as it must read ----
    while IFS='|' read -r field want; do
        got=$(dpkg-deb -f "$deb" "$field")
        [ "$got" = "$want" ] || fail "the field $field is \"$got\", expected \"$want\""
    done <<EOF
Package|vessarina
Architecture|all
Section|games
Priority|optional
Depends|wine, wine32
Recommends|fonts-wine
Maintainer|$vessarina_maintainer
Homepage|$vessarina_homepage
EOF
    description=$(dpkg-deb -f "$deb" Description)
    [[ "$description" == *"dpkg --add-architecture i386"* ]] ||
        fail "the description does not say how to enable i386: $description"
    for field in Pre-Depends Conflicts Breaks Replaces Provides; do
        [ -z "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has a field $field"
    done
    # What dpkg counts: a KiB or part of one a file, one for each folder.
    size=$(find "$unpacked" -mindepth 1 -printf '%y %s\n' |
        awk '{ n += $1 == "f" ? int(($2 + 1023) / 1024) : 1 } END { print n }')
    [ "$(dpkg-deb -f "$deb" Installed-Size)" = "$size" ] ||
        fail "Installed-Size is $(dpkg-deb -f "$deb" Installed-Size), the files take $size"

    # ---- no maintainer scripts: the control part is control and md5sums ----
    dpkg-deb -e "$deb" "$work/control" || fail "dpkg-deb -e cannot unpack the control part"
    parts=$(cd "$work/control" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
    [ "$parts" = "control md5sums " ] || fail "the control part holds: $parts"
    (cd "$unpacked" && md5sum --quiet -c "$work/control/md5sums") || fail "md5sums does not hold"
    [ "$(wc -l <"$work/control/md5sums")" = "$(find "$unpacked" -type f | wc -l)" ] ||
        fail "md5sums does not list every file"

    # ---- every file and folder: mode, owner, time ----
    folders=(./ ./usr/ ./usr/games/ ./usr/share/ ./usr/share/applications/ ./usr/share/doc/
        ./usr/share/doc/vessarina/ ./usr/share/games/ ./usr/share/games/vessarina/
        ./usr/share/icons/ ./usr/share/icons/hicolor/ ./usr/share/man/ ./usr/share/man/man6/
        ./usr/share/metainfo/)
    files=(./usr/share/applications/vessarina.desktop
        ./usr/share/doc/vessarina/README.Debian ./usr/share/doc/vessarina/changelog.Debian.gz
        ./usr/share/doc/vessarina/changelog.gz ./usr/share/doc/vessarina/copyright
        ./usr/share/doc/vessarina/readme.txt ./usr/share/doc/vessarina/vessar.htm
        ./usr/share/games/vessarina/playctl.exe ./usr/share/games/vessarina/player.dll
        ./usr/share/games/vessarina/vessar.exe ./usr/share/games/vessarina/vessar.hlp
        ./usr/share/man/man6/vessarina.6.gz "./usr/share/metainfo/$id.metainfo.xml")
    for n in 16 32 48 64 128 256; do
        folders+=("./usr/share/icons/hicolor/${n}x$n/" "./usr/share/icons/hicolor/${n}x$n/apps/")
        files+=("./usr/share/icons/hicolor/${n}x$n/apps/vessarina.png")
    done
    {
        for f in "${folders[@]}"; do echo "drwxr-xr-x root/root $date 00:00 $f"; done
        echo "-rwxr-xr-x root/root $date 00:00 ./usr/games/vessarina"
        for f in "${files[@]}"; do echo "-rw-r--r-- root/root $date 00:00 $f"; done
    } | LC_ALL=C sort -k5 >"$work/expected.list"
    dpkg-deb -c "$deb" | awk '{ print $1, $2, $4, $5, $6 }' | LC_ALL=C sort -k5 >"$work/got.list"
    diff "$work/expected.list" "$work/got.list" >"$work/list.diff" ||
        fail "the package's files differ from the list (< expected, > in the package):
$(cat "$work/list.diff")"

    # ---- each file what it was made from ----
    share=$unpacked/usr/share
    while IFS='|' read -r packaged from; do
        cmp -s "$unpacked/$packaged" "$from" || fail "$packaged is not the same as $from"
    done <<EOF
usr/games/vessarina|$root/scripts/vessarina
usr/share/games/vessarina/vessar.exe|$work/zip/$top/vessar.exe
usr/share/games/vessarina/player.dll|$work/zip/$top/player.dll
usr/share/games/vessarina/vessar.hlp|$work/zip/$top/vessar.hlp
usr/share/games/vessarina/playctl.exe|$playctl
usr/share/doc/vessarina/readme.txt|$work/zip/$top/readme.txt
usr/share/doc/vessarina/vessar.htm|$work/zip/$top/vessar.htm
usr/share/doc/vessarina/README.Debian|$root/packaging/deb/README.Debian
usr/share/applications/vessarina.desktop|$root/packaging/deb/vessarina.desktop
EOF
    for n in 16 32 48 64 128 256; do
        cmp -s "$share/icons/hicolor/${n}x$n/apps/vessarina.png" "$root/res/icons/vessarina-$n.png" ||
            fail "the ${n}x$n icon is not res/icons/vessarina-$n.png"
        [ "$(identify -format '%m %wx%h' "$share/icons/hicolor/${n}x$n/apps/vessarina.png")" = "PNG ${n}x$n" ] ||
            fail "the ${n}x$n icon is not a PNG of that size"
    done
    gzip -dc "$share/doc/vessarina/changelog.gz" | cmp -s - "$root/CHANGELOG.md" ||
        fail "changelog.gz is not CHANGELOG.md"
    changes=$(gzip -dc "$share/doc/vessarina/changelog.Debian.gz")
    [[ "$(head -n 1 <<<"$changes")" == "vessarina ($version) unstable; urgency=medium" ]] ||
        fail "changelog.Debian starts: $(head -n 1 <<<"$changes")"
    [[ "$(tail -n 1 <<<"$changes")" == " -- $vessarina_maintainer  "*"$(LC_ALL=C date -u -d "$date" '+%d %b %Y') 00:00:00 +0000" ]] ||
        fail "changelog.Debian ends: $(tail -n 1 <<<"$changes")"
    for gz in "$share/doc/vessarina/changelog.gz" "$share/doc/vessarina/changelog.Debian.gz" \
            "$share/man/man6/vessarina.6.gz"; do
        # Compressed with gzip -9n: no name, no time in the header.
        [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ')" = 0000000000 ] ||
            fail "$gz has a name or a time in its gzip header"
    done
    grep -qx "License: MIT" "$share/doc/vessarina/copyright" || fail "copyright names no MIT licence"
    grep -q "Permission is hereby granted" "$share/doc/vessarina/copyright" || fail "copyright holds no licence text"
    grep -q "rm -rf ~/.local/share/vessarina ~/.local/share/vessarina-wine" "$share/doc/vessarina/README.Debian" ||
        fail "README.Debian does not say how to remove a player's files"

    # ---- the same inputs, the same bytes ----
    again=$("$root/packaging/deb/build-deb" "$zip" "$playctl" "$work/again") || fail "the second build-deb failed"
    cmp -s "$deb" "$again" || fail "two packages made from the same zip differ"
    echo "the package's fields, files, modes, owners and contents are as listed; made twice, the same bytes"
    ;;
lintian)
    out=$(lintian --fail-on error,warning,info,pedantic,experimental --display-info --pedantic \
        --display-experimental --suppress-tags initial-upload-closes-no-bugs "$deb" 2>&1)
    status=$?
    out=$(grep -v '^running with root privileges is not recommended!$' <<<"$out")
    [ "$status" -eq 0 ] && [ -z "$out" ] || fail "lintian (exit $status) says:
$out"
    # The suppressed tag is the only one there is.
    out=$(lintian --display-info --pedantic --display-experimental "$deb" 2>&1 |
        grep -v '^running with root privileges is not recommended!$')
    [ "$out" = "W: vessarina: initial-upload-closes-no-bugs [usr/share/doc/vessarina/changelog.Debian.gz:1]" ] ||
        fail "lintian without the suppressed tag says: $out"
    echo "lintian: clean"
    ;;
metadata)
    meta=$unpacked/usr/share/metainfo/$id.metainfo.xml
    out=$(appstreamcli validate --no-net --pedantic "$meta" 2>&1) || fail "appstreamcli validate says:
$out"
    echo "$out"
    python3 - "$meta" "$id" "$upstream" "$date" <<'EOF' || fail "the AppStream metadata lacks what it must say"
import sys
import xml.etree.ElementTree as ET
meta, want_id, version, date = sys.argv[1:]
c = ET.parse(meta).getroot()
faults = []
def text(path):
    e = c.find(path)
    return None if e is None else (e.text or "").strip()
checks = {
    "id": want_id, "project_license": "MIT", "metadata_license": "MIT",
    "launchable[@type='desktop-id']": "vessarina.desktop", "name": "Вессарина",
}
for path, want in checks.items():
    if text(path) != want:
        faults.append(f"{path} is {text(path)!r}, expected {want!r}")
if not text("summary") or not c.findall("description/p"):
    faults.append("no summary or description")
if not (text("screenshots/screenshot/image") or "").startswith("https://"):
    faults.append("no screenshot")
releases = [(r.get("version"), r.get("date")) for r in c.findall("releases/release")]
if releases[:1] != [(version, date)]:
    faults.append(f"the releases are {releases}, expected {version} of {date} first")
for f in faults:
    print("metainfo: " + f, file=sys.stderr)
sys.exit(1 if faults else 0)
EOF
    entry=$unpacked/usr/share/applications/vessarina.desktop
    out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate says: $out"
    for line in Exec=vessarina\ --from-menu Categories=Game\;CardGame\; StartupWMClass=vessar.exe \
            Icon=vessarina Name=Вессарина; do
        grep -qxF "$line" "$entry" || fail "the desktop entry has no line $line"
    done
    # As lintian renders a man page: every warning of groff and man shows.
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$unpacked/usr/share/man/man6/vessarina.6.gz" 2>&1 >"$work/man.out") || fail "man fails on the page: $out"
    [ -z "$out" ] || fail "the man page renders with warnings:
$out"
    text=$(MANWIDTH=80 man -l "$unpacked/usr/share/man/man6/vessarina.6.gz" 2>/dev/null)
    for want in "vessarina - play the card game Вессарина under Wine" "--dir DIR" \
            "rm -rf ~/.local/share/vessarina ~/.local/share/vessarina-wine" "vessarina $upstream"; do
        [[ "$text" == *"$want"* ]] || fail "the man page does not say \"$want\""
    done
    echo "AppStream metadata, desktop entry and man page: valid, no warnings"
    ;;
menus)
    home=$work/home
    mkdir -p "$home" "$work/no-package"
    package_entry=$unpacked/usr/share/applications/vessarina.desktop
    user_entry=$home/.local/share/applications/vessarina.desktop
    # The menu's entries as GLib lists them for a desktop whose system data
    # folder is DIR, each "FILE|NAME", of those named Вессарина...; the
    # package's launcher on PATH, as it is once installed (its TryExec).
    menu() {   # the system data folder
        env -u XDG_DATA_HOME HOME="$home" XDG_DATA_DIRS="$1" PATH="$unpacked/usr/games:$PATH" /usr/bin/python3 -c '
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
for info in Gio.AppInfo.get_all():
    if info.get_name().startswith("Вессарина") and info.should_show():
        print(info.get_filename() + "|" + info.get_name())'
    }
    expect_menu() {   # system data folder, the one entry "FILE|NAME" expected, when
        local got
        got=$(menu "$1") || fail "GLib cannot list the menu $3"
        [ "$got" = "$2" ] || fail "the menu $3 holds: [$got], expected [$2]"
    }
    play() { env -u XDG_DATA_HOME HOME="$home" XDG_DATA_DIRS="$1" "$root/scripts/play" "${@:2}" 2>&1; }
    # Which entry wins, and what the player is told: with the package, then without.
    expect_menu "$unpacked/usr/share" "$package_entry|Вессарина" "with the package alone"
    out=$(play "$unpacked/usr/share" --install-desktop --dir "$home/game") || fail "--install-desktop failed: $out"
    [[ "$out" == *"the menu's \"Вессарина\" of the Debian package, $package_entry, is hidden"* &&
        "$out" == *'the menu shows "Вессарина (checkout)" in its place'* ]] ||
        fail "--install-desktop beside the package's entry did not say that it takes its place: $out"
    expect_menu "$unpacked/usr/share" "$user_entry|Вессарина (checkout)" "with the checkout's entry installed too"
    out=$(play "$unpacked/usr/share" --uninstall-desktop) || fail "--uninstall-desktop failed: $out"
    [[ "$out" == *"the menu's \"Вессарина\" is the Debian package's again, $package_entry"* ]] ||
        fail "--uninstall-desktop did not say that the package's entry is back: $out"
    expect_menu "$unpacked/usr/share" "$package_entry|Вессарина" "once the checkout's entry is removed"
    out=$(play "$work/no-package" --install-desktop --dir "$home/game") || fail "--install-desktop without the package failed: $out"
    [[ "$out" != *"Debian package"* ]] || fail "--install-desktop without the package spoke of it: $out"
    expect_menu "$work/no-package" "$user_entry|Вессарина (checkout)" "with the checkout's entry alone"
    out=$(play "$work/no-package" --uninstall-desktop) || fail "--uninstall-desktop without the package failed: $out"
    [[ "$out" != *"Debian package"* ]] || fail "--uninstall-desktop without the package spoke of it: $out"
    echo "the menu showed one entry at a time, the checkout's named as such in place of the package's, and said so"
    ;;
*)
    echo "usage: package_test.sh contents|lintian|metadata|menus ZIP PLAYCTL_EXE WORK_DIR" >&2
    exit 2 ;;
esac
rm -rf "$work"
