#!/usr/bin/env bash
# Screenshot of the main window with the starter plan loaded and simulated. Runs a temporary
# copy of the built program folder on a virtual X display, so the real folder is never touched.
# By default the copy's config.cfg has the starter plan recovered as the last plan without a
# question, which hides the settings panel and shows the whole build list (docs/screenshot.png).
#
#   tools/screenshot.sh [OUT.png] [SCALE]     defaults: docs/screenshot.png, 1
#   FIRST_START=1 tools/screenshot.sh         a fresh installation's first start instead: no
#                                             config.cfg, the starter plan loaded from saves/basic.pwf
#   BUILD_DIR=/path/to/build tools/screenshot.sh
#
# Needs xvfb-run, xdotool and ImageMagick (import, convert).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/screenshot.png}")"
scale="${2:-1}"
program="${BUILD_DIR:-$root/build}/planwerk"
if [ ! -x "$program/planwerk" ]; then
  echo "screenshot.sh: $program/planwerk is missing; build first" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$program" "$work/planwerk"
rm -f "$work/planwerk/config.cfg" "$work/planwerk/saves/autosave.pwf"
mkdir -p "$work/planwerk/saves"
cp "$root/assets/saves/basic.pwf" "$work/planwerk/saves/basic.pwf"
if [ "${FIRST_START:-0}" != 1 ]; then
  mv "$work/planwerk/saves/basic.pwf" "$work/planwerk/saves/autosave.pwf"
  printf '[Settings]\r\nFirststart=0\r\n[StartSettings]\r\nRecover=1\r\nAlwaysDoSo=1\r\n' >"$work/planwerk/config.cfg"
fi

# The whole window must fit the virtual screen at the chosen scale.
if [ "$scale" = 1 ]; then screen=1280x800x24; else screen=1920x1080x24; fi

cat >"$work/shoot.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
QT_SCALE_FACTOR="$SCALE" "$WORK/planwerk/planwerk" >"$WORK/program.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --onlyvisible --name 'PlanWerk' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  kill "$pid" 2>/dev/null || true
  echo "screenshot.sh: the window did not appear" >&2
  cat "$WORK/program.log" >&2
  exit 1
fi
sleep 1.5 # the starter plan is loaded and simulated after the window is shown
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$WORK/root.png"
convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER
chmod +x "$work/shoot.sh"

mkdir -p "$(dirname "$out")"
WORK="$work" SCALE="$scale" OUT="$out" xvfb-run -a -s "-screen 0 $screen" "$work/shoot.sh"
echo "$out"
