#!/usr/bin/env bash
# What a screen reader reads of the real program, from outside the process:
# a session bus and an accessibility bus of the test's own, accessibility
# switched on as a screen reader switches it on, then atspi_check.py reads the
# tree through AT-SPI and drives each dialog with keys alone.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
export HOME=$work XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
export SCRIVANE_SPEECH_ENGINE=none QT_QPA_PLATFORM=xcb DISPLAY=:94
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
Xvfb :94 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & launcher=$!; disown
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  # What Orca does at its start: tell toolkits that assistive tools listen.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null
  openbox >/dev/null 2>&1 & wm=$!; disown
  "$0" 2>/dev/null & pid=$!; disown
  source "$1/lib.sh"
  focus_window "Scrivane Edition 2006" >/dev/null
  /usr/bin/python3 -W ignore::DeprecationWarning "$1/atspi_check.py" "$2"; rc=$?
  kill -9 $pid $wm $launcher 2>/dev/null
  exit $rc' "$program" "$here" "$work" 2>&1 | grep -v "^dbus-daemon\|SpiRegistry"
exit "${PIPESTATUS[0]}"
