#!/usr/bin/env bash
# One game of the built program, played from a copy of its portable folder
# with real key presses and clicks on the virtual display: F2, "Взять еще",
# "Передать ход", "Открыть карты", "Нет" in the result box, F10. Every step
# is checked on a screenshot (the cards read off the screen at their places,
# backs or faces, the table green between them), on the play buttons, and at
# the end on vessar.ini, byte for byte.
# With INPUT "keys" the game is played with real key presses alone: F5 and
# a name typed into the names dialog with a Greek letter, a Chinese one and
# an emoji amid its Cyrillic (the edit and vessar.ini keep only the
# Cyrillic), Enter; F2, where Esc, the arrows and letters change nothing;
# Space twice on "Взять еще", Tab and Space on "Передать ход", Space on
# "Открыть карты", to which the focus has gone; Tab and Space on "Нет";
# F10. The focus is checked at each step, and screenshots of it on each
# button stay in SHOT_DIR (focus-take.png, focus-pass.png, focus-open.png).
# With LOCALE, CODE_PAGE and PREFIX it plays under that Unix locale (Wine's
# ANSI code page CODE_PAGE) in the prefix PREFIX, a copy of the slot's made
# once, whose Wine server it ends.
# Needs DISPLAY (an X server with no window manager) and a Wine prefix;
# scripts/test provides both.
# Usage: one_game_test.sh DIST_DIR PROBE_EXE SHOT_DIR [mouse|keys [LOCALE CODE_PAGE PREFIX]]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/common/lib.sh"
dist=$1 probe_exe=$2 shots=$3 input=${4:-mouse}
mkdir -p "$shots"
rm -f "$shots"/step*.png "$shots"/focus-*.png
game_pid=
work=

fail_details() {
    [ -z "${VESSAR_LOCALE:-}" ] || echo "($VESSAR_LOCALE, $input)"
    [ -z "${last_shot:-}" ] || echo "last screenshot: $last_shot"
}

# The game this test started, if it is still there, its scratch folder and
# the Wine server of its own prefix.
cleanup() {
    stop_seeded_game
    end_own_prefix
}
trap cleanup EXIT

case $input in
    mouse) takes=1 ;;
    keys) takes=2 ;;
    *) fail "INPUT is mouse or keys, not \"$input\"" ;;
esac
if [ -n "${7:-}" ]; then
    use_own_prefix "$7"
    use_locale "$5" "$6"
fi

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
for f in vessar.exe player.dll; do
    [ -f "$dist/$f" ] || fail "the game folder $dist has no $f"
done

# ---- the game in a fresh folder ----
work=$(mktemp -d /tmp/vessar-e2e.XXXXXX)
probe_serve
start_seeded_game "$dist" "$work"
echo "client area at ($ox, $oy), $cw x $ch"
[ "$cw" -ge 602 ] && [ "$ch" -ge 427 ] || fail "the client area $cw x $ch is too small for the table"
# The probe finds the game by its program and reads screenshots from $work.
game_exe=$(winpath "$work/vessar.exe")
shot_file=$(winpath "$work/shot.ppm")
[ -n "$game_exe" ] && [ -n "$shot_file" ] || fail "winepath does not name $work in Windows terms"

# ---- real input ----
click() { xdotool mousemove "$1" "$2" click 1; }
click_button() {   # client x, y of a play button
    click $((ox + $1 + 60)) $((oy + $2 + 15))
    xdotool mousemove $((ox + 620)) $((oy + 5))   # off the button, so it is drawn plain
}

# Asks the probe until it answers as expected.
wait_probe() {   # probe command, expected answer, what the answer is, when
    local now
    for _ in $(seq 1 100); do
        now=$(probe "$1")
        [ "$now" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$3 \"$now\", expected \"$2\" $4"
}

wait_buttons() {   # expected "take pass open" as 1/0, when
    wait_probe buttons "$1" "the play buttons are" "(take pass open) $2"
}

wait_focus() {   # the play button expected to have the focus (0 the table), when
    wait_probe focus "$1" "the focus is on" "(1 take, 2 pass, 3 open, 0 the table) $2"
}

focus_shot() {   # name
    import -display "$DISPLAY" -window root "$shots/focus-$1.png" 2>/dev/null ||
        fail "import failed"
}

# ---- reading the table ----
# Rectangles of the client area (x,y,w,h) that stay table green in every
# state of a dealt game: the margins, the gaps between the hands and the
# pictures, and the strip between the pictures and the buttons.
# shellcheck disable=SC2054  # each a rectangle x,y,w,h
between=(0,0,634,15 0,100,30,336 102,100,8,230 520,100,10,230 602,100,32,310
         102,116,426,4 102,226,83,14 425,226,103,14 0,350,235,86)

shot_no=0
# Takes a screenshot and reads it: sets seat_n[1..4], seat_cards[1..4] and
# green_bad (rectangles that are not all green), given extra rectangles.
read_table() {
    shot_no=$((shot_no + 1))
    last_shot="$shots/step$shot_no.png"
    import -display "$DISPLAY" -window root "$last_shot" 2>/dev/null || fail "import failed"
    convert "$last_shot" -depth 8 "ppm:$work/shot.ppm" || fail "convert failed"
    local kind a b c d e
    green_bad=()
    seat_n=() seat_cards=()
    while read -r kind a b c d e; do
        case $kind in
        seat)  seat_n[a]=$b; seat_cards[a]="$c${d:+ $d}${e:+ $e}" ;;
        green) [ "$e" -eq 0 ] || green_bad+=("$a,$b,$c,$d:$e") ;;
        esac
    done < <(probe table "$shot_file" "$game_exe" "$@")
    [ -n "${seat_n[4]:-}" ] || fail "the probe could not read $last_shot"
}

