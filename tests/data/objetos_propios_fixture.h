// The demo database as the suite's database is found: without the program's
// own views and indexes; and a fingerprint of what is the suite's in it.
#pragma once

#include <string>
#include <vector>

namespace propiostest {

// A temporary folder holding a copy of the shared demo database as DEMO.db,
// removed with everything in it when the copy goes.
class CopiaDemo
{
public:
    explicit CopiaDemo(const std::string &prefijo);
    ~CopiaDemo();
    CopiaDemo(const CopiaDemo &) = delete;
    CopiaDemo &operator=(const CopiaDemo &) = delete;

    const std::string &carpeta() const { return carpeta_; }
    std::string archivo() const { return carpeta_ + "/DEMO.db"; }

private:
    std::string carpeta_;
};

// Drops every own object of the program from the SQLite file.
void quitaObjetosPropios(const std::string &archivo);

// The definitions and the rows of every table of the file, and the
// definitions of every view, index and trigger that is not the program's:
// equal before and after the program's objects are created.
std::string huellaDelSistema(const std::string &archivo);

// The SQLite definition of each of the program's objects in the file
// (name and text, one per line; a missing one as "<name> -").
std::string definicionesPropias(const std::string &archivo);

// The planner's statistics of the program's indexes in the file (the rows
// of sqlite_stat1, one per line; a missing one as "<name> -").
std::string estadisticasPropias(const std::string &archivo);

// The columns of a table of the SQLite file, in their order, generated ones
// included.
std::vector<std::string> columnasDe(const std::string &archivo, const std::string &tabla);

// The CREATE TABLE statement of `tabla` of the SQLite file with the columns
// `columnas` names, in that order: the name of one of its columns keeps that
// column's definition, anything else is a new column's definition
// ("CENTRO_COSTO TEXT"); a column not named is left out. With its table
// constraints or without them.
std::string definicionCon(const std::string &archivo, const std::string &tabla,
                          const std::vector<std::string> &columnas, bool conRestricciones = true);

// Rebuilds `tabla` with the columns `columnas` names, in that order: the
// name of one of its columns keeps that column's definition and values,
// anything else is a new column's definition ("CENTRO_COSTO TEXT", NULL on
// every row); a column not named is left out. The rows, the table's
// constraints, its indexes and triggers and their statistics come back as
// they were (the suite's table as another site may have laid it out). Throws
// when an index or trigger reads a column left out.
void rehaceTabla(const std::string &archivo, const std::string &tabla, const std::vector<std::string> &columnas);

} // namespace propiostest
