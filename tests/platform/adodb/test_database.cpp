/*
 * Builds throwaway SQLite databases for the adodb tests and supplies helpers that probe or
 * constrain the test process. TestDatabase makes a scratch folder and creates the database file in
 * it from a script. It hands out connection texts for the SQLite and ODBC providers and deletes
 * the folder when destroyed. The free functions check whether a file is mapped and whether a
 * connection still answers, install seccomp filters that refuse io_uring setup or path-based
 * status calls, and run a body in a forked child that reports back through a pipe.
 */
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/error.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace adodb::test {

// Exactly three customers are inserted, the third with NULL in every nullable column; answers()
// counts on that three.
const char *const SalesSchema = R"sql(
CREATE TABLE clientes (
    codigo INTEGER PRIMARY KEY,
    nombre VARCHAR(20) NOT NULL CONSTRAINT len_nombre CHECK (length(nombre) <= 20),
    saldo MONEY,
    alta DATETIME,
    activo BIT,
    tasa FLOAT,
    importe NUMERIC(18,2));
CREATE TABLE facturas (
    numero INTEGER PRIMARY KEY,
    cliente INTEGER NOT NULL REFERENCES clientes(codigo),
    total MONEY);
CREATE TABLE notas (texto VARCHAR(30), orden INTEGER);
CREATE VIEW v_clientes AS SELECT codigo, nombre AS razon FROM clientes;
CREATE TRIGGER v_clientes_ins INSTEAD OF INSERT ON v_clientes
BEGIN INSERT INTO clientes (codigo, nombre) VALUES (NEW.codigo, NEW.razon); END;
CREATE TRIGGER v_clientes_upd INSTEAD OF UPDATE ON v_clientes
BEGIN UPDATE clientes SET nombre = NEW.razon WHERE codigo = OLD.codigo; END;
CREATE TRIGGER v_clientes_del INSTEAD OF DELETE ON v_clientes
BEGIN DELETE FROM clientes WHERE codigo = OLD.codigo; END;
INSERT INTO clientes VALUES (1, 'Almacén Norte', 1500.25, '2023-04-05 10:30:00', 1, 0.5, 12.5);
INSERT INTO clientes VALUES (2, 'Bazar Sur', -20, '2024-01-31', 0, 1.25, 100);
INSERT INTO clientes VALUES (3, 'Ciclos Este', NULL, NULL, NULL, NULL, NULL);
INSERT INTO facturas VALUES (10, 1, 99.99);
)sql";

