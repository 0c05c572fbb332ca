#!/usr/bin/env bash
# The character from the keyboard alone, on a window manager (openbox): F6
# takes the focus to Robby while he reads, Shift+F10 opens his menu on
# « Arrêter la lecture » and Enter stops the reading; in a second reading the
# Menu key is not needed: Escape stops it; Escape once more, with nothing
# read, gives the focus back to the editor, where typing goes on.
# Without a voice each line shows for its reading time, and the first reading
# says once, in a box, that there is none.
set -uo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
export HOME=$work XDG_STATE_HOME=$work/state SCRIVANE_SPEECH_ENGINE=none SCRIVANE_SPOKEN_LOG=$work/spoken
trap 'kill ${pid:-} ${wm:-} ${xvfb:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_display 91 openbox

lines_spoken() { wc -l < "$work/spoken" 2>/dev/null || echo 0; }
# read_aloud: from the editor (a click in it), "Lire le texte"; waits for the
# first line. The first time, the box that says there is no voice is closed.
read_aloud() {
  : > "$work/spoken"
  xdotool mousemove 600 600 click 1
  sleep 0.2
  xdotool key Tab Tab Tab Tab space
  for _ in $(seq 50); do [[ $(lines_spoken) -ge 1 ]] && break; sleep 0.1; done
  sleep 0.5
  if [[ "$(xdotool getwindowfocus)" != "$win" ]]; then xdotool key Return; sleep 0.3; fi
}
# focus_on ID: waits until the window has the keyboard focus.
focus_on() {
  for _ in $(seq 30); do [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]] && return 0; sleep 0.1; done
  return 1
}

"$program" 2>/dev/null & pid=$!
win=$(focus_window "Scrivane Edition 2006")
robby=$(xdotool search --onlyvisible --name '^Robby$' | head -1)
for i in 1 2 3 4 5 6; do   # six lines of some seconds each, without a voice
  xdotool type --delay 5 "Ligne $i, assez longue pour durer quelques secondes dans la bulle."
  xdotool key Return
done

read_aloud
xdotool key F6
check "F6 takes the focus to Robby" focus_on "$robby"
xdotool key shift+F10
sleep 0.5
xdotool key Return    # its first entry, « Arrêter la lecture »
sleep 8               # longer than two lines would take
check "Shift+F10 then Enter stopped the reading in its first line ($(lines_spoken) read)" test "$(lines_spoken)" -eq 1

xdotool key F6
check "F6 there gives the focus back to the editor" focus_on "$win"
read_aloud
xdotool key F6
focus_on "$robby"
xdotool key Escape
sleep 8
check "Escape in Robby's window stopped the reading in its first line ($(lines_spoken) read)" test "$(lines_spoken)" -eq 1
xdotool key Escape
check "Escape with nothing read gives the focus back to the editor" focus_on "$win"

# And a click on Robby, to move him, leaves the focus in the editor.
eval "$(xdotool getwindowgeometry --shell "$robby")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 40)) click 1
sleep 0.5
check "a click on Robby leaves the focus in the editor" focus_on "$win"
quit_from_menu "$pid" "$win" n >/dev/null
exit $fail
