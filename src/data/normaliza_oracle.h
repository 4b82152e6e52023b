// NormalizaOracle: a batch written for SQL Server run on an Oracle connection,
// which takes one statement at a time. The batch is cut into statements at
// their first words; its transaction commands become calls on the connection
// and every other statement runs translated by ORACLE_Dicc.
#pragma once

#include <functional>
#include <string>

namespace adodb {
class Connection;
}

namespace data {

struct PasosOracle
{
    // Empties a translated statement that must not run (DB_Dll::FiltraSentencia).
    std::function<void(std::string &)> filtra;
    // Sees every statement as it goes to the connection.
    std::function<void(const std::string &)> envia;
};

// Runs `lote` on `cnn` and adds the rows each statement reports to
// `*filasAfectadas` (when given). `lote` is consumed as the statements run:
// when one fails its error goes to the caller and `lote` holds that statement
// and everything after it, so that running the call again goes on with it
// and repeats none that ran. A batch with no statement to run (a lone query)
// is left normalised and nothing runs. A conditional statement other than
// "IF [NOT] EXISTS (query) INSERT ... VALUES (...)" fails with an error left
// in the connection's list.
void NormalizaOracle(adodb::Connection &cnn, const std::string &connString, std::string &lote, long *filasAfectadas,
                     const PasosOracle &pasos = {});

// The batch with comments, batch separators, line breaks and the SET NOCOUNT
// settings gone, and its transaction commands written as SET TRANSACTION,
// COMMIT and ROLLBACK; string literals are kept as they are.
std::string normalizaLoteOracle(const std::string &lote);

} // namespace data
