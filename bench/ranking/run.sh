#!/usr/bin/env bash
# GET and PATCH throughput and latency on loopback of firingline-ranking and, beside it on the same
# tables, json-server from npm: tables of 1 000, 10 000 and 100 000 entries, 32 keep-alive
# connections, the servers pinned to cores 0-1 and the load to others.
#
#   bench/ranking/run.sh [BUILD_DIR]        (default build/release; build firingline-ranking and ranking_load)
#   RUNS=5 SECONDS_EACH=3 CONNECTIONS=32 SIZES="1000 10000 100000" bench/ranking/run.sh
#
# json-server is installed with npm into a cache folder (FL_NPM_CACHE, default ~/.cache/firingline)
# on the first run; without npm, or when the install fails, only our server is measured.
set -euo pipefail
build=${1:-build/release}
runs=${RUNS:-1}
seconds=${SECONDS_EACH:-3}
connections=${CONNECTIONS:-32}
sizes=${SIZES:-1000 10000 100000}
server_cpus=${SERVER_CPUS:-0,1}
load_cpus=${LOAD_CPUS:-2-7}
ours=$build/server/firingline-ranking
load=$build/bench/ranking/ranking_load
for exe in "$ours" "$load"; do
  [ -x "$exe" ] || { echo "bench: $exe is missing; build firingline-ranking and ranking_load first" >&2; exit 1; }
done

work=$(mktemp -d /tmp/fl_rank_bench.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cache=${FL_NPM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/firingline}/json-server-0.17.4
jsonserver=""
if command -v npm >/dev/null 2>&1 && command -v node >/dev/null 2>&1; then
  if [ ! -x "$cache/node_modules/.bin/json-server" ]; then
    echo "bench: installing json-server 0.17.4 into $cache" >&2
    npm install --prefix "$cache" --no-audit --no-fund --silent json-server@0.17.4 >&2 || true
  fi
  [ -x "$cache/node_modules/.bin/json-server" ] && jsonserver="$cache/node_modules/.bin/json-server"
fi
[ -n "$jsonserver" ] || echo "bench: json-server is not available (no npm, or its install failed): measuring our server alone" >&2

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() {  # waits until something answers on the port
  for _ in $(seq 300); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "bench: nothing listens on port $1" >&2; return 1
}
table() {  # a table of $1 entries: "player0".."player(n-1)" with records spread over 0..99999
  awk -v n="$1" 'BEGIN { printf "{"; for (i = 0; i < n; i++) printf "%s\"player%d\":%d", (i ? "," : ""), i, (i * 7919) % 100000; printf "}" }'
}
measure() {  # port path method names -> one JSON line
  taskset -c "$load_cpus" "$load" --port "$1" --path "$2" --method "$3" --names "$4" --connections "$connections" --seconds "$seconds"
}

results=$work/results.tsv
: > "$results"
for run in $(seq "$runs"); do
  for size in $sizes; do
    table "$size" > "$work/table.json"
    # Ours: a fresh database, loaded with one PATCH of the whole table.
    rm -f "$work"/ranking.db*
    port=$(free_port)
    taskset -c "$server_cpus" "$ours" --listen "127.0.0.1:$port" --db "$work/ranking.db" --max-body 64M --threads 64 >/dev/null &
    pids+=($!); ours_pid=$!
    wait_port "$port"
    "$load" --port "$port" --send-file "$work/table.json"
    for method in GET PATCH; do
      line=$(measure "$port" /.json "$method" "$size")
      echo -e "$size\tours\t$method\t$line" >> "$results"
    done
    kill "$ours_pid"; wait "$ours_pid" 2>/dev/null || true
    if [ -n "$jsonserver" ]; then
      { printf '{"ranking":'; cat "$work/table.json"; printf '}'; } > "$work/db.json"
      port=$(free_port)
      taskset -c "$server_cpus" "$jsonserver" --quiet --port "$port" "$work/db.json" >/dev/null 2>&1 &
      pids+=($!); js_pid=$!
      wait_port "$port"
      for method in GET PATCH; do
        line=$(measure "$port" /ranking "$method" "$size")
        echo -e "$size\tjson-server\t$method\t$line" >> "$results"
      done
      kill "$js_pid"; wait "$js_pid" 2>/dev/null || true
    fi
    echo "bench: run $run, $size entries done" >&2
  done
done

# Medians and ranges over the runs.
python3 - "$results" "$runs" <<'PY'
import json, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    size, server, method, data = line.rstrip("\n").split("\t")
    rows.setdefault((int(size), server, method), []).append(json.loads(data))
print(f"ranking servers on loopback, {sys.argv[2]} run(s), median [min-max]")
print(f"{'entries':>8} {'server':<12} {'method':<6} {'req/s':>24} {'p50 ms':>8} {'p99 ms':>8} {'errors':>6}")
for (size, server, method), rs in sorted(rows.items()):
    rps = [r["rps"] for r in rs]
    spread = f"{statistics.median(rps):.0f} [{min(rps):.0f}-{max(rps):.0f}]"
    print(f"{size:>8} {server:<12} {method:<6} {spread:>24} {statistics.median(r['p50_ms'] for r in rs):>8.3f} "
          f"{statistics.median(r['p99_ms'] for r in rs):>8.3f} {sum(r['errors'] for r in rs):>6}")
for (size, server, method), rs in sorted(rows.items()):
    if server != "ours" or (size, "json-server", method) not in rows: continue
    theirs = statistics.median(r["rps"] for r in rows[(size, "json-server", method)])
    mine = statistics.median(r["rps"] for r in rs)
    print(f"{size:>8} {method:<6} ours / json-server = {mine / theirs:.1f} x" if theirs > 0 else f"{size} {method}: json-server served nothing")
PY
