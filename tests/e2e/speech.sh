#!/usr/bin/env bash
# Reading aloud with the real program, a real speech-dispatcher and espeak-ng:
# the sound goes through ALSA into a file, and sox checks that it is speech,
# not silence. Also: closing while speaking ends at once, and a missing
# character file shows the error box at start-up and the window still opens.
set -uo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)

# A private speech set-up: its own configuration, socket and sound file.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run XDG_STATE_HOME=$work/state
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cat > "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "alsa"
DefaultModule espeak-ng
DefaultLanguage "fr"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
CONF
cat > "$HOME/.asoundrc" <<ASOUND
pcm.!default { type file; slave.pcm "null"; file "$work/sound.wav"; format "wav" }
ASOUND

Xvfb :95 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
speech-dispatcher --spawn --communication-method unix_socket \
  --socket-path "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" >/dev/null 2>&1
cleanup() {
  kill $xvfb 2>/dev/null
  pkill -f "socket-path $XDG_RUNTIME_DIR" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=:95 QT_QPA_PLATFORM=xcb
unset SCRIVANE_SPEECH_ENGINE
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

echo "-- reading two lines"
# 1. Type two lines, press "Lire le texte" (Tab four times from the editor).
SCRIVANE_SPEECH_LOG=$work/requests SCRIVANE_BOX_LOG=$work/boxes "$program" 2>/dev/null &
pid=$!
win=$(focus_window "Scrivane Edition 2006")
xdotool type --delay 10 "Bonjour, je lis le texte."
xdotool key Return
xdotool type --delay 10 "Deuxieme ligne."   # ASCII: xdotool remaps keys for others, which races on a busy machine
xdotool key Tab Tab Tab Tab space
for _ in $(seq 100); do [[ $(wc -l < "$work/requests" 2>/dev/null || echo 0) -ge 2 ]] && break; sleep 0.1; done
check "two requests, in document order" diff <(printf 'Bonjour, je lis le texte.\nDeuxieme ligne.\n') "$work/requests"
# Wait for speech to reach the sound file.
for _ in $(seq 150); do [[ $(stat -c %s "$work/sound.wav" 2>/dev/null || echo 0) -gt 40000 ]] && break; sleep 0.1; done
rms=$(sox -t raw -r 22050 -e signed -b 16 -c 1 "$work/sound.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
echo "sound: $(stat -c %s "$work/sound.wav" 2>/dev/null) bytes, RMS amplitude $rms"
check "the speech is heard (not silence)" awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.01) }'
check "no error box" test ! -s "$work/boxes"

echo "-- closing while speaking"
# 2. Closing while it speaks ends at once, with code 0.
xdotool key space   # the button still has the focus: read again
sleep 0.3
xdotool windowfocus "$win"; sleep 0.1
xdotool key alt+f; sleep 0.4; xdotool key q
focus_window "^Karvelo Scrivane 2006$" >/dev/null   # the question about the typed lines
start=$(date +%s%N)   # from the answer: the typed lines are not kept
xdotool key alt+n
wait_or_kill $pid 20; rc=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
echo "closed in $elapsed ms"
check "exit code 0 after closing while speaking" test "$rc" -eq 0
check "closing while speaking takes under 1.5 s" test "$elapsed" -lt 1500

echo "-- no character file"
# 3. The character file missing: the error box at start-up, then the window.
SCRIVANE_CHARACTER_PATH=$work/nowhere SCRIVANE_BOX_LOG=$work/boxes3 SCRIVANE_PROBE=quit \
  timeout 30 "$program" > "$work/probe" 2>/dev/null &
pid=$!
box=$(focus_window "^Karvelo Scrivane 2006$")
check "no main window behind the start-up box" test -z "$(xdotool search --onlyvisible --name 'Scrivane Edition 2006' 2>/dev/null)"
xdotool key Return
wait_or_kill $pid 30; rc=$?
out=$(cat "$work/probe")
echo "$out"
check "window opens after the box" grep -q 'title=":: Karvelo :: Scrivane Edition 2006"' <<<"$out"
check "exit code 0" test "$rc" -eq 0
check "the box names the file" grep -q $'^Karvelo Scrivane 2006\tLe fichier de personnage "Robby.acs" est introuvable\.$' "$work/boxes3"

exit $fail
