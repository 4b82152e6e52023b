/*
 * Builds the report cases every kind runs. The account and ledger cases are copied from the ledger
 * runs. The sales, purchases and collections cases are built once by `ventas`. For kinds other
 * than 6 and 7, `ventas` types the side's account range into the form, and it always sets the
 * detail and seller checks.
 */
#include "every_kind.h"

#include "ledger_runs.h"

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

// The sales and collections kinds read the work table the builder fills for
// a range of accounts: the side's posting accounts are typed.
void cuentasDelLado(Foto &f)
{
    // The purchases mode takes prefix 210101, the other 110301, so the sales range runs 110301001
    // to 110301999.
    const std::string titulo = f.ModoCompras ? "210101" : "110301";
    f.setTexto("CUENTA_DESDE", titulo + "001");
    f.setTexto("CUENTA_HASTA", titulo + "999");
}

Caso ventas(const char *archivo, int tipo, bool compras, int detalle = 0, int vendedor = 0)
{
    const bool libro = tipo == 6 || tipo == 7;
    // Captures by value, so the lambda keeps the options after `ventas` returns.
    return {archivo, tipo, compras, false, [=](Foto &f) {
                if (!libro)
                    cuentasDelLado(f);
                f.ChkDetalle = detalle;
                f.chkVendedor = vendedor;
            }};
}

} // namespace

std::vector<Caso> casosDeCuentas()
{
    std::vector<Caso> out;
    // Keeps the runs' order.
    for (const Corrida &r : corridas())
        out.push_back(r.caso);
    return out;
}

const std::vector<Caso> &casosDeVentas()
{
    // Built on the first call only; later calls return the same vector.
    static const std::vector<Caso> todos = {
        ventas("RP_TrelvoxResumen2", 6, false),
        ventas("RP_COMPRASRESUMEN2", 6, true),
        ventas("RP_Trelvox2", 7, false),
        ventas("RP_Trelvox2_Ven", 7, false, 0, 1),
        ventas("RP_COMPRAS2", 7, true),
        ventas("RP_CtaCteProyeccion", 8, false),
        ventas("RP_CtaCteProyeccion", 8, true),
        ventas("RP_CtaCteProyeccionResumido", 9, false),
        ventas("RP_CtaCteProyeccionResumido", 9, true),
        ventas("RP_CobPag", 10, false),
        ventas("RP_CobPag", 10, true),
        ventas("RP_CobPag_Detallado", 10, false, 1),
        ventas("RP_CobPag_Detallado", 10, true, 1),
        ventas("Rp_CobPag_Ven", 10, false, 0, 1),
        ventas("RP_CobPagResumen", 11, false),
        ventas("RP_CobPagResumen", 11, true),
        ventas("RP_CobPagRetenciones", 15, true),
        ventas("RP_CtaCteListadoCobranzas", 17, false),
        ventas("RP_CtaCteListadoCobranzas", 17, true),
    };
    return todos;
}

} // namespace reportstest
