#!/usr/bin/env bash
# The user's work survives, with the real program under a window manager:
# Alt+F4 on a modified document asks first; a kill -9 leaves a recovery copy
# that the next start offers (yes gives back the text, its formatting and its
# name; no deletes it); SIGTERM keeps a copy and ends with code 0.
set -uo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)

export HOME=$work XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config SCRIVANE_SPEECH_ENGINE=none
state=$XDG_STATE_HOME/scrivane
Xvfb :96 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:96 QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT

copies() { ls "$state"/run-*.rtf 2>/dev/null; }
wait_for_copy() { # waits until a copy holds the text
  for _ in $(seq 100); do grep -qs "$1" "$state"/run-*.rtf && return 0; sleep 0.1; done
  return 1
}
# start [TITLE]: starts the program and waits for the window of that title
# (the main window, or the recovery question that start-up asks first).
start() {
  SCRIVANE_BOX_LOG=$work/boxes "$program" 2>/dev/null & pid=$!
  win=$(focus_window "${1:-Scrivane Edition 2006}")
}

echo "-- Alt+F4 asks first"
start
xdotool type --delay 10 "texte a garder"
xdotool key alt+F4
sleep 0.8
xdotool key Escape   # Annuler
sleep 0.5
check "the question names the document" grep -q $'^Karvelo Scrivane 2006\tVoulez-vous enregistrer les modifications apportées à « Sans titre » ?$' "$work/boxes"
check "Escape keeps the window" kill -0 $pid
xdotool windowfocus "$win"; xdotool key alt+F4
sleep 0.8
xdotool key alt+n    # Ne pas enregistrer
wait_or_kill $pid 20; rc=$?
check "don't save ends the run with code 0" test "$rc" -eq 0
check "and leaves no copy" test -z "$(copies)"

echo "-- kill -9, then yes"
start
xdotool key ctrl+s
focus_window "Enregistrer" >/dev/null
xdotool type --delay 5 "$work/notes.rtf"
xdotool key Return
sleep 0.8
xdotool windowfocus "$win"
xdotool type --delay 10 "Premiere ligne"
xdotool key Return ctrl+b
xdotool type --delay 10 "Seconde en gras"
check "a copy is written while the document is modified" wait_for_copy "Seconde en gras"
check "the copy is the user's alone" test "$(stat -c %a "$(copies)")" = 600
check "so is its folder" test "$(stat -c %a "$state")" = 700
sleep 0.5
cp "$(copies)" "$work/copy.rtf"
kill -9 $pid; wait $pid 2>/dev/null
: > "$work/boxes"
start "Récupération"
check "the next start offers the copy" grep -q $'^Récupération\tScrivane s\'est arrêté sans que les modifications de « notes.rtf » aient été enregistrées' "$work/boxes"
xdotool key Return   # Oui, the default
win=$(focus_window "Scrivane Edition 2006")
xdotool key ctrl+s   # saves to notes.rtf, without a dialog
sleep 1
check "saved where it was opened from, as the copy held it" cmp -s "$work/copy.rtf" "$work/notes.rtf"
grep -q '\\b' "$work/notes.rtf" && grep -q 'Seconde en gras' "$work/notes.rtf"
check "with its bold line" test $? -eq 0
kill -9 $pid; wait $pid 2>/dev/null

echo "-- kill -9, then no"
rm -f "$state"/run-*
start
xdotool type --delay 10 "brouillon"
check "a copy is written" wait_for_copy "brouillon"
kill -9 $pid; wait $pid 2>/dev/null
start "Récupération"
xdotool key alt+n   # Non
sleep 0.5
check "no deletes the copy" test -z "$(copies)"
kill -9 $pid; wait $pid 2>/dev/null

echo "-- SIGTERM"
rm -f "$state"/run-*
start
xdotool type --delay 10 "avant la fin"
sleep 0.5 # the keys reach the editor before the signal does, also on a busy machine
kill -TERM $pid
wait_or_kill $pid 20; rc=$?
check "SIGTERM ends with code 0" test "$rc" -eq 0
check "and keeps the text in a copy" grep -qs "avant la fin" "$state"/run-*.rtf
exit $fail
