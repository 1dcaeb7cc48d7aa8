# The pieces shared by the private MariaDB servers the scripts start (the
# test server of services.sh, the demo's server of demo.sh). Meant to be
# sourced. A server of this kind runs as the calling user, reads no
# configuration file of the machine, keeps its data, socket and temporary
# files in one folder ROOT and listens on 127.0.0.1 only.

VEXA_MARIADB_SERVER=/usr/sbin/mariadbd

# Creates ROOT/data with an administrator root that has no password yet and
# is reached through the socket only; the messages go to LOG. The bootstrap
# keeps its temporary tables in ROOT/tmp, as the server does: in the
# machine's temporary folder a bootstrap starting beside it would remove them
# ("Installation of system tables failed!").
vexa_mariadb_datadir() {
  local root=$1 log=$2
  mkdir -p "$root/tmp"
  mariadb-install-db --no-defaults --user="$(id -un)" --datadir="$root/data" --tmpdir="$root/tmp" \
    --auth-root-authentication-method=normal --skip-test-db >"$log" 2>&1
}

# The server's command line for ROOT on 127.0.0.1:PORT, in the array
# VEXA_MARIADB_COMMAND.
vexa_mariadb_command() {
  local root=$1 port=$2
  VEXA_MARIADB_COMMAND=("$VEXA_MARIADB_SERVER" --no-defaults --user="$(id -un)"
    --datadir="$root/data" --tmpdir="$root/tmp" --socket="$root/mariadb.sock"
    --pid-file="$root/mariadb.pid" --bind-address=127.0.0.1 --port="$port"
    --skip-name-resolve --innodb-buffer-pool-size=16M --innodb-log-file-size=16M
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci)
}

# True once the server of ROOT answers on its socket (with or without
# access: the socket is in ROOT, so the server is ours).
vexa_mariadb_answers() {
  mariadb-admin --no-defaults --socket="$1/mariadb.sock" --user=root ping >/dev/null 2>&1
}

# Runs SQL from standard input as root through ROOT's socket and prints the
# rows it gives, tab-separated, without column names; PASSWORD is root's
# (empty before vexa_mariadb_accounts).
vexa_mariadb_query() {
  local root=$1 password=$2
  MYSQL_PWD=$password mariadb --no-defaults --socket="$root/mariadb.sock" --user=root --batch --skip-column-names
}

# The same, with the rows and messages going to LOG.
vexa_mariadb_sql() {
  local root=$1 password=$2 log=$3
  vexa_mariadb_query "$root" "$password" >>"$log" 2>&1
}

# Leaves root (and the owner of the system views) as the one account, with
# PASSWORD, on the socket and on 127.0.0.1.
vexa_mariadb_accounts() {
  local root=$1 password=$2 log=$3
  vexa_mariadb_sql "$root" "" "$log" <<SQL
DELETE FROM mysql.global_priv WHERE NOT (User = 'root' AND Host IN ('localhost', '127.0.0.1')) AND User <> 'mariadb.sys';
FLUSH PRIVILEGES;
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$password';
ALTER USER 'root'@'localhost' IDENTIFIED BY '$password';
SQL
}
