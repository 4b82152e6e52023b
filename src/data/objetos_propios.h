// The program's own objects in the suite's database: the views and indexes
// its statements and report definitions read that the suite does not make
// (docs/database-objects.md). Their definitions live in db/own, once in
// SQLite's language and once in SQL Server's, object for object in the same
// order; both are embedded here. Creating them adds views and indexes only:
// no table of the suite's and no row changes.
#pragma once

#include "platform/adodb/connection.h"

#include <optional>
#include <string>
#include <vector>

namespace data {

// The two files as they were built in (db/own/sqlite.sql, db/own/tsql.sql).
const char *definicionesSqlite();
const char *definicionesTsql();

enum class ClaseObjeto { Vista, Indice };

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

// The columns of one of the suite's tables (or views) that the program
// reads.
struct ColumnasLeidas
{
    std::string tabla;
    std::vector<std::string> columnas;
};

// What the program's own views and indexes read of the suite's tables. The
// views give the ledger's columns whole, so these are also every column the
// statements and report definitions read through them.
const std::vector<ColumnasLeidas> &columnasDeObjetos();

// One column a report definition of reports/ reads: declared by one of its
// source tables or named by a join (taken from the definitions when the
// program is built).
struct ColumnaDeInforme
{
    const char *informe; // the definition's name, without ".rpt"
    const char *tabla;   // the table or view in the database
    const char *columna;
};
const std::vector<ColumnaDeInforme> &columnasDeLosInformes();

// What the ledger builder's and the receipt builder's own statements read of
// the suite's tables and views, beside what they read through the own views.
const std::vector<ColumnasLeidas> &columnasDeLasConstrucciones();

// Every column the program reads of the suite's tables and views: the own
// objects', the report definitions' and the builders', table by table in
// that order of first reading (each table and column once, names compared
// without regard to letter case). What a definition reads of an own view is
// left out: the view is checked as an object, and its columns are the
// suite's it reads.
const std::vector<ColumnasLeidas> &columnasLeidas();

// A column the open database lacks, of a table the own objects read; a
// missing table has `columna` empty.
struct ColumnaFaltante
{
    std::string tabla;
    std::string columna;
};

// The columns the open database lacks, table by table in the order of
// columnasLeidas() (names compare without regard to letter case). The
// catalog read follows the connection's dialect, as objetosFaltantes does.
std::vector<ColumnaFaltante> columnasFaltantes(adodb::Connection &cn);

// "la columna X de la tabla T", or "la tabla T" when the whole table is missing.
std::string textoFaltante(const ColumnaFaltante &f);

// Creates the missing ones, each in the database's own language, all in one
// transaction (nothing stays created when one fails: the error goes on to
// the caller); nothing is done when none is missing. Creates none, and
// throws std::runtime_error naming each, when the suite's tables lack a
// column they read, even with none missing.
// On SQLite the new indexes get the planner's statistics, as the demo's
// have them. The names created.
std::vector<std::string> instalaObjetosPropios(adodb::Connection &cn);

// The rows the demo's and the installed indexes' statistics are sampled on
// (SQLite's analysis_limit).
inline constexpr int LimiteAnalisisSqlite = 2000;

// The command that installs them, as an administrator runs it.
inline constexpr const char *ComandoObjetosPropios = "trelvox-db-objects";

// The title of every box that speaks of them.
inline constexpr const char *TituloObjetosPropios = "Objetos de la base de datos";

// The program's connection keys for database `base` on `servidor`, as the
// command takes them.
std::string clavesObjetosPropios(const std::string &servidor, const std::string &base);

// What the operator reads when objects are missing from database `base`:
// their names, the command that creates them on `conexion` (the program's
// connection keys) and what creating them changes (no table and no row).
std::string avisoFaltantes(const std::vector<std::string> &faltan, const std::string &base,
                           const std::string &conexion);

// What the operator reads when columns the program reads are missing from
// database `base`: each with its table, and the command that names them on
// `conexion` (the program's connection keys).
std::string avisoColumnasFaltantes(const std::vector<ColumnaFaltante> &faltan, const std::string &base,
                                   const std::string &conexion);

// When the text of an error names an own object that the open database
// lacks (a statement of a report met it), what the operator reads instead of
// the error: the objects it met, then avisoFaltantes with every missing one
// and the command for database `base` on `servidor`. So too when it names a
// column the program reads that the database lacks ("no such column",
// "Invalid column name"): the column and its table, then
// avisoColumnasFaltantes with every missing one. Nothing when the error
// names none, or when the catalog cannot be read (the error stands).
std::optional<std::string> avisoObjetoFaltante(adodb::Connection &cn, const std::string &error,
                                               const std::string &servidor, const std::string &base);

} // namespace data
