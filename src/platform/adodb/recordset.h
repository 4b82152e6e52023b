// Recordset: the rows of a query with a current position. A server-side
// forward-only read-only recordset streams its rows from the provider; every
// other kind is fetched whole. Recordsets over one table or view can write
// their rows back (AddNew, field assignment, Update, Delete).
#pragma once

#include "platform/adodb/constants.h"
#include "platform/adodb/field.h"
#include "platform/runtime/variant.h"

#include <memory>
#include <string>

namespace adodb {

class Command;
class Connection;

namespace detail {
struct RecordsetCore;
struct RecordsetAccess;
} // namespace detail

class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // `source`: a query, a batch, or a table or view name. The cursor location
    // set on the recordset applies; unset, the connection's does. A client
    // cursor is always static, as the original's client cursors were.
    void open(const std::string &source, const Connection &connection, CursorType cursorType = CursorType::Unspecified,
              LockType lockType = LockType::Unspecified, long options = -1);
    void open(const Command &command, CursorType cursorType = CursorType::Unspecified,
              LockType lockType = LockType::Unspecified);
    // Throws 3704 when closed, 3219 while an edit is pending.
    void close();
    // Runs the source again.
    void requery();
    ObjectState state() const;

    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(long rows);
    // -1 for a forward-only recordset, whose rows are not counted in advance.
    long recordCount() const;
    // 1-based position of the current row, -1 when there is none or it is not known.
    long absolutePosition() const;

    Fields &fields();
    Field &operator[](int index) { return fields()[index]; }
    Field &operator[](std::string_view name) { return fields()[name]; }
    Field &operator[](const char *name) { return fields()[name]; }

    void addNew();
    void update();
    void cancelUpdate();
    void deleteRecord();
    EditMode editMode() const;

    CursorType cursorType() const;
    void setCursorType(CursorType type); // 3705 while open
    LockType lockType() const;
    void setLockType(LockType type); // 3705 while open
    CursorLocation cursorLocation() const;
    void setCursorLocation(CursorLocation location); // 3705 while open
    const std::string &source() const;
    // The connection it was opened on; a closed new connection when never opened.
    Connection activeConnection() const;

private:
    friend struct detail::RecordsetAccess;
    std::unique_ptr<detail::RecordsetCore> d_;
};

} // namespace adodb
