"""A throw-away FTP server for tests: one account over one folder on 127.0.0.1.

Prints "READY <port>" once it listens and exits when its standard input closes, so a test
that dies never leaves it behind. Misbehaviour is steered through a JSON control file that
is read again on every decision:
  passive_fails  - PASV and EPSV are refused, so only active mode can move data
  refuse_logins  - the next N logins are refused (-1: every login)
  generation     - bumped on every change, restarts the refusal count
Every command received is appended to the log file, the password masked.
"""
import json
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, control_path, log_path = sys.argv[1:6]
state = {"generation": None, "remaining": 0}
lock = threading.Lock()


def control():
    try:
        with open(control_path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def refuse_this_login():
    c = control()
    with lock:
        if c.get("generation") != state["generation"]:
            state["generation"] = c.get("generation")
            state["remaining"] = int(c.get("refuse_logins", 0))
        if state["remaining"] < 0:
            return True
        if state["remaining"] > 0:
            state["remaining"] -= 1
            return True
        return False


class Authorizer(DummyAuthorizer):
    def validate_authentication(self, username, pw, handler):
        if refuse_this_login():
            raise AuthenticationFailed("Logins are refused.")
        super().validate_authentication(username, pw, handler)


class Handler(FTPHandler):
    # Tests refuse logins on purpose; the usual pause after a failed login only slows them.
    auth_failed_timeout = 0

    def pre_process_command(self, line, cmd, arg):
        shown = "PASS ***" if cmd == "PASS" else line
        with lock, open(log_path, "a", encoding="utf-8") as f:
            f.write(shown + "\n")
        super().pre_process_command(line, cmd, arg)

    def ftp_PASV(self, line):
        if control().get("passive_fails"):
            self.respond("502 Passive mode is not available.")
            return
        super().ftp_PASV(line)

    def ftp_EPSV(self, line):
        if control().get("passive_fails"):
            self.respond("502 Passive mode is not available.")
            return
        super().ftp_EPSV(line)


def exit_when_parent_goes():
    sys.stdin.buffer.read()
    os._exit(0)


logging.basicConfig(level=logging.ERROR)
authorizer = Authorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=exit_when_parent_goes, daemon=True).start()
print("READY", server.socket.getsockname()[1], flush=True)
server.serve_forever()
