#!/usr/bin/env bash
# Starts a CUPS scheduler when none is running and adds a cups-pdf queue,
# made the default, for the print tests. Records what it changed in STATE so
# that cups-stop.sh undoes exactly that.
set -euo pipefail
state=${1:?usage: cups-start.sh STATE_DIR}
queue=ScrivaneTestPDF
mkdir -p "$state"
: > "$state/started"
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  cupsd
  echo yes > "$state/started"
  for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
fi
lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p' > "$state/default" || true
lpadmin -p "$queue" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
lpadmin -d "$queue"
lpstat -p "$queue"
