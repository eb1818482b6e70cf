# The demo's small local service: one folder served over HTTP (the picture and shared-file web
# roots, expert photos and the service's own pages) and over FTP (where clients upload pictures,
# shared files and expert photos), both on loopback, plus a few generated music files.
# Both servers end when the demo's end closes the pipe they read.

# The Debian interpreter has python3-pyftpdlib; a python3 earlier on PATH may not.
demo_python=/usr/bin/python3
[ -x "$demo_python" ] || demo_python=python3

# make_demo_web FOLDER   writes the service pages into FOLDER
make_demo_web() {
  local web="$1"
  mkdir -p "$web/images" "$web/ShareFiles" "$web/expert" "$web/friends" "$web/talvero"
  cat >"$web/talvero/notice.htm" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body{margin:0;overflow:hidden;font:13px sans-serif;color:#124a86;background:#eef5fc}
p{margin:4px 8px;white-space:nowrap}</style></head>
<body><p>演示服务：专家课堂每天 9:00 开课，欢迎进入第一课堂与专家交流。</p></body></html>
HTML
  cat >"$web/talvero/guide.htm" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>服务指南</title><style>
body{font:14px sans-serif;margin:24px;color:#222}h1{font-size:20px;color:#124a86}</style></head>
<body><h1>服务指南</h1><p>这是演示服务的本地页面：专家课堂、一对一交流、共享文件和课堂音乐都连接本机的演示服务器。</p></body></html>
HTML
}

# make_demo_music FOLDER   a few short generated tunes for the room music player
make_demo_music() {
  mkdir -p "$1"
  "$demo_python" - "$1" <<'PY'
import math, struct, sys, wave
tunes = {"晨曲.wav": [523, 659, 784, 1047], "收盘.wav": [784, 659, 523, 392], "提示音阶.wav": [440, 494, 554, 587, 659]}
for name, notes in tunes.items():
    with wave.open(sys.argv[1] + "/" + name, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
        frames = bytearray()
        for f in notes:
            for i in range(int(22050 * 0.4)):
                fade = min(1.0, (int(22050 * 0.4) - i) / 2000.0)
                frames += struct.pack("<h", int(9000 * fade * math.sin(2 * math.pi * f * i / 22050)))
        w.writeframes(bytes(frames))
PY
}

# start_demo_server NAME READY_FILE COMMAND...   runs a test-suite server and waits for it;
# its port is left in demo_port, its process id added to demo_pids
start_demo_server() {
  local name="$1" ready="$2"
  shift 2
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
