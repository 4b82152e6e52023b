/*
 * Implements Recordset over a RecordsetCore. Open builds a query, openQuery runs it through the
 * connection's session, and openResult decides from location, cursor type and lock whether to
 * stream or fetch every row. A streaming core holds the provider's RowSource and one current row.
 * Any other core holds all rows in `rows`, with `pos` as the index: -1 before the first row and
 * rows.size() after the last. Field assignments are staged in `edit` with `changed` flags, and
 * finishEdit writes them through a cached WriteTarget before any move, update or addNew. The core
 * registers with its connection through attach and detach.
 */
#include "platform/adodb/recordset.h"

#include "platform/adodb/command.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/data_types.h"
#include "platform/adodb/recordset_core.h"

#include <algorithm>

namespace adodb {

namespace detail {

namespace {

const rt::Variant &nullValue()
{
    static const rt::Variant null = rt::Variant::null();
    return null;
}

} // namespace

void RecordsetCore::requireOpen() const
{
    if (state != ObjectState::Open)
        throw adoError(errnum::ObjectClosed, RecordsetSource);
}

// Drops rows, columns, stream, fields and any pending edit and marks the core closed without
// detaching from the connection. It leaves conn, query and the cursor settings set, so
// activeConnection() and the getters still report them.
void RecordsetCore::connectionClosing()
{
    stream.reset();
    rows.clear();
    current.clear();
    columns.clear();
    fields = Fields();
    editMode = EditMode::None;
    writeTarget.reset();
    state = ObjectState::Closed;
}

void RecordsetCore::release()
{
    // Only an open core is registered with the connection, so a closed one has nothing to detach.
    if (state != ObjectState::Open)
        return;
    if (conn)
        conn->detach(this);
    connectionClosing();
}

// When the column count is unchanged, the existing Field objects are kept and only their folded
// names are refreshed. For example, a requery that again returns three columns keeps
// fields_[0..2], while a different count rebuilds the whole list.
void RecordsetCore::buildFields()
{
    // Fields handed out before a stream was asked again stay valid: a Field
    // is only the recordset and an ordinal.
    if (fields.count() == static_cast<int>(columns.size())) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            fields.folded_[i] = foldName(columns[i].name);
        return;
    }
    fields = Fields();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        fields.fields_.push_back(Field(this, static_cast<int>(i)));
        fields.folded_.push_back(foldName(columns[i].name));
    }
}

// Installs a fresh result and resets position, edit state and the cached write target, since the
// columns may differ from the previous result. All provider reads go through conn->call.
void RecordsetCore::attach(std::unique_ptr<RowSource> source)
{
    columns = source->columns();
    buildFields();
    rows.clear();
    current.clear();
    pos = 0;
    currentDeleted = false;
    editMode = EditMode::None;
    writeTarget.reset();
    if (streaming) {
        stream = std::move(source);
        // -1 so that the first fetchNext makes it 0; moveFirst uses 0 to tell that the stream is
        // still on its first row.
        streamIndex = -1;
        conn->call([&] { fetchNext(); });
        // With a stream, an empty result leaves both bof and eof true, and a first row leaves both
        // false.
        bof = eof;
        return;
    }
    conn->call([&] {
        Row row;
        while (source->fetch(row))
            rows.push_back(std::move(row));
    });
    // Every row is read now and the source is destroyed on return, so nothing of the provider's
    // cursor outlives attach.
    bof = eof = rows.empty();
}

// q.procedure chooses callProcedure over execute; only the result's rows go on to openResult, and
// rowsAffected is dropped.
void RecordsetCore::openQuery(const std::shared_ptr<ConnectionState> &connection, RecordsetQuery q, CursorType cursor,
                              LockType lock, CursorLocation where)
{
    Session &session = connection->open();
    ExecResult result = connection->call(
        [&] { return q.procedure ? session.callProcedure(q.text, q.params) : session.execute(q.text, q.params); });
    openResult(connection, std::move(q), cursor, lock, where, std::move(result.rows));
}

