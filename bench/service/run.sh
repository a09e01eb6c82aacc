#!/bin/sh
# Load figures of veltaro-service on loopback with wrk (run by hand; ./test never runs it):
#   (a) a static list, the service against nginx serving the same file
#   (b) getUserInfo with a valid token
#   (c) 200 parallel logins (argon2id) while other requests are timed, and the peak RSS
#
#   bench/service/run.sh BUILD_DIR [SECONDS]
#
# STATIC_ONLY=1 stops after (a); ROUNDS sets its number of turns; CONTENT_DIR names the
# built service content when BUILD_DIR has none; SERVICE_BIN another build of the service.
#
# Needs wrk and nginx (nginx-light); neither is a project dependency. The service and nginx
# run on the cores in SERVER_CPUS (default 0,1), wrk on CLIENT_CPUS (default 2-5); the two
# servers take turns, never loaded at once. Everything listens on 127.0.0.1 only and lives
# in a temporary folder that is removed at the end.
set -eu

build=${1:?usage: run.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
service_bin=${SERVICE_BIN:-$build/server/veltaro-service}
sign="$build/bench/service/veltaro-sign-request"
# A tree configured with VELTARO_RESOURCES takes the content of the tree that made them.
content=${CONTENT_DIR:-$build/resources/service}
server_cpus=${SERVER_CPUS:-0,1}
client_cpus=${CLIENT_CPUS:-2-5}
service_port=${SERVICE_PORT:-18765}
nginx_port=${NGINX_PORT:-18766}
list=${LIST:-/ovra/advertising/getinformation.html}

for tool in wrk nginx taskset curl; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool not found" >&2; exit 2; }
done
[ -x "$service_bin" ] && [ -x "$sign" ] && [ -d "$content/ovra" ] || {
    echo "run.sh: build veltaro-service, veltaro-sign-request and veltaro_service_content" >&2
    exit 2
}

work=$(mktemp -d)
service_pid=
nginx_pid=
cleanup() {
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

client() {
    taskset -c "$client_cpus" wrk "$@"
}

# CPU time (user + system, in clock ticks) of a process and its children (nginx's workers).
ticks() {
    for pid in "$1" $(pgrep -P "$1" || true); do
        awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || true
    done | awk '{ t += $1 } END { print t + 0 }'
}

# One wrk run of the static list against a server; prints its summary line and the server's
# CPU time per request (the figure the shared machine's load disturbs least).
static_run() {  # PID URL
    before=$(ticks "$1")
    out=$(client -t2 -c50 -d"${seconds}s" -s "$here/plain.lua" "$2" | grep '^summary')
    after=$(ticks "$1")
    requests=$(echo "$out" | sed -n 's/.*requests=\([0-9]*\).*/\1/p')
    echo "$out cpu_us_per_request=$(awk -v t="$((after - before))" -v n="$requests" \
        -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", n ? t * 1e6 / hz / n : 0 }')"
}

echo "== veltaro-service $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?')," \
     "server cores $server_cpus, client cores $client_cpus, ${seconds}s a run"

# --- the service -------------------------------------------------------------------------
mkdir -p "$work/data"
taskset -c "$server_cpus" "$service_bin" --port "$service_port" --data-dir "$work/data" \
    --content-dir "$content" --sms-log "$work/sms.log" \
    --max-connections-per-address 1024 ${SERVICE_ARGS:-} \
    >"$work/service.out" 2>"$work/service.log" &
service_pid=$!
for _ in $(seq 50); do
    grep -q '^listening' "$work/service.out" 2>/dev/null && break
    sleep 0.1
done
grep -q '^listening' "$work/service.out" || { cat "$work/service.log" >&2; exit 1; }
base="http://127.0.0.1:$service_port"

# --- nginx on the same file --------------------------------------------------------------
mkdir -p "$work/www" "$work/nginx"
cp -r "$content/ovra" "$work/www/"
chmod -R a+rX "$work"
cat >"$work/nginx/nginx.conf" <<EOF
worker_processes 2;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
    access_log $work/nginx/access.log;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    default_type application/json;
    server {
        listen 127.0.0.1:$nginx_port;
        root $work/www;
    }
}
EOF
taskset -c "$server_cpus" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" \
    -g 'daemon off;' 2>>"$work/nginx/error.log" &
nginx_pid=$!
for _ in $(seq 50); do
    curl -sf "http://127.0.0.1:$nginx_port$list" >/dev/null && break
    sleep 0.1
done
# On a shared machine the figures wander: the two servers take turns (ROUNDS, default 2).
echo "-- (a) static list $list, 2 threads, 50 connections"
for round in $(seq "${ROUNDS:-2}"); do
    echo "service, round $round:"
    static_run "$service_pid" "$base$list"
    echo "nginx, round $round:"
    static_run "$nginx_pid" "http://127.0.0.1:$nginx_port$list"
done

[ -n "${STATIC_ONLY:-}" ] && exit 0

# --- (b) getUserInfo with a valid token --------------------------------------------------
register="$base/interface/user?$($sign benchpw1)&action=register&username=bench_user"
register="$register&mobile=&from=OvraAndroid&photo=&qqOpenId="
token=$(curl -s "$register" | sed -n 's/^1;tk=//p')
[ -n "$token" ] || { echo "run.sh: registration failed" >&2; exit 1; }
info="$base/interface/user?action=getUserInfo&username=bench_user&$($sign)&token=$token"
curl -s "$info" | grep -q '"score"' || { echo "run.sh: getUserInfo refused" >&2; exit 1; }
echo "-- (b) getUserInfo with token, 2 threads, 50 connections"
client -t2 -c50 -d"${seconds}s" -s "$here/plain.lua" "$info" | grep '^summary'
echo "peak RSS so far: $(sed -n 's/^VmHWM:[[:space:]]*//p' "/proc/$service_pid/status")"

# --- (c) 200 parallel logins while other requests are timed ------------------------------
login="$base/interface/user?$($sign benchpw1)&action=login&username=bench_user"
echo "-- (c) 200 logins in parallel; getUserInfo (20 connections) timed meanwhile"
client -t4 -c200 -d"${seconds}s" --timeout 60s -s "$here/login.lua" "$login" \
    >"$work/logins.txt" &
logins=$!
sleep 1
echo "getUserInfo during logins:"
client -t2 -c20 -d"$((seconds - 2))s" -s "$here/plain.lua" "$info" | grep '^summary'
echo "static list during logins:"
client -t1 -c5 -d"$((seconds - 2))s" -s "$here/plain.lua" "$base$list" | grep '^summary'
wait "$logins"
echo "logins:"
grep -E '^(summary|logins_without)' "$work/logins.txt"
echo "peak RSS: $(sed -n 's/^VmHWM:[[:space:]]*//p' "/proc/$service_pid/status")"

