// Another program on the same database file: the sqlite3 shell, run once for
// a few statements, or kept reading in a transaction of its own.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace adodb::test {

// What the sqlite3 shell printed for `sql` on `file` (its errors too), lines
// joined by "|"; "no shell" where it cannot be run. `extension`: a library
// the shell loads first (the dialect's, for the demo's collation).
std::string shell(const std::string &file, const std::string &sql, const std::string &extension = {});

// Whether the sqlite3 shell can be run.
bool haveShell();

// The sqlite3 shell reading `file` in a transaction of its own (`read`, its
// statements after BEGIN), begun when the object is made and held until
// end(): while it reads, the log cannot be emptied past what it reads.
class Reader
{
public:
    Reader(const std::string &file, const std::string &read, const std::string &extension = {});
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // Whether its read had begun when it was made.
    bool reading() const;
    void end();

private:
    void say(const std::string &text) const;

    std::string marker_;
    pid_t pid_ = -1;
    int input_ = -1;
};

// The database file moved to `aside` and a copy of it put at its path,
// which another program that looks at nothing (the shell) opens, joining
// the log the file's own connections hold there, runs `sql` in (its
// statements after BEGIN) and stays reading.
std::unique_ptr<Reader> anotherProgramOnACopy(const std::string &file, const std::string &aside,
                                              const std::string &sql);

} // namespace adodb::test