void RecordsetCore::openResult(const std::shared_ptr<ConnectionState> &connection, RecordsetQuery q, CursorType cursor,
                               LockType lock, CursorLocation where, std::unique_ptr<RowSource> result)
{
    // Unset options resolve to a read-only forward-only cursor, so defaults stream when the
    // location is Server.
    lock = lock == LockType::Unspecified ? LockType::ReadOnly : lock;
    cursor = cursor == CursorType::Unspecified ? CursorType::ForwardOnly : cursor;
    // Client cursors are static whatever was asked; a server cursor that is
    // not a read-only forward-only one is fetched whole and reports keyset.
    if (where == CursorLocation::Client)
        cursor = CursorType::Static;
    // Worked cases: Server with ForwardOnly and ReadOnly streams. The same with any other lock is
    // fetched whole and reported as Keyset. A Client cursor is fetched whole and stays Static.
    bool stream = where == CursorLocation::Server && cursor == CursorType::ForwardOnly && lock == LockType::ReadOnly;
    if (!stream && (cursor == CursorType::ForwardOnly || cursor == CursorType::Dynamic))
        cursor = CursorType::Keyset;

    // The resolved settings and query are stored even when no rows come back, so the getters
    // report them and requery can reuse them.
    conn = connection;
    query = std::move(q);
    cursorType = cursor;
    lockType = lock;
    location = where;
    streaming = stream;
    if (!result)
        return; // a statement without rows leaves the recordset closed
    // State is set and the core registered before attach, because release() only detaches an open
    // core. If fetching throws, release undoes both and the error goes on to the caller.
    state = ObjectState::Open;
    conn->attach(this);
    try {
        attach(std::move(result));
    } catch (...) {
        release();
        throw;
    }
}

// Opens over rows already in memory as a read-only static client recordset. No provider call is
// made and no stream is kept.
void RecordsetCore::openRows(const std::shared_ptr<ConnectionState> &connection, std::vector<ColumnInfo> cols,
                             std::vector<Row> data)
{
    conn = connection;
    columns = std::move(cols);
    buildFields();
    rows = std::move(data);
    streaming = false;
    cursorType = CursorType::Static;
    lockType = LockType::ReadOnly;
    location = CursorLocation::Client;
    pos = 0;
    bof = eof = rows.empty();
    state = ObjectState::Open;
    conn->attach(this);
}

// Reads into `current`, and streamIndex counts rows read (0 for the first). Once stream has been
// reset, later calls stay at eof without touching the provider.
void RecordsetCore::fetchNext()
{
    if (stream && stream->fetch(current)) {
        ++streamIndex;
        eof = false;
        return;
    }
    // Past the last row: let go of the provider's cursor at once.
    stream.reset();
    current.clear();
    eof = true;
}

// Runs the stored query again and attaches the new source, which reads its first row. A query that
// now returns no rows raises the object-closed error.
void RecordsetCore::restartStream()
{
    Session &session = conn->open();
    ExecResult result = conn->call([&] {
        return query.procedure ? session.callProcedure(query.text, query.params)
                               : session.execute(query.text, query.params);
    });
    if (!result.rows)
        throw adoError(errnum::ObjectClosed, RecordsetSource);
    attach(std::move(result.rows));
}

// Returns null rather than throwing when there is no row: after a delete, at the stream's end, or
// with pos at -1 or rows.size(). Each caller chooses its own error.
Row *RecordsetCore::currentRow()
{
    requireOpen();
    if (currentDeleted)
        return nullptr;
    if (streaming)
        return eof ? nullptr : &current;
    if (pos < 0 || pos >= static_cast<long>(rows.size()))
        return nullptr;
    return &rows[static_cast<std::size_t>(pos)];
}

// While an edit or add is pending, reads come from the staged `edit` row, so a field read right
// after an assignment sees the new value.
const rt::Variant &RecordsetCore::valueAt(int index)
{
    requireOpen();
    if (editMode != EditMode::None)
        return edit[static_cast<std::size_t>(index)];
    Row *row = currentRow();
    if (!row)
        throw adoError(errnum::NoCurrentRecord, RecordsetSource);
    return (*row)[static_cast<std::size_t>(index)];
}

// Reads the stored row, never `edit`, so it gives the value before pending changes. During an add
// there is no stored row, so it gives null.
const rt::Variant &RecordsetCore::originalAt(int index)
{
    requireOpen();
    if (editMode == EditMode::Add)
        return nullValue();
    Row *row = currentRow();
    if (!row)
        throw adoError(errnum::NoCurrentRecord, RecordsetSource);
    return (*row)[static_cast<std::size_t>(index)];
}

