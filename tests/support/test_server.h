// A test server run as a child process: a script started with
// /usr/bin/python3 that prints "<name> <value>" lines about itself (its
// ports, its folders) and then "ready". The helper waits for "ready", keeps
// the values and ends the child by its own process id when it goes. A
// script that ends before it is ready is told at once, with its exit status
// and what it said on its standard error.
#pragma once

#include "waiting.h"

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class TestServer
{
public:
    TestServer() = default;
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Starts `script` (a path) with `arguments` and waits at most `wait` for
    // its "ready" line. False, with the reason in error(), when it did not
    // come, at once when the script ended first.
    // The wait is long because a loaded machine takes seconds to start Python
    // and import the server module; a server that is ready returns at once.
    bool start(const std::string &script, const std::vector<std::string> &arguments,
               std::chrono::milliseconds wait = Patience);
    void stop();

    bool running() const { return pid_ > 0; }
    // The value printed under `name`, "" when none.
    std::string value(const std::string &name) const;
    int port(const std::string &name) const;
    const std::string &error() const { return error_; }

private:
    // ": <its standard error>" so far, for a failure.
    std::string spoken() const;
    static std::string endOf(int status);

    pid_t pid_ = -1;
    int output_ = -1;
    std::string said_; // the file of its standard error
    std::map<std::string, std::string> values_;
    std::string error_;
};

// The folder of the test scripts (tests/support in the source tree).
std::string supportFolder();

// A fresh, empty folder under the temporary folder; removed by its owner.
std::string makeTemporaryFolder(const std::string &prefix);

// The whole file's bytes, "" when it cannot be read.
std::string readWholeFile(const std::string &path);

} // namespace testsupport
