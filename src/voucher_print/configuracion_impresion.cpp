/*
 * Looks up how one voucher type and letter print at a workstation. Every database step runs
 * through a StepRunner whose handler restores the normal pointer and hands the error to
 * ManejaError. The workstation's own row is tried first and the row with a NULL user second.
 * Fields are copied only while the runner still tests true.
 */
#include "voucher_print/configuracion_impresion.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/busy_pointer.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/puesto_trabajo.h"
#include "services/maneja_error.h"

namespace ModGlobal {

namespace {

// The error box must not show a busy pointer.
void punteroNormal()
{
    // When no busy pointer exists, nothing is restored.
    if (ui::BusyPointer *puntero = ui::busyPointer())
        puntero->restoreAll();
}

} // namespace

void ObtieneImpresoraComprobante(const std::string &TC, const std::string &Letra, std::string &Impresora,
                                 std::int16_t &Copias, std::int16_t &Lineas, std::string &DestinoDefault,
                                 std::string &Puesto)
{
    rt::StepRunner run([](const rt::Error &e) {
        punteroNormal();
        return ManejaError(e, std::string("ObtieneImpresoraComprobante"));
    });
    DB_Dll &db = DB_Dll::shared();
    const Dll_Funciones funciones;
    run([&] {
        // Only a blank key is filled in, and the filled value goes back to the caller through
        // Puesto.
        if (rt::Trim(Puesto).empty())
            Puesto = PuestoTrabajo::DeEsteEquipo().Texto();
    });
    // The text ends in "USUARIO ", so the same base serves both the equality test and the IS NULL
    // test.
    const std::string base = "SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = " + db.SQLValue(TC) +
                             " AND LETRA = " + db.SQLValue(Letra) + " AND USUARIO ";
    adodb::Recordset rs;
    bool hay = false;
    run([&] {
        db.AbrirRecordset(base + "= " + db.SQLValue(Puesto), rs);
        hay = rs.state() == adodb::ObjectState::Open && !rs.eof();
    });
    run([&] {
        // The fallback query runs only when the first found no row, and it closes the first
        // recordset before reusing rs.
        if (hay)
            return;
        db.CierraRecordset(rs);
        db.AbrirRecordset(base + "IS NULL", rs);
        hay = rs.state() == adodb::ObjectState::Open && !rs.eof();
    });
    auto texto = [&](const char *campo) { return funciones.ValorCampo(rt::Variant(rs[campo].value())).toString(); };
    // Val takes the leading number of the text and CInt brings it to 16 bits, so "2 copias" gives
    // 2.
    auto numero = [&](const char *campo) { return rt::CInt(rt::Variant(rt::Val(rt::Variant(texto(campo))))); };
    if (run && !hay) {
        Impresora.clear();
        Copias = 0;
    } else if (run) {
        run([&] { Impresora = rt::Trim(texto("impresora")); });
        run([&] { Copias = numero("CantCopias"); });
        run([&] { Lineas = numero("CantLineas"); });
        run([&] { DestinoDefault = rt::Trim(texto("DestinoDefault")); });
    }
    // Closed after both the found and the not-found paths.
    db.CierraRecordset(rs);
}

} // namespace ModGlobal
