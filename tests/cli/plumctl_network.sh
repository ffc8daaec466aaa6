#!/usr/bin/env bash
# plumctl against a register on the network: Debian's ser2net on loopback in
# front of `plumctl simulate`, one raw TCP and one RFC 2217 listener, as a
# Raspberry Pi by the till would serve it. Usage: plumctl_network.sh PATH-TO-PLUMCTL
set -uo pipefail
ctl=${1:?plumctl path}
source "$(dirname "$0")/cli_common.sh"

# A server that answers no connect (its queue is full): the wait says where to,
# and Ctrl+C ends it at once with 130 and a note instead of an error. The
# connect time-out (3 s) would end it only 2 s after the Ctrl+C.
python3 - "$work/silent.port" <<'PY' &
import os, socket, sys, time
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(0)
held = []
for _ in range(3):
    c = socket.socket()
    c.setblocking(False)
    try:
        c.connect(server.getsockname())
    except BlockingIOError:
        pass
    held.append(c)
with open(sys.argv[1] + ".new", "w") as f:
    f.write(str(server.getsockname()[1]))
os.rename(sys.argv[1] + ".new", sys.argv[1])
time.sleep(120)
PY
sims+=($!)
for _ in $(seq 100); do [ -s "$work/silent.port" ] && break; sleep 0.05; done
silent=$(cat "$work/silent.port")
h=$work/home-silent; home_with_port "$h" "$work/none"
"$ctl" --home "$h" setting --device "socket://127.0.0.1:$silent" >/dev/null
"$ctl" --home "$h" test 2>"$work/err" &
pid=$!
sleep 1; kill -INT $pid; cancelled=$(date +%s%N); wait $pid; rc=$?
ms=$((($(date +%s%N) - cancelled) / 1000000))
check "Ctrl+C ends a connect nobody answers at once with 130 and a note (${ms} ms)" \
  "$([ $rc -eq 130 ] && [ $ms -lt 1500 ] && grep -qx "Connecting to 127.0.0.1:$silent..." "$work/err" &&
     grep -qx "Connecting to 127.0.0.1:$silent was cancelled." "$work/err" && ! grep -q "Error opening" "$work/err"; echo $?)"

ser2net=$(command -v ser2net || ls /usr/sbin/ser2net 2>/dev/null)
if [ -z "$ser2net" ]; then
  echo "SKIPPED: ser2net is not installed (scripts/install-deps.sh installs it)"
  exit 0
fi
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
raw=$(free_port); rfc=$(free_port)
start_sim "$work/tty-net"
cat >"$work/ser2net.yaml" <<YAML
%YAML 1.1
---
connection: &register
  accepter: tcp,127.0.0.1,$raw
  connector: serialdev,$work/tty-net,115200n81,local
  options:
    kickolduser: true
connection: &register2217
  accepter: telnet(rfc2217),tcp,127.0.0.1,$rfc
  connector: serialdev,$work/tty-net,9600n81,local
  options:
    kickolduser: true
YAML
"$ser2net" -n -u -c "$work/ser2net.yaml" >>"$work/ser2net.log" 2>&1 &
sims+=($!)
listening() { grep -qi ":$(printf '%04X' "$1") 00000000:0000 0A" /proc/net/tcp; }
for _ in $(seq 100); do
  listening "$raw" && listening "$rfc" && break
  sleep 0.05
done

printf 'MILK\t2\t1.25\t5901234123457\t0\t0.000\t0.000\t0.00\r\nBREAD\t1\t2.50\t456\t1\t0.000\t0.000\t0.00\r\n' >"$work/a.PLU"
printf 'FOOD\t1\t1\t0\t1.50\t0.000\t0.00\r\n' >"$work/a.DEP"
printf '\t0.00\t0\t0\t0.00\t0\t0.00\r\n' >"$work/a.RCY"
for port in "socket://127.0.0.1:$raw" "rfc2217://localhost:$rfc"; do
  h=$work/home-${port%%:*}; home_with_port "$h" "$work/none"
  "$ctl" --home "$h" setting --baud 4 --device "$port" >/dev/null
  "$ctl" --home "$h" test 2>"$work/err"; rc=$?
  check "test through $port" $((rc != 0))
  "$ctl" --home "$h" download plu --items "$work/a.PLU" --to 2 2>"$work/err"; rc=$?
  check "PLU download through $port" $((rc != 0))
  "$ctl" --home "$h" upload plu --items "$h/b.PLU" --to 2 2>/dev/null; rc=$?
  check "PLU upload through $port brings back what went" "$([ $rc -eq 0 ] && cmp -s "$work/a.PLU" "$h/b.PLU"; echo $?)"
done

# Nothing listens: the refusal names the host and port, at once.
h=$work/home-refused; home_with_port "$h" "$work/none"
gone=$(free_port)
"$ctl" --home "$h" setting --device "socket://127.0.0.1:$gone" >/dev/null
"$ctl" --home "$h" test 2>"$work/err"; rc=$?
check "a refused connection fails the test with the reason" \
  "$([ $rc -ne 0 ] && grep -qx "Connection refused by 127.0.0.1:$gone" "$work/err"; echo $?)"
finish
