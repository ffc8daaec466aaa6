#!/usr/bin/env bash
# plumctl run as a user runs it: against `plumctl simulate` on a pseudo-terminal
# mapped in SYSTEM.CFG [Ports]. Usage: plumctl_cli.sh PATH-TO-PLUMCTL
set -uo pipefail
ctl=${1:?plumctl path}
source "$(dirname "$0")/cli_common.sh"

# --- test against a simulated register
h=$work/ok; home_with_port "$h" "$work/tty-ok"; start_sim "$work/tty-ok"
"$ctl" --home "$h" test 2>"$work/err"; rc=$?
check "test succeeds" $((rc != 0))
check "test prints its steps" "$(grep -qx 'Connect...' "$work/err" && grep -qx 'Disconnect...' "$work/err"; echo $?)"
check "DEBUG.LOG holds the session" "$(grep -q '>>>>>>Receive data<<<<<<<<' "$h/DEBUG.LOG"; echo $?)"

# --- setting reads and writes [Comm]
out=$("$ctl" --home "$h" setting); check "setting prints what it read" "$([ "$out" = $'Port=2\nBaudRate=0' ]; echo $?)"
"$ctl" --home "$h" setting --port 3 --baud 4 >/dev/null
check "setting writes Port and BaudRate" "$(grep -q $'^Port=3\r$' "$h/SYSTEM.CFG" && grep -q $'^BaudRate=4\r$' "$h/SYSTEM.CFG"; echo $?)"
"$ctl" --home "$h" setting --port 9 >/dev/null 2>&1; rc=$?
check "setting refuses a bad port with exit 2" $((rc != 2))

# --- a register that answers only at 38400 is found on attempt 3
h=$work/hunt; home_with_port "$h" "$work/tty-hunt"; start_sim "$work/tty-hunt" --answer-speeds 38400
"$ctl" --home "$h" test 2>/dev/null; rc=$?
check "hunt finds the register" $((rc != 0))
check "hunt needs attempts 1 to 3" "$(grep -q '^Retry:3' "$h/DEBUG.LOG" && ! grep -q '^Retry:4' "$h/DEBUG.LOG"; echo $?)"

# --- Ctrl+C cancels the command: exit 130
h=$work/cancel; home_with_port "$h" "$work/tty-silent"; start_sim "$work/tty-silent" --silent
"$ctl" --home "$h" test 2>/dev/null & pid=$!
sleep 1; kill -INT $pid; wait $pid; rc=$?
check "SIGINT cancels with 130" $((rc != 130))

# --- no register: 21 attempts, then the error and exit 1
h=$work/none; home_with_port "$h" "$work/tty-silent"
"$ctl" --home "$h" test 2>"$work/err"; rc=$?
check "no register fails with 1" $((rc != 1))
check "no register shows Connect...Error!" "$(tail -n 1 "$work/err" | grep -qx 'Connect...Error!'; echo $?)"
check "21 connect transmissions" "$([ "$(grep -c '^>>>>>>Send data' "$h/DEBUG.LOG")" -eq 21 ]; echo $?)"

# --- a port that cannot be opened
h=$work/absent; home_with_port "$h" "$work/no-such-device"
"$ctl" --home "$h" test 2>"$work/err"; rc=$?
check "absent port fails with 1" $((rc != 1))
check "absent port message" "$(grep -q '^Error opening COM2!' "$work/err" && grep -q 'please select other ports.' "$work/err"; echo $?)"

# --- texts are code-page bytes up to the terminal: the path in the message is put
# into the code page ('?' for what it lacks), a UTF-8 terminal gets UTF-8 back
h=$work/texts; home_with_port "$h" "$work/café-Ж/tty"
LC_ALL=C.UTF-8 "$ctl" --home "$h" test 2>"$work/err"
check "a UTF-8 terminal shows the path's letters" "$(grep -q 'café-?/tty' "$work/err"; echo $?)"
LC_ALL=C "$ctl" --home "$h" test 2>"$work/err"
check "another terminal gets the code page's bytes" "$(LC_ALL=C grep -q $'caf\xe9-?/tty' "$work/err"; echo $?)"

# --- master data: download from an item file set, upload into another, same lines
h=$work/items; home_with_port "$h" "$work/tty-items"; start_sim "$work/tty-items"
sed -i 's/^BaudRate=0/BaudRate=4/' "$h/SYSTEM.CFG"
printf 'MILK\t2\t1.25\t5901234123457\t0\t0.000\t0.000\t0.00\r\nBREAD\t1\t2.50\t456\t1\t0.000\t0.000\t0.00\r\n' >"$h/a.PLU"
printf 'FOOD\t1\t1\t0\t1.50\t0.000\t0.00\r\nDRINKS\t0\t3\t1\t0.99\t0.000\t0.00\r\n' >"$h/a.DEP"
{ printf '1\t0.25\t123\t0\t0.00\t0\t0.00\r\n'; for i in $(seq 2 50); do printf '\t0.00\t0\t0\t0.00\t0\t0.00\r\n'; done; } >"$h/a.RCY"
for kind in plu department recycling; do
  "$ctl" --home "$h" download $kind --items "$h/a.PLU" --to 10 2>"$work/err"; rc=$?
  check "download $kind succeeds" $((rc != 0))
done
check "download prints the step texts" "$(grep -qx 'Download recycling...' "$work/err" && tail -n 1 "$work/err" | grep -qx 'Disconnect...'; echo $?)"
"$ctl" --home "$h" upload plu,department,recycling --items "$h/b.PLU" --to 10 2>/dev/null; rc=$?
check "upload succeeds" $((rc != 0))
check "PLUs come back as sent" "$(cmp -s "$h/a.PLU" "$h/b.PLU"; echo $?)"
check "departments come back as sent" "$(cmp -s "$h/a.DEP" "$h/b.DEP"; echo $?)"
check "recycling comes back as sent" "$(head -n 1 "$h/b.RCY" | grep -q $'^1\t0.25\t123\t'; echo $?)"

# --- refusals and failures
printf 'SAME\t1\t1.00\t1\t0\t0.000\t0.000\t0.00\r\nSAME\t1\t1.00\t2\t0\t0.000\t0.000\t0.00\r\n' >"$h/twice.PLU"
rm -f "$h/DEBUG.LOG"
"$ctl" --home "$h" download plu --items "$h/twice.PLU" 2>"$work/err"; rc=$?
check "name repeat fails with 1" $((rc != 1))
check "name repeat message" "$(grep -qx 'PLU name repeat: No. 1 and No. 2' "$work/err"; echo $?)"
check "name repeat never opens the port" "$([ ! -e "$h/DEBUG.LOG" ]; echo $?)"
"$ctl" --home "$h" download plu --from 20 --to 10 >/dev/null 2>&1; rc=$?
check "a bad range exits 2" $((rc != 2))

h=$work/pending; home_with_port "$h" "$work/tty-pending"; start_sim "$work/tty-pending" --changes-pending --reports-not-cleared
"$ctl" --home "$h" download department --empty 2>"$work/err"; rc=$?
check "pending changes refuse the download" $((rc != 1))
check "pending changes come first" "$(tail -n 1 "$work/err" | grep -qx 'Please print changes report!'; echo $?)"
cp "$work/items/b.PLU" "$h/keep.PLU"
"$ctl" --home "$h" upload plu --items "$h/keep.PLU" --to 3 2>/dev/null; rc=$?
check "an upload ignores the report flags" $((rc != 0))

# silent after the connect, the identification, the status and two fetches of 7
h=$work/mute; home_with_port "$h" "$work/tty-mute"; start_sim "$work/tty-mute" --silent-after 5
cp "$work/items/b.PLU" "$h/keep.PLU"; cp "$h/keep.PLU" "$h/before.PLU"
"$ctl" --home "$h" upload plu --items "$h/keep.PLU" --to 20 2>"$work/err"; rc=$?
check "a register gone silent fails the upload" $((rc != 1))
check "the step's error text" "$(grep -qx 'Upload PLU...Error!' "$work/err"; echo $?)"
check "what did not arrive" "$(tail -n 1 "$work/err" | grep -qx 'Only 14 of 20 PLUs arrived; your table was not changed'; echo $?)"
check "a failed upload leaves the files" "$(cmp -s "$h/keep.PLU" "$h/before.PLU"; echo $?)"

