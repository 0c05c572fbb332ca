#!/usr/bin/env bash
# The speaking character on a plain X11 window manager (openbox, no
# compositor): around the character and its balloon, the screen shows the
# desktop, nothing of the window's own background.
set -uo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
export HOME=$work XDG_STATE_HOME=$work/state SCRIVANE_SPEECH_ENGINE=none QT_QPA_PLATFORM=xcb DISPLAY=:93
Xvfb :93 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill ${pid:-} ${wm:-} $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
desktop='#3a6ea5'
openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
xsetroot -solid "$desktop"   # once a client holds the server, or it resets the root

"$program" 2>/dev/null & pid=$!
win=$(focus_window "Scrivane Edition 2006")
xdotool type --delay 10 "Une ligne assez longue pour que Robby la lise un bon moment."
xdotool key Tab Tab Tab Tab space
sleep 0.3
xdotool windowminimize "$win"   # the desktop behind the character
robby=$(xdotool search --onlyvisible --name '^Robby$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$robby")"   # X Y WIDTH HEIGHT
for _ in $(seq 30); do   # until the balloon shows
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/robby.png"
  convert "$work/robby.png" -depth 8 txt:- > "$work/pixels.txt"
  grep -qi '#FFFFF0' "$work/pixels.txt" && break
  sleep 0.2
done
check "the balloon shows while it speaks" grep -qi '#FFFFF0' "$work/pixels.txt"
# Between the balloon's box (it ends 76 px down) and the character (90 px
# down), only the balloon's tail, at the middle, may show: the rest is desktop.
stray=$(awk -v w="$WIDTH" -v d="$desktop" -F'[,: ]+' '
  $1 ~ /^[0-9]+$/ && $2 >= 79 && $2 <= 89 && ($1 < w/2 - 12 || $1 > w/2 + 12) {
    if (tolower($0) !~ tolower(d)) n++ }
  END { print n + 0 }' "$work/pixels.txt")
echo "pixels of the gap that are not the desktop: $stray"
check "nothing but the desktop between the balloon and the character" test "$stray" -eq 0
# And the corners above the balloon's rounded box.
corner=$(awk -v d="$desktop" -F'[,: ]+' '$1 ~ /^[0-9]+$/ && $1 <= 1 && $2 <= 1 && tolower($0) !~ tolower(d) { n++ } END { print n + 0 }' "$work/pixels.txt")
check "nothing but the desktop at the window's corner" test "$corner" -eq 0
exit $fail
