#!/usr/bin/env bash
# Starts the real program on a virtual display and checks what a user sees:
# the window at start, quitting with unsaved text, and the fatal start-up box.
set -uo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)

Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=:97 QT_QPA_PLATFORM=xcb SCRIVANE_SPEECH_ENGINE=none XDG_STATE_HOME=$work/state
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# 1. A normal start, with a file named on the command line that must not open.
echo "ne pas ouvrir" > "$work/notes.txt"
out=$(SCRIVANE_PROBE=quit timeout 30 "$program" "$work/notes.txt" 2>/dev/null); rc=$?
echo "$out"
check "exit code 0 after closing" test "$rc" -eq 0
check "window title" grep -q 'title=":: Karvelo :: Scrivane Edition 2006"' <<<"$out"
check "maximised" grep -q 'maximized=1' <<<"$out"
check "focus in the editor" grep -q 'focus=RichEdit1' <<<"$out"
check "empty, untitled document" grep -q 'text-length=0 file="Sans titre"' <<<"$out"

# 2. Quitting from the File menu with unsaved text asks first; "Ne pas
# enregistrer" (Alt+N) ends the run.
SCRIVANE_BOX_LOG="$work/boxes2" timeout 30 "$program" 2>/dev/null &
pid=$!
win=$(focus_window "Scrivane Edition 2006")
xdotool type --window "$win" "texte perdu"
quit_from_menu $pid "$win" alt+n; rc=$?
check "quit with unsaved text, not saved, ends with code 0" test "$rc" -eq 0
check "the question was asked once" test "$(grep -c 'Voulez-vous enregistrer' "$work/boxes2")" -eq 1

# 3. The speech component missing: the fatal box, no main window, code 1.
SCRIVANE_AGENT_PLUGIN=/nonexistent/libscrivane_agent.so SCRIVANE_BOX_LOG="$work/boxes3" timeout 30 "$program" 2>/dev/null &
pid=$!
box=$(focus_window "Erreur d'application")
check "no main window behind the fatal box" test -z "$(xdotool search --name 'Scrivane Edition 2006' 2>/dev/null)"
xdotool key Return
wait_or_kill $pid 30; rc=$?
check "fatal start-up ends with code 1" test "$rc" -eq 1
check "fatal box text" grep -qE $'^Erreur d\'application\tException EComponentError dans le module scrivane dans [0-9A-F]{8}\\.\\\\r\\\\nClasse non enregistrée\\.\\\\r\\\\n$' "$work/boxes3"

exit $fail
