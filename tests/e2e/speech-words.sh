#!/usr/bin/env bash
# Robby's balloon in step with a real voice: a private speech-dispatcher with
# espeak-ng plays into a PulseAudio sink that has no sound card, which takes
# the sound in real time as a card would. The balloon test's real-voice case
# runs against it; the balloon's pictures at three moments are kept when
# SCRIVANE_BALLOON_SHOTS names a folder. With --no-sound no sound server is
# started: the voice cannot play, and the reading must still go on.
set -uo pipefail
test_binary=$1
no_sound=${2:-}
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
unset SCRIVANE_SPEECH_ENGINE
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cat > "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "pulse"
DefaultModule espeak-ng
DefaultLanguage "fr"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
CONF

pulse=
if [[ $no_sound != --no-sound ]]; then
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --load="module-null-sink sink_name=nowhere" --load="module-native-protocol-unix" \
  --load="module-always-sink" >"$work/pulse.log" 2>&1 &
pulse=$!
fi
cleanup() {
  pkill -f "socket-path $XDG_RUNTIME_DIR" 2>/dev/null
  [[ -n $pulse ]] && kill $pulse 2>/dev/null && wait $pulse 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [[ -n $pulse ]]; then
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "FAIL: the sound server did not start"; cat "$work/pulse.log"; exit 1; }
fi
speech-dispatcher --spawn --communication-method unix_socket \
  --socket-path "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" >/dev/null 2>&1

if [[ -n $pulse ]]; then
  QT_QPA_PLATFORM=offscreen SCRIVANE_REAL_SPEECH=1 "$test_binary" marksArriveInStepWithTheVoice
else
  QT_QPA_PLATFORM=offscreen SCRIVANE_NO_SOUND=1 "$test_binary" aVoiceWithNoSoundEndsItsLines
fi
