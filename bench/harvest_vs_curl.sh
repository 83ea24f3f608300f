#!/usr/bin/env bash
# A whole harvest of N cards from a static copy of the board served by nginx over TLS on
# 127.0.0.1, against curl fetching the same card addresses in one run over one connection.
# Every page is served gzip-compressed, as a real board serves it: both clients ask for compression
# (kadrum-cli always does; curl with --compressed), and the script checks from nginx's log that
# every card went out compressed to each. Prints both wall times and their ratio, CPU seconds and
# peak memory of each, as medians of rounds, and the bytes a card takes on the wire.
#   bench/harvest_vs_curl.sh [BUILD_DIR] [N] [CARD_KB]      (defaults: build 500 460)
#   KADRUM_CLI=other/kadrum-cli bench/harvest_vs_curl.sh ...  measures another build's program
#   KADRUM_BENCH_KEEP=DIR bench/harvest_vs_curl.sh ...        keeps the first run's log and results in DIR
#   KADRUM_BENCH_ROUNDS=R bench/harvest_vs_curl.sh ...        R rounds (default 5); the figures are medians
#   KADRUM_BENCH_WINDOW=1 bench/harvest_vs_curl.sh ...        also the same harvest driven from the window
#                                                             (kadrum-bench-window, offscreen), against kadrum-cli
#   KADRUM_BENCH_PLAIN=1 bench/harvest_vs_curl.sh ...         every page served uncompressed, against plain curl
#   KADRUM_BENCH_BUSY=1 bench/harvest_vs_curl.sh ...          a busy loop at nice 19 beside the rounds (a neighbour
#                                                             taking the spare core)
#   KADRUM_BENCH_DAILY=1 bench/harvest_vs_curl.sh ...         instead of the rounds, the daily re-run with --only-new
#                                                             (below); fails when it asks for too much or takes too long
# The site (sign-in page, result pages, N cards with contacts) comes from the page builder
# (kadrum-bench-site). nginx answers the sign-in call with the board's JSON and a session cookie,
# and serves cards only to that session, as the board shows contacts only to a signed-in job
# seeker. A throwaway CA and server certificate are made with openssl; nginx runs as the current
# user with its own prefix and configuration in a temporary folder, on a free port, and is
# stopped at the end. nginx sends the .gz file written beside each page (gzip_static) to a client
# that asks for gzip.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
count="${2:-500}"
card_kb="${3:-460}"
cli="${KADRUM_CLI:-$build/src/cli/kadrum-cli}"
rounds="${KADRUM_BENCH_ROUNDS:-5}"
window_bench="${KADRUM_BENCH_WINDOW:-}"
window="$build/bench/kadrum-bench-window"
daily="${KADRUM_BENCH_DAILY:-}"
plain="${KADRUM_BENCH_PLAIN:-}"
busy="${KADRUM_BENCH_BUSY:-}"
coding=gzip compressed=--compressed
if [[ -n "$plain" ]]; then coding=- compressed=""; fi  # nginx logs "-" for an answer sent as it is
[[ -z "$window_bench" || -x "$window" ]] || { echo "harvest_vs_curl.sh: $window is not built" >&2; exit 2; }
[[ "$rounds" =~ ^[1-9][0-9]?$ ]] || { echo "harvest_vs_curl.sh: KADRUM_BENCH_ROUNDS must be 1 to 99, not '$rounds'" >&2; exit 2; }
for tool in nginx openssl curl gzip /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "harvest_vs_curl.sh: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done

