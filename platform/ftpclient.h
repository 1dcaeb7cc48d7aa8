#pragma once
#include <QString>

// Uploads one file to an FTP server (libcurl): passive mode, binary, IPv4,
// over TLS when the server offers it (plain FTP otherwise).
// A remote file of the same name is replaced, never appended to. The remote
// folder is created when it is missing. Both the connection and the whole
// transfer have a time limit, so a dead server cannot hold the caller.
// The password goes only to the server: no message carries it.
namespace platform::ftp {

struct Account {
    QString host;  // a host name or an IPv4 address only; anything else is refused
    int port = 21;
    QString user;
    QString password;
};

struct Limits {
    int connectSeconds = 15;   // connecting and each server reply
    int transferSeconds = 120; // the whole upload
};

// Empty text when the file reached the server; otherwise a Portuguese reason.
// remoteFolder may be empty (the login folder), relative to it, or absolute
// ("/public_html/img").
QString upload(const Account& account, const QString& remoteFolder, const QString& remoteName,
               const QString& localFile, const Limits& limits = {});

}  // namespace platform::ftp
