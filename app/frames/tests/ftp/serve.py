# A loopback FTP server for the FTP pane's tests.
#   serve.py ROOT MODE READYFILE [CERTFILE]
# MODE: plain, tls (explicit TLS required on control and data) or slow
# (plain, transfers held to 1 MB/s). The port is the system's choice; it is
# written to READYFILE once the server listens. User "user", password
# "secret"; anonymous logins read the same folder. The root's listing also
# names "../../escape.stp", a name no file system holds, as a hostile
# server would.
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root, mode, ready = sys.argv[1], sys.argv[2], sys.argv[3]


class HostileFS(AbstractedFS):
    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
        if os.path.realpath(basedir) == os.path.realpath(self.root):
            yield b"type=file;size=6;modify=20200101000000; ../../escape.stp\r\n"


auth = DummyAuthorizer()
auth.add_user("user", "secret", root, perm="elr")
auth.add_anonymous(root)

if mode == "tls":
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class DataHandler(TLS_DTPHandler):
        # pyftpdlib 1.5.7 drops a data connection whose TLS handshake comes
        # before the transfer command, as curl's does.
        def readable(self):
            return self._ssl_accepting or super().readable()

    class Handler(TLS_FTPHandler):
        dtp_handler = DataHandler
        certfile = sys.argv[4]
        tls_control_required = True
        tls_data_required = True
else:
    class Handler(FTPHandler):
        pass

    if mode == "slow":
        class SlowData(ThrottledDTPHandler):
            read_limit = 1024 * 1024
            write_limit = 1024 * 1024

        Handler.dtp_handler = SlowData

Handler.authorizer = auth
Handler.abstracted_fs = HostileFS
Handler.banner = "test server ready"
server = FTPServer(("127.0.0.1", 0), Handler)
with open(ready + ".tmp", "w") as f:
    f.write(str(server.socket.getsockname()[1]))
os.rename(ready + ".tmp", ready)
server.serve_forever()
