// What a connection knows of its database's schema changing under what it
// keeps (prepared statements, declared column types, column widths).
#pragma once

struct sqlite3;

namespace tsql {

// The schema changes a connection's own statements make, counted by an
// authorizer as each is prepared. A connection has one authorizer, and tests
// and tools may put more than one executor on it: they share the count, and
// the authorizer goes when the last of them does.
long long *watchSchemaOf(sqlite3 *db);
void unwatchSchemaOf(sqlite3 *db);
// The count so far; 0 on a connection no executor watches (the loadable
// extension's, a tool's).
long long ownSchemaChanges(sqlite3 *db);

// Whether the main database's schema changed since the last look. Meant for
// the dialect's functions, called while a statement of the connection runs:
// its read transaction then shows the file as it is now. Each look costs the
// file's data version (which moves with every commit, of this connection or
// another) and the connection's own count; the schema version is read only
// when either moved.
class SchemaStamp
{
public:
    // True at the first look, and whenever the schema is not the one of the
    // last look that answered true.
    bool changed(sqlite3 *db);

private:
    bool seen_ = false;
    unsigned dataVersion_ = 0;
    long long own_ = 0;
    long long cookie_ = 0;
};

} // namespace tsql
