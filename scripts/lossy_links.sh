#!/usr/bin/env bash
# The room service over lossy, delayed links: spidertown-roomd in one network
# namespace, the spidertown-bot load in another, joined by two VDE hubs and a
# wirefilter that delays each direction; nftables drops a share of each
# direction's datagrams, or all of them for a silence. Prints a Markdown table
# of the cases and keeps each case's JSON report and service log.
#
#   sudo scripts/lossy_links.sh [--build DIR] [--seconds S] [--rooms R] [--only NAME ...]
#
# Root only (namespaces, taps, nftables). Needs nftables, vde2 and jq
# (scripts/deps.sh installs them). Only addresses inside the namespaces it
# creates are used, and everything it made is removed on exit.
set -euo pipefail

BUILD=build
SECONDS_PER_CASE=60
ROOMS=100
ONLY=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$2"; shift 2 ;;
    --seconds) SECONDS_PER_CASE="$2"; shift 2 ;;
    --rooms) ROOMS="$2"; shift 2 ;;
    --only) ONLY+=("$2"); shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "lossy_links: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

[ "$(id -u)" -eq 0 ] || { echo "lossy_links: needs root (network namespaces, taps, nftables)" >&2; exit 2; }
for tool in nft vde_switch wirefilter jq ip; do
  command -v "$tool" > /dev/null || { echo "lossy_links: '$tool' is missing; scripts/deps.sh installs it" >&2; exit 2; }
done
ROOMD="$BUILD/apps/spidertown-roomd/spidertown-roomd"
BOT="$BUILD/apps/spidertown-bot/spidertown-bot"
for b in "$ROOMD" "$BOT"; do
  [ -x "$b" ] || { echo "lossy_links: no $b; build first (make build)" >&2; exit 2; }
done

TAG="stlossy$$"
SRV="$TAG-srv"
CLI="$TAG-cli"
WORK="$(mktemp -d /tmp/lossy_links.XXXXXX)"
RESULTS="$BUILD/lossy_links"
mkdir -p "$RESULTS"
SERVER_IP=10.77.0.1
CLIENT_IP=10.77.0.2
PORT=7430
ROOMD_PID=""

