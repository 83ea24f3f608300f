#!/usr/bin/env bash
# A whole harvest of N cards from a static copy of the board served by nginx over TLS on
# 127.0.0.1, against curl fetching the same card addresses in one run over one connection.
# Prints both wall times and their ratio, CPU seconds and peak memory of each.
#   bench/harvest_vs_curl.sh [BUILD_DIR] [N] [CARD_KB]      (defaults: build 500 460)
#   KADRUM_CLI=other/kadrum-cli bench/harvest_vs_curl.sh ...  measures another build's program
#   KADRUM_BENCH_KEEP=DIR bench/harvest_vs_curl.sh ...        keeps the run's log and results in DIR
# The site (sign-in page, result pages, N cards with contacts) comes from the page builder
# (kadrum-bench-site). nginx answers the sign-in call with the board's JSON and a session cookie,
# and serves cards only to that session, as the board shows contacts only to a signed-in job
# seeker. A throwaway CA and server certificate are made with openssl; nginx runs as the current
# user with its own prefix and configuration in a temporary folder, on a free port, and is
# stopped at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
count="${2:-500}"
card_kb="${3:-460}"
cli="${KADRUM_CLI:-$build/src/cli/kadrum-cli}"
for tool in nginx openssl curl /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "harvest_vs_curl.sh: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done

work="$(mktemp -d)"
nginx_pid=""
cleanup() {
  if [[ -n "$nginx_pid" ]]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "writing the site: $count cards of about $card_kb KB"
"$build/bench/kadrum-bench-site" "$work/site" "$count" "$card_kb"

# The CA the program and curl trust, and the server's certificate for 127.0.0.1.
tls="$work/tls"
mkdir -p "$tls"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj "/CN=Kadrum bench CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout "$tls/ca.key" -out "$tls/ca.pem" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
  -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > "$tls/server.ext"
openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial -days 1 \
  -extfile "$tls/server.ext" -out "$tls/server.pem" 2>/dev/null

session="kd_session=bench-session"
write_config() {  # PORT
  local user_line=""
  # As root, nginx would hand the requests to an unprivileged user who cannot read the folder.
  [[ $(id -u) -eq 0 ]] && user_line="user root;"
  mkdir -p "$work/nginx/tmp"
  cat > "$work/nginx/nginx.conf" <<EOF
$user_line
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work/nginx/tmp/body;
  proxy_temp_path $work/nginx/tmp/proxy;
  fastcgi_temp_path $work/nginx/tmp/fastcgi;
  uwsgi_temp_path $work/nginx/tmp/uwsgi;
  scgi_temp_path $work/nginx/tmp/scgi;
  types { text/html html; }
  default_type application/octet-stream;
  charset utf-8;
  sendfile on;
  keepalive_requests 100000;
  server {
    listen 127.0.0.1:$1 ssl;
    ssl_certificate $tls/server.pem;
    ssl_certificate_key $tls/server.key;
    ssl_protocols TLSv1.2 TLSv1.3;
    root $work/site;
    # The sign-in call: the board's answer for a job seeker, and the session cookie.
    location = /jsapi3/0.1/nodejsauth/ {
      default_type application/json;
      add_header Set-Cookie "$session; Path=/; Secure; HttpOnly";
      return 200 '{"data":{"id":"","type":"nodejsauth","attributes":{"hasLogin":true,"userType":"seeker"}}}';
    }
    # Result pages by their page parameter; page 1000 is the probe page past the end.
    location = /search/ { try_files /search/page-\$arg_page.html =404; }
    # Cards (with contacts) only for the signed-in session.
    location /vakansii/ {
      if (\$cookie_kd_session != "bench-session") { return 403; }
    }
  }
}
EOF
}

# A free port: nginx itself tells, by starting or failing to bind.
base=""
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 30000))
  write_config "$port"
  nginx -p "$work/nginx/" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
  nginx_pid=$!
  for _ in $(seq 50); do
    if curl -s -o /dev/null --cacert "$tls/ca.pem" "https://127.0.0.1:$port/user/login/"; then
      base="https://127.0.0.1:$port"
      break 2
    fi
    kill -0 "$nginx_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$nginx_pid" 2>/dev/null || true
  wait "$nginx_pid" 2>/dev/null || true
  nginx_pid=""
done
[[ -n "$base" ]] || { echo "harvest_vs_curl.sh: nginx did not start:" >&2; cat "$work/nginx/error.log" >&2; exit 1; }

mkdir -p "$work/run"
printf 'login=bench@example.org\r\npassword=bench\r\n' > "$work/run/account.txt"
cd "$work/run"
/usr/bin/time -f '%e %U %S %M' -o "$work/ours.time" \
  "$cli" --site "$base" --ca-file "$tls/ca.pem" --retry-pause 0 --out-dir "$work/run" \
  "$base/search/?q=bench" > "$work/log.txt"
read -r ours_wall ours_user ours_sys ours_kb < "$work/ours.time"

sed -n 's/^.*Загружаем вакансию: //p' "$work/log.txt" | awk '{print "url = \"" $0 "\"\noutput = \"/dev/null\""}' > "$work/curl.cfg"
cards=$(grep -c '^url' "$work/curl.cfg" || true)
/usr/bin/time -f '%e %U %S %M' -o "$work/curl.time" \
  curl -s --http1.1 --cacert "$tls/ca.pem" --cookie "$session" -w '%{http_code} %{size_download}\n' -K "$work/curl.cfg" \
  > "$work/curl.out"
read -r curl_wall curl_user curl_sys curl_kb < "$work/curl.time"

# The run must have harvested every card, with its contacts, for the figures to mean anything.
results=$(ls "$work/run"/results-*.csv 2>/dev/null | head -1)
rows=$(grep -c "^\"$base/vakansii/" "$results" || true)  # a row begins with its card's address
phones=$(grep -c '"8 9[0-9]* [0-9-]*"' "$results" || true)
errors=$(grep -c 'ERROR_\|ОШИБКА' "$work/log.txt" || true)
not_ok=$(awk '$1 != 200' "$work/curl.out" | wc -l)
megabytes=$(awk '{ sum += $2 } END { printf "%.0f", sum / 1048576 }' "$work/curl.out")

echo "cards:      $cards over TLS from nginx, $megabytes MB in all; results: $rows rows, $phones with a phone; errors in the log: $errors"
echo "kadrum-cli: ${ours_wall} s for the whole run (sign-in, result pages, cards); CPU ${ours_user} s user + ${ours_sys} s system; peak memory $((ours_kb / 1024)) MB"
echo "curl:       ${curl_wall} s for the same card addresses over one connection; CPU ${curl_user} s user + ${curl_sys} s system; peak memory $((curl_kb / 1024)) MB"
awk -v a="$ours_wall" -v b="$curl_wall" 'BEGIN { if (b > 0) printf "ratio:      %.2f\n", a / b }'
if [[ -n "${KADRUM_BENCH_KEEP:-}" ]]; then
  mkdir -p "$KADRUM_BENCH_KEEP"
  cp "$work/log.txt" "$results" "$KADRUM_BENCH_KEEP/"
fi
if ((cards != count || rows != count || phones != count || errors != 0 || not_ok != 0)); then
  echo "harvest_vs_curl.sh: the run did not harvest all $count cards cleanly (see above)" >&2
  exit 1
fi
