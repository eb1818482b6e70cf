"""A stand-in microblog service for tests, on 127.0.0.1, that checks OAuth 1.0a.

Usage: FakeMicroblogServer.py <consumer key> <consumer secret> <control file> <log file>

Prints "READY <port>" once it listens and exits when its standard input closes.

Every request must carry an OAuth 1.0a Authorization header signed with HMAC-SHA1 (RFC 5849):
the consumer key given, a fresh nonce, a timestamp within ten minutes and a signature over the
method, the address and every query and form-body parameter (multipart bodies excluded). A
request that fails any check gets 401 and a log line {"error": ...}.

  POST /oauth/request_token   oauth_callback required; answers a temporary token pair
  GET  /oauth/authorize       the user's consent: redirects to the callback with a verifier
                              (or with "denied" when the control file says "deny": true)
  POST /oauth/access_token    temporary token and verifier; answers an access token pair
  POST /api/t/add             form: format, content
  POST /api/t/add_pic         multipart: format, content, pic

Access pairs are those it issued plus the control file's "tokens" ({token: secret}). A post is
logged as {"path", "token", "content", "pic", "pic_bytes"}; with "fail": true in the control
file posts are answered 500 (and still logged, with "failed": true).
"""
import base64
import email.parser
import email.policy
import hashlib
import hmac
import http.server
import json
import os
import secrets
import sys
import threading
import time
import urllib.parse

consumer_key, consumer_secret, control_path, log_path = sys.argv[1:5]
lock = threading.Lock()
temporary = {}  # token -> {"secret", "callback", "verifier"}
issued = {}  # access token -> secret
seen_nonces = set()