h=$work/slow; home_with_port "$h" "$work/tty-slow"; start_sim "$work/tty-slow" --late 600
"$ctl" --home "$h" upload plu --items "$h/new.PLU" 2>/dev/null & pid=$!
sleep 2; kill -INT $pid; wait $pid; rc=$?
check "SIGINT cancels an upload with 130" $((rc != 130))
check "a cancelled upload writes no files" "$([ ! -e "$h/new.PLU" ]; echo $?)"

# --- item tables as CSV, the checks, the download preview and the decoded trace
h=$work/csv; home_with_port "$h" "$work/tty-csv"; start_sim "$work/tty-csv" --sample-items
sed -i 's/^BaudRate=0/BaudRate=4/' "$h/SYSTEM.CFG"
"$ctl" --home "$h" upload plu,department,recycling --items "$h/shop.PLU" --to 20 2>/dev/null
for x in PLU DEP RCY; do cp "$h/shop.$x" "$h/orig.$x"; done
"$ctl" --home "$h" items export plu --items "$h/shop.PLU" --csv "$h/plu.csv"; rc=$?
check "items export writes the CSV" "$([ $rc -eq 0 ] && head -n 1 "$h/plu.csv" | grep -qx $'no,name,department,price,barcode,flag,stock,quantity,total\r'; echo $?)"
check "items export to stdout" "$("$ctl" --home "$h" items export department --items "$h/shop.PLU" | grep -q '^2,DRINKS,'; echo $?)"
for t in plu department recycling; do
  "$ctl" --home "$h" items export $t --items "$h/shop.PLU" >"$h/$t.csv" && "$ctl" --home "$h" items import $t --items "$h/shop.PLU" "$h/$t.csv" 2>/dev/null
done
check "export then import keeps the files byte for byte" \
  "$(cmp -s "$h/shop.PLU" "$h/orig.PLU" && cmp -s "$h/shop.DEP" "$h/orig.DEP" && cmp -s "$h/shop.RCY" "$h/orig.RCY"; echo $?)"
out=$("$ctl" --home "$h" items check --items "$h/shop.PLU"); rc=$?
check "items check passes the register's own set" "$([ $rc -eq 0 ] && [ -z "$out" ]; echo $?)"
sed -i 's/^12,ITEM 12,4,0.60,5900000000121,/12,ITEM 12,4,1.2,5900000000122,/' "$h/plu.csv"
"$ctl" --home "$h" items import plu --items "$h/shop.PLU" "$h/plu.csv" 2>/dev/null; rc=$?
check "an edited price is imported as the grid commits it" "$([ $rc -eq 0 ] && sed -n 12p "$h/shop.PLU" | grep -q $'^ITEM 12\t4\t1.20\t5900000000122\t'; echo $?)"
cp "$h/shop.PLU" "$h/before.PLU"
printf 'no,name,price\r\n3,"Tw\xc5\x82o",1\r\n4,X,1.2.3\r\n' >"$h/bad.csv"
"$ctl" --home "$h" items import plu --items "$h/shop.PLU" "$h/bad.csv" 2>"$work/err"; rc=$?
check "a refused cell refuses the import" "$([ $rc -eq 1 ] && cmp -s "$h/shop.PLU" "$h/before.PLU"; echo $?)"
check "the refusals name line and column" "$(grep -qx "line 2, column name: '$(printf '\xc5\x82')' (U+0142) is not in code page WINDOWS-1252" "$work/err" \
  && grep -qx "line 3, column price: a second '.' in a number" "$work/err"; echo $?)"
out=$("$ctl" --home "$h" items check --items "$h/shop.PLU"); rc=$?
check "items check finds the mistyped check digit" "$([ $rc -eq 1 ] && [ "$out" = 'PLU 12: barcode 5900000000122 has check digit 2, expected 1' ]; echo $?)"
out=$("$ctl" --home "$h" download plu --items "$h/shop.PLU" --to 20 --dry-run 2>"$work/err"); rc=$?
check "the dry run lists the one changed PLU" "$([ $rc -eq 0 ] && [ "$out" = $'PLU 12 price: 0.60 -> 1.20\nPLU 12 barcode: 5900000000121 -> 5900000000122\n1 PLU of 1..20 would be written (1 block).' ]; echo $?)"
out=$("$ctl" --home "$h" trace)
check "the dry run writes nothing and disconnects with mode 0" \
  "$(! grep -q ' 14/5 ' <<<"$out" && grep -q '14/2   disconnect mode 0 (session done) *< Ack$' <<<"$out"; echo $?)"
"$ctl" --home "$h" download plu --items "$h/shop.PLU" --to 20 2>/dev/null
out=$("$ctl" --home "$h" trace); rc=$?
check "the trace shows the change written" "$([ $rc -eq 0 ] && grep -q '14/5   PLU change write 12 *< Ack$' <<<"$out" \
  && grep -q 'disconnect mode 2 (changes written)' <<<"$out"; echo $?)"
"$ctl" --home "$h" download recycling --items "$h/shop.PLU" --dry-run >/dev/null 2>&1; rc=$?
check "the dry run previews PLUs and departments only" $((rc != 2))
head -n 10 "$h/DEBUG.LOG" >"$h/cut.LOG"
out=$("$ctl" --home "$h" trace "$h/cut.LOG"); rc=$?
check "a cut trace is marked, not a crash" "$([ $rc -eq 1 ] && grep -q '!! a transmission of' <<<"$out"; echo $?)"
"$ctl" --home "$h" trace "$h/none.LOG" >/dev/null 2>&1; rc=$?
check "a missing trace file fails with 1" $((rc != 1))

# --- a program killed in the middle of a session leaves DEBUG.LOG readable up to
# its last exchange, and that session's file replaced the last one's
h=$work/killed; home_with_port "$h" "$work/tty-killed"; start_sim "$work/tty-killed" --late 100
printf 'the last session\r\n' >"$h/DEBUG.LOG"
"$ctl" --home "$h" upload plu --items "$h/new.PLU" 2>/dev/null & pid=$!
for _ in $(seq 100); do
  [ "$("$ctl" --home "$h" trace 2>/dev/null | grep -c 'PLU fetch')" -ge 3 ] && break; sleep 0.1
done
kill -KILL $pid; wait $pid 2>/dev/null
out=$("$ctl" --home "$h" trace); rc=$?
check "a killed session's trace decodes without a mark" "$([ $rc -eq 0 ] && ! grep -q '!!' <<<"$out" \
  && grep -q '14/1   connect at 9600 baud' <<<"$out" && grep -q '0/0    status read *< frame of 301 bytes$' <<<"$out" \
  && grep -q '14/3   PLU fetch 8..14 *< frame of 301 bytes$' <<<"$out" && tail -n 1 <<<"$out" | grep -q ' 0 without an answer\.$'; echo $?)"
check "the killed session replaced the last one" "$(! grep -q 'the last session' "$h/DEBUG.LOG"; echo $?)"
check "a killed upload saved nothing" "$([ ! -e "$h/new.PLU" ]; echo $?)"