bool prepareOdbc()
{
#if ADODB_TEST_HAS_ODBC_DRIVER
    // The last argument 1 overwrites any value already in the environment; ODBCINSTINI is a bare
    // file name, while ODBCINI is a full path under the same folder.
    setenv("ODBCSYSINI", ADODB_TEST_ODBC_DIR, 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", ADODB_TEST_ODBC_DIR "/odbc.ini", 1);
    return true;
#else
    return false;
#endif
}

TestDatabase::TestDatabase(const std::string &script, const std::string &name, const std::string &under) : name_(name)
{
    namespace fs = std::filesystem;
    folder_ = testsupport::newScratchFolder("adodb-test-", under);
    // An empty result means the scratch folder could not be made, so construction stops before a
    // database is created at a meaningless path.
    if (folder_.empty())
        throw std::runtime_error("cannot make a temporary folder");
    // With the default name the file is "<folder>/prueba.db".
    file_ = (fs::path(folder_) / (name + ".db")).string();
    sqlite::createDatabase(file_, script);
}

TestDatabase::~TestDatabase()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string TestDatabase::sqliteText() const
{
    // The text names the folder and the database name, not the file, and reuses the name as user
    // and password: for "prueba" it reads "...;Database =prueba;UId=prueba;Pwd=prueba;...".
    return "PROVIDER=SQLOLEDB;Server=sqlite:" + folder_ + ";Database =" + name_ + ";UId=" + name_ + ";Pwd=" + name_ +
           ";Connect Timeout=5;";
}

std::string TestDatabase::odbcText() const
{
    return "Driver=SQLite3;Database=" + file_ + ";FKSupport=1;Timeout=5000;";
}

bool mapped(const std::string &file)
{
    // Resolving to the canonical path makes the comparison match the absolute paths the maps list
    // shows; std::filesystem::canonical throws if the file does not exist.
    const std::string canonical = std::filesystem::canonical(file).string();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // Each maps line ends with the mapped file's path, so a suffix comparison is enough.
    while (std::getline(maps, line))
        if (line.size() >= canonical.size() &&
            line.compare(line.size() - canonical.size(), canonical.size(), canonical) == 0)
            return true;
    return false;
}

bool answers(Connection &cn)
{
    try {
        Recordset rs = cn.execute("SELECT COUNT(*) FROM clientes");
        return rs[0].value().toLong() == 3;
    } catch (const rt::Error &) {
        // A failure must come with native error 11 as the first error; with no errors at all the 0
        // makes this expectation fail.
        EXPECT_EQ(cn.errors().count() > 0 ? cn.errors()[0].nativeError() : 0, 11);
        return false;
    }
}

bool refuseIoUring()
{
#if defined(__x86_64__)
    constexpr unsigned Arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned Arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    // Calls from another architecture skip to the first ALLOW; otherwise the call number is
    // loaded, io_uring_setup returns EPERM and every other call is allowed.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    // No-new-privs is required before an unprivileged process may install a filter; with flags 0
    // the filter binds the calling thread and is inherited by threads and children it creates
    // afterwards.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

bool refusePathStatus()
{
#if defined(__x86_64__)
    constexpr unsigned Arch = AUDIT_ARCH_X86_64;
    constexpr unsigned Stat = __NR_stat;
    constexpr unsigned Lstat = __NR_lstat;
#elif defined(__aarch64__)
    constexpr unsigned Arch = AUDIT_ARCH_AARCH64;
    // ~0u matches no real call number, so the two jumps that test it never fire on this
    // architecture.
    constexpr unsigned Stat = ~0u; // no such calls there: newfstatat only
    constexpr unsigned Lstat = ~0u;
#else
    return false;
#endif
    // The low word of a call's argument (little-endian).
    const auto argument = [](int i) { return static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * i); };
    // Jump offsets count from the next instruction. newfstatat with AT_EMPTY_PATH in its fourth
    // argument reaches 7 (allow), otherwise 6+1+8 = 15 (refuse). statx with the flag in its third
    // argument reaches 11, otherwise 10+1+4 = 15. At 8 the accumulator still holds the call
    // number, so stat and lstat jump to 15 and every other call reaches 14.
    sock_filter program[] = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
        /* 2 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 3 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 4 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_newfstatat, 0, 3),
        /* 5 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(3)),
        /* 6 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 0, 8),
        /* 7 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 8 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_statx, 0, 3),
        /* 9 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(2)),
        /* 10 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 0, 4),
        /* 11 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 12 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Stat, 2, 0),
        /* 13 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Lstat, 1, 0),
        /* 14 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 15 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

std::string inChildProcess(const std::function<std::string()> &body)
{
    int report[2];
    if (::pipe(report) != 0)
        return "no pipe to the child";
    // If fork fails, child is negative and the parent still falls through: reading sees end of
    // file at once and the status check reports the failure.
    const pid_t child = ::fork();
    // The child uses _exit, so it skips atexit handlers and static destructors such as the test
    // framework's; a short write turns into exit status 1.
    if (child == 0) {
        ::close(report[0]);
        const std::string out = body();
        const bool written = ::write(report[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(report[1]);
    std::string out;
    char buffer[4096];
    // read returns 0 only once every write end is closed, which is why the parent closed its own
    // copy first.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    // A failed wait, a death by signal or any non-zero exit appends the raw status to whatever the
    // child managed to send.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return out + "\nthe child ended with status " + std::to_string(status);
    return out;
}

} // namespace adodb::test
