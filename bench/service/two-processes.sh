#!/bin/sh
# Load figures of a school's set-up (run by hand; ./test never runs it): nginx in front of
# one, then two veltaro-service processes sharing one PostgreSQL, timing getUserInfo of a
# registered account (a token check and a read in the database). Logins and SMS are left
# out: they are bounded by design (hash turns, rate limits), not by the processes.
#
#   bench/service/two-processes.sh BUILD_DIR [SECONDS]
#
# Needs wrk, nginx (nginx-light), curl and PostgreSQL's server programs. The services,
# nginx and PostgreSQL run on SERVER_CPUS (default 0-3), wrk on CLIENT_CPUS (default 4-7).
# PostgreSQL refuses to run as root; as root it runs as nobody. Everything lives in a
# temporary folder that is removed at the end.
set -eu

build=${1:?usage: two-processes.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
service_bin="$build/server/veltaro-service"
sign="$build/bench/service/veltaro-sign-request"
content="$build/resources/service"
server_cpus=${SERVER_CPUS:-0-3}
client_cpus=${CLIENT_CPUS:-4-7}
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
for tool in wrk nginx taskset curl; do
    command -v "$tool" >/dev/null || { echo "two-processes.sh: $tool not found" >&2; exit 2; }
done
[ -x "$pg_bin/initdb" ] || { echo "two-processes.sh: no PostgreSQL server" >&2; exit 2; }

work=$(mktemp -d)
chmod 0755 "$work"
as_pg=""
if [ "$(id -u)" = 0 ]; then
    as_pg="runuser -u nobody --"
    mkdir "$work/pg" && chown nobody "$work/pg"
else
    mkdir "$work/pg"
fi
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    $as_pg "$pg_bin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

$as_pg "$pg_bin/initdb" -D "$work/pg/data" -U veltaro --auth=trust -E UTF8 --locale=C.UTF-8 \
    >"$work/initdb.log"
$as_pg taskset -c "$server_cpus" "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/log" -w \
    -o "-k $work/pg -c listen_addresses= -c max_connections=50" start >/dev/null
$as_pg "$pg_bin/createdb" -h "$work/pg" -U veltaro veltaro
database="postgresql:///veltaro?host=$work/pg&user=veltaro"

start_service() {  # PORT NAME
    mkdir -p "$work/$2"
    taskset -c "$server_cpus" "$service_bin" --port "$1" --data-dir "$work/$2" \
        --content-dir "$content" --database "$database" --code-key-file "$work/code.key" \
        --trusted-proxy 127.0.0.1 --log-level warning \
        >"$work/$2.out" 2>"$work/$2.log" &
    pids="$pids $!"
    for _ in $(seq 50); do
        grep -q '^listening' "$work/$2.out" 2>/dev/null && return
        sleep 0.1
    done
    cat "$work/$2.log" >&2
    exit 1
}

start_nginx() {  # PORT UPSTREAM_PORT...
    port=$1
    shift
    dir="$work/nginx-$port"
    mkdir -p "$dir"
    upstreams=""
    for p in "$@"; do upstreams="$upstreams server 127.0.0.1:$p;"; done
    cat >"$dir/nginx.conf" <<CONF
worker_processes 2;
pid $dir/nginx.pid;
error_log $dir/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $dir/body;
    proxy_temp_path $dir/proxy;
    fastcgi_temp_path $dir/fastcgi;
    uwsgi_temp_path $dir/uwsgi;
    scgi_temp_path $dir/scgi;
    upstream veltaro { $upstreams keepalive 64; }
    server {
        listen 127.0.0.1:$port;
        location / {
            proxy_pass http://veltaro;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
            proxy_set_header X-Forwarded-For \$remote_addr;
        }
    }
}
CONF
    taskset -c "$server_cpus" nginx -p "$dir" -c "$dir/nginx.conf" -g 'daemon off;' \
        2>>"$dir/error.log" &
    pids="$pids $!"
    for _ in $(seq 50); do
        curl -s -o /dev/null "http://127.0.0.1:$port/app" && return
        sleep 0.1
    done
    exit 1
}

start_service 18801 one
start_service 18802 two
start_nginx 18811 18801
start_nginx 18812 18801 18802

base="http://127.0.0.1:18811"
register="$base/interface/user?$($sign benchpw1)&action=register&username=bench_user"
register="$register&mobile=&from=OvraAndroid&photo=&qqOpenId="
token=$(curl -s "$register" | sed -n 's/^1;tk=//p')
[ -n "$token" ] || { echo "two-processes.sh: registration failed" >&2; exit 1; }
query="/interface/user?action=getUserInfo&username=bench_user&$($sign)&token=$token"

echo "== veltaro-service on PostgreSQL behind nginx, server cores $server_cpus," \
     "client cores $client_cpus, ${seconds}s a run"
for round in 1 2; do
    for front in 18811 18812; do
        [ "$front" = 18811 ] && what="one process" || what="two processes"
        echo "getUserInfo, $what, round $round:"
        taskset -c "$client_cpus" wrk -t2 -c50 -d"${seconds}s" -s "$here/plain.lua" \
            "http://127.0.0.1:$front$query" | grep '^summary'
    done
done
