# What the plumctl scripts share: a work directory removed at the end with every
# simulator started, the pass/fail count, a simulator on a link path, and a
# program directory whose ports all lead into the work directory.
# Sourced after `ctl` is set.
work=$(mktemp -d)
sims=()
cleanup() { for p in "${sims[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
failures=0
passes=0
check() { # name, condition result
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); else failures=$((failures + 1)); echo "FAILED: $1" >&2; fi
}
start_sim() { # link path, extra options
  local link=$1; shift
  "$ctl" simulate --link "$link" "$@" 2>>"$work/sim.log" &
  sims+=($!)
  for _ in $(seq 100); do [ -e "$link" ] && return 0; sleep 0.05; done
  echo "simulator did not start" >&2; return 1
}
# Every port of every home leads into $work, never to a device of this machine.
home_with_port() { # dir, COM2 device[, BaudRate index (default 0)]
  mkdir -p "$1"
  printf '[Comm]\r\nPort=2\r\nBaudRate=%s\r\n[Ports]\r\nCOM1=%s\r\nCOM2=%s\r\nCOM3=%s\r\nCOM4=%s\r\n' \
    "${3:-0}" "$work/no-dev1" "$2" "$work/no-dev3" "$work/no-dev4" >"$1/SYSTEM.CFG"
}
# The closing count; the script's exit status.
finish() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
