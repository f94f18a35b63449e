#!/usr/bin/python3
# An update server for the tests: pyftpdlib on 127.0.0.1, a port of its own
# choosing written to a file, every command received written to a log.
#   update_ftp_peer.py ROOT PORTFILE LOGFILE [--tls CERT KEY] [--user NAME PASSWORD] [--no-mlsd]
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

root, port_file, log_file = sys.argv[1:4]
rest = sys.argv[4:]
tls = None
user = None
no_mlsd = False
while rest:
    if rest[0] == "--tls":
        tls, rest = rest[1:3], rest[3:]
    elif rest[0] == "--user":
        user, rest = rest[1:3], rest[3:]
    elif rest[0] == "--no-mlsd":
        no_mlsd, rest = True, rest[1:]
    else:
        sys.exit("unknown argument " + rest[0])

authorizer = DummyAuthorizer()
if user:
    authorizer.add_user(user[0], user[1], root, perm="elr")
else:
    authorizer.add_anonymous(root, perm="elr")

base = TLS_FTPHandler if tls else FTPHandler


class Handler(base):
    def process_command(self, cmd, *args, **kwargs):
        with open(log_file, "a") as log:
            log.write(cmd + "\n")
        if no_mlsd and cmd == "MLSD":
            self.respond("500 Command \"MLSD\" not understood.")
            return
        return super().process_command(cmd, *args, **kwargs)


Handler.authorizer = authorizer
Handler.passive_ports = None
if tls:
    Handler.certfile = tls[0]
    Handler.keyfile = tls[1]
    Handler.tls_control_required = True
    Handler.tls_data_required = True

server = FTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.socket.getsockname()[1]))
import os
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
