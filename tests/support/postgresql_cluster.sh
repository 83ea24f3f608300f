#!/usr/bin/env bash
# A PostgreSQL server of the tests' own: a cluster made by initdb in a temporary folder, listening on
# 127.0.0.1 and a free port, password authentication for TCP. CTest runs "start" before the tests
# that need it and "stop" after them, whether they passed or not.
#   postgresql_cluster.sh start STATE_DIR   makes and starts the cluster; STATE_DIR/address gets its
#                                           address without a database, STATE_DIR/pgpass the password
#   postgresql_cluster.sh down STATE_DIR    stops it fast (connections cut), its folder kept
#   postgresql_cluster.sh up STATE_DIR      starts it again
#   postgresql_cluster.sh stop STATE_DIR    stops it and removes its folder
# initdb refuses root: run as root, the cluster belongs to nobody.
set -euo pipefail

action=$1
state=$2
bin=${KADRUM_POSTGRESQL_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)}
owner=()
[[ $(id -u) -eq 0 ]] && owner=(runuser -u nobody --)

as_owner() { "${owner[@]}" "$@"; }

start_server() {
  local data port
  data=$(cat "$state/data")
  port=$(cat "$state/port")
  as_owner "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 \
    -o "-p $port -k $data -c listen_addresses=127.0.0.1" start >/dev/null
}

case "$action" in
  start)
    if [[ -z "$bin" || ! -x "$bin/initdb" ]]; then
      echo "postgresql_cluster.sh: no PostgreSQL server installed (initdb not found)" >&2
      exit 1
    fi
    [[ -f "$state/root" ]] && "$0" stop "$state" || true
    mkdir -p "$state"
    # The cluster's own folder: the only one stop ever removes.
    root=$(mktemp -d /tmp/kadrum-postgresql.XXXXXX)
    echo "$root" >"$state/root"
    [[ ${#owner[@]} -gt 0 ]] && chown nobody "$root"
    password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    printf '%s\n' "$password" >"$root/password"
    [[ ${#owner[@]} -gt 0 ]] && chown nobody "$root/password"
    as_owner "$bin/initdb" -D "$root/cluster" -U kadrum --pwfile="$root/password" \
      --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --no-locale >/dev/null
    echo "$root/cluster" >"$state/data"
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    echo "$port" >"$state/port"
    start_server
    echo "postgresql://kadrum@127.0.0.1:$port" >"$state/address"
    umask 077
    echo "127.0.0.1:$port:*:kadrum:$password" >"$state/pgpass"
    echo "postgresql_cluster.sh: server on 127.0.0.1:$port ($root)"
    ;;
  down)
    as_owner "$bin/pg_ctl" -D "$(cat "$state/data")" -m fast -w stop >/dev/null
    ;;
  up)
    start_server
    ;;
  stop)
    [[ -f "$state/root" ]] || exit 0
    root=$(cat "$state/root")
    if [[ -f "$state/data" ]]; then
      as_owner "$bin/pg_ctl" -D "$(cat "$state/data")" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    # Only a folder this script made is removed, whatever the state file says.
    [[ "$root" == /tmp/kadrum-postgresql.* && "$root" != *..* ]] && rm -rf "$root"
    rm -f "$state/root" "$state/data" "$state/port" "$state/address" "$state/pgpass"
    ;;
  *)
    echo "postgresql_cluster.sh: start, down, up or stop" >&2
    exit 2
    ;;
esac
