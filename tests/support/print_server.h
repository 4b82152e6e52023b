// A private print server for the printing tests: the system's cupsd, run in
// the foreground by the test in a scratch folder of its own, listening on a
// Unix socket there (and, when asked, on a port of 127.0.0.1, as a central
// server on the network would). CUPS_SERVER names that socket for the test's
// process, so the program under test (and every command the helper runs)
// reaches this server and never the workstation's. Queues are made with
// lpadmin on the generic PDF driver with a file: device: each writes the
// last job it printed into a file of the scratch folder, after the server's
// filters made its copies, as they would for a printer.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace testsupport {

class PrintServer
{
public:
    PrintServer() = default;
    ~PrintServer();
    PrintServer(const PrintServer &) = delete;
    PrintServer &operator=(const PrintServer &) = delete;

    // Why a test cannot have a server here ("" when it can): cupsd, lpadmin
    // or the generic PDF driver missing.
    static std::string missing();

    // Before start: the server also listens on a free port of 127.0.0.1
    // (tcpAddress()); it checks passwords against `users` ("user" and
    // "password") instead of the workstation's accounts (pam_wrapper's
    // pam_matrix, loaded into it alone); it takes requests of `bytes` at the
    // most (MaxRequestSize).
    void listenOnTcp() { tcp_ = true; }
    void acceptUsers(std::vector<std::pair<std::string, std::string>> users) { users_ = std::move(users); }
    void limitRequests(long bytes) { maxRequest_ = bytes; }
    // Lines of the server's configuration besides its own (a <Location> of
    // a class's own, say).
    void configure(const std::string &lines) { extra_ += lines; }
    // The list of printers (and the default) given only for a user and
    // password (AuthType Basic, Require valid-user).
    void protectList() { protectList_ = true; }
    // Why a test cannot have a server that checks passwords ("" when it can).
    static std::string missingPasswords();

    // Starts the server; false with the reason in error() when it did not
    // come up. The user's print options (lpoptions: instances) live in its
    // folder too (HOME names a home there while it runs), never in the
    // workstation's or another test's.
    bool start();
    const std::string &error() const { return error_; }

    // A queue that accepts and prints jobs into output(name).
    bool addQueue(const std::string &name);
    bool setDefault(const std::string &name);
    // A class of those queues, accepting jobs.
    bool addClass(const std::string &name, const std::vector<std::string> &members);
    bool reject(const std::string &name, const std::string &reason); // cupsreject
    bool pause(const std::string &name);                             // cupsdisable: jobs are held
    // The queue's operation policy: "authenticated" (the print system's
    // stock policy: a job needs the local peer's credentials or a password,
    // AuthType Default), "password" (AuthType Basic, Require valid-user) or
    // "another" (only the user "otro" may print).
    bool setPolicy(const std::string &name, const std::string &policy);

    // The server stopped where it stands (SIGSTOP): it takes connections and
    // answers nothing, until resumed (SIGCONT).
    bool freeze();
    bool thaw();

    // Stops the server and starts it again on the same folder: its queues,
    // and the jobs it took and did not print, stay.
    bool restart();
    // The server, taking the next job's document, stops there (its file is
    // a pipe nothing reads) until killWhenStalled ends it: a server that
    // dies while it takes a job. killWhenStalled waits for that moment (a
    // minute at the most) from a thread of the test's own while the program
    // waits for the answer, and kills the server (SIGKILL).
    bool stallNextDocument();
    bool killWhenStalled();
    // Waits until the server has ended (a minute at the most) and answers
    // the signal it died of (-1: it ended by itself; 0: it still runs, or the
    // test ended it).
    int diedOf();

    // The file the queue writes its last printed job into.
    std::string output(const std::string &name) const;
    // The Unix socket the server listens on.
    std::string socket() const { return folder_ + "/cups.sock"; }
    // "127.0.0.1:<port>" after listenOnTcp; "" otherwise.
    std::string tcpAddress() const { return port_ > 0 ? "127.0.0.1:" + std::to_string(port_) : std::string(); }
    // The scratch folder of the server (a test's own files may go there).
    const std::string &folder() const { return folder_; }
    // The jobs the queue holds that are not printed yet.
    int pendingJobs(const std::string &name);
    // Jobs the queue printed to the end.
    int completedJobs(const std::string &name);
    // Every job the queue took, printed or not (read at once: a job may end
    // between two readings).
    int jobs(const std::string &name);
    // An attribute of the job `job` as the server keeps it ("copies": "2"),
    // asked on its socket; "" when it has none.
    std::string jobAttribute(int job, const std::string &name);
    // Waits until every job the queue took is printed; false (with the
    // server's log in error()) when one is still there after a minute.
    bool waitPrinted(const std::string &name);

    // The server's log of the requests it answered, one a line, each with
    // the address it was sent to and the operation.
    std::string requestLog() const;

    // Runs a command of the print system's against this server; its
    // standard output, or nothing when it failed.
    std::optional<std::string> run(const std::vector<std::string> &command);

private:
    std::string readLog() const;
    bool launch();

    std::string folder_;
    pid_t pid_ = -1;
    int died_ = 0;
    std::optional<std::string> previousServer_, previousLpdest_, previousPrinter_, previousRoot_, previousState_,
        previousHome_;
    std::string error_;
    bool tcp_ = false;
    int port_ = 0;
    std::vector<std::pair<std::string, std::string>> users_;
    long maxRequest_ = 0;
    std::string extra_;
    bool protectList_ = false;
};

// The fixture `Base` against a print server of its own: the server starts
// before Base's SetUp (so that the program reaches it alone), and the test
// is skipped, saying why, where the machine has none.
template <typename Base> class WithPrintServer : public Base
{
protected:
    void SetUp() override
    {
        if (const std::string why = PrintServer::missing(); !why.empty())
            GTEST_SKIP() << "No print server to print on: " << why;
        ASSERT_TRUE(server.start()) << server.error();
        Base::SetUp();
        ready_ = true;
    }
    void TearDown() override
    {
        if (ready_)
            Base::TearDown();
    }
    // Whether SetUp went through (the test runs).
    bool ready() const { return ready_; }

    PrintServer server;

private:
    bool ready_ = false;
};

// A server over TCP that checks passwords (the user "cajero", password
// "secreto"); the test skipped, told, where it cannot be made.
template <typename Base> class WithPasswordPrintServer : public WithPrintServer<Base>
{
protected:
    void SetUp() override
    {
        if (const std::string why = PrintServer::missingPasswords(); !why.empty())
            GTEST_SKIP() << "No print server that checks passwords: " << why;
        this->server.listenOnTcp();
        this->server.acceptUsers({{"cajero", "secreto"}});
        WithPrintServer<Base>::SetUp();
    }
};

// A port of 127.0.0.1 free a moment ago; 0 when none could be found.
int freePort();

// A one-page PDF of nothing at `path`, `padding` bytes longer with a
// comment: the print system takes a job before it reads it.
std::string blankPdf(const std::string &path, std::size_t padding = 0);

// The text of each page of a PDF as pdftotext reads it (an oracle apart from
// the program's own writer); empty when the file cannot be read.
std::vector<std::string> pdftotextPages(const std::string &path);

} // namespace testsupport