# --- nothing lost by accident: what stands at the path, the register's tables, bad paths
h=$work/safe; home_with_port "$h" "$work/tty-safe"; start_sim "$work/tty-safe" --sample-items
"$ctl" --home "$h" upload plu,department --items "$h/before.PLU" --to 20 2>/dev/null
register_kept() { # name: the register still holds what before.PLU holds
  rm -f "$h/now.PLU" "$h/now.DEP"
  "$ctl" --home "$h" upload plu,department --items "$h/now.PLU" --to 20 2>/dev/null
  check "$1" "$(cmp -s "$h/before.PLU" "$h/now.PLU" && cmp -s "$h/before.DEP" "$h/now.DEP"; echo $?)"
}
no_session() { # name: the port was never opened
  check "$1" "$([ ! -e "$h/DEBUG.LOG" ]; echo $?)"
}
mkfifo "$work/fifo"; ln -s "$work/fifo" "$h/to-fifo.PLU"
targets=("$work/fifo" "$h/to-fifo.PLU")
if mknod "$work/null" c 1 3 2>/dev/null; then targets+=("$work/null"); fi # a copy of /dev/null's node
for t in "${targets[@]}"; do
  before=$(stat -c %F "$t"); rm -f "$h/DEBUG.LOG"
  timeout 20 "$ctl" --home "$h" upload plu --items "$t" 2>"$work/err"; rc=$?
  real=$(readlink -f "$t")
  check "upload into $t fails with 1" $((rc != 1))
  check "upload into $t: message" "$(grep -qxF "Cannot save $t: $real is not a regular file" "$work/err"; echo $?)"
  check "upload into $t keeps it" "$([ "$(stat -c %F "$t")" = "$before" ] && [ ! -e "${t%.PLU}.DEP" ] && [ ! -e "${t%.PLU}.RCY" ]; echo $?)"
  no_session "upload into $t never connects"
  timeout 20 "$ctl" --home "$h" download plu --items "$t" 2>"$work/err"; rc=$?
  check "download from $t fails with 1" $((rc != 1))
  check "download from $t: message" "$(grep -qxF "Cannot read $t: $real is not a regular file" "$work/err"; echo $?)"
  no_session "download from $t never connects"
done
printf 'OLD\t1\r\n' >"$h/real.PLU"; ln -s real.PLU "$h/link.PLU"
"$ctl" --home "$h" upload plu --items "$h/link.PLU" --to 3 2>/dev/null; rc=$?
check "upload through a link saves the file it names" \
  "$([ $rc -eq 0 ] && [ -L "$h/link.PLU" ] && [ "$(wc -l <"$h/real.PLU")" -eq 3 ] && ! grep -q OLD "$h/real.PLU"; echo $?)"
long=$h/$(printf 'x%.0s' $(seq 300)).PLU
printf 'x\n' >"$h/plain"
for t in "$long" "$h/plain/x.PLU" "$h/no-such-dir/x.PLU"; do
  rm -f "$h/DEBUG.LOG"
  "$ctl" --home "$h" upload plu --items "$t" 2>"$work/err"; rc=$?
  check "upload into a bad path ($(basename "$(dirname "$t")")) fails with 1" $((rc != 1))
  check "upload into a bad path: message" "$(grep -qE "^Cannot save $t: (File name too long|Not a directory|No such file or directory)$" "$work/err"; echo $?)"
  no_session "upload into a bad path never connects"
done
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$h/closed"; chmod 0 "$h/closed"
  "$ctl" --home "$h" upload plu --items "$h/closed/x.PLU" 2>"$work/err"; rc=$?
  check "upload into a closed folder fails with 1" "$([ $rc -eq 1 ] && grep -qx "Cannot save $h/closed/x.PLU: Permission denied" "$work/err"; echo $?)"
  chmod 700 "$h/closed"
fi
for args in "upload plu --items ''" "download plu --items ''" "download plu" "download department" \
            "download recycling --items $h/before.PLU --empty" "download parameters --items $h/before.PLU" \
            "download parameters --empty"; do
  eval "\"\$ctl\" --home \"\$h\" $args" >/dev/null 2>"$work/err"; rc=$?
  check "'$args' is bad usage" "$([ $rc -eq 2 ] && [ -s "$work/err" ]; echo $?)"
done
rm -f "$h/DEBUG.LOG"
"$ctl" --home "$h" download plu --items "$h/missing.PLU" 2>"$work/err"; rc=$?
check "download from a missing set fails with 1" \
  "$([ $rc -eq 1 ] && grep -qx "Cannot read $h/missing.PLU: No such file or directory" "$work/err"; echo $?)"
no_session "download from a missing set never connects"
register_kept "the register keeps its tables after every refusal"
"$ctl" --home "$h" download plu --empty --to 2 2>/dev/null; rc=$?
check "download --empty clears the range" $((rc != 0))
"$ctl" --home "$h" upload plu --items "$h/cleared.PLU" --to 3 2>/dev/null
check "only the range was cleared" "$([ "$(wc -l <"$h/cleared.PLU")" -eq 1 ]; echo $?)"

# A file-size limit: the save fails like a full disk, the old files stay whole.
cp "$h/before.PLU" "$h/big.PLU"; printf 'old log\r\n' >"$h/DEBUG.LOG"
(ulimit -f 1; exec "$ctl" --home "$h" upload plu --items "$h/big.PLU" 2>"$work/err"); rc=$?
check "a file-size limit fails the upload with 1" $((rc != 1))
check "a file-size limit: message" \
  "$(grep -qx "Cannot save $h/big.PLU: File too large; no file of the set was replaced" "$work/err"; echo $?)"
check "a file-size limit: DEBUG.LOG note" \
  "$(grep -qx "DEBUG.LOG could not be written: $h/DEBUG.LOG: File too large" "$work/err"; echo $?)"
check "a file-size limit keeps the files" "$(cmp -s "$h/before.PLU" "$h/big.PLU" && [ "$(cat "$h/DEBUG.LOG")" = $'old log\r' ]; echo $?)"
check "a file-size limit leaves no temporary file" "$([ -z "$(find "$h" -name '.*')" ]; echo $?)"
# A temporary file an interrupted save left behind goes with the next save.
printf 'partial' >"$h/.k.PLU.z9VVeY"; touch -d '1 hour ago' "$h/.k.PLU.z9VVeY"
"$ctl" --home "$h" upload plu --items "$h/k.PLU" --to 1 2>/dev/null
check "a stale temporary goes" "$([ -f "$h/k.PLU" ] && [ ! -e "$h/.k.PLU.z9VVeY" ]; echo $?)"

# --- the program directory and SYSTEM.CFG
"$ctl" --home '' setting >/dev/null 2>"$work/err"; rc=$?
check "--home '' is bad usage" "$([ $rc -eq 2 ] && [ -s "$work/err" ]; echo $?)"
"$ctl" --home "$h/plain" setting >/dev/null 2>"$work/err"; rc=$?
check "--home FILE is bad usage" "$([ $rc -eq 2 ] && grep -q 'not a directory' "$work/err"; echo $?)"
for kind in dir fifo; do
  c=$work/cfg-$kind; mkdir -p "$c"
  if [ $kind = dir ]; then mkdir "$c/SYSTEM.CFG"; else mkfifo "$c/SYSTEM.CFG"; fi
  out=$(timeout 20 "$ctl" --home "$c" setting 2>"$work/err"); rc=$?
  check "SYSTEM.CFG $kind: defaults" "$([ $rc -eq 0 ] && [ "$out" = $'Port=2\nBaudRate=0' ]; echo $?)"
  check "SYSTEM.CFG $kind: one warning" "$([ "$(cat "$work/err")" = 'SYSTEM.CFG is not a regular file; using the defaults' ]; echo $?)"
  timeout 20 "$ctl" --home "$c" setting --port 3 >/dev/null 2>&1; rc=$?
  check "SYSTEM.CFG $kind: never rewritten" "$([ $rc -eq 1 ] && [ "$(stat -c %F "$c/SYSTEM.CFG")" != 'regular file' ]; echo $?)"
