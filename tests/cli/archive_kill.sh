#!/usr/bin/env bash
# kill -9 at random moments of collect and of backup, many times: never a torn
# report file, a list naming a missing file, a manifest that disagrees with the
# files, or a half backup under the backup's name.
# Usage: archive_kill.sh PATH-TO-PLUMCTL [ROUNDS]
set -uo pipefail
ctl=${1:?plumctl path}; rounds=${2:-15}
source "$(dirname "$0")/cli_common.sh"
export LC_ALL=C
h=$work/home
home_with_port "$h" "$work/tty" 4
start_sim "$work/tty" --sell 5

# What is sound after any kill: archive check names nothing damaged, missing
# or out of the chain (a report listed but not yet recorded, or written but
# not yet listed, is what the next collect takes up); every report file of a
# kind is whole (the simulator's reports of a kind are all one size).
sound() {
  "$ctl" --home "$h" archive check >"$work/check" 2>&1
  if grep -Eq '^(damaged|missing|unreadable): |^manifest line ' "$work/check"; then cat "$work/check" >&2; return 1; fi
  local prefix sizes
  for prefix in upXRpt upXPLU upDepRpt RecyRpt upCRpt upDRpt; do
    sizes=$(find "$h/duFile" -name "${prefix}_*.hex" -printf '%s\n' | sort -u | wc -l)
    [ "$sizes" -le 1 ] || { echo "torn $prefix: $(find "$h/duFile" -name "${prefix}_*.hex" -printf '%s %p\n')" >&2; return 1; }
  done
}

bad=0
for i in $(seq "$rounds"); do
  # New sales each round, so the kinds are not all unchanged.
  "$ctl" --home "$h" collect >/dev/null 2>&1 &
  pid=$!
  sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
  [ $((i % 3)) -eq 0 ] && sleep 1.$((RANDOM % 10))
  kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
  sound || { bad=1; echo "after collect kill $i" >&2; }
done
check "collect killed $rounds times: the archive stays sound" $bad
"$ctl" --home "$h" collect >"$work/out" 2>&1
"$ctl" --home "$h" archive check >"$work/check" 2>&1
# A kill between a report's file and its list entry leaves the file unlisted,
# and the daily reports' numbers then show the gap it leaves in the lists.
check "the next collect and archive check: sound again" \
  "$(grep -q '^archive sound: ' "$work/check" ||
     { ! grep -Eqv '^(unlisted|XRPT gap): ' "$work/check" &&
       { ! grep -q '^XRPT gap: ' "$work/check" || grep -q '^unlisted: ' "$work/check"; }; }; echo $?)"

"$ctl" --home "$h" simulate --days 120 2>/dev/null
"$ctl" --home "$h" backup "$work/b.tar.zst" >/dev/null 2>&1
old=$(sha256sum <"$work/b.tar.zst")
bad=0
for i in $(seq "$rounds"); do
  "$ctl" --home "$h" backup "$work/b.tar.zst" >/dev/null 2>&1 &
  pid=$!
  sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
  kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
  now=$(sha256sum <"$work/b.tar.zst")
  if [ "$now" != "$old" ]; then
    rm -rf "$work/verify"
    "$ctl" --home "$work/verify" restore "$work/b.tar.zst" >/dev/null 2>&1 || { bad=1; echo "backup kill $i: a damaged backup" >&2; }
    old=$now
  fi
done
check "backup killed $rounds times: the file is the old backup or a whole new one" $bad
finish
