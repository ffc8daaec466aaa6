#!/usr/bin/env bash
# Soak: SESSIONS (default 1000) register sessions back to back through plumctl
# against one long-running `plumctl simulate` that meets random faults. Every
# session must end (a time limit catches a hang); the simulator's open file
# descriptors and memory are printed at the start and the end and must stay
# flat. Not part of CI: it takes several minutes.
#   bench/soak.sh [PLUMCTL] [SESSIONS] [FAULT-PERCENT]
set -uo pipefail
cd "$(dirname "$0")/.."
ctl=${1:-build/bin/plumctl}
sessions=${2:-1000}
percent=${3:-3}
[ -x "$ctl" ] || { echo "no plumctl at $ctl (build first)" >&2; exit 2; }
work=$(mktemp -d)
sim=
cleanup() { [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

home=$work/home
mkdir -p "$home"
printf '[Comm]\r\nPort=2\r\nBaudRate=4\r\n[Ports]\r\nCOM1=%s\r\nCOM2=%s\r\nCOM3=%s\r\nCOM4=%s\r\n' \
  "$work/none1" "$work/tty" "$work/none3" "$work/none4" >"$home/SYSTEM.CFG"
"$ctl" simulate --link "$work/tty" --sample-items --sell 50 --random-faults "$percent" 2>"$work/sim.log" &
sim=$!
for _ in $(seq 100); do [ -e "$work/tty" ] && break; sleep 0.05; done

fds() { ls "/proc/$sim/fd" | wc -l; }
rss() { awk '/^VmRSS/ {print $2}' "/proc/$sim/status"; }
commands=(
  "test"
  "report upload xrpt"
  "report upload deprpt"
  "report upload recyrpt"
  "upload plu,department,recycling --items $home/shop.PLU --to 60"
  "download recycling --items $home/shop.PLU"
  "download parameters"
  "dump 0 3"
)
# A first upload gives the downloads their item set.
"$ctl" --home "$home" upload plu,department,recycling --items "$home/shop.PLU" >/dev/null 2>&1
fd0=$(fds); rss0=$(rss)
echo "start: simulator pid $sim, $fd0 open fds, VmRSS ${rss0} kB; $sessions sessions, ${percent}% of messages meet a fault"

ok=0; failed=0; hung=0; slowest=0
declare -A perCommand
start=$(date +%s)
for i in $(seq "$sessions"); do
  cmd=${commands[$((RANDOM % ${#commands[@]}))]}
  t0=$(date +%s%N)
  # shellcheck disable=SC2086
  timeout 120 "$ctl" --home "$home" $cmd >/dev/null 2>"$work/err"; rc=$?
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  [ "$ms" -gt "$slowest" ] && slowest=$ms
  case $rc in
    0) ok=$((ok + 1)) ;;
    124|137) hung=$((hung + 1)); echo "session $i ($cmd) did not end" ;;
    *) failed=$((failed + 1)); perCommand[$cmd]=$(( ${perCommand[$cmd]:-0} + 1 ))
       echo "  session $i ($cmd): $(grep -a 'Error!\|Cannot\|could not' "$work/err" | head -n 1)" ;;
  esac
  if [ $((i % 100)) -eq 0 ]; then
    echo "  after $i sessions: $(fds) fds, VmRSS $(rss) kB, $ok ok, $failed failed, $hung hung"
  fi
done
fd1=$(fds); rss1=$(rss)
echo "end:   $fd1 open fds, VmRSS ${rss1} kB, after $(( $(date +%s) - start )) s"
echo "sessions: $ok ok, $failed failed with an error, $hung did not end; slowest ${slowest} ms"
for c in "${!perCommand[@]}"; do echo "  failed: ${perCommand[$c]} x $c"; done
# Every list still reads, and names only whole reports.
"$ctl" --home "$home" report list xrpt | wc -l | sed 's/^/daily reports listed: /'
bad=0
for kind in xrpt deprpt recyrpt; do
  while IFS=$'\t' read -r _ file; do
    size=$(stat -c %s "$file")
    want=$([ $kind = recyrpt ] && echo 2048 || echo 512)
    [ "$size" -eq "$want" ] || { echo "torn report $file ($size bytes)"; bad=1; }
  done < <("$ctl" --home "$home" report list $kind)
done
[ "$hung" -eq 0 ] && [ "$fd1" -eq "$fd0" ] && [ "$bad" -eq 0 ]
