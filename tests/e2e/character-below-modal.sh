#!/usr/bin/env bash
# On a window manager (openbox): the character, moved over where a question
# opens, goes below it while it is open, and comes back above once it closes.
set -uo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
export HOME=$work XDG_STATE_HOME=$work/state SCRIVANE_SPEECH_ENGINE=none QT_QPA_PLATFORM=xcb DISPLAY=:98
Xvfb :98 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill ${pid:-} ${wm:-} $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & wm=$!
sleep 0.5

# The windows from the bottom up, as the window manager stacks them.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
# The place of window $1 in that order, -1 when it is not there.
place() {
  local i=0
  for id in $(stacking); do
    [[ $((id)) -eq $(($1)) ]] && { echo $i; return; }
    i=$((i + 1))
  done
  echo -1
}

"$program" 2>/dev/null & pid=$!
win=$(focus_window "Scrivane Edition 2006")
xdotool type --delay 10 "Un texte modifié"
robby=$(xdotool search --onlyvisible --name '^Robby$' | head -1)
xdotool windowmove "$robby" 540 420   # where the question opens, in the middle
sleep 0.5
xdotool key ctrl+n                    # "Voulez-vous enregistrer les modifications … ?"
box=""
for _ in $(seq 30); do
  box=$(xdotool getactivewindow 2>/dev/null)
  [[ -n "$box" && "$box" != "$win" ]] && break
  sleep 0.2
done
check "the question opened" test -n "$box" -a "$box" != "$win"
check "the question is above the character" test "$(place "$box")" -gt "$(place "$robby")"
xdotool key Escape                    # « Annuler »
sleep 0.5
check "the character is above the window again once it closed" \
  test "$(place "$robby")" -eq $(($(stacking | wc -w) - 1))
exit $fail