def control():
    try:
        with open(control_path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def log(entry):
    with lock, open(log_path, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def enc(text):
    return urllib.parse.quote(text, safe="~")


def parse_authorization(header):
    if not header or not header.startswith("OAuth "):
        return None
    params = {}
    for part in header[6:].split(","):
        part = part.strip()
        if not part:
            continue
        name, _, value = part.partition("=")
        params[urllib.parse.unquote(name)] = urllib.parse.unquote(value.strip('"'))
    return params


def token_secret(token):
    if not token:
        return ""
    if token in issued:
        return issued[token]
    if token in temporary:
        return temporary[token]["secret"]
    return control().get("tokens", {}).get(token)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def reply(self, code, body=b"", content_type="text/plain", headers=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def refuse(self, why):
        log({"path": self.path, "error": why})
        self.reply(401, why.encode())

    def verify(self, body_params):
        """The OAuth parameters when the request is properly signed, else None (refused)."""
        oauth = parse_authorization(self.headers.get("Authorization"))
        if oauth is None:
            self.refuse("no OAuth header")
            return None
        for required in ("oauth_consumer_key", "oauth_nonce", "oauth_timestamp",
                         "oauth_signature_method", "oauth_signature"):
            if not oauth.get(required):
                self.refuse("missing " + required)
                return None
        if oauth["oauth_consumer_key"] != consumer_key:
            self.refuse("unknown consumer")
            return None
        if oauth["oauth_signature_method"] != "HMAC-SHA1" or oauth.get("oauth_version", "1.0") != "1.0":
            self.refuse("unsupported signature method")
            return None
        if abs(time.time() - int(oauth["oauth_timestamp"])) > 600:
            self.refuse("stale timestamp")
            return None
        with lock:
            nonce = (oauth["oauth_nonce"], oauth["oauth_timestamp"])
            if nonce in seen_nonces:
                self.refuse("nonce used twice")
                return None
            seen_nonces.add(nonce)
        secret = token_secret(oauth.get("oauth_token", ""))
        if secret is None:
            self.refuse("unknown token")
            return None
        url = urllib.parse.urlsplit(self.path)
        params = [(k, v) for k, v in oauth.items() if k not in ("oauth_signature", "realm")]
        params += urllib.parse.parse_qsl(url.query, keep_blank_values=True)
        params += body_params
        normalised = "&".join("%s=%s" % p for p in sorted((enc(k), enc(v)) for k, v in params))
        base_uri = "http://%s%s" % (self.headers.get("Host", ""), url.path)
        base = "&".join([self.command.upper(), enc(base_uri), enc(normalised)])
        key = (enc(consumer_secret) + "&" + enc(secret)).encode()
        expected = base64.b64encode(hmac.new(key, base.encode(), hashlib.sha1).digest()).decode()
        if not hmac.compare_digest(expected, oauth["oauth_signature"]):
            self.refuse("bad signature")
            return None
        return oauth

    def read_body(self):
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def form_params(self, body):
        if self.headers.get("Content-Type", "").startswith("application/x-www-form-urlencoded"):
            return urllib.parse.parse_qsl(body.decode(), keep_blank_values=True)
        return []

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/oauth/authorize":
            self.reply(404)
            return
        token = dict(urllib.parse.parse_qsl(url.query)).get("oauth_token", "")
        with lock:
            pending = temporary.get(token)
        if pending is None:
            self.reply(400, b"unknown request token")
            return
        query = {"oauth_token": token}
        if control().get("deny"):
            query["denied"] = token
        else:
            query["oauth_verifier"] = pending["verifier"]
        log({"path": "/oauth/authorize", "token": token})
        location = pending["callback"] + "?" + urllib.parse.urlencode(query)
        self.reply(302, headers=[("Location", location)])

    def do_POST(self):
        body = self.read_body()
        path = urllib.parse.urlsplit(self.path).path
        if path == "/oauth/request_token":
            oauth = self.verify(self.form_params(body))
            if oauth is None:
                return
            if oauth.get("oauth_token") or not oauth.get("oauth_callback"):
                self.refuse("a request token needs a callback and no token")
                return
            token, secret = secrets.token_hex(8), secrets.token_hex(16)
            with lock:
                temporary[token] = {"secret": secret, "callback": oauth["oauth_callback"],
                                    "verifier": secrets.token_hex(6)}
            log({"path": path})
            self.reply(200, urllib.parse.urlencode({
                "oauth_token": token, "oauth_token_secret": secret,
                "oauth_callback_confirmed": "true"}).encode(), "application/x-www-form-urlencoded")
        elif path == "/oauth/access_token":
            oauth = self.verify(self.form_params(body))
            if oauth is None:
                return
            with lock:
                pending = temporary.get(oauth.get("oauth_token", ""))
                if pending is None or oauth.get("oauth_verifier") != pending["verifier"]:
                    pending = None
                else:
                    del temporary[oauth["oauth_token"]]
            if pending is None:
                self.refuse("wrong verifier")
                return
            token, secret = "user-" + secrets.token_hex(6), secrets.token_hex(16) + "=+/"
            with lock:
                issued[token] = secret
            log({"path": path, "token": token})
            self.reply(200, urllib.parse.urlencode({
                "oauth_token": token, "oauth_token_secret": secret}).encode(),
                "application/x-www-form-urlencoded")
        elif path in ("/api/t/add", "/api/t/add_pic"):
            self.post(path, body)
        else:
            self.reply(404)

    def post(self, path, body):
        fields, pic, pic_bytes = {}, "", 0
        content_type = self.headers.get("Content-Type", "")
        if path == "/api/t/add":
            fields = dict(self.form_params(body))
            oauth = self.verify(list(fields.items()))
        else:
            if not content_type.startswith("multipart/form-data"):
                self.refuse("a picture comes as multipart")
                return
            message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
                b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body)
            for part in message.iter_parts():
                name = part.get_param("name", header="content-disposition")
                payload = part.get_payload(decode=True) or b""
                if name == "pic":
                    pic, pic_bytes = part.get_filename() or "", len(payload)
                else:
                    fields[name] = payload.decode("utf-8")
            oauth = self.verify([])
        if oauth is None:
            return
        failed = bool(control().get("fail"))
        log({"path": path, "token": oauth.get("oauth_token", ""), "content": fields.get("content", ""),
             "pic": pic, "pic_bytes": pic_bytes, "failed": failed})
        if failed:
            self.reply(500, b'{"ret":1,"msg":"server error"}', "application/json")
        else:
            self.reply(200, b'{"ret":0,"msg":"ok"}', "application/json")

    def log_message(self, format, *args):
        pass


def exit_when_parent_goes():
    sys.stdin.buffer.read()
    os._exit(0)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=exit_when_parent_goes, daemon=True).start()
print("READY", server.server_address[1], flush=True)
server.serve_forever()
