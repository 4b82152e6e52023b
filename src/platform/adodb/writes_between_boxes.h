// WritesBetweenBoxes: the writes of a long build on a shared connection, in
// transactions that are never open while an error box waits.
//
// A build's rows go to the file in a few commits instead of one per row (each
// commit is a wait on the disk and on the file's lock), and a build cut off
// before its end (the program ending on a lost connection) leaves its
// uncommitted writes out. No box waits with a transaction open: another
// workstation writing to the same file would wait on its lock until its
// time-out for as long as the operator looks at the box. So the build asks
// its box through ask(): what it wrote is committed first (an Abort keeps it,
// as a commit per statement always did), and Retry or Ignore begin a new
// transaction before the build goes on. When the connection has a
// transaction open already (the caller's), the writes are part of it and it
// is left to its owner.
//
//     adodb::WritesBetweenBoxes escrituras(cnn);
//     rt::StepRunner run([&](const rt::Error &e) { return escrituras.ask(e, caja); });
//     run([&] { escrituras.begin(); });
//     ... the build's steps ...
//     run([&] { escrituras.commit(); });
//
// A commit that fails drops what was written since the last one (the
// database may have dropped it already): lost() says so from then on, and the
// build decides what that means for it (going on would leave part of its
// rows beside whatever the dropped writes replaced).
#pragma once

#include "platform/adodb/connection.h"
#include "platform/errors/error.h"

#include <functional>

namespace adodb {

class WritesBetweenBoxes
{
public:
    // The box a failure is shown in; its answer is a message-box code.
    using Box = std::function<int(const rt::Error &)>;

    // `writesPerCommit` writes counted by written() are committed together;
    // 0 leaves every commit to commit() and ask().
    explicit WritesBetweenBoxes(Connection connection, long writesPerCommit = 0);
    // Rolls back what is still open: the build did not reach its commit.
    ~WritesBetweenBoxes();
    WritesBetweenBoxes(const WritesBetweenBoxes &) = delete;
    WritesBetweenBoxes &operator=(const WritesBetweenBoxes &) = delete;

    // Begins a transaction of its own unless it has one open, or joins the
    // caller's. A failure is thrown, never passed over: a build going on
    // without its lock would write beside another's.
    void begin();
    // One write of the build done: the open transaction is committed when
    // it holds `writesPerCommit` of them (thrown as commit() throws).
    void written();
    // Commits the transaction of its own, if one is open. A failure is
    // thrown after the transaction is rolled back, the connection's errors
    // still holding it; lost() is true from then on.
    void commit();

    // Shows `failure` in `box` with nothing open, and hands back the answer:
    // after Retry or Ignore, when a transaction of its own was open, a new
    // one is begun first. When that begin fails (another workstation holds
    // the lock past the time-out), its failure goes to `box` in turn: Retry
    // begins again, Ignore goes on without a transaction (each write then
    // commits by itself), any other answer is handed back instead.
    int ask(const rt::Error &failure, const Box &box);

    // A transaction of its own is open.
    bool open() const { return own_; }
    // Some of the build's writes were dropped with a failed commit.
    bool lost() const { return lost_; }

private:
    void rollback() noexcept;

    Connection connection_;
    long writesPerCommit_;
    long pending_ = 0;
    bool own_ = false;
    bool lost_ = false;
};

} // namespace adodb
