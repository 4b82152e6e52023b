// A stock FTP server for the tests that meet one as the operator does:
// Debian's vsftpd (the copy scripts/setup unpacks), run in the foreground by the test on a free port of
// 127.0.0.1 below 32768 with a configuration of its own in a scratch folder. It runs as
// the user who runs the tests (no root, no chroot, no account of the machine):
// the anonymous account only ("anonymous", any password), starting in the
// folder `raiz()`, reading only. Every command it receives goes to its log,
// which `comandos()` reads back.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace ftptest {

class ServidorVsftpd
{
public:
    ServidorVsftpd() = default;
    ~ServidorVsftpd();
    ServidorVsftpd(const ServidorVsftpd &) = delete;
    ServidorVsftpd &operator=(const ServidorVsftpd &) = delete;

    // Why this machine cannot run one ("" when it can): vsftpd missing.
    static std::string falta();

    // Starts the server and waits for its greeting; false with the reason in
    // error() when it did not come.
    bool iniciar();
    const std::string &error() const { return error_; }

    int puerto() const { return puerto_; }
    // The folder the anonymous account starts in, on the local disk; the
    // server names it by this same path.
    const std::string &raiz() const { return raiz_; }
    // The commands received since the last olvidar(), in order, as the
    // client sent them ("USER anonymous", "CWD /d", "QUIT"); "CONNECT" for
    // each connection opened.
    std::vector<std::string> comandos() const;
    void olvidar();

private:
    // Starts it on puerto_; false when it did not greet there.
    bool lanzar();
    std::string leerRegistro() const;

    std::string carpeta_, raiz_, error_;
    int puerto_ = 0;
    pid_t pid_ = -1;
    std::size_t desde_ = 0;
};

} // namespace ftptest