// The first assignment copies the current row into `edit` and clears all `changed` flags. During
// an add, `edit` already exists from addNew, so no copy is made.
void RecordsetCore::setValueAt(int index, const rt::Variant &value)
{
    requireOpen();
    if (lockType == LockType::ReadOnly)
        throw adoError(errnum::NotUpdatable, RecordsetSource);
    if (editMode == EditMode::None) {
        Row *row = currentRow();
        if (!row)
            throw adoError(errnum::NoCurrentRecord, RecordsetSource);
        edit = *row;
        changed.assign(columns.size(), false);
        editMode = EditMode::InProgress;
    }
    auto i = static_cast<std::size_t>(index);
    // The value is coerced to the column's type before it is staged; `changed` tells insertRow and
    // updateRow which columns were assigned.
    edit[i] = coerceToField(value, columns[i].type);
    changed[i] = true;
}

// Resolved on the first write from the query text and columns, then reused until attach or
// connectionClosing resets it.
WriteTarget &RecordsetCore::target()
{
    if (!writeTarget)
        writeTarget = conn->call([&] { return resolveWriteTarget(conn->open(), query.text, columns); });
    return *writeTarget;
}

// The provider write runs before any local state changes. If it throws, `edit` and editMode stay
// as they were, so the caller can still call cancelUpdate.
void RecordsetCore::finishEdit()
{
    if (editMode == EditMode::None)
        return;
    Session &session = conn->open();
    WriteTarget &t = target();
    if (editMode == EditMode::Add) {
        conn->call([&] { insertRow(session, t, edit, changed, columns); });
        // Streaming recordsets are always read-only, so edits only ever reach whole-fetched rows;
        // a new row is appended at the end with pos on it.
        rows.push_back(std::move(edit));
        pos = static_cast<long>(rows.size()) - 1;
    } else {
        Row *row = currentRow();
        conn->call([&] { updateRow(session, t, *row, edit, changed); });
        *row = std::move(edit);
    }
    edit.clear();
    editMode = EditMode::None;
    // After a write there is always a current row, so neither flag can be set.
    bof = eof = false;
}

// Through friendship, gives detail code the core behind a Recordset.
RecordsetCore &RecordsetAccess::core(Recordset &rs)
{
    return *rs.d_;
}

Recordset RecordsetAccess::fromQuery(const std::shared_ptr<ConnectionState> &connection, RecordsetQuery q,
                                     CursorType cursor, LockType lock, CursorLocation where)
{
    Recordset rs;
    rs.d_->source = q.text;
    rs.d_->openQuery(connection, std::move(q), cursor, lock, where);
    return rs;
}

Recordset RecordsetAccess::fromRows(const std::shared_ptr<ConnectionState> &connection, std::vector<ColumnInfo> cols,
                                    std::vector<Row> rows)
{
    Recordset rs;
    rs.d_->openRows(connection, std::move(cols), std::move(rows));
    return rs;
}

} // namespace detail

using detail::RecordsetCore;

// Every Recordset owns a core from construction; d_ is null only in a moved-from recordset.
Recordset::Recordset() : d_(std::make_unique<RecordsetCore>()) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
// The current core is released first, so it detaches from its connection before it is destroyed.
Recordset &Recordset::operator=(Recordset &&other) noexcept
{
    if (this != &other) {
        if (d_)
            d_->release();
        d_ = std::move(other.d_);
    }
    return *this;
}

namespace {

// A source that is just a name ("TA_USUARIOS", "dbo.[Mi Tabla]") opens the table.
bool isBareName(const std::string &source)
{
    // Whitespace outside brackets means a statement: "SELECT * FROM t" fails here, while "dbo.[Mi
    // Tabla]" goes on to the checks below.
    if (source.find_first_of(" \t\r\n") != std::string::npos && source.find('[') == std::string::npos)
        return false;
    auto parts = detail::singleSourceTable(source);
    // The text must parse as a single table, and one whose first six characters compare as SELECT
    // is never taken as a name.
    return parts && !detail::sameName(source.substr(0, 6), "SELECT");
}

} // namespace