done
c=$work/cfg-big; mkdir -p "$c"; head -c 5000000 /dev/zero | tr '\0' '\n' >"$c/SYSTEM.CFG"
"$ctl" --home "$c" setting 2>"$work/err" >/dev/null
check "SYSTEM.CFG over 4 MB: one warning" "$([ "$(cat "$work/err")" = 'SYSTEM.CFG is over 4 MB; using the defaults' ]; echo $?)"
c=$work/cfg-hand; mkdir -p "$c"; printf '\xef\xbb\xbf[Comm]\r\nPort=3 ; COM3\r\nBaudRate=2   ;38400\r\n' >"$c/SYSTEM.CFG"
out=$("$ctl" --home "$c" setting 2>"$work/err")
check "SYSTEM.CFG written by hand: mark skipped, leading digits read" "$([ "$out" = $'Port=3\nBaudRate=2' ] && [ ! -s "$work/err" ]; echo $?)"

# --- setting --device: a port string is checked before anything is stored
c=$work/cfg-dev; mkdir -p "$c"
for bad in 'socket://' 'rfc2217://host:99999' 'tcp://x'; do
  "$ctl" --home "$c" setting --port 2 --device "$bad" >/dev/null 2>"$work/err"; rc=$?
  check "setting --device '$bad' is refused with the reason" \
    "$([ $rc -eq 2 ] && grep -qF -- "$bad:" "$work/err" && [ ! -e "$c/SYSTEM.CFG" ]; echo $?)"
done
out=$("$ctl" --home "$c" setting --port 2 --device 'rfc2217://[::1]:3002')
check "setting --device stores the port string under the COM name" \
  "$([ "$out" = $'Port=2\nBaudRate=0\nCOM2=rfc2217://[::1]:3002' ] && grep -q '^COM2=rfc2217://\[::1\]:3002' "$c/SYSTEM.CFG"; echo $?)"

# --- usage
"$ctl" frobnicate >/dev/null 2>&1; rc=$?; check "unknown command exits 2" $((rc != 2))
"$ctl" --help >"$work/help.txt"; grep -q 'plumctl \[--home DIR\] test' "$work/help.txt"; check "help lists the commands" $?

# --- detect: the register on COM3 only
h=$work/detect; mkdir -p "$h"
printf '[Comm]\r\nPort=1\r\nBaudRate=2\r\n[Ports]\r\nCOM1=%s\r\nCOM2=%s\r\nCOM3=%s\r\nCOM4=%s\r\n' \
  "$work/no-dev1" "$work/no-dev2" "$work/tty-det" "$work/no-dev4" >"$h/SYSTEM.CFG"
start_sim "$work/tty-det"
cp "$h/SYSTEM.CFG" "$work/cfg-before"
out=$("$ctl" --home "$h" detect 2>"$work/err"); rc=$?
check "detect finds the register" $((rc != 0))
check "detect prints one line per port tried" "$([ "$out" = $'COM1 : No kodo found.\nCOM2 : No kodo found.\nCOM3 : Kodo found!' ]; echo $?)"
check "detect asks the question" "$(grep -qx 'Port found! Do you want to apply it?' "$work/err"; echo $?)"
check "detect without --apply leaves SYSTEM.CFG" "$(cmp -s "$h/SYSTEM.CFG" "$work/cfg-before"; echo $?)"
check "detect leaves an empty DEBUG.LOG" "$([ -f "$h/DEBUG.LOG" ] && [ ! -s "$h/DEBUG.LOG" ]; echo $?)"
"$ctl" --home "$h" detect --apply >/dev/null 2>&1; rc=$?
out=$("$ctl" --home "$h" setting)
check "detect --apply stores Port=3 only" "$([ $rc -eq 0 ] && [ "$out" = $'Port=3\nBaudRate=2' ]; echo $?)"

# --- detect with no register anywhere
h=$work/detect-none; mkdir -p "$h"
printf '[Ports]\r\nCOM1=%s\r\nCOM2=%s\r\nCOM3=%s\r\nCOM4=%s\r\n' "$work/n1" "$work/n2" "$work/n3" "$work/n4" >"$h/SYSTEM.CFG"
out=$("$ctl" --home "$h" detect 2>/dev/null); rc=$?
check "detect without a register fails with 1" $((rc != 1))
check "detect tries all four ports" "$([ "$(grep -c ': No kodo found.$' <<<"$out")" -eq 4 ]; echo $?)"

# --- Ctrl+C during detection: the port under test keeps "Testing...", no further port is tried
h=$work/detect-cancel; mkdir -p "$h"
printf '[Ports]\r\nCOM1=%s\r\nCOM2=%s\r\nCOM3=%s\r\nCOM4=%s\r\n' "$work/tty-det-silent" "$work/n2" "$work/n3" "$work/n4" \
  >"$h/SYSTEM.CFG"
start_sim "$work/tty-det-silent" --silent
"$ctl" --home "$h" detect >"$work/out" 2>"$work/err" & pid=$!
sleep 1; kill -INT $pid; wait $pid; rc=$?
check "detect cancelled by SIGINT exits 130" $((rc != 130))
check "detect cancelled leaves COM1 testing" "$([ "$(cat "$work/out")" = 'COM1 : Testing...' ] && ! grep -q COM2 "$work/err"; echo $?)"

# --- dump: raw memory pages into TEMP.BIN and TEMP.LOG
h=$work/dump; home_with_port "$h" "$work/tty-dump"; start_sim "$work/tty-dump"
out=$("$ctl" --home "$h" dump 0 8 2>"$work/err"); rc=$?
check "dump succeeds and prints TEMP.LOG's path" "$([ $rc -eq 0 ] && [ "$out" = "$h/TEMP.LOG" ]; echo $?)"
check "dump steps" "$([ "$(cat "$work/err")" = $'Connect...\nReceive Data...\nDisconnect...' ]; echo $?)"
check "dump TEMP.BIN is 2048 bytes" "$([ "$(stat -c %s "$h/TEMP.BIN")" -eq 2048 ]; echo $?)"
check "dump TEMP.LOG has 128 lines of 74 characters" \
  "$([ "$(LC_ALL=C grep -ac $'^[0-9a-f]\{8\}  .*\r$' "$h/TEMP.LOG")" -eq 128 ] && [ "$(stat -c %s "$h/TEMP.LOG")" -eq $((128 * 76)) ]; echo $?)"
check "dump last line starts 000007f0" "$(tail -n 1 "$h/TEMP.LOG" | LC_ALL=C grep -aq '^000007f0  '; echo $?)"
check "dump reads ROM by default" "$(head -n 1 "$h/TEMP.LOG" | LC_ALL=C grep -aq 'ROM PAGE 0000'; echo $?)"
"$ctl" --home "$h" dump 1F 1 --ram >/dev/null 2>&1
check "dump --ram reads RAM at the hexadecimal base" "$(head -n 1 "$h/TEMP.LOG" | LC_ALL=C grep -aq '^00001f00  .*RAM PAGE 001F'; echo $?)"
"$ctl" --home "$h" dump 0 0 >/dev/null 2>&1; rc=$?
check "dump of 0 pages leaves both files empty" "$([ $rc -eq 0 ] && [ ! -s "$h/TEMP.BIN" ] && [ -f "$h/TEMP.LOG" ] && [ ! -s "$h/TEMP.LOG" ]; echo $?)"
for bad in "G 8" "12345 1" "FFFF 2" "0 -1" "0"; do
  "$ctl" --home "$h" dump $bad >/dev/null 2>&1; rc=$?
  check "dump refuses '$bad' with exit 2" $((rc != 2))
done

# --- reports: upload, list and delete against a register that has sold something
h=$work/reports; home_with_port "$h" "$work/tty-rpt"; start_sim "$work/tty-rpt" --sell 15
sed -i 's/^BaudRate=0/BaudRate=4/' "$h/SYSTEM.CFG"
out=$("$ctl" --home "$h" report upload xrpt 2>"$work/err"); rc=$?
check "report upload succeeds" $((rc != 0))
check "report upload steps" "$([ "$(cat "$work/err")" = $'Connect...\nCheck ecr status...\nUpload daily report...\nDisconnect...' ]; echo $?)"
check "report upload prints the new entry" \
  "$([[ $out =~ ^XRPT$'\t'1$'\t'$h/duFile/[0-9]{8}/upXRpt_[0-9]{6}_[0-9]{6}\.hex$ ]]; echo $?)"
