// What every benchmark of the program's builds does around its work: make
// the demo database in `carpeta` when it is missing (`lineas` ledger lines),
// set the program up as the workstation `puesto` and open the shared
// connection with no statement time-out (a benchmark measures statements
// however long they take); and tell why a run failed, ending with a status
// the bench scripts stop on.
#pragma once

#include <functional>
#include <string>

namespace bench {

// False, with the reason on standard error, when the database cannot be opened.
bool abreDemo(const std::string &carpeta, long long lineas, const char *puesto);

// Runs `trabajo` and returns its status; a failure it raises (a database
// error, a dialog the bench has no answer for, any other exception) is
// printed on standard error with its number and text, and the status is 1.
// The process then ends as any other, never by an abort: the scripts print
// the reason and stop on the status.
int informado(const std::function<int()> &trabajo);

} // namespace bench
