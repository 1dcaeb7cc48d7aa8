# The pieces shared by the private Firebird servers the scripts start (the
# test servers of services.sh, the demo's server of demo.sh). Meant to be
# sourced.

VEXA_FIREBIRD_HOME=/usr/lib/x86_64-linux-gnu/firebird/3.0
VEXA_FIREBIRD_SERVER=/usr/sbin/firebird
VEXA_PYTHON=/usr/bin/python3  # Debian's, which has python3-pyftpdlib
# Where every Firebird 3 server and embedded engine of the machine writes its
# messages ("bind errno = 98" and the like): Debian's build fixes the place,
# and FIREBIRD does not move it. Each entry begins with the time.
VEXA_FIREBIRD_LOG=/var/log/firebird/firebird3.0.log

# Makes ROOT the root folder of a Firebird 3 server of its own: links to the
# installed files looked up beside the configuration (messages, plugins), a
# copy of the character sets' library, its own lock and temporary folders and
# an empty databases.conf. The caller writes ROOT/firebird.conf.
vexa_firebird_root() {
  local root=$1 entry
  mkdir -p "$root/lock" "$root/tmp"
  for entry in "$VEXA_FIREBIRD_HOME"/*; do
    case ${entry##*/} in
      firebird.conf | databases.conf) ;;
      intl)
        # The character sets' library is not taken through a link: a copy.
        mkdir -p "$root/intl"
        cp "$entry"/*.so "$root/intl/"
        ln -sf "$entry"/*.conf "$root/intl/"
        ;;
      *) [ -e "$root/${entry##*/}" ] || ln -s "$entry" "$root/" ;;
    esac
  done
  [ -f "$root/databases.conf" ] || : >"$root/databases.conf"
}

# Writes ROOT/firebird.conf: the server listens on 127.0.0.1 only, on PORT,
# and keeps its users in ROOT/security3.fdb.
vexa_firebird_conf() {
  local root=$1 port=$2
  cat >"$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
UdfAccess = None
CONF
}

# Creates ROOT/security3.fdb with the user SYSDBA and PASSWORD, with the
# embedded engine (which takes ROOT's configuration from FIREBIRD); its
# messages go to LOG.
vexa_firebird_security() {
  local root=$1 password=$2 log=$3
  FIREBIRD=$root FIREBIRD_LOCK=$root/lock FIREBIRD_TMP=$root/tmp \
    isql-fb -q -b -user SYSDBA >"$log" 2>&1 <<SQL
CREATE DATABASE '$root/security3.fdb';
CREATE USER SYSDBA PASSWORD '$password' USING PLUGIN Srp;
COMMIT;
SQL
}

# True once the server on 127.0.0.1/PORT answers SYSDBA with PASSWORD.
vexa_firebird_answers() {
  ISC_USER=SYSDBA ISC_PASSWORD=$2 fbsvcmgr "127.0.0.1/$1:service_mgr" info_server_version >/dev/null 2>&1
}

# A port of 127.0.0.1 that is free now.
vexa_free_port() {
  "$VEXA_PYTHON" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# True when PORT of 127.0.0.1 is free now: when a server could listen there.
# Firebird and MariaDB bind with SO_REUSEADDR, so a port whose connections
# closed a moment ago (TIME_WAIT, up to a minute) is free for them, and so it
# is here; one where a server listens is not.
vexa_port_free() {
  "$VEXA_PYTHON" -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()' "$1" 2>/dev/null
}
