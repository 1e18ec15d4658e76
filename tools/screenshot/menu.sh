#!/usr/bin/env bash
# Takes the README's picture: DIALMAP's main menu in a real xterm, typed at
# a shell's prompt in a directory holding a copy of the sample data, on an
# X server without a screen. A tool, not a test.
#
# Needs the Debian packages xvfb, xterm, fonts-dejavu-core, xdotool and
# imagemagick (for import), and a built dialmap (./dev run builds one).
#
#   tools/screenshot/menu.sh [dialmap binary] [picture]
#   (defaults: build/src/app/dialmap, docs/menu.png)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dialmap="$(realpath "${1:-$here/build/src/app/dialmap}")"
picture="$(realpath -m "${2:-$here/docs/menu.png}")"
wait_seconds=20

[ -x "$dialmap" ] || { echo "menu.sh: no dialmap at $dialmap; build it first (./dev run)" >&2; exit 1; }
for tool in Xvfb xterm xdotool import; do
  command -v "$tool" >/dev/null || { echo "menu.sh: $tool is missing" >&2; exit 1; }
done

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Polls `test` (a command) every tenth of a second, for at most the wait.
await() {  # <what> <test...>
  local what="$1"; shift
  for _ in $(seq $((wait_seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  echo "menu.sh: gave up waiting for $what" >&2
  exit 1
}

# The X server writes its display number into the pipe once it accepts
# connections.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t "$wait_seconds" number <"$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

# A home with the sample data in ~/phones, dialmap on the PATH, a plain prompt.
mkdir -p "$work/home/phones" "$work/bin"
cp "$here/sample/dialmap.dat" "$here/sample/dmcity.dat" "$work/home/phones/"
ln -s "$dialmap" "$work/bin/dialmap"
cat >"$work/bashrc" <<EOF
PS1='\\w\$ '
PATH="$work/bin:\$PATH"
cd ~/phones
EOF

log="$work/xterm.log"
(cd "$work/home" && HOME="$work/home" LANG=C.UTF-8 exec xterm -l -lf "$log" -geometry 80x25 +sb -u8 \
  -tn xterm-256color -fa 'DejaVu Sans Mono' -fs 12 -bg black -fg grey90 \
  -e bash --noprofile --rcfile "$work/bashrc" -i) &
pids+=($!)
window="$(xdotool search --sync --pid "${pids[1]}" | head -1)"

await "the prompt" grep -q '~/phones\$ ' "$log"
xdotool windowfocus --sync "$window"
xdotool type --delay 60 dialmap
xdotool key Return
await "the menu" grep -q 'Exit to DOS' "$log"

# Drawn once the picture stops changing.
shot() { import -display "$DISPLAY" -window "$window" "png:$1"; }
settled() { shot "$work/b.png" && cmp -s "$work/a.png" "$work/b.png" || { mv "$work/b.png" "$work/a.png"; false; }; }
shot "$work/a.png"
await "the picture to settle" settled
mkdir -p "$(dirname "$picture")"
# No time stamps in the file, so that the same picture gives the same bytes.
convert "$work/a.png" -strip "png:$picture"
echo "menu.sh: wrote $picture"
