// A database this process has open through the data layer, as a workstation
// holds it: "<folder>/<name>.db" made with a table of notes, opened through
// a SQLite connection of the program's (WAL mode, its locks and its log and
// index beside it) with one note written.
#pragma once

#include <memory>
#include <string>

namespace adodb {
class Connection;
}

namespace testsupport {

class HeldDatabase
{
public:
    HeldDatabase(const std::string &folder, const std::string &name);
    ~HeldDatabase();
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;

    const std::string &file() const { return file_; }
    // Writes one more note and counts them: the connection still works on
    // the file it opened.
    long addNote();
    // The notes the connection reads, nothing written.
    long notes();
    void close();
    // Opens the file again after close(), as a workstation that starts again.
    void open();
    bool isOpen() const;

private:
    std::string text_;
    std::string file_;
    std::unique_ptr<adodb::Connection> connection_;
};

} // namespace testsupport
