// The demo database as the suite's database is found: without the program's
// own views and indexes; and a fingerprint of what is the suite's in it.
#pragma once

#include <string>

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

} // namespace propiostest
