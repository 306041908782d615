# Shell helpers of the end-to-end tests: starting under Xvfb, a runtime folder of their own,
# waiting for the game's window, for a condition and for a process to end, and screenshots by
# Print Screen. Sourced by the test scripts; `fail` is theirs.

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The program's own switches change what it does (TR2_STARTUP_REPORT ends it at its first frame):
# a caller's environment must not reach the runs under test.
unset TR2_STARTUP_REPORT TR2_PRINT_SETTINGS TR2_GL_PLAIN_SPRITES

# Runs the calling script again inside a new Xvfb of the given size (WxH), with "--inner"
# before its arguments, on SDL's X11 driver.
under_xvfb() {  # WxH ARGS...
  local screen=$1; shift
  export SDL_VIDEODRIVER=x11
  # Without it llvmpipe under Xvfb runs several times slower.
  export GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456
  # A session bus of its own, as on a desktop: without one, SDL's D-Bus start forks to launch
  # one, and LeakSanitizer's exit check in a sanitizer build then stops with a fatal error.
  exec xvfb-run -a -s "-screen 0 ${screen}x24" dbus-run-session -- bash "$0" --inner "$@"
}

# A runtime folder of our own in the current folder: the single-instance lock of a tr2 that
# runs elsewhere for this user must not count here.
own_runtime_dir() {
  export XDG_RUNTIME_DIR="$PWD/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

wait_window() {  # prints the id of the first window whose name matches, waiting up to 60 s
  local id=""
  for _ in $(seq 1 300); do
    id=$(xdotool search --name "Tavrel 2" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

wait_exit() {  # waits up to 20 s for a child process; its exit code goes into $code
  local pid=$1
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    code=timeout
    return 0
  fi
  code=0
  wait "$pid" || code=$?
}

# Runs COMMAND every 0.3 s until it succeeds, for up to SECONDS; false when it never did. The
# machine may be busy: every test waits for the state it needs, never for a fixed time.
wait_for() {  # SECONDS COMMAND... (whole seconds)
  [[ "$1" =~ ^[0-9]+$ ]] || { echo "wait_for: '$1' is not a whole number of seconds" >&2; exit 2; }
  local end=$(( $(date +%s) + $1 )); shift
  while :; do
    "$@" && return 0
    [ "$(date +%s)" -lt "$end" ] || return 1
    sleep 0.3
  done
}

# Print Screen in the focused game window; prints the new file's name once the game has written
# all of it. The count to wait past is taken here, not kept between calls: callers run this in
# command substitutions, whose variables do not come back. A game still starting up does not see
# the key yet, so it is pressed again every 5 seconds, as a player would.
screenshot() {
  local before now end=$(( $(date +%s) + 60 )) again newest
  before=$(ls screenshot/*.bmp 2>/dev/null | wc -l)
  xdotool key Print
  again=$(( $(date +%s) + 5 ))
  while :; do
    now=$(date +%s)
    [ "$now" -lt "$again" ] || { xdotool key Print; again=$(( now + 5 )); }
    if [ "$(ls screenshot/*.bmp 2>/dev/null | wc -l)" -gt "$before" ]; then
      newest=$(ls -t screenshot/*.bmp | head -n 1)
      bmp_complete "$newest" && { echo "$newest"; return 0; }
    fi
    [ "$(date +%s)" -lt "$end" ] || { echo "no screenshot came" >&2; return 1; }
    sleep 0.1
  done
}
# Whether a BMP file has as many bytes as its header says.
bmp_complete() {
  local size; size=$(stat -c %s "$1" 2>/dev/null) || return 1
  [ "$size" -ge 54 ] && [ "$size" = "$(od -An -tu4 -j2 -N4 "$1" | tr -d ' ')" ]
}
# How many pixels differ between two screenshots in the rectangles X0 Y0 X1 Y1 ... (all of it
# when none are given); -1 when their sizes differ.
pixels_changed() { python3 "$e2e_dir/bmp_changed.py" "$@"; }

# Takes screenshots until two in a row, at least a second apart, differ in fewer than LIMIT
# pixels (default 2000) within the rectangles (default all of it): a camera path or a glide has
# come to rest. Prints the last one. When it gives up, says on stderr what each pair differed in.
wait_still() {  # SECONDS [LIMIT [X0 Y0 X1 Y1]...]
  local end=$(( $(date +%s) + $1 )) limit=${2:-2000} last next n counts=""
  shift; [ $# -gt 0 ] && shift
  last=$(screenshot) || return 1
  while :; do
    sleep 1
    next=$(screenshot) || return 1
    n=$(pixels_changed "$last" "$next" "$@")
    [ "$n" -ge 0 ] && [ "$n" -lt "$limit" ] && { echo "$next"; return 0; }
    counts="$counts $n"
    [ "$(date +%s)" -lt "$end" ] || {
      echo "no rest: pixels changed between screenshots:$counts (limit $limit; last $last, $next)" >&2
      return 1
    }
    last=$next
  done
}

# An installed tr2tool starts each of its helper programs: a command of each, without its
# arguments, gives that command's usage and exit code 2.
tool_helpers_start() {  # TR2TOOL
  local command code
  for command in render import font-build; do
    code=0; "$1" "$command" >tool.out 2>tool.err || code=$?
    [ "$code" = 2 ] && grep -q "^usage: tr2tool $command" tool.err ||
      fail "$command through its helper: exit $code, $(cat tool.err)"
  done
}

# A failed check: says why with the end of the game's stderr, and leaves no game ($pid) behind to
# hold the test runner's output open.
pid=""
fail() {
  echo "FAIL: $*"
  [ -f tr2.err ] && tail -n 20 tr2.err
  [ -n "$pid" ] && { kill -KILL "$pid" 2>/dev/null || true; }
  exit 1
}
# A screenshot pixel as RRGGBB; with an expected RRGGBB, whether it has that colour.
pixel() { python3 "$e2e_dir/bmp_pixel.py" "$@"; }
is_colour() { python3 "$e2e_dir/bmp_pixel.py" "$@" >/dev/null; }
