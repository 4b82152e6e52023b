// The FTP test server of one test program: tests/support/ftp_server.py on
// 127.0.0.1 over a temporary root, started by a GoogleTest environment
// before the first test and stopped by its process id after the last.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

constexpr const char *FtpUser = "prueba";
constexpr const char *FtpPassword = "Cl4ve-ftp-5521";

// Further accounts of the same server over the same root, whose names and
// passwords hold what a job text would read as its keys and separators.
struct FtpCuenta
{
    const char *usuario;
    const char *password;
};
constexpr FtpCuenta FtpCuentasExtra[] = {
    {"prueba-clave", "pw;ARCHIVO=TODOS;DIRWEB=/;"},
    {"archivos", "ab;cd"},
    {"usuario.dirweb.proxy.archivo", "PASSWORD=x=y"},
};

// Accounts of the same server that stand for other servers (ftp_server.py's
// --peculiar): one that may list and store but not read, answered 550 to
// SIZE and MDTM of a file it holds (an upload-only account); one whose MKD of an
// existing folder succeeds; one with both; one whose listings give a
// folder's first three names only; one whose listings read each entry's
// facts a moment after the folder's names, as a server sending a large
// folder does.
constexpr FtpCuenta FtpCuentaSoloSubida{"solo-subida", "Cl4ve-solo-4410"};
constexpr FtpCuenta FtpCuentaMkdExistente{"mkd-existente", "Cl4ve-mkd-4411"};
constexpr FtpCuenta FtpCuentaPeculiar{"peculiar", "Cl4ve-peculiar-4412"};
constexpr FtpCuenta FtpCuentaListaCorta{"lista-corta", "Cl4ve-corta-4413"};
constexpr FtpCuenta FtpCuentaListaDemorada{"lista-demorada", "Cl4ve-demorada-4414"};
// Accounts whose listings leave out what is there, while SIZE and MDTM of
// the exact name still answer: one without MLSD whose NLST hides names
// beginning with "."; one that lists the client's UTF-8 bytes read as
// Latin-1; one that cuts a listing at four names and says so ("226 Output
// truncated to 4 matches").
constexpr FtpCuenta FtpCuentaSinPuntos{"sin-puntos", "Cl4ve-puntos-4415"};
constexpr FtpCuenta FtpCuentaLatin1{"latin1", "Cl4ve-latin1-4416"};
constexpr FtpCuenta FtpCuentaListaTruncada{"lista-truncada", "Cl4ve-truncada-4417"};

struct FtpTestServer
{
    static int port();
    // The server's root folder on the local disk.
    static std::string root();
    // Empties the root, for a fresh folder per test, and the command log.
    static void clear();
    // Empties the command log alone.
    static void clearLog();
    // Has the server misbehave as `lines` say, from its next step on (one
    // misbehaviour a line, as ftp_server.py lists them: "banner 421 ...",
    // "reply PASS 421 ...", "idle 0.3", "stor-cut 65536", "stor-full 150000
    // 451-Error during write to file\n451 Transfer aborted", "nth-stor 2
    // reply STOR 450 ..."...; a "\n" in a reply a line break of it); "" for
    // none. clear() ends them too. The STORs of each name are counted from
    // each call.
    static void misbehave(const std::string &lines);
    // The reply a misbehaviour line asks for, as a client reads it whole:
    // each "\n" a line break, the lines joined by CR LF.
    static std::string replyText(const std::string &asked);
    // What the server did on its own (ftp_server.py's event log: "421
    // Timeout." when it closed an idle session), one line each.
    static std::vector<std::string> events();
    // Waits until the event log holds `line` (testsupport::waitUntil's bound).
    static bool waitForEvent(const std::string &line);
    // Every command line the server received since the last clear, in
    // order, its control characters escaped as Python writes them (a CR as
    // a backslash and "r"), so that one line of the log is one command.
    static std::vector<std::string> commandLog();
};

} // namespace testsupport
