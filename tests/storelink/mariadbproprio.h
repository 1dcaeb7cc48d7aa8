#pragma once
#include "TDMWeb.h"
#include "mysqlfixtures.h"
#include "testenv.h"

#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

// A MariaDB server of the test's own, for a test that restarts it or changes
// its global settings while the other tests go on with the server of
// services.sh: started as scripts/mariadbroot.sh starts the private servers,
// in a temporary folder, on a free loopback port, root with a password of
// its own.
class MariaDbProprio {
public:
    MariaDbProprio() : senha_(QUuid::createUuid().toString(QUuid::Id128))
    {
        if (!pasta_.isValid() || !script(QStringLiteral("vexa_mariadb_datadir \"$ROOT\" \"$ROOT/setup.log\"")))
            return;
        // The port is picked just before the server takes it; should another
        // program take it first (the other tests open connections all the
        // time), the server stops and another port is tried.
        for (int tentativa = 0; tentativa < 5 && porta_ == 0; ++tentativa) {
            para();
            QTcpServer livre;
            if (!livre.listen(QHostAddress::LocalHost, 0))
                return;
            porta_ = livre.serverPort();
            livre.close();
            if (!inicia())
                porta_ = 0;
        }
        pronto_ = porta_ != 0 && script(QStringLiteral("vexa_mariadb_accounts \"$ROOT\" \"$SENHA\" \"$ROOT/setup.log\""));
    }
    ~MariaDbProprio() { para(); }
    MariaDbProprio(const MariaDbProprio&) = delete;
    MariaDbProprio& operator=(const MariaDbProprio&) = delete;

    bool pronto() const { return pronto_; }
    int porta() const { return porta_; }

    // Keeps the server's folder after the test, for a test that failed;
    // its path.
    QString guarda()
    {
        pasta_.setAutoRemove(false);
        return pasta_.path();
    }

    // Why the server is not running, for a test that fails on it: the
    // folder, kept, and the last lines of the set-up's log (the bootstrap's
    // and the accounts') and of the server's.
    QString porque()
    {
        QString texto = QStringLiteral("its folder, kept: %1").arg(guarda());
        for (const char* nome : {"setup.log", "mariadb.log"})
            texto += QStringLiteral("\n--- the last lines of %1:\n%2").arg(QLatin1String(nome), lastLines(pasta_.filePath(QLatin1String(nome)), 40));
        return texto;
    }

    // Stops the server (a clean shutdown) and starts it again on the same
    // folder and port; true once it answers.
    bool reinicia()
    {
        para();
        return inicia();
    }

    // Where the server is reached, as root, for the databases of
    // TestMySqlDatabase made on it.
    TestMySqlDatabase::Servidor servidor() const { return {QStringLiteral("127.0.0.1"), porta_, QStringLiteral("root"), senha_}; }

    // The store's database on this server, reached on that port (the
    // server's own, or a relay's).
    storelink::BancoWeb banco(int porta) const
    {
        const TestMySqlDatabase::Servidor s = servidor();
        storelink::BancoWeb b;
        b.host = s.host;
        b.porta = porta;
        b.usuario = s.usuario;
        b.senha = s.senha;
        b.loja = QStringLiteral("1-Loja 1");
        return b;
    }

    // A connection of the test's own to the server, under that name; its
    // server id in *id.
    QSqlDatabase conexao(const QString& nome, qint64* id) const
    {
        const TestMySqlDatabase::Servidor s = servidor();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
        db.setHostName(s.host);
        db.setPort(s.porta);
        db.setUserName(s.usuario);
        db.setPassword(s.senha);
        *id = 0;
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select connection_id()")) && q.next())
                *id = q.value(0).toLongLong();
        }
        return db;
    }

private:
    // Runs commands with the functions of mariadbroot.sh, ROOT and SENHA in
    // their environment.
    bool script(const QString& comandos) const
    {
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source \"$SCRIPTS/mariadbroot.sh\" && ") + comandos});
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QProcessEnvironment ambiente() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SCRIPTS"), QStringLiteral(VEXA_SCRIPTS_DIR));
        env.insert(QStringLiteral("ROOT"), pasta_.path());
        env.insert(QStringLiteral("PORTA"), QString::number(porta_));
        env.insert(QStringLiteral("SENHA"), senha_);
        return env;
    }

    bool inicia()
    {
        servidor_.setProcessEnvironment(ambiente());
        servidor_.setStandardOutputFile(pasta_.filePath(QStringLiteral("mariadb.log")), QIODevice::Append);
        servidor_.setStandardErrorFile(pasta_.filePath(QStringLiteral("mariadb.log")), QIODevice::Append);
        servidor_.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source \"$SCRIPTS/mariadbroot.sh\" && "
                                                                                      "vexa_mariadb_command \"$ROOT\" \"$PORTA\" && "
                                                                                      "exec \"${VEXA_MARIADB_COMMAND[@]}\"")});
        if (!servidor_.waitForStarted())
            return false;
        for (int i = 0; i < 300 && servidor_.state() == QProcess::Running; ++i) {
            if (script(QStringLiteral("vexa_mariadb_answers \"$ROOT\"")))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    void para()
    {
        if (servidor_.state() == QProcess::NotRunning)
            return;
        servidor_.terminate();
        if (!servidor_.waitForFinished(60000)) {
            servidor_.kill();
            servidor_.waitForFinished();
        }
    }

    QTemporaryDir pasta_;
    QString senha_;
    int porta_ = 0;
    QProcess servidor_;
    bool pronto_ = false;
};

