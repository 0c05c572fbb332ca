#!/usr/bin/env bash
# Undoes cups-start.sh: removes the test queue, gives back the old default
# printer, and stops the scheduler if cups-start.sh started it.
set -uo pipefail
state=${1:?usage: cups-stop.sh STATE_DIR}
lpadmin -x ScrivaneTestPDF 2>/dev/null
old=$(cat "$state/default" 2>/dev/null)
[[ -n "$old" ]] && lpadmin -d "$old" 2>/dev/null
if [[ "$(cat "$state/started" 2>/dev/null)" == yes ]]; then
  pkill -x cupsd
fi
rm -rf "$state"
exit 0
