// The connections this process has open, and the logs their closes left.
//
// The program ends through rt::EndProgram, which no destructor outlives:
// a connection still open then (the report engine's, a lookup box's, the
// statistics database's) would never close, and the file's last close would
// never come, leaving its log at the path with rows the file lacks. So the
// end closes every connection still open (closeEveryConnection()), and the
// last close of each file writes its log into it, as the library's own last
// close does.
//
// A log a close had to leave is kept here, whichever connection closed the
// file (Connection::close(), a Connection dropped without a close, the
// closes at the end), until the program takes it to tell the operator:
// each is told once (takeLeftLogs()).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace adodb {

// A database whose log a close left at its path, not written into the file:
// the file's last rows are not in it.
struct LeftLog
{
    std::string database; // the database's name, as its connection knew it
    std::string file;     // the database file, as the program named it
    std::string why;      // what was left and why, in the provider's words
};

// A close that raised something besides the log it left (a log left is
// kept below, and told with the others): the database of the connection
// and what the close raised.
struct FailedClose
{
    std::string database;
    std::string what;
};

// Closes every connection of this process still open, the latest opened
// first. Each close is tried whatever the ones before it raised: a raise
// never keeps another connection's file from its last close. What the
// closes raised besides their left logs comes back, to be told once every
// close is over.
std::vector<FailedClose> closeEveryConnection();

// The logs closes left since the last call, in the order they were left;
// each is handed out once.
std::vector<LeftLog> takeLeftLogs();

namespace detail {
struct ConnectionState;
// A connection opened: listed until it closes or is dropped.
void listOpen(const std::shared_ptr<ConnectionState> &state);
// Logs a close left, kept for takeLeftLogs().
void keepLeftLogs(const std::vector<LeftLog> &logs);
} // namespace detail

} // namespace adodb
