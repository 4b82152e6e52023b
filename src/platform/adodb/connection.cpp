#include "platform/adodb/connection.h"

#include "platform/adodb/connection_state.h"
#include "platform/adodb/connection_target.h"
#include "platform/adodb/data_sources.h"
#include "platform/adodb/process_connections.h"
#include "platform/adodb/provider_factory.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/recordset_core.h"
#include "platform/adodb/schema_rowsets.h"

#include <algorithm>

namespace adodb {

Connection::Connection() : d_(std::make_shared<detail::ConnectionState>()) {}
Connection::Connection(std::shared_ptr<detail::ConnectionState> state) : d_(std::move(state)) {}
Connection::~Connection() = default;

void Connection::open(const std::string &connectionString, const std::string &user, const std::string &password,
                      long /*options*/)
{
    if (d_->session)
        throw adoError(errnum::ObjectOpen, ConnectionSource);
    std::string text = connectionString.empty() ? d_->connectionString : connectionString;
    detail::Target target = detail::resolveTarget(text, user, password);
    if (d_->closedOnCutWork && d_->readScopes > 0)
        d_->call([&]() -> void {
            throw detail::ProviderError(errnum::Unspecified, native::LostConnection,
                                        sqlStateForNative(native::LostConnection),
                                        "General network error: the database \"" + target.database +
                                            "\" moved during the work under way; it is not opened again before "
                                            "that work ends.",
                                        "SQLite");
        });
    d_->closedOnCutWork = false;
    if (!d_->lostFile.empty() && text == d_->lostText && target.kind == detail::ProviderKind::SQLite)
        target.sameFileAs = d_->lostFile;
    d_->fileReplaced = false;
    d_->leftLogs.clear();
    try {
        d_->session = d_->call([&] {
            return target.kind == detail::ProviderKind::SQLite
                       ? detail::openSqliteSession(target, d_->commandTimeout)
                       : detail::openOdbcSession(target,
                                                 target.loginTimeout >= 0 ? target.loginTimeout : d_->connectionTimeout,
                                                 d_->commandTimeout);
        });
    } catch (const rt::Error &) {
        d_->fileReplaced = !target.sameFileAs.empty() && !d_->errors.empty() &&
                           d_->errors.item(0).nativeError() == native::LostConnection;
        throw;
    }
    detail::listOpen(d_);
    d_->lostFile.clear();
    d_->lostText.clear();
    d_->connectionString = text;
    d_->provider = target.provider;
    d_->transactionLevel = 0;
    if (!target.registeredText.empty())
        DataSources::global().remember(target.database, target.registeredText);
}

void Connection::close()
{
    if (!d_->session)
        throw adoError(errnum::ObjectClosed, ConnectionSource);
    if (d_->workCut())
        d_->closedOnCutWork = true;
    if (d_->session->movedAway() && !d_->session->openedFile().empty()) {
        d_->lostFile = d_->session->openedFile();
        d_->lostText = d_->connectionString;
    }
    d_->closeDependents();
    if (d_->transactionLevel > 0) {
        // Closing with a transaction pending rolls it back, as the server does.
        try {
            d_->session->rollback();
        } catch (const detail::ProviderError &) {
            // the connection may be gone already: nothing to roll back then
        }
    }
    d_->transactionLevel = 0;
    const std::vector<LeftLog> left = d_->session->close();
    d_->session.reset();
    d_->leftLogs.clear();
    for (const LeftLog &log : left)
        d_->leftLogs.push_back(log.file);
    // Closed all the same; the rows told written that are not in their file
    // are the program's to tell, once, whoever called the close.
    detail::keepLeftLogs(left);
    if (!left.empty())
        d_->call([&]() -> void {
            std::string text;
            for (const LeftLog &log : left)
                text += (text.empty() ? "" : " ") + std::string("The database file ") + log.file +
                        " was closed without its last rows: " + log.why + ".";
            throw detail::ProviderError(errnum::Unspecified, native::LostConnection,
                                        sqlStateForNative(native::LostConnection), text, "SQLite");
        });
}

std::vector<std::string> Connection::leftLogs() const
{
    return d_->leftLogs;
}

ObjectState Connection::state() const
{
    return d_->session ? ObjectState::Open : ObjectState::Closed;
}

Recordset Connection::execute(const std::string &commandText, long *recordsAffected, long options)
{
    detail::Session &session = d_->open();
    detail::RecordsetQuery q;
    long kind = options < 0 ? 0 : (options & (2 | 4 | 512));
    bool noRecords = options >= 0 && (options & 128);
    q.text = commandText;
    if (kind & 4)
        q.procedure = true;
    else if (kind & (2 | 512))
        q.text = "SELECT * FROM " + commandText;

    detail::ExecResult result =
        d_->call([&] { return q.procedure ? session.callProcedure(q.text, {}) : session.execute(q.text, {}); });
    if (recordsAffected)
        *recordsAffected = static_cast<long>(result.rowsAffected);
    Recordset rs;
    if (!result.rows || noRecords)
        return rs;
    detail::RecordsetCore &core = detail::RecordsetAccess::core(rs);
    core.source = commandText;
    core.openResult(d_, std::move(q), CursorType::ForwardOnly, LockType::ReadOnly, d_->cursorLocation,
                    std::move(result.rows));
    return rs;
}

long Connection::beginTrans()
{
    detail::Session &session = d_->open();
    if (d_->transactionLevel > 0)
        throw adoError(errnum::TransactionActive, ConnectionSource);
    d_->call([&] { session.beginTransaction(d_->isolationLevel); });
    d_->transactionLevel = 1;
    return d_->transactionLevel;
}

void Connection::commitTrans()
{
    detail::Session &session = d_->open();
    if (d_->transactionLevel == 0)
        throw adoError(errnum::NoTransaction, ConnectionSource);
    d_->call([&] { session.commit(); });
    d_->transactionLevel = 0;
}

void Connection::rollbackTrans()
{
    detail::Session &session = d_->open();
    if (d_->transactionLevel == 0)
        throw adoError(errnum::NoTransaction, ConnectionSource);
    // Whatever the outcome the transaction is over: a failed rollback means
    // the engine rolled back already or the connection is gone.
    d_->transactionLevel = 0;
    d_->call([&] { session.rollback(); });
}

Recordset Connection::openSchema(SchemaEnum schema, const std::vector<rt::Variant> &restrictions)
{
    detail::Session &session = d_->open();
    detail::SchemaRowset rowset = d_->call([&] { return detail::schemaRowset(session, schema, restrictions); });
    return detail::RecordsetAccess::fromRows(d_, std::move(rowset.columns), std::move(rowset.rows));
}

Errors &Connection::errors()
{
    return d_->errors;
}
const Errors &Connection::errors() const
{
    return d_->errors;
}

std::string Connection::connectionString() const
{
    return d_->connectionString;
}
void Connection::setConnectionString(const std::string &text)
{
    if (d_->session)
        throw adoError(errnum::ObjectOpen, ConnectionSource);
    d_->connectionString = text;
}
int Connection::connectionTimeout() const
{
    return d_->connectionTimeout;
}
void Connection::setConnectionTimeout(int seconds)
{
    d_->connectionTimeout = seconds;
}
int Connection::commandTimeout() const
{
    return d_->commandTimeout;
}
void Connection::setCommandTimeout(int seconds)
{
    d_->commandTimeout = seconds;
    if (d_->session)
        d_->session->setCommandTimeout(seconds);
}
bool Connection::setReads(ReadPattern pattern, bool on)
{
    if (on)
        ++d_->readScopes;
    // The session's end of the scope settles the build's log, and may be
    // where the move is first seen: the work it cut is the scope's, so the
    // count drops only after it.
    const auto leave = [&] {
        if (!on)
            d_->readScopes = std::max(0, d_->readScopes - 1);
        if (d_->readScopes == 0)
            d_->closedOnCutWork = false;
    };
    try {
        if (d_->session)
            d_->session->setReads(pattern, on);
    } catch (...) {
        leave();
        throw;
    }
    const bool cut = d_->workCut();
    leave();
    return cut;
}

bool Connection::workCut() const
{
    return d_->workCut();
}

bool Connection::fileReplaced() const
{
    return d_->fileReplaced;
}

ReadsScope::ReadsScope(Connection connection, ReadPattern pattern)
    : connection_(std::move(connection)), pattern_(pattern)
{
    connection_.setReads(pattern_, true);
}

ReadsScope::~ReadsScope()
{
    end();
}

bool ReadsScope::end()
{
    if (ended_)
        return false;
    ended_ = true;
    try {
        return connection_.setReads(pattern_, false);
    } catch (...) {
        // A connection closed meanwhile has nothing left to set back.
        return false;
    }
}

CursorLocation Connection::cursorLocation() const
{
    return d_->cursorLocation;
}
void Connection::setCursorLocation(CursorLocation location)
{
    d_->cursorLocation = location;
}
IsolationLevel Connection::isolationLevel() const
{
    return d_->isolationLevel;
}
void Connection::setIsolationLevel(IsolationLevel level)
{
    d_->isolationLevel = level;
}

std::string Connection::defaultDatabase() const
{
    if (!d_->session)
        return {};
    return d_->call([&] { return d_->session->currentDatabase(); });
}

void Connection::setDefaultDatabase(const std::string &name)
{
    detail::Session &session = d_->open();
    d_->call([&] { session.setCurrentDatabase(name); });
}

std::string Connection::provider() const
{
    return d_->provider;
}
Dialect Connection::dialect() const
{
    return d_->session ? d_->session->dialect() : Dialect::Other;
}

} // namespace adodb
