#!/usr/bin/env bash
# Makes the folders of the storage tests under Wine that its programs
# cannot make themselves, or not quickly: DIR/game holds leftover names that
# are links (to a document in DIR/outside, to the vessar.ini of another game
# folder DIR/other, one unpacked by unzip from a zip that carries it with
# a relative target) and a second name of a file outside; DIR/leftovers
# twenty thousand leftovers of saves cut off an hour ago, which Wine would
# take more than a minute to make.
# Usage: links_setup.sh DIR PYTHON
set -euo pipefail
dir=$1 python=$2
rm -rf "$dir"
mkdir -p "$dir/game" "$dir/outside" "$dir/other"
printf 'Купить хлеб и молоко' | iconv -f UTF-8 -t CP1251 >"$dir/outside/letter.txt"
printf 'Позвонить в среду' | iconv -f UTF-8 -t CP1251 >"$dir/outside/notes.txt"
printf 'Ann\r\nBob' >"$dir/outside/second.txt"
printf 'Гурвон\r\nМелитак\r\nТарвиль\r\nИгрок\r\n1\r\n900\r\n450\r\n450' |
    iconv -f UTF-8 -t CP1251 >"$dir/other/vessar.ini"
ln -s "$dir/outside/letter.txt" "$dir/game/vessar.ini.4000000001-1-1.tmp"
ln -s ../other/vessar.ini "$dir/game/vessar.ini.4000000002-1.tmp"
ln "$dir/outside/second.txt" "$dir/game/vessar.ini.4000000004-1-1.tmp"
# A zip entry whose Unix mode says link holds the link's target.
"$python" - "$dir/links.zip" <<'PY'
import sys, zipfile
entry = zipfile.ZipInfo("vessar.ini.4000000003-7-1.tmp")
entry.create_system = 3
entry.external_attr = 0o120777 << 16
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr(entry, "../outside/notes.txt")
PY
(cd "$dir/game" && unzip -q ../links.zip)
[ -L "$dir/game/vessar.ini.4000000003-7-1.tmp" ] || { echo "unzip made no link" >&2; exit 1; }
mkdir "$dir/leftovers"
"$python" - "$dir/leftovers" <<'PY'
import os, sys, time
folder, written = sys.argv[1], time.time() - 3600
for n in range(1, 20001):
    path = os.path.join(folder, "vessar.ini.4000000005-%d-1.tmp" % n)
    with open(path, "wb") as f:
        f.write(b"Ann\r\nBo")
    os.utime(path, (written, written))
PY
