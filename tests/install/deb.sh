#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get on this machine, starts
# the installed program once (title, exit code 0) and removes the package.
set -uo pipefail
build=$1
fail=0
check() { local what=$1; shift; if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; fail=1; fi; }

if dpkg-query -W -f='${Status}' scrivane 2>/dev/null | grep -q "install ok installed"; then
  echo "scrivane is installed already: not touching it"; exit 0
fi
(cd "$build" && cpack -G DEB >/dev/null) || { echo "FAIL - cpack"; exit 1; }
deb=$(ls -t "$build"/scrivane_*.deb | head -1)
check "package built" test -f "$deb"
# What lintian says (its French-word "spelling" notes are information only).
lint=$(lintian --pedantic "$deb" 2>/dev/null); echo "$lint"
check "lintian: no error and no warning" bash -c "! grep -q '^[EW]:' <<<\"\$1\"" _ "$lint"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//' | head -20
check "depends on the Qt libraries it links" bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
check "depends on speech" bash -c "dpkg-deb -f '$deb' Depends | grep -q speech-dispatcher"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null 2>&1
check "package installs" test -x /usr/bin/scrivane
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
check "plugin installed" test -f "/usr/lib/$multiarch/scrivane/libscrivane_agent.so"
check "character installed" test -f /usr/share/scrivane/Robby.acs
check "desktop entry valid" desktop-file-validate /usr/share/applications/org.example.Scrivane.desktop
check "metainfo valid" appstreamcli validate --no-net /usr/share/metainfo/org.example.Scrivane.metainfo.xml
for binary in /usr/bin/scrivane "/usr/lib/$multiarch/scrivane/libscrivane_agent.so"; do
  check "stripped: $binary" bash -c "file -L '$binary' | grep -q ', stripped'"
done
check "no rtfconv installed (a developer's tool)" test ! -e /usr/bin/rtfconv
# Documentation is read from the package itself: some systems install none.
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
check "machine-readable copyright" bash -c "head -1 '$unpacked/usr/share/doc/scrivane/copyright' | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'"
check "changelog.gz" bash -c "zcat '$unpacked/usr/share/doc/scrivane/changelog.gz' | head -1 | grep -q '^scrivane ('"
check "French manual page" bash -c "MANWIDTH=80 man -l '$unpacked/usr/share/man/man1/scrivane.1.gz' 2>/dev/null | grep -q 'bloc-notes en texte enrichi'"
rm -rf "$unpacked"
check "icons" test -f /usr/share/icons/hicolor/32x32/apps/scrivane.png -a -f /usr/share/icons/hicolor/scalable/apps/scrivane.svg

work=$(mktemp -d)
out=$(cd "$work" && XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=offscreen SCRIVANE_SPEECH_ENGINE=none SCRIVANE_PROBE=quit \
      SCRIVANE_BOX_LOG="$work/boxes" timeout 30 /usr/bin/scrivane 2>/dev/null); rc=$?
echo "$out"
check "installed program starts and quits with code 0" test "$rc" -eq 0
check "installed program shows its window" grep -q 'title=":: Karvelo :: Scrivane Edition 2006"' <<<"$out"
check "installed program finds its plugin and character (no box)" test ! -s "$work/boxes"
rm -rf "$work"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq scrivane >/dev/null 2>&1
check "package removed" test ! -e /usr/bin/scrivane
exit $fail
