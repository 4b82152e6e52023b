// Retention, perception and discount accounts of a collection or a payment.
#include "print_data/cuentas_retencion.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_store.h"

namespace ast {

namespace {

// Reads the column through the field-value helper, turns it into text and trims it, so a column
// holding only spaces counts as empty for the fallback checks below.
std::string Columna(adodb::Recordset &rs, const std::string &nombre)
{
    return rt::Trim(rt::CStr(Dll_Funciones().ValorCampo(rs[nombre])));
}

// Reads a setting from the "DATOS" section; the second output of the settings call is discarded.
std::string Configuracion(const std::string &clave)
{
    std::string descartado;
    return ModGlobal::Cfg(clave, descartado, "DATOS");
}

} // namespace

// Every read and every fallback is a separate step of a runner whose handler is the data-access
// object's error dialog, so the operator's answer decides, per statement, whether it is retried,
// skipped or ends the run.
void CuentasRetencion(std::string &CuentaIVA, std::string &CuentaIB, std::string &CuentaGanancias,
                      std::string &CuentaDescuento, long Cobranza)
{
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    rt::StepRunner run(
        [&](const rt::Error &e) { return db.TratamientoErrores(e, std::nullopt, std::string("CuentaIVADF")); });
    // Column prefix of the side: a non-zero Cobranza reads CB_RETIVA, CB_DESCUENTO and so on, zero
    // reads PG_RETIVA, PG_DESCUENTO.
    const std::string lado = Cobranza != 0 ? "CB_" : "PG_";

    run([&] {
        db.AbrirRecordset("SELECT * FROM TA_CUENTASIVA with(nolock)  ", rs, nullptr, adodb::CursorType::ForwardOnly,
                          adodb::LockType::ReadOnly, -1, true);
    });
    bool vacia = false;
    // On a freshly opened recordset, BOF already true means the table has no rows.
    run([&] { vacia = rs.bof(); });
    if (run && vacia) {
        // An empty table names no side, so the payments' setting serves both.
        run([&] {
            CuentaIVA.clear();
            CuentaIB.clear();
            CuentaGanancias.clear();
        });
        run([&] { CuentaDescuento = Configuracion("CuentaDesCuentosObtenidos"); });
        // The recordset is closed outside the runner on both paths, so it is closed even after an
        // ignored step.
        db.CierraRecordset(rs);
        return;
    }

    // Each account and its fallback are separate steps: after an ignored
    // read the fallback still looks at what the output holds.
    struct Cuenta
    {
        std::string &salida;
        const char *propia;
        const char *comun;
    };
    Cuenta impuestos[] = {{CuentaIVA, "RETIVA", "CFI_RETPERC"},
                          {CuentaGanancias, "RETGAN", "CFI_RETIGAN"},
                          {CuentaIB, "RETIB", "CFI_RETIBTOS"}};
    for (Cuenta &c : impuestos) {
        // For example, with "PG_" the step reads PG_RETIVA, and the next step reads the shared
        // CFI_RETPERC column only if that value came back empty.
        run([&] { c.salida = Columna(rs, lado + c.propia); });
        run([&] {
            if (c.salida.empty())
                c.salida = Columna(rs, c.comun);
        });
    }
    run([&] { CuentaDescuento = Columna(rs, lado + "DESCUENTO"); });
    run([&] {
        // With no side-specific discount account, collections fall back to the discounts-granted
        // setting and payments to the discounts-obtained one.
        if (CuentaDescuento.empty())
            CuentaDescuento = Configuracion(Cobranza != 0 ? "CuentaDesCuentosOtorgados" : "CuentaDesCuentosObtenidos");
    });
    db.CierraRecordset(rs);
}

} // namespace ast
