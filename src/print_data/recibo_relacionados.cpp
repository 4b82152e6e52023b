// The related-voucher rows of a receipt: applications made by other vouchers
// of the receipt's family that print on it. Each shows on a row of its own
// and its amount counts as a means of payment.
#include "print_data/construccion_recibo.h"

#include "data/db_dll.h"
#include "platform/adodb/constants.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "services/fmt_moneda.h"

namespace IMP_Recibos {

namespace {

// The voucher types a receipt lists, by its family. Each clause follows the
// closing apostrophe of the receipt's id; the double blank before one "OR" is
// the statement's as it always was.
const char *ClausulaFamilia(const std::string &tc)
{
    if (EsUnoDe(tc, {"CB", "CBCT", "CBFP"}))
        return " AND (TC = 'NC' OR TC = 'CB' OR TC = 'CBCT' OR TC = 'CBFP') ";
    if (EsUnoDe(tc, {"PG", "OPG", "PGFP"}))
        return " AND (TC = 'NCC' OR TC = 'NCCP' OR TC = 'ND' OR TC = 'FC'  OR TC = 'PG' OR TC = 'OPG' OR TC = "
               "'CJA' OR TC = 'CC' OR TC = 'RC') ";
    return nullptr;
}

} // namespace

void ConstruccionRecibo::AgregaRelacionados()
{
    // The family is chosen by the code as passed: " CB" belongs to neither.
    // A type of neither family (retention certificates) lists nothing: it has
    // no statement of its own, and running the entry listing's statement in
    // its place would print the receipt's own ledger lines as related vouchers.
    const char *familia = ClausulaFamilia(pedido_.Recibo.TC());
    if (!familia)
        return;

    DB_Dll &db = DB_Dll::shared();
    run_([&] {
        db.AbrirRecordset("SELECT * FROM MV_APLICACION WHERE TC_PRINT = " + Texto(tipoSQL_) +
                              " AND IDCOMPROBANTE_PRINT = " + Texto(idComprobante_) + familia + FiltroCuenta() +
                              " AND (TC + IDCOMPROBANTE <> " + Texto(pedido_.Recibo.TC() + idComprobante_) + ")" +
                              " ORDER BY IDCOMPROBANTE_PRINT",
                          relacionados_, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });
    bool hay = false;
    run_([&] { hay = HayFila(relacionados_); });
    if (hay)
        run_([&] { relacionados_.moveFirst(); });

    Dll_Funciones f;
    while (hay && run_) {
        run_([&] { hay = HayFila(relacionados_); });
        if (!hay || !run_)
            break;
        AgregaFila();
        Escribe("COLUMNA4", [&] { return Leido(relacionados_, "TC"); });
        Escribe("COLUMNA6", [&] { return Leido(relacionados_, "TC") + " " + Leido(relacionados_, "IDCOMPROBANTE"); });
        // The amount shown is the stored one, read as text: a null one is an error.
        Escribe("COLUMNA8", [&] {
            const rt::Currency importe = f.ValorMoneda(rt::CStr(relacionados_["IMPORTE"].value()));
            return ModGlobal::FmtMoneda(rt::CStr(rt::Variant(importe)), -1, false, 0);
        });
        run_([&] { totalMediosPago_ += f.ValorMoneda(Leido(relacionados_, "IMPORTE")); });
        Escribe("COLUMNA10", [] { return std::string("   1"); });
        GuardaFila();
        Avanza(relacionados_);
    }
    run_([&] { db.CierraRecordset(relacionados_); });
}

} // namespace IMP_Recibos
