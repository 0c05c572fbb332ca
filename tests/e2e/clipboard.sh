#!/usr/bin/env bash
# The clipboard between the real program and another X client, as with a word
# processor: RTF offered by the other program is pasted with its formatting,
# and a copy offers RTF under the names word processors ask for.
set -uo pipefail
program=$1 owner=$2
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
export HOME=$work XDG_STATE_HOME=$work/state SCRIVANE_SPEECH_ENGINE=none QT_QPA_PLATFORM=xcb DISPLAY=:92
Xvfb :92 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill ${pid:-} ${wm:-} ${other:-} $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & wm=$!

printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red200\green0\blue0;}\f0\fs24 du texte {\b\cf1 gras rouge} fin\par}' > "$work/copie.rtf"
"$program" 2>/dev/null & pid=$!
win=$(focus_window "Scrivane Edition 2006")
"$owner" "$work/copie.rtf" "du texte gras rouge fin" > "$work/owner.log" 2>/dev/null & other=$!
for _ in $(seq 50); do grep -q offered "$work/owner.log" && break; sleep 0.1; done
xdotool windowfocus "$win"; sleep 0.2
xdotool key ctrl+v; sleep 0.5
kill $other; wait $other 2>/dev/null; other=

# Copy it all back: the other program reads what the notepad offers.
xdotool key ctrl+a ctrl+c; sleep 0.5
targets=$(timeout 10 xclip -selection clipboard -t TARGETS -o)
echo "offered: $(tr '\n' ' ' <<<"$targets")"
for type in text/rtf application/rtf text/richtext; do
  check "a copy offers $type" grep -qx "$type" <<<"$targets"
done
rtf=$(timeout 10 xclip -selection clipboard -t text/rtf -o)
text=$(timeout 10 xclip -selection clipboard -t UTF8_STRING -o)
check "the pasted text is the text" test "$text" = "du texte gras rouge fin"
check "the copy is RTF" grep -q '^{\\rtf1' <<<"$rtf"
check "pasted RTF keeps bold" grep -q '\\b[^a-z]' <<<"$rtf"
check "pasted RTF keeps its colour" grep -q '\\red200\\green0\\blue0' <<<"$rtf"
exit $fail
