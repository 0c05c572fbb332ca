#!/usr/bin/env bash
# The Open dialog's completion list on a window manager (openbox): a name
# typed while the list shows opens with Enter, and the list goes with the
# dialog; the next Open proposes that name selected, so that a name typed
# replaces it; a list closed with Escape leaves « Ouvrir » ready for Enter.
# What was opened is checked by having it read aloud (without a voice).
set -uo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
export HOME=$work XDG_STATE_HOME=$work/state SCRIVANE_SPEECH_ENGINE=none SCRIVANE_SPOKEN_LOG=$work/spoken
trap 'kill ${pid:-} ${wm:-} ${xvfb:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/Documents"
printf 'Premier texte\n' > "$work/Documents/lettre.txt"
printf 'Second texte\n' > "$work/Documents/lettre2.txt"
printf 'Autre texte\n' > "$work/Documents/note.txt"
start_display 90 openbox

# Windows of the program on screen besides the main window and Robby.
others() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx -e "$win" -e "$robby" | wc -l; }
# open_typing NAME [KEYS...]: Ctrl+O, types NAME slowly (the completion list
# shows), then presses KEYS (Return by default).
open_typing() {
  local name=$1; shift
  xdotool key ctrl+o
  for _ in $(seq 30); do [[ $(others) -ge 1 ]] && break; sleep 0.1; done
  sleep 0.3
  xdotool type --delay 120 "$name"
  sleep 0.8
  xdotool key "${@:-Return}"
  sleep 1
}
# read_back: what the editor holds, as read aloud.
read_back() {
  : > "$work/spoken"
  xdotool key ctrl+End; xdotool key Tab Tab Tab Tab space
  for _ in $(seq 50); do [[ -s $work/spoken ]] && break; sleep 0.1; done
  sleep 0.3
  if [[ $(others) -ge 1 ]]; then xdotool key Return; sleep 0.3; fi   # "no voice", once
  head -1 "$work/spoken"
  xdotool key F6; sleep 0.3; xdotool key Escape; sleep 0.3; xdotool key Escape   # stop the reading, come back
  sleep 0.3
  xdotool windowfocus "$win"; xdotool mousemove 600 600 click 1
}

"$program" 2>/dev/null & pid=$!
win=$(focus_window "Scrivane Edition 2006")
robby=$(xdotool search --onlyvisible --name '^Robby$' | head -1)

open_typing lettre.txt
check "no completion list left on screen" test "$(others)" -eq 0
check "Enter while the list shows opened the name typed" test "$(read_back)" = "Premier texte"
open_typing note.txt
check "the next Open proposed the name selected: the one typed replaced it" test "$(read_back)" = "Autre texte"
open_typing lettre2.txt Escape Return
check "nothing left on screen" test "$(others)" -eq 0
check "after Escape closed the list, Enter opened the name" test "$(read_back)" = "Second texte"
exit $fail
