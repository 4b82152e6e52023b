// What a Connection and the recordsets opened on it share.
#pragma once

#include "platform/adodb/ado_error.h"
#include "platform/adodb/provider.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace adodb::detail {

// Something that must let go of the provider before the connection closes.
class ConnectionDependent
{
public:
    virtual void connectionClosing() = 0;

protected:
    ~ConnectionDependent() = default;
};

struct ConnectionState
{
    std::string connectionString;
    int connectionTimeout = 15;
    int commandTimeout = 30;
    CursorLocation cursorLocation = CursorLocation::Server;
    IsolationLevel isolationLevel = IsolationLevel::ReadCommitted;
    std::string provider = "MSDASQL";
    std::unique_ptr<Session> session;
    Errors errors;
    int transactionLevel = 0;
    // Read scopes open (a build under way), counted across closes and opens.
    int readScopes = 0;
    // The connection was closed on work its file's move cut: no file is
    // opened again by it until that work ends.
    bool closedOnCutWork = false;
    // The file a session of this connection had open when it was lost by
    // the file leaving its path ("<device>:<inode>"), and the text that
    // opened it: opening that text again must reach that very file, never
    // one put in its place. `fileReplaced`: the last open was refused so.
    std::string lostFile;
    std::string lostText;
    bool fileReplaced = false;
    // The database files whose log the last close left (Connection::leftLogs).
    std::vector<std::string> leftLogs;
    std::vector<ConnectionDependent *> dependents;

    ~ConnectionState() { closeDependents(); }

    // The file moved under work in progress (a build's read scope or a
    // transaction open): that work failed with it, closed or not.
    bool workCut() const
    {
        if (!session)
            return closedOnCutWork && readScopes > 0;
        return session->movedAway() && (readScopes > 0 || transactionLevel > 0);
    }

    // The open session; 3709 when the connection is closed.
    Session &open() const
    {
        if (!session)
            throw adoError(errnum::ConnectionUnusable, ConnectionSource);
        return *session;
    }

    // Runs one call into the provider: a call that succeeds leaves the error
    // list empty; one that fails leaves the provider's records there and
    // raises the number of the first.
    template <class F> decltype(auto) call(F &&f)
    {
        errors.clear();
        try {
            return f();
        } catch (const ProviderError &e) {
            errors.assign(e.records());
            const Error &r = e.first();
            throw rt::Error(r.number(), r.description(), r.source());
        }
    }

    void attach(ConnectionDependent *d) { dependents.push_back(d); }
    void detach(ConnectionDependent *d) { std::erase(dependents, d); }
    void closeDependents()
    {
        std::vector<ConnectionDependent *> all;
        all.swap(dependents);
        for (ConnectionDependent *d : all)
            d->connectionClosing();
    }
};

} // namespace adodb::detail
