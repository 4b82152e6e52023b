// The work-table fill of a report request: the workstation's rows of
// AUX_MAYORES built by the ledger builder, then the same rows built in the
// further database that "BasesMar.txt" names and copied into the open one,
// marked with CCOSTO '1', so that one report shows the ledger of both.
// Also the copy statement and the account-exclusion condition of the window.
#pragma once

#include "ledger_data/pedido_mayores.h"
#include "platform/errors/step_runner.h"
#include "report_form/tabla_tipos_reporte.h"

#include <functional>
#include <string>

namespace ModGlobal {
struct ClavesInicio;
}

namespace report_form {

// The four values of "BasesMar.txt", in the file's order.
struct BaseAdicional
{
    std::string Base;
    std::string Usuario;
    std::string Password; // never logged nor shown
    std::string Servidor;
};

// Reads the first four values of the file's bytes: separated by commas or
// line ends, a value may stand in double quotes. Error 62 when there are
// fewer than four.
BaseAdicional LeeBaseAdicional(const std::string &contenido);

// Names that enter a statement as a server or a database: letters, digits,
// "_", "-" and "." only. An embedded database's server ("sqlite:" and a
// folder) may also hold "/", "\" and ":" in its folder.
bool NombreBaseAceptable(const std::string &nombre);
bool NombreServidorAceptable(const std::string &nombre);

// The copy statement from the further database `Db` on server `SR` (checked
// names: error 5 otherwise), for the workstation `Puesto`: 84 lines, each
// ended by CR LF. `US` and `PW` are accepted and not used.
void GeneraSQLInsert(std::string &Sentencia, const std::string &Db, const std::string &US, const std::string &PW,
                     const std::string &SR, const std::string &Puesto);

// The account-exclusion condition from TA_TITCOPIADORES: an SQL condition
// (`SqlDB`) or a selection-formula condition over the work table's account
// (`FormCuentas`) or the chart's code. Empty when the table has no rows.
std::string Cuentas_Varias_de_Mayor(bool SqlDB, bool FormCuentas);

// The ledger builder: one build of the request for the log-in's workstation.
using ConstructorMayores = std::function<ledger::ResultadoMayores(const ledger::PedidoMayores &)>;

struct ServiciosTablaTrabajo
{
    ConstructorMayores constructor; // empty: ledger::GeneraMayores
    // The log-in with values; empty: ModGlobal::VerificaConexion.
    std::function<void(const ModGlobal::ClavesInicio &)> acceso;
};

// What the fill leaves for the request.
struct LlenadoTabla
{
    // False when the request must end (a failed build, or an error answered
    // with neither Retry nor Ignore).
    bool Sigue = true;
    // The proforma flag as the first build left it.
    bool IncluirProforma = false;
};

class TablaTrabajo
{
public:
    // `pedido` is the first build's request; the kind `tipo` says whether the
    // report reads rows built now (every kind but an account statement over
    // the further database, TipoReporte::EstadoKV). Errors go to
    // `manejador`, the request's own.
    TablaTrabajo(const ledger::PedidoMayores &pedido, const TipoReporte &tipo, rt::StepRunner::Handler manejador,
                 ServiciosTablaTrabajo servicios = {});

    // The fill and the further database.
    LlenadoTabla Llenar();

private:
    bool BaseDeDatosAdicional(bool reconstruida);

    ledger::PedidoMayores pedido_;
    bool reconstruye_;
    rt::StepRunner::Handler manejador_;
    ServiciosTablaTrabajo s_;
};

} // namespace report_form
