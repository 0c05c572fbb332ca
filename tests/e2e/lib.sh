# Helpers shared by the end-to-end scripts.

# quit_from_menu PID WINDOW: chooses "&Quitter" in the "&Fichier" menu by
# keyboard, again if a busy machine let the keys go astray, and waits for the
# process to end. Returns the process's exit code.
quit_from_menu() {
  local pid=$1 win=$2
  for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --window "$win" alt+f 2>/dev/null
    sleep 0.4
    xdotool key q 2>/dev/null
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
