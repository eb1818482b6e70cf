# The demo's small local service, all on loopback: the message server with its sample data and
# an embedded back office, one folder served over HTTP (the picture and shared-file web roots,
# expert cards and photos, and every page of the service as a small local page) and over FTP
# (where clients upload pictures, shared files and expert photos), and a few generated tunes.
#
#   start_demo_services DATA BIN USER PASSWORD
# starts them under DATA with the programs in BIN and writes DATA/TVOption.ini and
# DATA/Local.ini for a client that logs in as USER. It leaves demo_http_port, demo_ftp_port and
# demo_server_port set. stop_demo_services ends everything it started.

# The Debian interpreter has python3-pyftpdlib; a python3 earlier on PATH may not.
demo_python=/usr/bin/python3
[ -x "$demo_python" ] || demo_python=python3
demo_lib="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
demo_root="$(cd "$demo_lib/../.." && pwd)"
source "$demo_lib/scramble.sh"
demo_pids=()

# start_demo_server NAME READY_FILE COMMAND...   runs a test-suite server and waits for it;
# its port is left in demo_port
start_demo_server() {
  local name="$1" ready="$2"
  shift 2
  # The servers end when the pipe they read is closed, even if the demo itself is killed.
  "$@" <"$demo_keep" >"$ready" 2>&1 9>&- &
  demo_pids+=($!)
  for _ in $(seq 1 100); do
    grep -q '^READY' "$ready" 2>/dev/null && break
    sleep 0.1
  done
  if ! grep -q '^READY' "$ready"; then
    echo "$name did not start:" >&2
    cat "$ready" >&2
    return 1
  fi
  demo_port="$(awk '/^READY/ {print $2; exit}' "$ready")"
}

start_demo_services() {
  local data="$1" bin="$2" user="$3" password="$4"
  local web="$data/web" backoffice="$data/backoffice.db"
  "$demo_python" "$demo_lib/make-demo-site.py" "$web" "$data/Musics"

  demo_keep="$data/keep"
  mkfifo "$demo_keep"
  exec 9<>"$demo_keep"
  start_demo_server "HTTP server" "$data/http.ready" "$demo_python" \
    "$demo_root/tests/support/LocalHttpServer.py" "$web" "$data/http.json" "$data/http.log"
  demo_http_port="$demo_port"
  start_demo_server "FTP server" "$data/ftp.ready" "$demo_python" \
    "$demo_root/tests/support/LocalFtpServer.py" "$web" demo demo-ftp123 "$data/ftp.json" \
    "$data/ftp.log"
  demo_ftp_port="$demo_port"
  local web_root="http://127.0.0.1:$demo_http_port"

  # The back office runs on an embedded database seeded to match the sample accounts; the
  # server takes its accounts from it and writes its login log there, so "客户管理" shows the
  # demo's own logins.
  "$bin/quillon-backoffice-db" seed --url "sqlite://$backoffice" >/dev/null

  # The demo expert is on line in the first sample room and posts there, so the room is alive
  # from the start; logging in as zhuanjia01 takes the account over from it.
  "$bin/quillon-devserver" --port 0 --port-file "$data/port" --bot 1 \
    --backoffice "sqlite://$backoffice" \
    --setting ftphost=127.0.0.1 --setting "ftpport=$demo_ftp_port" --setting ftprootdir=/ \
    --setting ftpuser=demo --setting ftppwd=demo-ftp123 \
    --setting "imagewebroot=$web_root/images/" --setting "filewebroot=$web_root/ShareFiles/" \
    --setting "friendlistwebroot=$web_root/friends/" >"$data/server.log" 2>&1 9>&- &
  demo_pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$data/port" ] && break
    sleep 0.1
  done
  if [ ! -s "$data/port" ]; then
    echo "quillon-devserver did not start:" >&2
    cat "$data/server.log" >&2
    return 1
  fi
  demo_server_port="$(tr -d '[:space:]' <"$data/port")"

  # The service's pages live on its hosts' fixed web ports (80, 81, 82), which a user cannot
  # open on loopback; WebPorts sends the client to the demo's one HTTP server instead. The
  # demo account's password is filled in through the legacy scrambled entry of Local.ini.
  local key="demokeyab"
  cat >"$data/TVOption.ini" <<INI
[Server]
Host=127.0.0.1
Port=$demo_server_port

[Security]
PasswordScrambleKey=$key

[Service]
DownloadAddress=$web_root/download/
WebHost=127.0.0.1
WebPorts=80=$demo_http_port,81=$demo_http_port,82=$demo_http_port

[Sites]
StockSiteHost=127.0.0.1:$demo_http_port/stock/
FuturesSiteHost=127.0.0.1:$demo_http_port/futures/
CalculatorSiteHost=127.0.0.1:$demo_http_port

[BackOffice]
Driver=sqlite
Database=$backoffice

[BackOfficeFtp]
Port=$demo_ftp_port
User=demo
Password=demo-ftp123
INI
  # The first sample room has a course running; the demo's stand-in course plug-in shows it.
  cat >"$data/Local.ini" <<INI
[Login]
User=$user
Pwd=$(scramble_password "$key" "$password")

[Course]
PluginPath=$bin/quillon-course-demo
INI
}

stop_demo_services() {
  exec 9>&- 2>/dev/null || true
  local pid
  for pid in "${demo_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${demo_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  demo_pids=()
}