void Recordset::open(const std::string &source, const Connection &connection, CursorType cursorType, LockType lockType,
                     long options)
{
    if (d_->state == ObjectState::Open)
        throw adoError(errnum::ObjectOpen, RecordsetSource);
    const auto &conn = connection.shared();
    conn->open();
    detail::RecordsetQuery q;
    // Only bits 2, 4 and 512 count, and the default -1 counts as none. Bit 4 calls a procedure;
    // bit 2 or 512 makes "TA_USUARIOS" run as "SELECT * FROM TA_USUARIOS". With none of these
    // bits, isBareName still decides.
    long kind = options < 0 ? 0 : (options & (2 | 4 | 512));
    if (kind & 4) {
        q.procedure = true;
        q.text = source;
    } else if ((kind & (2 | 512)) || isBareName(source)) {
        q.text = "SELECT * FROM " + source;
    } else {
        q.text = source;
    }
    d_->source = source;
    // The recordset's own location wins; if it is unset, the connection's cursorLocation applies.
    d_->openQuery(conn, std::move(q), cursorType, lockType, d_->location.value_or(conn->cursorLocation));
}

void Recordset::open(const Command &command, CursorType cursorType, LockType lockType)
{
    if (d_->state == ObjectState::Open)
        throw adoError(errnum::ObjectOpen, RecordsetSource);
    const auto &conn = command.activeConnection().shared();
    conn->open();
    detail::RecordsetQuery q;
    q.text = command.commandText();
    q.procedure = command.commandType() == CommandType::StoredProc;
    // Table commands are wrapped the same way as bare names; parameter values bind to the "?"
    // markers in collection order.
    if (command.commandType() == CommandType::Table || command.commandType() == CommandType::TableDirect)
        q.text = "SELECT * FROM " + q.text;
    for (const Parameter &p : command.parameters())
        q.params.push_back(p.value());
    d_->source = command.commandText();
    d_->openQuery(conn, std::move(q), cursorType, lockType, d_->location.value_or(conn->cursorLocation));
}

void Recordset::close()
{
    d_->requireOpen();
    if (d_->editMode != EditMode::None)
        throw adoError(errnum::NotAllowed, RecordsetSource);
    d_->release();
}

void Recordset::requery()
{
    d_->requireOpen();
    if (d_->editMode != EditMode::None)
        throw adoError(errnum::NotAllowed, RecordsetSource);
    // These are the resolved values from the last open, so a server forward-only request that was
    // fetched whole reopens as Keyset.
    auto conn = d_->conn;
    detail::RecordsetQuery q = d_->query;
    CursorType cursor = d_->cursorType;
    LockType lock = d_->lockType;
    CursorLocation where = d_->location.value_or(CursorLocation::Server);
    d_->release();
    d_->openQuery(conn, std::move(q), cursor, lock, where);
}

ObjectState Recordset::state() const
{
    return d_->state;
}

bool Recordset::eof() const
{
    d_->requireOpen();
    // During an add or just after a delete, neither eof nor bof is reported. With 3 rows fetched
    // whole, pos 3 is eof and pos -1 is bof.
    if (d_->editMode == EditMode::Add || d_->currentDeleted)
        return false;
    if (d_->streaming)
        return d_->eof;
    return d_->rows.empty() || d_->pos >= static_cast<long>(d_->rows.size());
}

bool Recordset::bof() const
{
    d_->requireOpen();
    if (d_->editMode == EditMode::Add || d_->currentDeleted)
        return false;
    if (d_->streaming)
        return d_->bof;
    return d_->rows.empty() || d_->pos < 0;
}

void Recordset::moveNext()
{
    d_->requireOpen();
    d_->finishEdit();
    if (d_->currentDeleted) {
        // The row after the deleted one moved into its place.
        d_->currentDeleted = false;
        return;
    }
    if (eof())
        throw adoError(errnum::NoCurrentRecord, RecordsetSource);
    if (d_->streaming) {
        // After any step the stream is past its first row, so bof stays false even when this step
        // reached the end.
        d_->conn->call([&] { d_->fetchNext(); });
        d_->bof = false;
        return;
    }
    ++d_->pos;
}

// A streaming recordset is rejected before any pending edit is written.
void Recordset::movePrevious()
{
    d_->requireOpen();
    if (d_->streaming)
        throw adoError(errnum::CannotFetchBackward, RecordsetSource);
    d_->finishEdit();
    // erase shifted the later rows down, so the previous row is at pos-1: deleting at pos 2 and
    // moving back lands on pos 1.
    if (d_->currentDeleted) {
        d_->currentDeleted = false;
        --d_->pos;
        return;
    }
    if (bof())
        throw adoError(errnum::NoCurrentRecord, RecordsetSource);
    --d_->pos;
}