cleanup() {
  [ -n "$ROOMD_PID" ] && kill "$ROOMD_PID" 2> /dev/null || true
  for pidfile in "$WORK"/*.pid; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2> /dev/null || true
  done
  ip netns del "$SRV" 2> /dev/null || true
  ip netns del "$CLI" 2> /dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

in_srv() { ip netns exec "$SRV" "$@"; }
in_cli() { ip netns exec "$CLI" "$@"; }

# Every datagram is accounted for: what one end sent, the other received or
# the loss rule dropped; the rest the link itself lost (its processes, starved
# on a busy machine, drop some). Counters of a namespace: UDP out, UDP in.
# Arrived: taken, sent to a closed port, or refused by the kernel.
udp_counts() { ip netns exec "$1" awk '/^Udp:/ {n++} /^Udp:/ && n == 2 {print $5, $2 + $3 + $4}' /proc/net/snmp; }
rule_drops() {
  ip netns exec "$1" nft list table inet "$TAG" 2> /dev/null | awk '/counter packets/ {for (i = 1; i <= NF; i++) if ($i == "packets") s += $(i + 1)} END {print s + 0}'
}
# Call before a case, then after it: prints what the link lost during it.
count_link() {
  local srv_out srv_in cli_out cli_in
  read -r srv_out srv_in < <(udp_counts "$SRV")
  read -r cli_out cli_in < <(udp_counts "$CLI")
  if [ "$1" = start ]; then
    START=("$srv_out" "$srv_in" "$cli_out" "$cli_in")
    echo 0 > "$WORK/dropped.srv"
    echo 0 > "$WORK/dropped.cli"
    return
  fi
  local up=$(( (cli_out - START[2]) - (srv_in - START[1]) - $(cat "$WORK/dropped.srv") - $(rule_drops "$SRV") ))
  local down=$(( (srv_out - START[0]) - (cli_in - START[3]) - $(cat "$WORK/dropped.cli") - $(rule_drops "$CLI") ))
  echo "$up up, $down down"
}


# Two namespaces, each a tap on its own hub; the wirefilter between the hubs is the link.
ip netns add "$SRV"
ip netns add "$CLI"
# The link's own processes come first: starved on a busy machine, they drop datagrams themselves.
in_srv nice -n -10 vde_switch --hub --tap tap0 --sock "$WORK/srv.sw" --daemon --pidfile "$WORK/srv.pid"
in_cli nice -n -10 vde_switch --hub --tap tap0 --sock "$WORK/cli.sw" --daemon --pidfile "$WORK/cli.pid"
sleep 0.5
for ns in "$SRV" "$CLI"; do
  ip netns exec "$ns" ip link set lo up
  ip netns exec "$ns" ip link set tap0 up txqueuelen 10000
done
in_srv ip addr add "$SERVER_IP/24" dev tap0
in_cli ip addr add "$CLIENT_IP/24" dev tap0

# Delay each way: "MS" or "MS+JITTER".
set_delay() {
  if [ -f "$WORK/wire.pid" ]; then
    kill "$(cat "$WORK/wire.pid")" 2> /dev/null || true
    rm -f "$WORK/wire.pid"
    sleep 0.2
  fi
  nice -n -10 wirefilter -v "$WORK/srv.sw:$WORK/cli.sw" -d "$1" --daemon --pidfile "$WORK/wire.pid"
  sleep 0.3
}

# Loss each way, in per mille, of the service's datagrams; "silence" drops
# them all. With a port range, only the clients on those ports suffer it.
BAD_PORTS=61000-61999  # above the kernel's ephemeral ports: no other client lands there
set_loss() {
  local permille="$1" only="${2:-}"
  for side in srv cli; do
    local ns match
    if [ "$side" = srv ]; then ns="$SRV"; match="udp dport $PORT"; else ns="$CLI"; match="udp sport $PORT"; fi
    if [ -n "$only" ]; then
      if [ "$side" = srv ]; then match="$match udp sport $only"; else match="$match udp dport $only"; fi
    fi
    # What the rules being replaced dropped still counts.
    echo $(( $(cat "$WORK/dropped.$side" 2> /dev/null || echo 0) + $(rule_drops "$ns") )) > "$WORK/dropped.$side"
    ip netns exec "$ns" nft delete table inet "$TAG" 2> /dev/null || true
    local rule=""
    if [ "$permille" = silence ]; then
      rule="$match counter drop"
    elif [ "$permille" -gt 0 ]; then
      rule="$match numgen random mod 1000 < $permille counter drop"
    fi
    ip netns exec "$ns" nft -f - << EOF
table inet $TAG {
  chain input {
    type filter hook input priority 0; policy accept;
    $rule
  }
}
EOF
  done
}

start_service() {
  # Not through in_srv: $! must be the service itself (ip netns exec becomes it).
  ip netns exec "$SRV" "$ROOMD" --bind "$SERVER_IP" --port "$PORT" --max-per-address 0 --stats-interval 3600 \
    > "$RESULTS/$1.roomd.log" 2>&1 &
  ROOMD_PID=$!
  for _ in $(seq 100); do
    grep -q "listening on" "$RESULTS/$1.roomd.log" && return 0
    sleep 0.05
  done
  echo "lossy_links: the service did not start; see $RESULTS/$1.roomd.log" >&2
  exit 1
}

stop_service() {
  kill "$ROOMD_PID" 2> /dev/null || true
  wait "$ROOMD_PID" 2> /dev/null || true
  ROOMD_PID=""
}

wanted() {
  [ ${#ONLY[@]} -eq 0 ] && return 0
  local n
  for n in "${ONLY[@]}"; do [ "$n" = "$1" ] && return 0; done
  return 1
}

ROWS=()
LOAD_BEFORE="$(cut -d' ' -f1-3 /proc/loadavg)"
# name, delay each way, loss each way (per mille), silence (s, after 15 s of load), player time-to-live (ms),
# whether the loss is for one player of each room only, label
run_case() {
  local name="$1" delay="$2" loss="$3" silence="$4" ttl="$5" one_bad="$6" label="$7"
  wanted "$name" || return 0
  local only="" bad_args=()
  if [ "$one_bad" = 1 ]; then
    only="$BAD_PORTS"
    bad_args=(--bad-seat 3 --bad-port-base "${BAD_PORTS%-*}")
  fi
  local seconds="$SECONDS_PER_CASE"
  # A silence needs time before and after it inside the measured window.
  [ "$silence" -gt 0 ] && [ "$seconds" -lt $((silence + 30)) ] && seconds=$((silence + 30))
  echo "lossy_links: $label: $seconds s, $ROOMS rooms of 4 at 10 Hz" >&2
  set_delay "$delay"
  set_loss "$loss" "$only"
  count_link start
  start_service "$name"
  if [ "$silence" -gt 0 ]; then
    ( sleep 15; set_loss silence; sleep "$silence"; set_loss "$loss" ) &
    local cutter=$!
  fi
  local status=0
  in_cli "$BOT" --server "$SERVER_IP:$PORT" --rooms "$ROOMS" --players-per-room 4 --rate 10 --seconds "$seconds" \
    --warmup 2 --drain 5 --call-interval 1 --processes 2 --threads 8 --connect-timeout 60 --player-ttl-ms "$ttl" \
    "${bad_args[@]}" > "$RESULTS/$name.json" 2> "$RESULTS/$name.bot.log" || status=$?
  [ "$silence" -gt 0 ] && wait "$cutter"
  stop_service
  local link_lost
  link_lost=$(count_link end)
  if [ ! -s "$RESULTS/$name.json" ]; then
    ROWS+=("| $label | — | — | — | bot exit $status: $(tail -n 1 "$RESULTS/$name.bot.log") | — |")
    return 0
  fi
  local dropped_by_service
  dropped_by_service=$(grep -c "silent too long" "$RESULTS/$name.roomd.log" || true)
  ROWS+=("$(jq -r --arg caseName "$label" --argjson service "$dropped_by_service" --arg link "$link_lost" '
    def pct(x): (x * 1000 | round) / 10;
    def ms(x): (x | round);
    def clean: if .clean then "; between the clean ones \(pct(.clean.stream_delivery)) % (p99 \(ms(.clean.latency_ms.p99)) ms)" else "" end;
    "| \($caseName) | \(pct(.stream_delivery)) % (p50 \(ms(.latency_ms.p50)) ms, p99 \(ms(.latency_ms.p99)) ms)\(clean) | " +
    "\(.sessions_dropped) of \(.clients) (\(.sessions_dropped / (.seconds / 60) * 10 | round / 10)/min); " +
    "service timed out \($service); rejoined \(.rejoined), rejoins failed \(.rejoins_failed); never in a room \(.never_in_room) | " +
    "\(.calls_received) of \(.calls_received + .calls_lost), \(.calls_out_of_order) out of order, \(.calls_duplicated) twice, p99 \(ms(.call_latency_ms.p99)) ms, max \(ms(.call_latency_ms.max)) ms | " +
    "\(.seconds | round) s | \($link) |"' "$RESULTS/$name.json")")
}

run_case clean 0 0 0 5000 0 "clean"
run_case loss5 50 50 0 5000 0 "5 % loss + 50 ms"
run_case loss20 100 200 0 5000 0 "20 % loss + 100 ms"
run_case mobile 320+50 100 0 5000 0 "10 % loss + 320 ± 50 ms"
run_case silence10 0 0 10 5000 0 "10 s with no traffic at all"
run_case silence20 0 0 20 30000 0 "20 s with no traffic (time-to-live 30 s)"
run_case onebad 0 200 0 5000 1 "one client of each room at 20 % loss, three clean"

echo "Load average before: $LOAD_BEFORE, after: $(cut -d' ' -f1-3 /proc/loadavg)."
echo "The last column counts the datagrams the link itself lost, beyond what its rules dropped."
echo
echo "| link (each direction) | stream delivery | sessions dropped | remote calls delivered | measured | link's own loss |"
echo "|---|---|---|---|---|---|"
for row in "${ROWS[@]}"; do echo "$row"; done
echo
echo "Reports and logs: $RESULTS/"
