#!/usr/bin/env bash
# Screenshot of the timeline window ("Ansicht" > "Zeitleiste...") with tools/zeitleiste.pwf, a plan
# whose waits have several causes and whose night is a sleep period. Runs a temporary copy of the
# built program folder on a virtual X display, so the real folder is never touched.
#
#   tools/timeline_screenshot.sh [OUT.png]     default: docs/timeline.png
#   BUILD_DIR=/path/to/build tools/timeline_screenshot.sh
#
# Needs xvfb-run, xdotool and ImageMagick (import).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/timeline.png}")"
program="${BUILD_DIR:-$root/build}/planwerk"
if [ ! -x "$program/planwerk" ]; then
  echo "timeline_screenshot.sh: $program/planwerk is missing; build first" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$program" "$work/planwerk"
rm -f "$work/planwerk/config.cfg"
mkdir -p "$work/planwerk/saves"
# The plan comes back as the last plan without a question.
cp "$root/tools/zeitleiste.pwf" "$work/planwerk/saves/autosave.pwf"
printf '[Settings]\r\nFirststart=0\r\n[StartSettings]\r\nRecover=1\r\nAlwaysDoSo=1\r\n' >"$work/planwerk/config.cfg"

cat >"$work/shoot.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
"$WORK/planwerk/planwerk" >"$WORK/program.log" 2>&1 &
pid=$!
find_window() {
  for _ in $(seq 1 100); do
    w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
main="$(find_window 'Aufbau-Simulator')" || { kill "$pid"; cat "$WORK/program.log" >&2; exit 1; }
sleep 1.5 # the plan is loaded and simulated after the window is shown
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers ctrl+t
timeline="$(find_window 'Zeitleiste')" || { kill "$pid"; echo "no timeline window" >&2; exit 1; }
xdotool windowsize --sync "$timeline" 1100 620
sleep 0.5
# The playhead at a moment in the night.
eval "$(xdotool getwindowgeometry --shell "$timeline")"
xdotool mousemove --window "$timeline" 420 330
sleep 0.5
import -window "$timeline" "$OUT"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER
chmod +x "$work/shoot.sh"

mkdir -p "$(dirname "$out")"
WORK="$work" OUT="$out" xvfb-run -a -s "-screen 0 1280x800x24" "$work/shoot.sh"
echo "$out"
