"""A throw-away HTTP server for tests: plain GET over one folder on 127.0.0.1.

Prints "READY <port>" once it listens and exits when its standard input closes. Each request
is appended to the log file as its response begins ("GET /path"). The JSON control file may
set "cut_after": a body is then broken off after that many bytes while the headers still
announce the full length, as a dropped connection would look; "stall_after" sends that many
bytes and then nothing more for half a minute, a transfer caught midway.
"""
import http.server
import json
import os
import shutil
import sys
import threading
import time

root, control_path, log_path = sys.argv[1:4]
log_lock = threading.Lock()


def control(key):
    try:
        with open(control_path, encoding="utf-8") as f:
            return int(json.load(f).get(key, -1))
    except (OSError, ValueError):
        return -1


class Handler(http.server.SimpleHTTPRequestHandler):
    # The service's pages keep the names of its server's scripts; they are HTML all the same.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".aspx": "text/html", ".asp": "text/html"}

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def copyfile(self, source, outputfile):
        cut, stall = control("cut_after"), control("stall_after")
        if cut < 0 and stall < 0:
            shutil.copyfileobj(source, outputfile)
            return
        outputfile.write(source.read(cut if cut >= 0 else stall))
        outputfile.flush()
        if stall >= 0:
            time.sleep(30)
        self.close_connection = True

    def log_request(self, code="-", size="-"):
        with log_lock, open(log_path, "a", encoding="utf-8") as f:
            f.write("%s %s\n" % (self.command, self.path))

    def log_message(self, format, *args):
        pass


def exit_when_parent_goes():
    sys.stdin.buffer.read()
    os._exit(0)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=exit_when_parent_goes, daemon=True).start()
print("READY", server.server_address[1], flush=True)
server.serve_forever()