// A stream still on its first row (streamIndex 0, not eof) stays as it is. A later row, or an
// empty or finished stream, runs the query again.
void Recordset::moveFirst()
{
    d_->requireOpen();
    d_->finishEdit();
    d_->currentDeleted = false;
    if (!d_->streaming) {
        d_->pos = 0;
        return;
    }
    // A stream cannot go back: it is asked again, as the original did.
    if (d_->streamIndex <= 0 && !d_->eof)
        return;
    d_->restartStream();
}

void Recordset::moveLast()
{
    d_->requireOpen();
    if (d_->streaming)
        throw adoError(errnum::CannotFetchBackward, RecordsetSource);
    d_->finishEdit();
    d_->currentDeleted = false;
    // An empty recordset gets -1 here, which bof() reports.
    d_->pos = static_cast<long>(d_->rows.size()) - 1;
}

// n == 0 returns before finishEdit, so a pending edit stays pending.
void Recordset::move(long n)
{
    d_->requireOpen();
    if (n == 0)
        return;
    if (d_->streaming) {
        // Forward moves on a stream repeat moveNext, so passing the end throws part way, with the
        // earlier steps already taken.
        if (n < 0)
            throw adoError(errnum::CannotFetchBackward, RecordsetSource);
        for (long i = 0; i < n; ++i)
            moveNext();
        return;
    }
    d_->finishEdit();
    // For example, after deleting at pos 2, move(1) leaves pos at 2, on the row that moved up into
    // the deleted row's place.
    bool deleted = d_->currentDeleted;
    d_->currentDeleted = false;
    if (deleted && n > 0)
        --n; // the row in the deleted row's place counts as the first step
    long size = static_cast<long>(d_->rows.size());
    // Whole-fetched moves clamp instead of throwing: with 4 rows, move(10) from pos 1 gives pos 4
    // (eof), and move(-10) gives -1 (bof).
    d_->pos = std::clamp(d_->pos + n, -1L, size);
}

long Recordset::recordCount() const
{
    d_->requireOpen();
    // Counts the held rows, so the count falls with each delete and rises with each written add.
    return d_->streaming ? -1 : static_cast<long>(d_->rows.size());
}

// Codes: -2 at bof, -3 at eof, -1 while streaming or after a delete. Otherwise pos+1, so the first
// row is 1.
long Recordset::absolutePosition() const
{
    d_->requireOpen();
    if (d_->streaming || d_->currentDeleted)
        return -1;
    if (bof())
        return -2;
    if (eof())
        return -3;
    return d_->pos + 1;
}

Fields &Recordset::fields()
{
    d_->requireOpen();
    return d_->fields;
}

void Recordset::addNew()
{
    d_->requireOpen();
    if (d_->lockType == LockType::ReadOnly)
        throw adoError(errnum::NotUpdatable, RecordsetSource);
    d_->finishEdit();
    d_->currentDeleted = false;
    // Remembered so that cancelUpdate can return to the row that was current before the add.
    d_->posBeforeAdd = d_->pos;
    d_->edit.assign(d_->columns.size(), rt::Variant::null());
    d_->changed.assign(d_->columns.size(), false);
    d_->editMode = EditMode::Add;
}

void Recordset::update()
{
    d_->requireOpen();
    d_->finishEdit();
}

// Only an add moved pos, so only an add restores it; an in-progress edit is simply dropped.
void Recordset::cancelUpdate()
{
    d_->requireOpen();
    if (d_->editMode == EditMode::Add)
        d_->pos = d_->posBeforeAdd;
    d_->edit.clear();
    d_->editMode = EditMode::None;
}

void Recordset::deleteRecord()
{
    d_->requireOpen();
    if (d_->lockType == LockType::ReadOnly)
        throw adoError(errnum::NotUpdatable, RecordsetSource);
    // A pending add is only cancelled; nothing reaches the table.
    if (d_->editMode == EditMode::Add) {
        cancelUpdate();
        return;
    }
    // Staged field changes are discarded, not written, before the row is deleted.
    d_->edit.clear();
    d_->editMode = EditMode::None;
    detail::Row *row = d_->currentRow();
    if (!row)
        throw adoError(errnum::NoCurrentRecord, RecordsetSource);
    detail::Session &session = d_->conn->open();
    detail::WriteTarget &t = d_->target();
    d_->conn->call([&] { detail::deleteRow(session, t, *row); });
    // The erase shifts later rows down, so pos now names the next row; currentDeleted keeps it
    // from being current until the next move.
    d_->rows.erase(d_->rows.begin() + d_->pos);
    d_->currentDeleted = true;
}