first=$(cut -f3 <<<"$out")
check "a daily report is 512 bytes" "$([ "$(stat -c %s "$first")" -eq 512 ]; echo $?)"
check "the list file holds the entry at once" "$(grep -q $'^1\t1\t'"$first"$'\t\t\t\r$' "$h/Data/XRpt.txt"; echo $?)"
"$ctl" --home "$h" report upload XRPT >/dev/null 2>&1
out=$("$ctl" --home "$h" report list Xrpt)
check "report list prints RECV_ID and RECV_FILE" "$([ "$(cut -f1 <<<"$out" | tr '\n' ' ')" = '1 2 ' ] && [ "$(head -n 1 <<<"$out" | cut -f2)" = "$first" ]; echo $?)"
"$ctl" --home "$h" report delete xrpt 1 2>/dev/null; rc=$?
check "report delete succeeds" $((rc != 0))
check "report delete keeps the file" "$([ -f "$first" ]; echo $?)"
check "report delete writes the list" "$(! grep -q "$first" "$h/Data/XRpt.txt" && [ "$("$ctl" --home "$h" report list xrpt | cut -f1)" = 2 ]; echo $?)"
"$ctl" --home "$h" report delete xrpt 1 >/dev/null 2>&1; rc=$?
check "deleting an id the list lacks fails with 1" $((rc != 1))
"$ctl" --home "$h" report list PLU >/dev/null 2>&1; rc=$?
check "a text naming no kind exits 2" $((rc != 2))
out=$("$ctl" --home "$h" report upload all 2>"$work/err"); rc=$?
printf '%s\n' "$out" >"$work/uploaded"
check "report upload all succeeds" $((rc != 0))
check "upload all ends with its message" "$(tail -n 1 "$work/err" | grep -qx 'Upload all report OK'; echo $?)"
check "upload all prints a line per kind as it is done" \
  "$([ "$out" = $'XPLURPT archived 1\nDEPRPT archived 1\nRECYRPT archived 1\nXRPT archived 3\nCLERKRPT archived 1\nDRAWERRPT archived 1' ]; echo $?)"
plu=$("$ctl" --home "$h" report list xplurpt | cut -f2)
check "a PLU report is 256 + 429 x 238 bytes" "$([ "$(stat -c %s "$plu")" -eq $((256 + 429 * 238)) ]; echo $?)"
out=$("$ctl" --home "$h" report list xrpt --long); rc=$?
check "report list --long: a header line, then the window's columns" "$([ $rc -eq 0 ] &&
     [ "$(head -n 1 <<<"$out")" = $'id\tdate\ttime\tnumber\tnet\treceipts\tfile' ] &&
     [ "$(tail -n +2 <<<"$out" | grep -cvE $'^[0-9]+\t[0-9]{4}-[0-9]{2}-[0-9]{2}\t[0-9]{2}:[0-9]{2}:[0-9]{2}\t[0-9]+\t[0-9]+\\.[0-9]{2}\t[0-9]+\t/')" -eq 0 ]; echo $?)"
check "report list --long names the entries and files of report list" \
  "$([ "$(tail -n +2 <<<"$out" | cut -f1,7)" = "$("$ctl" --home "$h" report list xrpt)" ] && [ -s "$h/Data/XRpt.idx" ]; echo $?)"
check "report list --long: an item report has no net sales or receipts" \
  "$([ "$("$ctl" --home "$h" report list xplurpt --long | tail -n +2 | cut -f5,6 | tr -d '\t\n')" = '' ]; echo $?)"

# --- item reports shown, and summaries: the same sales in every report of one upload all
"$ctl" --home "$h" report upload all >/dev/null 2>&1
out=$("$ctl" --home "$h" report show xplurpt 1 2>"$work/err"); rc=$?
check "report show xplurpt succeeds" "$([ $rc -eq 0 ] && [ ! -s "$work/err" ]; echo $?)"
check "report show xplurpt: titles, then 3000 numbered rows" \
  "$([ "$(head -n 1 <<<"$out")" = $'NO.\tName\tDepartment\tUnit price\tBarcode\tFlag\tStocks\tQuantity\tTotal' ] &&
      [ "$(wc -l <<<"$out")" -eq 3001 ] && [ "$(tail -n 1 <<<"$out" | cut -f1)" = 3000 ]; echo $?)"
plu_total=$(awk -F'\t' 'NR > 1 { s += $9 } END { printf "%.2f", s }' <<<"$out")
dept=$("$ctl" --home "$h" report show deprpt 1)
check "report show deprpt: titles and 8 rows" "$([ "$(wc -l <<<"$dept")" -eq 9 ] && [ "$(sed -n 9p <<<"$dept" | cut -f1)" = 8 ]; echo $?)"
dept_total=$(awk -F'\t' 'NR > 1 { s += $8 } END { printf "%.2f", s }' <<<"$dept")
daily=$("$ctl" --home "$h" report summary xrpt 3)
daily_total=$(awk -F'\t' 'NR == 2 { for (i = 4; i <= 19; i++) s += $i } END { printf "%.2f", s }' <<<"$daily")
check "PLU, department and daily reports agree ($plu_total $dept_total $daily_total)" \
  "$([ "$plu_total" = "$dept_total" ] && [ "$plu_total" = "$daily_total" ] && [ "$plu_total" != 0.00 ]; echo $?)"
recy=$("$ctl" --home "$h" report show recyrpt 1)
check "report show recyrpt: titles and 50 entries" \
  "$([ "$(head -n 1 <<<"$recy" | cut -f1)" = 'PLU #' ] && [ "$(wc -l <<<"$recy")" -eq 51 ] && [ "$(tail -n 1 <<<"$recy" | cut -f1)" = 50 ]; echo $?)"
out=$("$ctl" --home "$h" report summary xrpt 2 3); rc=$?
check "report summary xrpt: captions, two reports, footer" \
  "$([ $rc -eq 0 ] && [ "$(wc -l <<<"$out")" -eq 4 ] && [ "$(head -n 1 <<<"$out" | cut -f1-4)" = $'RptID\tRptDate\tRptTime\tNoTAXA' ] &&
      [ "$(sed -n 2p <<<"$out" | cut -f1)" = 2 ] && [ "$(tail -n 1 <<<"$out" | cut -f1-3)" = $'\t\t' ]; echo $?)"
check "the footer sums the rows" \
  "$([ "$(awk -F'\t' 'NR == 2 || NR == 3 { s += $4 } NR == 4 { f = $4 } END { print (sprintf("%.2f", s) == f) }' <<<"$out")" = 1 ]; echo $?)"
out=$("$ctl" --home "$h" report summary xplurpt 2 1)
check "a PLU summary adds the reports up" \
  "$([ "$(awk -F'\t' 'NR > 1 { s += $9 } END { printf "%.2f", s }' <<<"$out")" = "$(awk -v t="$plu_total" 'BEGIN { printf "%.2f", 2 * t }')" ]; echo $?)"
day=$(sed -n 2p <<<"$daily" | cut -f2); iso=${day:6:4}-${day:3:2}-${day:0:2}
out=$("$ctl" --home "$h" report summary drawerrpt --since "$iso" --until "$iso" 2>"$work/err"); rc=$?
check "a date range takes the listed reports of its days" "$([ $rc -eq 0 ] && [ "$(sed -n '2,$p' <<<"$out" | cut -f1 | tr '\n' ' ')" = '1 2  ' ]; echo $?)"
"$ctl" --home "$h" report summary drawerrpt --since 2024-03-20 --until 2024-03-10 >"$work/out" 2>"$work/err"; rc=$?
check "a range that ends before it starts is bad usage (exit 2) with the reason" \
  "$([ $rc -eq 2 ] && [ ! -s "$work/out" ] && grep -q -- '--since 2024-03-20 is after --until 2024-03-10' "$work/err"; echo $?)"
