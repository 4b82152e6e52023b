#include "servidor_vsftpd.h"

#include "command.h"
#include "scratch_folder.h"
#include "test_server.h"
#include "waiting.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ftptest {

namespace {

namespace fs = std::filesystem;

// Whether the server at `puerto` greets a connection with its 220.
bool saluda(int puerto)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_port = htons(static_cast<std::uint16_t>(puerto));
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool saludo = false;
    if (::connect(s, reinterpret_cast<sockaddr *>(&direccion), sizeof direccion) == 0) {
        char texto[4] = {};
        std::size_t leidos = 0;
        while (leidos < 3) {
            const ssize_t n = ::read(s, texto + leidos, 3 - leidos);
            if (n <= 0)
                break;
            leidos += static_cast<std::size_t>(n);
        }
        saludo = leidos == 3 && std::string(texto, 3) == "220";
    }
    ::close(s);
    return saludo;
}

} // namespace

namespace {

// The copy scripts/setup unpacks into the build tree (never installed: no
// system service is left running), shared with the tests of the other stock
// servers.
std::string programaVsftpd()
{
    return std::string(TRELVOX_FTP_SERVERS_DIR) + "/vsftpd/usr/sbin/vsftpd";
}

} // namespace

std::string ServidorVsftpd::falta()
{
    return ::access(programaVsftpd().c_str(), X_OK) != 0
               ? "vsftpd was not unpacked into " + std::string(TRELVOX_FTP_SERVERS_DIR) + " (scripts/setup does it)"
               : "";
}

ServidorVsftpd::~ServidorVsftpd()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int estado = 0;
        while (::waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
        }
    }
    if (!carpeta_.empty()) {
        std::error_code ignorado;
        fs::remove_all(carpeta_, ignorado);
    }
}

bool ServidorVsftpd::iniciar()
{
    error_ = falta();
    if (!error_.empty())
        return false;
    carpeta_ = testsupport::newScratchFolder("vsftpd-");
    if (carpeta_.empty()) {
        error_ = "no scratch folder";
        return false;
    }
    raiz_ = carpeta_ + "/raiz";
    fs::create_directory(raiz_);
    fs::create_directory(carpeta_ + "/vacia");
    // The client takes its port as a 16-bit number: a port below 32768, from
    // a place of the range of this process's own, the next one while another
    // program holds it.
    const int primero = 26000 + static_cast<int>(::getpid() % 3000);
    for (int intento = 0; intento < 50; ++intento) {
        puerto_ = primero + intento * 97 % 3000;
        if (lanzar())
            return true;
    }
    return false;
}

bool ServidorVsftpd::lanzar()
{
    // Run as the user who started it, vsftpd needs no privilege: the
    // anonymous account, no chroot (raiz is where a session starts, not a
    // jail), no sandbox of namespaces or system-call filters. Every command
    // and reply goes to its own log.
    const std::string configuracion = carpeta_ + "/vsftpd.conf";
    std::ofstream(configuracion, std::ios::trunc)
        << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\n"
        << "listen_port=" << puerto_ << "\nbackground=NO\n"
        << "run_as_launching_user=YES\nanonymous_enable=YES\nlocal_enable=NO\n"
        << "anon_root=" << raiz_ << "\nno_anon_password=NO\nwrite_enable=NO\n"
        << "secure_chroot_dir=" << carpeta_ << "/vacia\n"
        << "seccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
        << "xferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\n"
        << "vsftpd_log_file=" << carpeta_ << "/vsftpd.log\n";
    std::string programa = programaVsftpd();
    std::string argumento = configuracion;
    char *argv[] = {programa.data(), argumento.data(), nullptr};
    const std::string salida = carpeta_ + "/salida";
    const pid_t padre = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server ends with the test's process, even one that crashed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != padre)
            ::_exit(1);
        const int fd = ::open(salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
        }
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    if (pid_ < 0) {
        error_ = "vsftpd did not start";
        return false;
    }
    // Up when a greeting on the port is this server's: its log has the
    // connection. A port another program holds ends it at once.
    const bool arriba = testsupport::waitUntil([&] {
        int estado = 0;
        if (::waitpid(pid_, &estado, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        return saluda(puerto_) && leerRegistro().find("] CONNECT: Client") != std::string::npos;
    });
    if (!arriba || pid_ < 0) {
        error_ = "vsftpd did not greet on port " + std::to_string(puerto_) + ": " + testsupport::readWholeFile(salida);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return false;
    }
    olvidar();
    return true;
}

std::string ServidorVsftpd::leerRegistro() const
{
    return testsupport::readWholeFile(carpeta_ + "/vsftpd.log");
}

std::vector<std::string> ServidorVsftpd::comandos() const
{
    // "<date> [pid 12] [anonymous] FTP command: Client "127.0.0.1", "CWD /d"",
    // "<date> [pid 12] CONNECT: Client "127.0.0.1"".
    constexpr std::string_view Comando = "FTP command: Client \"";
    std::vector<std::string> hallados;
    std::istringstream registro(leerRegistro().substr(desde_));
    for (std::string linea; std::getline(registro, linea);) {
        if (linea.find("] CONNECT: Client \"") != std::string::npos) {
            hallados.push_back("CONNECT");
            continue;
        }
        const std::size_t en = linea.find(Comando);
        if (en == std::string::npos)
            continue;
        const std::size_t abre = linea.find("\", \"", en + Comando.size());
        if (abre == std::string::npos || linea.back() != '"')
            continue;
        hallados.push_back(linea.substr(abre + 4, linea.size() - abre - 5));
    }
    return hallados;
}

void ServidorVsftpd::olvidar()
{
    desde_ = leerRegistro().size();
}

} // namespace ftptest