work="$(mktemp -d)"
nginx_pid="" busy_pid=""
cleanup() {
  if [[ -n "$busy_pid" ]]; then
    kill "$busy_pid" 2>/dev/null || true
    wait "$busy_pid" 2>/dev/null || true
  fi
  if [[ -n "$nginx_pid" ]]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "writing the site: $count cards of about $card_kb KB"
"$build/bench/kadrum-bench-site" "$work/site" "$count" "$card_kb"
[[ -n "$plain" ]] || find "$work/site" -name '*.html' -exec gzip -6 -k {} +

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
  local user_line="" every_line=""
  [[ -n "$daily" ]] && every_line="access_log $work/nginx/every.log every;"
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
  # The daily re-run counts every request: a line for each, whatever it asked for.
  log_format every '\$request_method \$request_uri \$status';
  # A card's line: its coding as sent, its bytes on the wire (head included), who asked.
  log_format cards '\$sent_http_content_encoding \$bytes_sent \$uri \$http_user_agent';
  gzip_static on;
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
    $every_line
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
      access_log $work/nginx/cards.log cards;
      $every_line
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

# Wall time to the millisecond from the shell's clock; CPU seconds and peak memory from time(1).
timed() {  # NAME COMMAND... (standard output to $work/NAME.out): appends "wall user sys kB" to $work/NAME.times
  local name="$1" start end
  shift
  start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S %M' -o "$work/$name.time" "$@" > "$work/$name.out"
  end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') $(cat "$work/$name.time")" >> "$work/$name.times"
}

# The daily re-run: a harvest with --only-new into a fresh history (every card new), then the site
# as the next day's search shows it, 5% of its cards new in place of the oldest, and the same
# harvest with the same history. The second run may ask only for the result pages, the new cards
# and the sign-in, and take at most 15% of the first run's time. The sign-in phase asks for three
# addresses: the sign-in page (GET /user/login/), the search's probe page (GET /search/?...&page=1000,
# the result page past the end whose total gives the page list) and the sign-in call (POST
# /jsapi3/0.1/nodejsauth/). The probe page is a result page the run reads, so it is counted with
# the result pages (count/50 + 1 walked, and the probe), and the sign-in is the other two.
daily_run() {  # NAME: a harvest with --only-new in $work/NAME, the history shared; appends to $work/NAME.times
  mkdir -p "$work/$1"
  printf 'login=bench@example.org\r\npassword=bench\r\n' > "$work/$1/account.txt"
  (cd "$work/$1" && timed "$1" "$cli" --site "$base" --ca-file "$tls/ca.pem" --retry-pause 0 --out-dir "$work/$1" \
    --history "$work/history.sqlite" --only-new "$base/search/?q=bench")
}
daily_rows() {  # NAME: the rows of the run's results file
  grep -c "^\"$base/vakansii/" "$(ls "$work/$1"/results-*.csv 2>/dev/null | head -1)" || true
}
daily_rerun() {
  local new=$((count * 5 / 100 > 0 ? count * 5 / 100 : 1)) pages=$((count / 50 + 2)) failed=0
  : > "$work/nginx/every.log"
  daily_run first
  local first_rows first_requests
  first_rows=$(daily_rows first)
  first_requests=$(wc -l < "$work/nginx/every.log")
  echo "writing the next day's site: the first $new cards gone, $new new ones at the end"
  rm -rf "$work/site"
  "$build/bench/kadrum-bench-site" "$work/site" "$count" "$card_kb" "$new"
  find "$work/site" -name '*.html' -exec gzip -6 -k {} +
  : > "$work/nginx/every.log"
  daily_run second
  local second_rows requests card_requests page_requests sign_in_requests
  second_rows=$(daily_rows second)
  requests=$(wc -l < "$work/nginx/every.log")
  card_requests=$(awk '$2 ~ /^\/vakansii\// { n++ } END { print n + 0 }' "$work/nginx/every.log")
  page_requests=$(awk '$2 ~ /^\/search\// { n++ } END { print n + 0 }' "$work/nginx/every.log")
  sign_in_requests=$((requests - card_requests - page_requests))
  local first_time second_time
  first_time=$(awk '{ print $1 }' "$work/first.times")
  second_time=$(awk '{ print $1 }' "$work/second.times")
  echo "first run:  $first_time s, $first_rows rows of $count, $first_requests requests"
  echo "second run: $second_time s, $second_rows rows of $new new cards; $requests requests: $page_requests result pages (the probe page among them), $card_requests cards, $sign_in_requests for signing in (at most $((pages + new + 2)))"
  echo "ratio:      $(awk -v a="$second_time" -v b="$first_time" 'BEGIN { printf "%.3f", a / b }') (at most 0.15)"
  if ((first_rows != count || second_rows != new)); then
    echo "harvest_vs_curl.sh: the runs did not collect every card that was new to them" >&2
    failed=1
  fi
  if ((requests > pages + new + 2)); then
    echo "harvest_vs_curl.sh: the second run asked for $requests addresses, more than $pages result pages + $new new cards + 2 for signing in" >&2
    cat "$work/nginx/every.log" >&2
    failed=1
  fi
  if awk -v a="$second_time" -v b="$first_time" 'BEGIN { exit !(a > 0.15 * b) }'; then
    echo "harvest_vs_curl.sh: the second run took more than 15% of the first run's time" >&2
    failed=1
  fi
  return "$failed"
}
if [[ -n "$daily" ]]; then
  daily_rerun
  exit
fi

# Rounds of kadrum-cli then curl, each harvest in a folder of its own; the first one's log gives
# curl its card addresses. The figures are the rounds' medians: a shared machine's noise moves
# single runs by a tenth either way.
if [[ -n "$busy" ]]; then
  nice -n 19 bash -c 'while :; do :; done' &
  busy_pid=$!
fi
cards=0 bad_runs=0
for ((round = 1; round <= rounds; round++)); do
  run="$work/run-$round"
  mkdir -p "$run"
  printf 'login=bench@example.org\r\npassword=bench\r\n' > "$run/account.txt"
  : > "$work/nginx/cards.log"  # nginx appends: this round's cards only
  (cd "$run" && timed ours "$cli" --site "$base" --ca-file "$tls/ca.pem" --retry-pause 0 --out-dir "$run" \
    "$base/search/?q=bench")
  cp "$work/ours.out" "$run/log.txt"
  if ((round == 1)); then
    sed -n 's/^.*Загружаем вакансию: //p' "$run/log.txt" | awk '{print "url = \"" $0 "\"\noutput = \"/dev/null\""}' > "$work/curl.cfg"
    cards=$(grep -c '^url' "$work/curl.cfg" || true)
  fi
  timed curl curl -s --http1.1 $compressed --cacert "$tls/ca.pem" --cookie "$session" \
    -w '%{http_code} %{size_download}\n' -K "$work/curl.cfg"
  # Cards each client was sent in the round's coding, and the bytes a card took on the wire.
  coded_ours=$(awk -v c="$coding" '$1 == c && $4 !~ /^curl\// { n++ } END { print n + 0 }' "$work/nginx/cards.log")
  coded_curl=$(awk -v c="$coding" '$1 == c && $4 ~ /^curl\// { n++ } END { print n + 0 }' "$work/nginx/cards.log")
  awk '$4 !~ /^curl\// { b += $2; n++ } END { print int(b / n) }' "$work/nginx/cards.log" >> "$work/ours.wire"
  awk '$4 ~ /^curl\// { b += $2; n++ } END { print int(b / n) }' "$work/nginx/cards.log" >> "$work/curl.wire"

  # Every round must have harvested every card, with its contacts, for the figures to mean anything.
  results=$(ls "$run"/results-*.csv 2>/dev/null | head -1)
  rows=$(grep -c "^\"$base/vakansii/" "$results" || true)  # a row begins with its card's address
  phones=$(grep -c '"8 9[0-9]* [0-9-]*"' "$results" || true)
  errors=$(grep -c 'ERROR_\|ОШИБКА' "$run/log.txt" || true)
  not_ok=$(awk '$1 != 200' "$work/curl.out" | wc -l)
  ((rows == count && phones == count && errors == 0 && not_ok == 0 && coded_ours == count && coded_curl == count)) ||
    bad_runs=$((bad_runs + 1))
  paste -d ' ' <(tail -1 "$work/ours.times") <(tail -1 "$work/curl.times") | awk -v r="$round" \
    '{ printf "round %d:    kadrum-cli %.3f s (CPU %.2f s), curl %.3f s (CPU %.2f s), ratio %.2f\n", r, $1, $2 + $3, $5, $6 + $7, $1 / $5 }'
  if [[ -n "$window_bench" ]]; then
    # The same harvest from the window, in a folder of its own, checked as kadrum-cli's is.
    mkdir -p "$run/window"
    cp "$run/account.txt" "$run/window/"
    (cd "$run/window" && QT_QPA_PLATFORM=offscreen timed window "$window" --site "$base" --ca-file "$tls/ca.pem" \
      --retry-pause 0 --out-dir "$run/window" "$base/search/?q=bench")
    window_results=$(ls "$run/window"/results-*.csv 2>/dev/null | head -1)
    window_rows=$(grep -c "^\"$base/vakansii/" "$window_results" || true)
    window_errors=$(grep -c 'ERROR_\|ОШИБКА' "$work/window.out" || true)
    ((window_rows == count && window_errors == 0)) || bad_runs=$((bad_runs + 1))
    paste -d ' ' <(tail -1 "$work/window.times") <(tail -1 "$work/ours.times") | awk \
      '{ printf "            window %.3f s (CPU %.2f s), ratio to kadrum-cli %.2f\n", $1, $2 + $3, $1 / $5 }'
  fi
  [[ "$round" -eq 1 ]] && echo "            cards: $rows rows, $phones with a phone; errors in the log: $errors; curl answers not 200: $not_ok"
  echo "            cards sent ${plain:+un}compressed: $coded_ours of $count to kadrum-cli, $coded_curl of $count to curl"
done
megabytes=$(awk '{ sum += $2 } END { printf "%.1f", sum / 1048576 }' "$work/curl.out")
page_bytes=$(find "$work/site/vakansii" -name '*.html' -printf '%s\n' | awk '{ b += $1; n++ } END { print int(b / n) }')

median() {  # FILE COLUMN [DIVISOR_FILE]: the median of a column (or of its ratio to the other file's)
  if [[ $# -eq 3 ]]; then paste -d ' ' "$1" "$3" | awk -v c="$2" '{ print $c / $(c + 4) }'; else awk -v c="$2" '{ print $c }' "$1"; fi |
    sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); print (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }'
}
peak_kb() { sort -k4 -g "$1" | tail -1 | awk '{ print int($4 / 1024) }'; }
echo "cards:      $cards over TLS from nginx, ${plain:+un}compressed${busy:+, a busy loop beside}, $megabytes MB on the wire in all; medians of $rounds rounds:"
echo "kadrum-cli: $(median "$work/ours.times" 1) s for the whole run (sign-in, result pages, cards); CPU $(median "$work/ours.times" 2) s user + $(median "$work/ours.times" 3) s system; peak memory $(peak_kb "$work/ours.times") MB"
echo "curl:       $(median "$work/curl.times" 1) s for the same card addresses over one connection; CPU $(median "$work/curl.times" 2) s user + $(median "$work/curl.times" 3) s system; peak memory $(peak_kb "$work/curl.times") MB"
echo "ratio:      $(median "$work/ours.times" 1 "$work/curl.times" | awk '{ printf "%.2f", $1 }') (the median of the rounds' ratios)"
if [[ -n "$window_bench" ]]; then
  echo "window:     $(median "$work/window.times" 1) s for the same harvest from the window; CPU $(median "$work/window.times" 2) s user + $(median "$work/window.times" 3) s system; peak memory $(peak_kb "$work/window.times") MB"
  echo "            ratio to kadrum-cli $(median "$work/window.times" 1 "$work/ours.times" | awk '{ printf "%.2f", $1 }') (the median of the rounds' ratios)"
fi
echo "a card:     $page_bytes bytes decoded; on the wire (nginx's bytes sent, head included) $(median "$work/ours.wire" 1) to kadrum-cli, $(median "$work/curl.wire" 1) to curl"
if [[ -n "${KADRUM_BENCH_KEEP:-}" ]]; then
  mkdir -p "$KADRUM_BENCH_KEEP"
  cp "$work/run-1/log.txt" "$(ls "$work/run-1"/results-*.csv | head -1)" "$KADRUM_BENCH_KEEP/"
fi
if ((cards != count || bad_runs != 0)); then
  echo "harvest_vs_curl.sh: $bad_runs of $rounds rounds did not harvest all $count cards cleanly (see above)" >&2
  exit 1
fi