out=$("$ctl" --home "$h" report summary drawerrpt --since 2999-01-01 2>"$work/err"); rc=$?
check "an empty date range says so" "$([ $rc -eq 0 ] && [ "$(wc -l <<<"$out")" -eq 2 ] && grep -q 'No DRAWERRPT report' "$work/err"; echo $?)"
"$ctl" --home "$h" report summary clerkrpt 1 2 --csv "$work/clerks.csv"; rc=$?
check "report summary --csv writes CSV with CR LF and no footer" \
  "$([ $rc -eq 0 ] && [ "$(head -n 1 "$work/clerks.csv")" = $'RptID,RptDate,RptTime,ClerkACnt,ClerkAAmt,ClerkBCnt,ClerkBAmt,ClerkCCnt,ClerkCAmt,ClerkDCnt,ClerkDAmt\r' ] &&
      [ "$(wc -l <"$work/clerks.csv")" -eq 3 ]; echo $?)"
"$ctl" --home "$h" report show deprpt 1 --csv "$work/dept.csv"
check "report show --csv writes the grid" "$([ "$(sed -n 2p "$work/dept.csv" | cut -d, -f1)" = 1 ] && [ "$(wc -l <"$work/dept.csv")" -eq 9 ]; echo $?)"
"$ctl" --home "$h" report show xplurpt 99 >/dev/null 2>&1; rc=$?
check "showing an id the list lacks fails with 1" $((rc != 1))
for args in "summary xrpt" "summary xrpt --since 2024-02-30" "summary xrpt --until 2024-01-01" "summary xrpt 1 --since 2024-01-01" \
            "show deprpt 1 --csv" "show deprpt"; do
  "$ctl" --home "$h" report $args >/dev/null 2>&1; rc=$?
  check "'report $args' is bad usage" $((rc != 2))
done
"$ctl" --home "$h" report summary xrpt --since >/dev/null 2>"$work/err"; rc=$?
check "a --since without its date is named as such" \
  "$([ $rc -eq 2 ] && grep -q -- '--since needs a date as YYYY-MM-DD' "$work/err"; echo $?)"

# --- report show and print: the daily, cashier and cash pages of what was uploaded
out=$("$ctl" --home "$h" report show xrpt 2 2>"$work/err"); rc=$?
check "report show succeeds quietly" "$([ $rc -eq 0 ] && [ ! -s "$work/err" ]; echo $?)"
check "the daily page is a 42-column receipt" \
  "$([ "$(sed -n 5p <<<"$out")" = '                 REPORT X' ] && [ "$(sed -n 6p <<<"$out")" = "$(printf '%042d' 0 | tr 0 -)" ] &&
     [ "$(awk '{ if (length($0) > m) m = length($0) } END { print m }' <<<"$out")" -eq 42 ] &&
     grep -Eq '^NET SL +\*[0-9]+\.[0-9]{2}$' <<<"$out" && grep -Eq '^FIS RECEIPT +0015$' <<<"$out"; echo $?)"
check "the first line holds the date and the report number" "$(head -n 1 <<<"$out" | grep -Eq '^[0-9]{2}-[0-9]{2}-[0-9]{4} +[0-9]{6}$'; echo $?)"
clerk=$(awk '/^CLERKRPT archived/ { print $3 }' "$work/uploaded")
out=$("$ctl" --home "$h" report show CLERKRPT "$clerk")
check "the cashier page lists clerks A to D with plain counts" \
  "$([ "$(grep -c '^#[A-D] ' <<<"$out")" -eq 4 ] && grep -Eq '^ +[0-9]+$' <<<"$out" && ! grep -Eq '^ +0[0-9]{3}$' <<<"$out"; echo $?)"
out=$("$ctl" --home "$h" report show drawerrpt "$(awk '/^DRAWERRPT archived/ { print $3 }' "$work/uploaded")")
check "the cash page shows the cash in drawer" "$(grep -Eq '^CSH ID +\*[0-9]+\.[0-9]{2}$' <<<"$out"; echo $?)"
"$ctl" --home "$h" report show xrpt 2 --csv "$work/x.csv" >/dev/null 2>"$work/err"; rc=$?
check "report show --csv of a page is bad usage (exit 2)" "$([ $rc -eq 2 ] && [ ! -e "$work/x.csv" ]; echo $?)"
"$ctl" --home "$h" report show xrpt 99 >/dev/null 2>"$work/err"; rc=$?
check "report show of an id the list lacks fails with 1" "$([ $rc -eq 1 ] && grep -qx 'The XRPT list has no report 99.' "$work/err"; echo $?)"
"$ctl" --home "$h" report print CLERKRPT "$clerk" --pdf "$work/clerk.pdf" 2>"$work/err"; rc=$?
check "report print --pdf writes a PDF" "$([ $rc -eq 0 ] && [ "$(head -c 4 "$work/clerk.pdf")" = '%PDF' ]; echo $?)"
# No CUPS server: no printer, whatever this machine has.
CUPS_SERVER=$work/no-cups "$ctl" --home "$h" report print CLERKRPT "$clerk" >/dev/null 2>"$work/err"; rc=$?
check "report print without a printer says so and fails with 1" \
  "$([ $rc -eq 1 ] && grep -qx 'No printer is set up; print into a PDF file with --pdf FILE.' "$work/err"; echo $?)"
"$ctl" --home "$h" report print deprpt 1 --pdf "$work/dep.pdf" >/dev/null 2>&1; rc=$?
check "an item report has no printout (exit 2)" "$([ $rc -eq 2 ] && [ ! -e "$work/dep.pdf" ]; echo $?)"
# A report file that went away: the missing-file message, the path read as a value only.
gone="$work/%s %n %x/upXRpt_240315_130559.hex"
printf 'RECV_ID\tRECV_KODOID\tRECV_FILE\tRECV_ST\tRECV_END\tUDP_STA\r\n7\t1\t%s\t\t\t\r\n' "$gone" >"$h/Data/XRpt.txt"
"$ctl" --home "$h" report show xrpt 7 >"$work/out" 2>"$work/err"; rc=$?
check "a missing report file is named and fails with 1" "$([ $rc -eq 1 ] && [ "$(cat "$work/err")" = "File $gone not exists" ] && [ ! -s "$work/out" ]; echo $?)"
: >"$work/empty.hex"
printf 'RECV_ID\tRECV_KODOID\tRECV_FILE\tRECV_ST\tRECV_END\tUDP_STA\r\n1\t1\t%s\t\t\t\r\n' "$work/empty.hex" >"$h/Data/DrawerRpt.txt"
"$ctl" --home "$h" report print drawerrpt 1 --pdf "$work/empty.pdf" >/dev/null 2>"$work/err"; rc=$?
check "an empty report file prints nothing and fails with 1" "$([ $rc -eq 1 ] && [ ! -e "$work/empty.pdf" ] && grep -q 'empty' "$work/err"; echo $?)"
# --- reports from a register that refuses everything, and one with a hex digit in its daily block
h=$work/reports-nak; home_with_port "$h" "$work/tty-rpt-nak"; start_sim "$work/tty-rpt-nak" --nak always
out=$("$ctl" --home "$h" report upload all 2>"$work/err"); rc=$?
check "upload all with a register that refuses the connect exits 1" $((rc != 1))
check "upload all stops at the first connect and never says OK" \
  "$([ "$(grep -c '^Connect...Error!$' "$work/err")" -eq 1 ] && ! grep -q 'Upload all report OK' "$work/err" &&
     tail -n 1 "$work/err" | grep -qx 'Upload all report stopped: Connect...Error! on COM2; no report came in.'; echo $?)"