EditMode Recordset::editMode() const
{
    d_->requireOpen();
    return d_->editMode;
}

CursorType Recordset::cursorType() const
{
    return d_->cursorType;
}
void Recordset::setCursorType(CursorType type)
{
    if (d_->state == ObjectState::Open)
        throw adoError(errnum::ObjectOpen, RecordsetSource);
    d_->cursorType = type;
}
LockType Recordset::lockType() const
{
    return d_->lockType;
}
void Recordset::setLockType(LockType type)
{
    if (d_->state == ObjectState::Open)
        throw adoError(errnum::ObjectOpen, RecordsetSource);
    d_->lockType = type;
}
// An unset location reports Server, even though open would use the connection's location.
CursorLocation Recordset::cursorLocation() const
{
    return d_->location.value_or(CursorLocation::Server);
}
void Recordset::setCursorLocation(CursorLocation location)
{
    if (d_->state == ObjectState::Open)
        throw adoError(errnum::ObjectOpen, RecordsetSource);
    d_->location = location;
}
const std::string &Recordset::source() const
{
    return d_->source;
}
Connection Recordset::activeConnection() const
{
    // conn survives close, so a closed recordset still reports the connection it was last opened
    // on.
    return d_->conn ? Connection(d_->conn) : Connection();
}

// Field and Fields

Field &Field::operator=(const Field &other)
{
    // Copies the other field's current value, not its binding: rs1["a"] = rs2["b"] stages b's
    // value into a.
    setValue(other.value());
    return *this;
}

Field &Field::operator=(const rt::Variant &value)
{
    setValue(value);
    return *this;
}

const std::string &Field::name() const
{
    return rs_->columns[static_cast<std::size_t>(index_)].name;
}
rt::Variant Field::value() const
{
    return rs_->valueAt(index_);
}
const rt::Variant &Field::valueRef() const
{
    return rs_->valueAt(index_);
}
void Field::setValue(const rt::Variant &value)
{
    rs_->setValueAt(index_, value);
}
// A null or empty value takes the chunk as it is; otherwise both are joined as strings, so "ab"
// then "cd" gives "abcd".
void Field::appendChunk(const rt::Variant &chunk)
{
    const rt::Variant current = value();
    if (current.isNull() || current.isEmpty())
        setValue(chunk);
    else
        setValue(rt::Variant(current.toString() + chunk.toString()));
}
rt::Variant Field::originalValue() const
{
    return rs_->originalAt(index_);
}
DataType Field::type() const
{
    return rs_->columns[static_cast<std::size_t>(index_)].type;
}
long Field::definedSize() const
{
    return rs_->columns[static_cast<std::size_t>(index_)].definedSize;
}
int Field::precision() const
{
    return rs_->columns[static_cast<std::size_t>(index_)].precision;
}
int Field::numericScale() const
{
    return rs_->columns[static_cast<std::size_t>(index_)].scale;
}

// Strings are counted in UTF-8 characters; non-string values report the column's definedSize.
long Field::actualSize() const
{
    const rt::Variant &v = rs_->valueAt(index_);
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isString()) {
        long chars = 0;
        // Continuation bytes (10xxxxxx) are skipped, so the two bytes of "é" count as 1.
        for (unsigned char c : v.str())
            chars += (c & 0xC0) != 0x80;
        return chars;
    }
    return definedSize();
}

// Both sides go through foldName and the first match wins, so of two columns with the same name
// the lower ordinal is returned; -1 when none matches.
int Fields::indexOf(std::string_view name) const
{
    std::string key = detail::foldName(name);
    for (std::size_t i = 0; i < folded_.size(); ++i)
        if (folded_[i] == key)
            return static_cast<int>(i);
    return -1;
}

// Unlike indexOf, both item overloads throw ItemNotFound instead of returning -1.
Field &Fields::item(int index)
{
    if (index < 0 || index >= count())
        throw adoError(errnum::ItemNotFound, RecordsetSource);
    return fields_[static_cast<std::size_t>(index)];
}

Field &Fields::item(std::string_view name)
{
    int i = indexOf(name);
    if (i < 0)
        throw adoError(errnum::ItemNotFound, RecordsetSource);
    return fields_[static_cast<std::size_t>(i)];
}

} // namespace adodb
