# Helpers shared by the end-to-end scripts.

# check WHAT COMMAND...: runs the command and says "ok" or "FAIL" with WHAT; a
# failure sets fail, which the scripts exit with.
fail=0
check() {
  local what=$1; shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; fail=1; fi
}

# quit_from_menu PID WINDOW [KEY]: chooses "&Quitter" in the "&Fichier" menu
# by keyboard (then presses KEY, the answer to the question about unsaved
# changes), again if a busy machine let the keys go astray, and waits for the
# process to end. Returns the process's exit code.
quit_from_menu() {
  local pid=$1 win=$2 answer=${3:-}
  for _ in 1 2 3 4 5; do
    xdotool windowfocus "$win" 2>/dev/null
    sleep 0.1
    xdotool key alt+f 2>/dev/null
    sleep 0.4
    xdotool key q 2>/dev/null
    if [[ -n $answer ]]; then sleep 0.5; xdotool key "$answer" 2>/dev/null; fi
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null || break
    xdotool key Escape 2>/dev/null
  done
  wait_or_kill "$pid" 20
}

# wait_or_kill PID SECONDS: waits for the process, killing it when it takes
# longer; returns its exit code (or 124 when it had to be killed).
wait_or_kill() {
  local pid=$1 limit=$2
  for _ in $(seq $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
    sleep 0.1
  done
  echo "still running after ${limit}s: killed"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 124
}

# focus_window NAME: waits until a window of that title is mapped, gives it
# the keyboard focus and checks that it has it; prints the window's id.
# Without a window manager nobody else does this, and a busy machine maps
# windows late.
focus_window() {
  local name=$1 win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1)
    if [[ -n "$win" ]]; then
      xdotool windowfocus "$win" 2>/dev/null
      sleep 0.1
      [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$win" ]] && break
    fi
    sleep 0.2
  done
  sleep 0.3
  echo "$win"
}

# start_display N [openbox]: starts Xvfb on display :N (and openbox on it),
# exports DISPLAY and waits until the server answers. Their ids are in xvfb
# and wm; the caller's EXIT trap stops them.
start_display() {
  export DISPLAY=:$1 QT_QPA_PLATFORM=xcb
  Xvfb ":$1" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  wm=
  if [[ ${2:-} == openbox ]]; then
    openbox >/dev/null 2>&1 & wm=$!
    sleep 0.5
  fi
}
