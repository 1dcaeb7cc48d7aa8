#!/usr/bin/python3
"""A private FTP server for the tests (started by scripts/services.sh).

One account, no system user: USER with the password in the environment
variable VEXA_TEST_FTP_PASSWORD, whose folder HOME is the server's root.
It listens on 127.0.0.1 on a port the system picks and writes that port to
PORT_FILE once it accepts connections; passive transfers also use ports the
system picks.

    ftpserver.py USER HOME PORT_FILE
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    user, home, port_file = sys.argv[1:]
    password = os.environ.get("VEXA_TEST_FTP_PASSWORD")
    if not password:
        sys.exit("VEXA_TEST_FTP_PASSWORD is not set")

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0  # a refused password is answered at once
    Handler.permit_foreign_addresses = False

    logging.basicConfig(level=logging.INFO, format="%(asctime)s %(message)s")
    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    # Written whole under another name first, so a reader never sees half of it.
    with open(port_file + ".new", "w") as f:
        f.write(f"{port}\n")
    os.replace(port_file + ".new", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
