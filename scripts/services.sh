#!/usr/bin/env bash
# Starts the servers the tests talk to, on loopback only, and exports what the
# tests need to reach them. Meant to be sourced: `source scripts/services.sh`.
# Safe to source again: a server already running is left as it is.

VEXA_STATE_DIR=${VEXA_STATE_DIR:-/var/lib/vexa-test}
mkdir -p "$VEXA_STATE_DIR"
chmod 700 "$VEXA_STATE_DIR"

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

wait_port() {
  for _ in $(seq 1 100); do
    port_open "$1" && return 0
    sleep 0.1
  done
  echo "server on port $1 did not start" >&2
  return 1
}

# A random password made once for this machine's test servers; never committed.
test_secret() {
  local file="$VEXA_STATE_DIR/$1"
  if [ ! -s "$file" ]; then
    (umask 077; openssl rand -hex 16 > "$file")
  fi
  cat "$file"
}

start_firebird() {
  export VEXA_TEST_DBA_PASSWORD
  VEXA_TEST_DBA_PASSWORD=$(test_secret firebird_sysdba)
  export VEXA_TEST_FB_SERVER=127.0.0.1
  port_open 3050 && return 0
  # The server is down, so its security database can be opened embedded.
  echo "create or alter user SYSDBA password '$VEXA_TEST_DBA_PASSWORD' using plugin Srp; commit;" |
    isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb
  /usr/sbin/fbguard -daemon -forever
  wait_port 3050
}

# vsftpd on 127.0.0.1 with a private configuration, for the picture uploads.
# One local account (a system user without a shell) whose home is the FTP
# folder the tests look into; its password is a test secret.
start_ftp() {
  export VEXA_TEST_FTP_HOST=127.0.0.1
  export VEXA_TEST_FTP_PORT=${VEXA_TEST_FTP_PORT:-2121}
  export VEXA_TEST_FTP_USER=vexaftp
  export VEXA_TEST_FTP_DIR=/var/lib/vexa-ftp
  export VEXA_TEST_FTP_PASSWORD
  VEXA_TEST_FTP_PASSWORD=$(test_secret ftp_password)

  if ! id "$VEXA_TEST_FTP_USER" >/dev/null 2>&1; then
    useradd --system --home-dir "$VEXA_TEST_FTP_DIR" --shell /usr/sbin/nologin "$VEXA_TEST_FTP_USER"
  fi
  echo "$VEXA_TEST_FTP_USER:$VEXA_TEST_FTP_PASSWORD" | chpasswd
  mkdir -p "$VEXA_TEST_FTP_DIR"
  chown "$VEXA_TEST_FTP_USER:" "$VEXA_TEST_FTP_DIR"
  chmod 755 "$VEXA_TEST_FTP_DIR"

  # Its own PAM service checks the password alone: the account has no login shell.
  local pam=/etc/pam.d/vexa-test-ftp
  printf 'auth required pam_unix.so nodelay\naccount required pam_unix.so\n' > "$pam"
  mkdir -p /var/run/vsftpd/empty

  local conf="$VEXA_STATE_DIR/vsftpd.conf"
  echo "$VEXA_TEST_FTP_USER" > "$VEXA_STATE_DIR/ftp_users"
  cat > "$conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$VEXA_TEST_FTP_PORT
background=YES
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
chroot_local_user=YES
allow_writeable_chroot=YES
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=40100
pasv_max_port=40199
port_enable=NO
userlist_enable=YES
userlist_deny=NO
userlist_file=$VEXA_STATE_DIR/ftp_users
pam_service_name=vexa-test-ftp
secure_chroot_dir=/var/run/vsftpd/empty
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
xferlog_enable=NO
delay_failed_login=0
vsftpd_log_file=$VEXA_STATE_DIR/vsftpd.log
CONF
  port_open "$VEXA_TEST_FTP_PORT" && return 0
  /usr/sbin/vsftpd "$conf"
  wait_port "$VEXA_TEST_FTP_PORT"
}

start_firebird
start_ftp
