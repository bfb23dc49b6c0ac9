# Shared by the whole-program test scripts: a scratch folder $work removed at exit, the headless
# drivers, fail (counts a failure and goes on) and finish (the summary line and the exit status).
# Source it with the name the summary gives: source "$(dirname "$0")/script_support.sh" NAME
script_name=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-$script_name-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
  if [ "$failures" -eq 0 ]; then echo "$script_name: all passed"; exit 0; fi
  exit 1
}