// One server of its own for all the cases of a test suite: the suite's class
// derives from ComMariaDbPropria<Base>, its cases find the server in
// `servidor`; without the test MariaDB server of services.sh they skip.
template <class Base>
class ComMariaDbPropria : public Base {
protected:
    static void SetUpTestSuite()
    {
        if (TestMySqlDatabase::disponivel())
            servidor = new MariaDbProprio;
    }
    static void TearDownTestSuite()
    {
        delete servidor;
        servidor = nullptr;
    }
    void SetUp() override
    {
        if (!TestMySqlDatabase::disponivel())
            GTEST_SKIP() << TestMySqlDatabase::semServidor();
        ASSERT_TRUE(servidor->pronto()) << "the test's own MariaDB server did not start; " << qPrintable(servidor->porque());
        Base::SetUp();
    }
    void TearDown() override
    {
        if (this->HasFailure() && servidor)
            std::cerr << "the test's own MariaDB server's folder, kept: " << qPrintable(servidor->guarda()) << '\n';
        Base::TearDown();
    }

    static inline MariaDbProprio* servidor = nullptr;
};

// A TCP relay on loopback to a server's port, in a thread of its own: each
// connection it takes goes on to the server byte for byte, until congela():
// from then on the connections it had are left silent both ways, open,
// nothing read or passed on, as a server that stopped answering; connections
// taken later are relayed as before. After emudece() the connections taken
// later are left silent too, as a server that takes them and never greets.
class Retransmissor {
public:
    explicit Retransmissor(int destino) : destino_(destino)
    {
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = endereco(0);
        socklen_t tamanho = sizeof a;
        if (escuta_ < 0 || ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 16) != 0 ||
            ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &tamanho) != 0)
            return;
        porta_ = ntohs(a.sin_port);
        fio_ = std::thread([this] { roda(); });
    }
    ~Retransmissor()
    {
        fim_ = true;
        if (fio_.joinable())
            fio_.join();
        for (const Par& p : pares_) {
            ::close(p.cliente);
            if (p.servidor >= 0)
                ::close(p.servidor);
        }
        if (escuta_ >= 0)
            ::close(escuta_);
    }
    Retransmissor(const Retransmissor&) = delete;
    Retransmissor& operator=(const Retransmissor&) = delete;

    int porta() const { return porta_; }

    void congela()
    {
        std::lock_guard<std::mutex> trava(mutex_);
        for (Par& p : pares_)
            p.congelado = true;
    }

    void emudece()
    {
        congela();
        mudo_ = true;
    }

    // The connections taken since emudece(): each is a client that waited
    // for a greeting that never came.
    int caladas() const { return caladas_; }

private:
    struct Par {
        int cliente;
        int servidor;
        bool congelado = false;
    };

    static sockaddr_in endereco(int porta)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    // Passes what one side has to the other; false when that side closed.
    static bool passa(int de, int para)
    {
        char buffer[65536];
        const ssize_t lidos = ::read(de, buffer, sizeof buffer);
        for (ssize_t escritos = 0; lidos > 0 && escritos < lidos;) {
            const ssize_t n = ::write(para, buffer + escritos, size_t(lidos - escritos));
            if (n <= 0)
                return false;
            escritos += n;
        }
        return lidos > 0;
    }

    void roda()
    {
        while (!fim_) {
            std::vector<pollfd> fds{{escuta_, POLLIN, 0}};
            {
                std::lock_guard<std::mutex> trava(mutex_);
                for (const Par& p : pares_)
                    if (!p.congelado) {
                        fds.push_back({p.cliente, POLLIN, 0});
                        fds.push_back({p.servidor, POLLIN, 0});
                    }
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            std::lock_guard<std::mutex> trava(mutex_);
            if (fds[0].revents & POLLIN)
                aceita();
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                for (auto p = pares_.begin(); p != pares_.end(); ++p) {
                    if (p->congelado || (p->cliente != fds[i].fd && p->servidor != fds[i].fd))
                        continue;
                    const int outro = p->cliente == fds[i].fd ? p->servidor : p->cliente;
                    if (!passa(fds[i].fd, outro)) {
                        ::close(p->cliente);
                        ::close(p->servidor);
                        pares_.erase(p);
                    }
                    break;
                }
            }
        }
    }

    void aceita()
    {
        const int cliente = ::accept(escuta_, nullptr, nullptr);
        if (cliente < 0)
            return;
        if (mudo_) {
            pares_.push_back({cliente, -1, true});
            ++caladas_;
            return;
        }
        const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = endereco(destino_);
        if (servidor < 0 || ::connect(servidor, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(cliente);
            if (servidor >= 0)
                ::close(servidor);
            return;
        }
        pares_.push_back({cliente, servidor});
    }

    int destino_;
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> fim_{false};
    std::atomic<bool> mudo_{false};
    std::atomic<int> caladas_{0};
    std::mutex mutex_;
    std::vector<Par> pares_;
    std::thread fio_;
};
