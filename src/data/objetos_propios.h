// The program's own objects in the suite's database: the views and indexes
// its statements and report definitions read that the suite does not make
// (docs/database-objects.md). Their definitions live in db/own, once in
// SQLite's language and once in SQL Server's, object for object in the same
// order; both are embedded here. Creating them adds views and indexes only:
// no table of the suite's and no row changes.
#pragma once

#include "platform/adodb/connection.h"

#include <string>
#include <vector>

namespace data {

// The two files as they were built in (db/own/sqlite.sql, db/own/tsql.sql).
const char *definicionesSqlite();
const char *definicionesTsql();

enum class ClaseObjeto
{
    Vista,
    Indice
};

struct ObjetoPropio
{
    std::string nombre;
    ClaseObjeto clase = ClaseObjeto::Vista;
    std::string sqlite; // the CREATE statement in SQLite's language
    std::string tsql;   // the same object for SQL Server (one batch)
};

// The objects of two definition texts, in order: the SQLite text's
// statements end with ";" at a line's end, the SQL Server text's batches with
// a line "GO". Throws std::invalid_argument when a statement creates no view
// or index, or when the two texts do not create the same objects in the same
// order (a definition added to one file only).
std::vector<ObjetoPropio> leeObjetosPropios(const std::string &sqlite, const std::string &tsql);

// The program's own objects, from the embedded files.
const std::vector<ObjetoPropio> &objetosPropios();

// The names of the program's own objects that the open database lacks, in
// creation order (names compare without regard to letter case). The catalog
// read follows the connection's dialect: SQLite's own (the embedded database
// or the SQLite ODBC driver) or SQL Server's.
std::vector<std::string> objetosFaltantes(adodb::Connection &cn);

// Creates the missing ones, each in the database's own language, all in one
// transaction (nothing stays created when one fails: the error goes on to
// the caller); nothing is done when none is missing. The names created.
std::vector<std::string> instalaObjetosPropios(adodb::Connection &cn);

// The command that installs them, as an administrator runs it.
inline constexpr const char *ComandoObjetosPropios = "trelvox-db-objects";

// What the operator reads when objects are missing from database `base`:
// their names, the command that creates them on `conexion` (the program's
// connection keys) and what creating them changes (no table and no row).
std::string avisoFaltantes(const std::vector<std::string> &faltan, const std::string &base,
                           const std::string &conexion);

} // namespace data
