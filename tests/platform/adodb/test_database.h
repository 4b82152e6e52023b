// A fresh SQLite database in its own temporary folder, and the connection
// texts that reach it through each provider.
#pragma once

#include <functional>
#include <string>

namespace adodb {
class Connection;
}

namespace adodb::test {

// Points unixODBC at the test-only driver registration; true when the SQLite ODBC driver is there.
bool prepareOdbc();

class TestDatabase
{
public:
    // Creates "<folder>/<name>.db" and runs `script` on it; the folder is
    // made in `under` (default: the system's temporary folder).
    explicit TestDatabase(const std::string &script, const std::string &name = "prueba", const std::string &under = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const std::string &folder() const { return folder_; }
    const std::string &file() const { return file_; }
    const std::string &name() const { return name_; }

    // "PROVIDER=SQLOLEDB;Server=sqlite:<folder>;Database =<name>;..."
    std::string sqliteText() const;
    // "Driver=SQLite3;Database=<file>;..."
    std::string odbcText() const;

private:
    std::string folder_;
    std::string file_;
    std::string name_;
};

// The schema most cases share: customers with a key, typed columns and a
// declared text length; invoices that refer to them; notes without a key;
// a view over customers written through by INSTEAD OF triggers.
extern const char *const SalesSchema;

// Whether a connection to a database of SalesSchema with its three customers
// still answers; a lost one must fail as a lost connection (native error 11).
bool answers(Connection &cn);

// Whether this process maps `file` now (Linux's list of the process's maps).
bool mapped(const std::string &file);

// Refuses io_uring_setup to this process and its threads, as a container's
// sandbox may; false where the system takes no such filter.
bool refuseIoUring();

// Refuses every system call that reads a path's status (`stat`, `lstat`,
// and `newfstatat` or `statx` given a path) to this process and its threads,
// leaving those that read an open descriptor's; false where the system takes
// no such filter. A check that asks the path fails as if the file were gone.
bool refusePathStatus();

// Runs `body` in a forked process of its own (which keeps whatever it does to
// itself: a seccomp filter, a mount namespace) and hands back what it
// returned; a child that fails to report hands back why.
std::string inChildProcess(const std::function<std::string()> &body);

} // namespace adodb::test