# Reads the table until it shows human_n cards for the human and two reads
# in a row agree (the repaint has reached the screen).
settled_table() {   # human_n, green rectangles...
    local want=$1 prev=
    shift
    for _ in $(seq 1 50); do
        read_table "$@"
        local now="${seat_n[*]}|${seat_cards[*]}|${green_bad[*]}"
        [ "${seat_n[4]}" = "$want" ] && [ "$now" = "$prev" ] && return 0
        prev=$now
        sleep 0.2
    done
    fail "the human's hand does not settle at $want cards: ${seat_n[4]} (${seat_cards[4]})"
}

expect_green() {
    [ "${#green_bad[@]}" -eq 0 ] || fail "not table green $1 (x,y,w,h:pixels): ${green_bad[*]}"
}

# Every card of a seat is the back (card back 1 is the built-in choice).
expect_backs() {   # seat, count
    [ "${seat_n[$1]}" = "$2" ] || fail "seat $1 shows ${seat_n[$1]} cards, expected $2"
    local c
    for c in ${seat_cards[$1]}; do
        [[ "/$c/" == */1/* && ! "$c" =~ [0-9]{4} ]] || fail "seat $1 shows $c where back 1 belongs"
    done
}

# Points of a card read off the screen; all ids that fit must agree.
card_points() {
    local id p= q
    for id in ${1//\// }; do
        case $((id % 1000)) in
            1) q=6 ;; 2) q=7 ;; 3) q=8 ;; 4) q=9 ;; 5) q=10 ;; 6) q=2 ;; 7) q=3 ;; 8) q=4 ;; 9) q=A ;;
        esac
        [ "$id" -ge 1001 ] && [ "$id" -le 4009 ] || fail "a back ($id) where a face belongs"
        [ -z "$p" ] || [ "$p" = "$q" ] || fail "cannot tell the card $1 from what shows of it"
        p=$q
    done
    echo "$p"
}

# Total of the first n cards: aces last, 11 while that keeps it at 21 or less.
hand_total() {   # n, cards...
    local n=$1 sum=0 aces=0 i p
    shift
    for ((i = 1; i <= n; i++)); do
        p=$(card_points "${!i}")
        if [ "$p" = A ]; then aces=$((aces + 1)); else sum=$((sum + p)); fi
    done
    for ((i = 0; i < aces; i++)); do
        if [ $((sum + 11)) -le 21 ]; then sum=$((sum + 11)); else sum=$((sum + 1)); fi
    done
    echo "$sum"
}

# Rectangles right of or below each hand of n cards (for the human, above
# the line of its total), green when no card
# beyond the n-th lies there: into the array beyond_rects.
beyond() {   # n1 n2 n3 n4
    beyond_rects=("30,$((100 + 30 * ($1 - 1) + 96)),71,$((410 - 100 - 30 * ($1 - 1) - 96))"
                  "$((235 + 30 * ($2 - 1) + 71)),20,$((515 - 235 - 30 * ($2 - 1) - 71)),96"
                  "530,$((100 + 30 * ($3 - 1) + 96)),71,$((410 - 100 - 30 * ($3 - 1) - 96))"
                  "$((235 + 30 * ($4 - 1) + 71)),330,$((430 - 235 - 30 * ($4 - 1) - 71)),85")
}

# ---- before the first game: only the green table and the buttons ----
read_table 0,0,634,240 0,300,634,136 0,240,185,60 425,240,209,60
expect_green "before the first game"
[ "${seat_n[*]}" = "0 0 0 0" ] || fail "cards before the first game: ${seat_n[*]}"
wait_buttons "0 0 0" "before the first game"
[ ! -e "$work/vessar.ini" ] || fail "vessar.ini exists before the exit"
names=("" Гурвон Мелитак Тарвиль Игрок)

# ---- keys: a name typed with letters vessar.ini cannot hold ----
if [ "$input" = keys ]; then
    # The first key of a freshly started Wine can come before the window
    # takes the keyboard: pressed again until the dialog comes.
    for _ in 1 2 3 4 5; do
        key F5
        for _ in $(seq 1 30); do probe edit 200 >/dev/null && break 2; sleep 0.1; done
    done
    probe edit 200 >/dev/null || fail "F5 did not open the names dialog"
    # OK has the focus; two Tabs reach the player's name, all of it selected.
    key Tab
    key Tab
    # A character that needs a remapped key: slowly, or some are lost.
    xdotool type --delay 120 "Пё"
    xdotool type --delay 120 "λ"
    xdotool type --delay 120 "т"
    xdotool type --delay 120 "中"
    xdotool type --delay 120 "р"
    xdotool type --delay 120 "😀"
    sleep 0.5
    shown=$(probe edittext 200 | iconv -f CP1251 -t UTF-8)
    [ "$shown" = "Пётр" ] || fail "the name's edit holds \"$shown\", not \"Пётр\" (? is a character 1251 has not)"
    key Return
    for _ in $(seq 1 100); do probe edit 200 >/dev/null || break; sleep 0.1; done
    probe edit 200 >/dev/null && fail "the names dialog is still open after Enter"
    wait_focus 0 "after the names dialog, before the first game"
    names[4]=Пётр
    echo "the names dialog kept \"$shown\""
fi

# ---- F2: two backs per computer seat, two faces for the human ----
key F2
wait_buttons "1 1 0" "after F2"
beyond 2 2 2 2
settled_table 2 "${between[@]}" "${beyond_rects[@]}"
expect_green "after the deal"
for s in 1 2 3; do expect_backs $s 2; done
dealt=${seat_cards[4]}
card_points "${dealt%% *}" >/dev/null
card_points "${dealt##* }" >/dev/null
echo "dealt: human $dealt"

if [ "$input" = keys ]; then
    wait_focus 1 "after F2"
    focus_shot take
    # Esc would be IDCANCEL, id 2 "Передать ход", to the dialog manager.
    for k in Escape Left Right Up Down a n y Escape; do key "$k"; done
    sleep 0.5
    wait_buttons "1 1 0" "after Esc, the arrows and letters"
    wait_focus 1 "after Esc, the arrows and letters"
    beyond 2 2 2 2
    read_table "${between[@]}" "${beyond_rects[@]}"
    [ "${seat_cards[4]}" = "$dealt" ] || fail "Esc, the arrows or letters changed the hand: ${seat_cards[4]}"
fi

# ---- Взять еще: a face more each time, the ones before unchanged ----
for ((i = 1; i <= takes; i++)); do
    before=${seat_cards[4]}
    if [ "$input" = keys ]; then key space; else click_button 185 240; fi
    beyond 2 2 2 $((2 + i))
    settled_table $((2 + i)) "${between[@]}" "${beyond_rects[@]}"
    expect_green "after Take $i"
    wait_buttons "1 1 0" "after Take $i"
    [[ "${seat_cards[4]}" == "$before "* ]] || fail "Take changed the cards: $before -> ${seat_cards[4]}"
    for s in 1 2 3; do expect_backs $s 2; done
    [ "$input" = keys ] && wait_focus 1 "after Take $i"
done
human=${seat_cards[4]}
held=$((2 + takes))

# ---- Передать ход: the computer seats draw, still face down ----
if [ "$input" = keys ]; then
    key Tab
    wait_focus 2 "after Tab"
    focus_shot pass
    key space
else
    click_button 305 240
fi
wait_buttons "0 0 1" "after Pass"
if [ "$input" = keys ]; then
    wait_focus 3 "after Pass: the next enabled button"
    focus_shot open
fi
settled_table $held "${between[@]}"
counts=("" "${seat_n[1]}" "${seat_n[2]}" "${seat_n[3]}")
beyond "${counts[1]}" "${counts[2]}" "${counts[3]}" $held
read_table "${between[@]}" "${beyond_rects[@]}"
expect_green "after Pass"
for s in 1 2 3; do
    [ "${counts[$s]}" -ge 2 ] && [ "${counts[$s]}" -le 5 ] || fail "seat $s holds ${counts[$s]} cards after Pass"
    expect_backs $s "${counts[$s]}"
done
[ "${seat_cards[4]}" = "$human" ] || fail "Pass changed the human's cards"
echo "after Pass: ${counts[1]}, ${counts[2]}, ${counts[3]} cards"

# ---- Открыть карты: the result box ----
if [ "$input" = keys ]; then key space; else click_button 245 270; fi
box=$(probe box 20000 | iconv -f CP1251 -t UTF-8) || fail "no result box after Open"
[ -n "$box" ] || fail "no result box after Open"
printf '%s\n' "$box" > "$shots/result.txt"
import -display "$DISPLAY" -window root "$shots/result.png" 2>/dev/null
sentence=$(sed -n 2p <<<"$box")
mapfile -t rows < <(awk -F'\t' 'NF == 4 && $1 == "" && $4 == "" { print $2 "|" $3 }' <<<"$box")
[ "${#rows[@]}" -eq 4 ] || fail "the result box does not list four seats: $box"
declare -a box_total
for s in 1 2 3 4; do
    [ "${rows[$((s - 1))]%%|*}" = "${names[$s]}" ] || fail "seat $s is \"${rows[$((s - 1))]%%|*}\" in the result box"
    box_total[s]=${rows[$((s - 1))]##*|}
done
wait_buttons "0 0 0" "while the result box is up"

# ---- Нет: the box goes, the opened table stays ----
if [ "$input" = keys ]; then
    # "Да" has the focus; Tab goes to "Нет".
    key Tab
    key space
else
    read -r bx by < <(probe boxbutton 7) || true
    [ -n "${by:-}" ] || fail "the result box has no No button"
    click "$bx" "$by"
    xdotool mousemove $((ox + 620)) $((oy + 5))
fi
for _ in $(seq 1 100); do probe nobox && break; sleep 0.1; done
probe nobox || fail "the result box is still up after No"
[ "$input" = keys ] && wait_focus 0 "after the result box, no button enabled"
beyond "${counts[1]}" "${counts[2]}" "${counts[3]}" $held
settled_table $held "${between[@]}" "${beyond_rects[@]}"
expect_green "after Open"
wait_buttons "0 0 0" "after the result box"
[ "${seat_cards[4]}" = "$human" ] || fail "Open changed the human's cards"
cp "$last_shot" "$shots/table.png"

# The faces, their totals against the box, and the computers' drawing rule:
# each went on drawing while its total was 15 or less and it held under five.
for s in 1 2 3 4; do
    n=${seat_n[$s]}
    [ "$s" -eq 4 ] || [ "$n" = "${counts[$s]}" ] || fail "seat $s shows $n faces, it had ${counts[$s]} backs"
    read -r -a cards <<<"${seat_cards[$s]}"
    total=$(hand_total "$n" "${cards[@]}") || exit 1
    [ "$total" = "${box_total[$s]}" ] ||
        fail "seat $s shows ${seat_cards[$s]} (total $total), the result box says ${box_total[$s]}"
    if [ "$s" -ne 4 ]; then
        [ "$n" -eq 5 ] || [ "$total" -ge 16 ] || fail "seat $s stopped at $total with $n cards"
        [ "$n" -eq 2 ] || [ "$(hand_total $((n - 1)) "${cards[@]}")" -le 15 ] ||
            fail "seat $s drew past a total of 16 or more"
    fi
    echo "seat $s: ${seat_cards[$s]} = $total"
done

# The decision, from the totals the table shows.
d=${box_total[4]} win=
if [ "$d" -gt 21 ] || [ "$d" -lt 16 ]; then win=0
elif [ "$d" -eq 21 ]; then win=1
else
    win=0 over=0
    for s in 1 2 3; do
        t=${box_total[$s]}
        if [ "$t" -eq 21 ]; then win=0; over=-9; break; fi
        if [ "$t" -gt 21 ]; then over=$((over + 1)); continue; fi
        [ "$t" -gt "$d" ] && over=-9
    done
    [ "$over" -ge 0 ] && [ "$over" -lt 3 ] && win=1
fi
case $sentence in
    "Как ни странно, но Вы выиграли !") [ "$win" = 1 ] || fail "the box says won: $box" ;;
    "Мы сожалеем, но Вы проиграли игру !") [ "$win" = 0 ] || fail "the box says lost: $box" ;;
    *) fail "the result box starts with \"$sentence\"" ;;
esac
echo "result: $sentence"

# ---- F10: the settings file, exactly ----
[ ! -e "$work/vessar.ini" ] || fail "vessar.ini was written before the exit"
exit_by_f10 "$work"
expect_one_game_ini "$work" "${names[4]}" "$win" "$shots"
echo "vessar.ini holds the names ${names[*]:1}, back 1, games 1, wins $win, losses $((1 - win))"
echo "screenshot: $shots/table.png"
