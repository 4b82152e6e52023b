// The inside of a Recordset, shared by Recordset, Field, Connection and Command.
#pragma once

#include "platform/adodb/connection_state.h"
#include "platform/adodb/field.h"
#include "platform/adodb/row_writer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace adodb {
class Recordset;
}

namespace adodb::detail {

// How the rows were asked for, so that requery and MoveFirst on a stream can ask again.
struct RecordsetQuery
{
    std::string text;
    Row params;
    bool procedure = false;
};

struct RecordsetCore final : ConnectionDependent
{
    std::shared_ptr<ConnectionState> conn;
    ObjectState state = ObjectState::Closed;
    CursorType cursorType = CursorType::ForwardOnly;
    LockType lockType = LockType::ReadOnly;
    std::optional<CursorLocation> location;
    std::string source;
    RecordsetQuery query;

    std::vector<ColumnInfo> columns;
    Fields fields;

    // Streamed rows: only the current one is held.
    bool streaming = false;
    std::unique_ptr<RowSource> stream;
    Row current;
    long streamIndex = 0; // 0-based index of `current`

    // Fetched rows.
    std::vector<Row> rows;
    long pos = 0;
    bool currentDeleted = false;

    bool bof = true;
    bool eof = true;

    EditMode editMode = EditMode::None;
    Row edit;
    std::vector<bool> changed;
    long posBeforeAdd = -1;
    std::optional<WriteTarget> writeTarget;

    ~RecordsetCore() { release(); }

    void connectionClosing() override;
    void release();

    // Opens on `conn` with the rows `query` returns (the recordset stays
    // closed when it returns none). `cursor`, `lock`, `where` as asked; the
    // kind of cursor is decided here.
    void openQuery(const std::shared_ptr<ConnectionState> &connection, RecordsetQuery q, CursorType cursor,
                   LockType lock, CursorLocation where);
    // The same over a result already run (null: a statement without rows).
    void openResult(const std::shared_ptr<ConnectionState> &connection, RecordsetQuery q, CursorType cursor,
                    LockType lock, CursorLocation where, std::unique_ptr<RowSource> result);
    // Opens over rows already in memory (schema rowsets).
    void openRows(const std::shared_ptr<ConnectionState> &connection, std::vector<ColumnInfo> cols,
                  std::vector<Row> data);
    void attach(std::unique_ptr<RowSource> source);
    void buildFields();

    void requireOpen() const;
    Row *currentRow();
    const rt::Variant &valueAt(int index);
    void setValueAt(int index, const rt::Variant &value);
    const rt::Variant &originalAt(int index);

    void fetchNext();
    void restartStream();
    void finishEdit();
    WriteTarget &target();
};

struct RecordsetAccess
{
    static RecordsetCore &core(Recordset &rs);
    static Recordset fromQuery(const std::shared_ptr<ConnectionState> &connection, RecordsetQuery q, CursorType cursor,
                               LockType lock, CursorLocation where);
    static Recordset fromRows(const std::shared_ptr<ConnectionState> &connection, std::vector<ColumnInfo> cols,
                              std::vector<Row> rows);
};

} // namespace adodb::detail
