"""Loopback FTP server for the transfer tests and the benchmark.

Usage: ftpserver.py ROOT COMMANDLOG [--user U --password P] [--fail-stor N] [--drop-stor N]
       [--refuse-mkd] [--no-mlsd] [--no-mlst] [--read-limit BYTES_PER_SECOND]
       [--utf8 | --bytes | --no-feat] [--login-delay SECONDS]
By default names are taken as bytes (stored as they come) while FEAT announces UTF8.
--utf8: names are UTF-8 as pyftpdlib has them by default (bad bytes become U+FFFD).
--bytes: names are bytes and FEAT does not announce UTF8 (like vsftpd).
--no-feat: names are bytes and FEAT is an unknown command.
--no-mlsd: MLSD is refused although FEAT offers MLST; --no-mlst: neither is known nor offered
(like vsftpd).
--login-delay: the answer to PASS comes only after that many seconds.
Prints "PORT <n>" once it listens on 127.0.0.1.
Every received command is appended to COMMANDLOG as one line of raw bytes (PASS hidden).
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

ap = argparse.ArgumentParser()
ap.add_argument("root")
ap.add_argument("log")
ap.add_argument("--user", default="user")
ap.add_argument("--password", default="secret")
ap.add_argument("--fail-stor", type=int, default=0)
ap.add_argument("--drop-stor", type=int, default=0)
ap.add_argument("--refuse-mkd", action="store_true")
ap.add_argument("--no-mlsd", action="store_true")
ap.add_argument("--no-mlst", action="store_true")
ap.add_argument("--read-limit", type=int, default=0)
ap.add_argument("--utf8", action="store_true")
ap.add_argument("--bytes", action="store_true")
ap.add_argument("--no-feat", action="store_true")
ap.add_argument("--login-delay", type=float, default=0)
args = ap.parse_args()

log = open(args.log, "ab", buffering=0)
stor_count = [0]


class Handler(FTPHandler):
    unicode_errors = "replace" if args.utf8 else "surrogateescape"
    proto_cmds = FTPHandler.proto_cmds.copy()
    if args.no_mlsd or args.no_mlst:
        proto_cmds.pop("MLSD", None)
    if args.no_mlst:
        proto_cmds.pop("MLST", None)
    if args.no_feat:
        proto_cmds.pop("FEAT", None)

    def pre_process_command(self, line, cmd, arg):
        shown = "PASS ****" if cmd == "PASS" else line
        log.write(shown.encode("utf8", "surrogateescape") + b"\n")
        return super().pre_process_command(line, cmd, arg)

    def ftp_STOR(self, file, mode="w"):
        stor_count[0] += 1
        if args.fail_stor and stor_count[0] == args.fail_stor:
            self.respond("550 Upload refused.")
            return
        if args.drop_stor and stor_count[0] == args.drop_stor:
            self.close()
            return
        return super().ftp_STOR(file, mode)

    def ftp_FEAT(self, line):
        if not args.bytes:
            return super().ftp_FEAT(line)
        push = self.push
        self.push = lambda data: push(data.replace(" UTF8\r\n", ""))
        try:
            return super().ftp_FEAT(line)
        finally:
            del self.push

    def ftp_PASS(self, line):
        if not args.login_delay:
            return super().ftp_PASS(line)
        self.ioloop.call_later(args.login_delay, FTPHandler.ftp_PASS, self, line)

    def ftp_MKD(self, path):
        if args.refuse_mkd:
            self.respond("550 Folder creation refused.")
            return
        return super().ftp_MKD(path)


if args.read_limit:
    class Dtp(ThrottledDTPHandler):
        read_limit = args.read_limit
    Handler.dtp_handler = Dtp

auth = DummyAuthorizer()
auth.add_user(args.user, args.password, args.root, perm="elradfmwMT")
Handler.authorizer = auth
Handler.banner = "test server ready"
Handler.passive_ports = None

import logging
logging.basicConfig(level=logging.CRITICAL)

server = FTPServer(("127.0.0.1", 0), Handler)
server.max_cons = 64
print("PORT %d" % server.socket.getsockname()[1], flush=True)
try:
    server.serve_forever(timeout=0.2, handle_exit=True)
finally:
    server.close_all()