check "upload all names every kind" "$([ "$(head -n 2 <<<"$out")" = $'XPLURPT failed: Connect...Error!\nDEPRPT not tried' ] &&
     [ "$(grep -c ' not tried$' <<<"$out")" -eq 5 ]; echo $?)"
check "upload all writes the six lists, empty" "$([ "$(cat "$h"/Data/*.txt | grep -c '^RECV_ID')" -eq 6 ] && [ "$(cat "$h"/Data/*.txt | wc -l)" -eq 6 ]; echo $?)"
# A register that is switched off: one connect hunt, not six.
h=$work/reports-off; home_with_port "$h" "$work/tty-rpt-off"; start_sim "$work/tty-rpt-off" --silent
started=$(date +%s)
out=$("$ctl" --home "$h" report upload all 2>"$work/err"); rc=$?
took=$(($(date +%s) - started))
check "upload all against a silent register ends within 25 s with exit 1 ($took s)" "$([ $rc -eq 1 ] && [ "$took" -lt 25 ] &&
     [ "$(grep -c '^Connect...Error!$' "$work/err")" -eq 1 ] && [ "$(head -n 1 <<<"$out")" = 'XPLURPT failed: Connect...Error!' ]; echo $?)"
# SIGTERM in the middle: what was stored is on stdout already.
h=$work/reports-term; home_with_port "$h" "$work/tty-rpt-term"; start_sim "$work/tty-rpt-term" --sell 3 --faults-after 433 --late 400
sed -i 's/^BaudRate=0/BaudRate=4/' "$h/SYSTEM.CFG"
"$ctl" --home "$h" report upload all >"$work/term.out" 2>/dev/null &
upload=$!
for _ in $(seq 600); do grep -q . "$work/term.out" && break; sleep 0.05; done
kill -TERM "$upload"; wait "$upload"; rc=$?
stored=$(cat "$h"/Data/*.txt 2>/dev/null | grep -c $'^[0-9]')
check "SIGTERM in the middle: the lines of what was stored are out ($stored stored)" \
  "$([ $rc -eq 143 ] && [ "$stored" -ge 1 ] && [ "$stored" -lt 6 ] && grep -qx 'XPLURPT archived 1' "$work/term.out" &&
     [ "$(grep -c ' archived ' "$work/term.out")" -eq "$stored" ]; echo $?)"
# Ctrl+C during one kind ends Upload all there: the kinds after it are not tried.
h=$work/reports-int; home_with_port "$h" "$work/tty-rpt-int"; start_sim "$work/tty-rpt-int" --sell 3 --late 200
"$ctl" --home "$h" report upload all >"$work/int.out" 2>/dev/null & upload=$!
sleep 2; kill -INT "$upload"; wait "$upload"; rc=$?
check "SIGINT ends upload all with 130, the kinds after the cancelled one not tried" "$([ $rc -eq 130 ] &&
     [ "$(cat "$work/int.out")" = $'XPLURPT failed: cancelled\nDEPRPT not tried\nRECYRPT not tried\nXRPT not tried\nCLERKRPT not tried\nDRAWERRPT not tried' ]; echo $?)"
h=$work/reports-hex; home_with_port "$h" "$work/tty-rpt-hex"; start_sim "$work/tty-rpt-hex" --sell 3 --daily-hex
file=$("$ctl" --home "$h" report upload drawerrpt 2>"$work/err" | cut -f3)
check "an upload that stored a report with a field that does not decode says so" \
  "$(grep -qx "Warning: $file has a field that does not decode (byte 282)" "$work/err"; echo $?)"
check "the daily block carries a hex digit at byte 282" "$([ "$(od -An -tx1 -j282 -N1 "$file" | tr -d ' ' | cut -c2)" = c ]; echo $?)"
check "the cash report leaves Test.hex" "$(cmp -s "$file" "$h/Test.hex"; echo $?)"
"$ctl" --home "$h" report show drawerrpt 1 >"$work/out" 2>"$work/err"; rc=$?
check "a hex digit in a field is an error naming the byte and the file" \
  "$([ $rc -eq 1 ] && [ ! -s "$work/out" ] && [ "$(cat "$work/err")" = "not a decimal field at byte 282 of $file" ]; echo $?)"
"$ctl" --home "$h" report print drawerrpt 1 --pdf "$work/hex.pdf" >/dev/null 2>&1; rc=$?
check "and no printout of it" "$([ $rc -eq 1 ] && [ ! -e "$work/hex.pdf" ]; echo $?)"

# --- list entries naming a FIFO or a device, a report cut short, a range with a report that does not decode
h=$work/reports-odd; home_with_port "$h" "$work/no-tty"
mkdir -p "$h/Data"; mkfifo "$work/pipe.hex"; head -c 300 "$first" >"$work/cut.hex"
printf 'RECV_ID\tRECV_KODOID\tRECV_FILE\tRECV_ST\tRECV_END\tUDP_STA\r\n1\t1\t%s\t\t\t\r\n2\t1\t/dev/zero\t\t\t\r\n3\t1\t%s\t\t\t\r\n4\t1\t%s\t\t\t\r\n5\t1\t%s\t\t\t\r\n' \
  "$work/pipe.hex" "$work/cut.hex" "$first" "$file" >"$h/Data/XRpt.txt"
for args in "show xrpt 1" "print xrpt 1 --pdf $work/pipe.pdf" "show xrpt 2"; do
  timeout 2 "$ctl" --home "$h" report $args >"$work/out" 2>"$work/err"; rc=$?
  check "report $args: refused at once (exit 1)" "$([ $rc -eq 1 ] && [ ! -s "$work/out" ] && grep -q ': not a regular file$' "$work/err"; echo $?)"
done
out=$("$ctl" --home "$h" report show xrpt 3 2>"$work/err"); rc=$?
check "a report cut short is shown, with a warning naming it" "$([ $rc -eq 0 ] && grep -q 'REPORT X' <<<"$out" &&
     [ "$(cat "$work/err")" = "Warning: $work/cut.hex is shorter than its kind's layout (300 of 512 bytes; the missing bytes read as zeros)" ]; echo $?)"
out=$(timeout 5 "$ctl" --home "$h" report summary xrpt --since 2000-01-01 2>"$work/err"); rc=$?
check "a range summary skips what cannot be read or decoded, says why, and sums the rest" "$([ $rc -eq 0 ] &&
     [ "$(sed -n '2,$p' <<<"$out" | cut -f1 | tr '\n' ' ')" = '3 4  ' ] &&
     grep -qx "Report 1 skipped: $work/pipe.hex: not a regular file." "$work/err" &&
     grep -qx "Report 5 skipped: not a decimal field at byte 282 of $file." "$work/err" &&
     grep -q "^Warning: $work/cut.hex is shorter" "$work/err"; echo $?)"
out=$(timeout 5 "$ctl" --home "$h" report list xrpt --long 2>"$work/err"); rc=$?
check "report list --long names a report it cannot read or that is damaged, and lists it" "$([ $rc -eq 0 ] &&
     [ "$(tail -n +2 <<<"$out" | cut -f1 | tr '\n' ' ')" = '1 2 3 4 5 ' ] &&
     [ "$(sed -n 2p <<<"$out")" = $'1\t\t\t\t\t\t'"$work/pipe.hex" ] &&
     grep -qx "Warning: $work/pipe.hex: not a regular file" "$work/err" &&
     grep -q "^Warning: $work/cut.hex is shorter" "$work/err" &&
     grep -qx "Warning: $file has a field that does not decode (byte 282)" "$work/err"; echo $?)"
printf 'RECV_ID\tRECV_KODOID\tRECV_FILE\tRECV_ST\tRECV_END\tUDP_STA\r\n1\t1\t%s\t\t\t\r\n' "$work/pipe.hex" >"$h/Data/XPLURpt.txt"
timeout 2 "$ctl" --home "$h" report show xplurpt 1 >/dev/null 2>"$work/err"; rc=$?
check "an item report view refuses a FIFO at once" "$([ $rc -eq 1 ] && grep -q ': not a regular file$' "$work/err"; echo $?)"
# A list that lost its header keeps its first entry.
printf '7\t1\t%s\t\t\t\r\n8\t1\t%s\t\t\t\r\n' "$first" "$first" >"$h/Data/ClerkRpt.txt"
check "a list without its header keeps its first entry" "$([ "$("$ctl" --home "$h" report list clerkrpt | cut -f1 | tr '\n' ' ')" = '7 8 ' ]; echo $?)"

# --- a program directory on a path with blanks and non-ASCII letters: everything works there
h="$work/Mój sklep/Kasa 1"; home_with_port "$h" "$work/tty blank"; start_sim "$work/tty blank" --sell 2 --sample-items
sed -i 's/^BaudRate=0/BaudRate=4/' "$h/SYSTEM.CFG"
"$ctl" --home "$h" upload plu,department,recycling --items "$h/Cennik ż.PLU" --to 20 >/dev/null 2>&1; rc=$?
check "blanks and letters: upload saves the set" "$([ $rc -eq 0 ] && [ -s "$h/Cennik ż.PLU" ] && [ -s "$h/Cennik ż.RCY" ]; echo $?)"
line=$("$ctl" --home "$h" report upload xrpt 2>/dev/null); rc=$?
check "blanks and letters: a report is stored and listed" \
  "$([ $rc -eq 0 ] && [ "$(stat -c %s "$(cut -f3 <<<"$line")")" -eq 512 ] && "$ctl" --home "$h" report list xrpt | grep -qF "$h/duFile/"; echo $?)"
"$ctl" --home "$h" test 2>/dev/null; rc=$?
check "blanks and letters: DEBUG.LOG" "$([ $rc -eq 0 ] && grep -q 'Send data' "$h/DEBUG.LOG"; echo $?)"

# --- a device path that is a directory or a regular file: no port, and said so
for kind in directory file; do
  h=$work/devpath-$kind; d=$work/not-a-port-$kind
  if [ $kind = directory ]; then mkdir -p "$d"; else echo text >"$d"; fi
  home_with_port "$h" "$d"
  "$ctl" --home "$h" test 2>"$work/err"; rc=$?
  what=$([ $kind = directory ] && echo 'a directory' || echo 'a regular file')
  check "device path that is a $kind: clear error" \
    "$([ $rc -eq 1 ] && grep -q '^Error opening COM2!' "$work/err" && grep -qxF "$d: not a serial port ($what)" "$work/err"; echo $?)"
done

# --- a read-only program directory: every save says which file and why, nothing is lost
# (root writes anywhere, so under root the commands run without the capabilities for it)
h=$work/readonly; home_with_port "$h" "$work/tty-ro"; start_sim "$work/tty-ro"
mkdir -p "$h/Data" "$h/duFile" "$h/Temp"
printf 'KEEP\t1\t1.00\t1\t0\t0.000\t0.000\t0.00\r\n' >"$h/ro.PLU"; : >"$h/ro.DEP"; : >"$h/ro.RCY"
printf 'old\r\n' >"$h/DEBUG.LOG"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --bounding-set -dac_override,-dac_read_search,-fowner)
chmod a-w "$h" "$h"/* "$h"/*/
"${as_user[@]}" "$ctl" --home "$h" upload plu --items "$h/ro.PLU" --to 5 >/dev/null 2>"$work/err"; rc=$?
check "read-only directory: upload refuses before the register, naming the file" \
  "$([ $rc -eq 1 ] && grep -q "^Cannot save $h/ro.PLU: Permission denied" "$work/err" && grep -q '^KEEP' "$h/ro.PLU"; echo $?)"
"${as_user[@]}" "$ctl" --home "$h" setting --port 3 >/dev/null 2>"$work/err"; rc=$?
check "read-only directory: setting names SYSTEM.CFG and the reason" \
  "$([ $rc -eq 1 ] && grep -q "SYSTEM.CFG: Permission denied" "$work/err" && grep -q $'^Port=2\r$' "$h/SYSTEM.CFG"; echo $?)"
"${as_user[@]}" "$ctl" --home "$h" report upload xrpt >/dev/null 2>"$work/err"; rc=$?
check "read-only directory: a report upload fails clearly and lists nothing" \
  "$([ $rc -eq 1 ] && grep -q 'Permission denied' "$work/err" && [ -z "$(ls "$h/Data")" ]; echo $?)"
"${as_user[@]}" "$ctl" --home "$h" test >/dev/null 2>"$work/err"; rc=$?
check "read-only directory: test says DEBUG.LOG could not be written" \
  "$(grep -q "DEBUG.LOG could not be written: $h/DEBUG.LOG: Permission denied" "$work/err" && grep -qx 'old' <(tr -d '\r' <"$h/DEBUG.LOG"); echo $?)"
chmod -R u+w "$h"

# --- a file-size limit (ulimit -f, as a full disk) during each save: the file and
# the reason are named, the old file stays as it was
h=$work/fsize; home_with_port "$h" "$work/tty-fsize"; start_sim "$work/tty-fsize" --sell 2 --sample-items
sed -i 's/^BaudRate=0/BaudRate=4/' "$h/SYSTEM.CFG"
for i in $(seq 200); do printf '; a comment line that makes SYSTEM.CFG larger than the limit\r\n'; done >>"$h/SYSTEM.CFG"
"$ctl" --home "$h" report upload xrpt >/dev/null 2>&1
printf 'OLD\t1\t1.00\t1\t0\t0.000\t0.000\t0.00\r\n' >"$h/f.PLU"; : >"$h/f.DEP"; : >"$h/f.RCY"
printf 'old listing\r\n' >"$h/TEMP.LOG"
for f in SYSTEM.CFG f.PLU TEMP.LOG Data/XRpt.txt; do cp "$h/$f" "$work/before-$(basename "$f")"; done
limited() { (ulimit -f 4; "$ctl" --home "$h" "$@") >/dev/null 2>"$work/err"; }
unchanged() { cmp -s "$h/$1" "$work/before-$(basename "$1")"; }
limited upload plu --items "$h/f.PLU"; rc=$?
check "size limit: the item save names the file, keeps the old one" \
  "$([ $rc -eq 1 ] && grep -q "$h/f.PLU: File too large" "$work/err" && unchanged f.PLU; echo $?)"
limited setting --port 3; rc=$?
check "size limit: SYSTEM.CFG is named and kept" \
  "$([ $rc -eq 1 ] && grep -q "SYSTEM.CFG: File too large" "$work/err" && unchanged SYSTEM.CFG; echo $?)"
limited report upload xplurpt; rc=$?
check "size limit: the report file is named, nothing listed" \
  "$([ $rc -eq 1 ] && grep -q "upXPLU_.*\.hex: File too large" "$work/err" && [ ! -e "$h/Data/XPLURpt.txt" ] && [ -z "$(ls "$h"/duFile/*/upXPLU* 2>/dev/null)" ]; echo $?)"
limited dump 0 40; rc=$?
check "size limit: TEMP.BIN and TEMP.LOG are named, the old listing kept" \
  "$([ $rc -eq 1 ] && grep -q "TEMP.BIN could not be written: $h/TEMP.BIN: File too large" "$work/err" && grep -q 'TEMP.LOG' "$work/err" && unchanged TEMP.LOG; echo $?)"
for i in $(seq 60); do printf '%d\t1\t%s/duFile/20200101/upXRpt_200101_%06d.hex\t\t\t\r\n' $((i + 100)) "$h" $i; done >>"$h/Data/XRpt.txt"
cp "$h/Data/XRpt.txt" "$work/before-XRpt.txt"
limited report upload xrpt; rc=$?
check "size limit: the list is named and kept whole" \
  "$([ $rc -eq 1 ] && grep -q "Data/XRpt.txt: File too large" "$work/err" && unchanged Data/XRpt.txt; echo $?)"

finish
