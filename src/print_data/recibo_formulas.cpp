// The receipt's summary: retentions taken from the voucher's own header when
// its ledger lines gave none, and the formula texts the receipt's report
// shows (totals, the amount in words, the concept, the advance).
#include "print_data/construccion_recibo.h"

#include "data/db_dll.h"
#include "platform/adodb/constants.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "services/fmt_moneda.h"
#include "voucher_print/importe_en_letras.h"

#include <cstddef>

namespace IMP_Recibos {

namespace {

// The runtime's plain text of the amount ("1000", "1000,05"), which is what
// both the money text and the amount in words start from.
std::string TextoDe(const rt::Currency &importe)
{
    return rt::CStr(rt::Variant(importe));
}

std::string TextoMoneda(const rt::Currency &importe)
{
    return ModGlobal::FmtMoneda(TextoDe(importe), 2, true, 0);
}

} // namespace

rt::Currency ConstruccionRecibo::Anticipo() const
{
    return totalMediosPago_ + totalDescuentos_ + totalRetGanancias_ + totalRetIBrutos_ + totalRetIVA_ + totalRetOtras_ +
           totalRetSUSS_ - totalAplicado_;
}

bool ConstruccionRecibo::AbreCabecera()
{
    run_([&] {
        DB_Dll::shared().AbrirRecordset(
            "SELECT * From V_MV_CPTE  WHERE TC = " + Texto(tipoSQL_) + " AND IDCOMPROBANTE = " + Texto(idComprobante_),
            cabecera_, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });
    bool hay = false;
    run_([&] { hay = HayFila(cabecera_); });
    return hay;
}

void ConstruccionRecibo::RetencionesCabecera()
{
    Dll_Funciones f;
    const auto lee = [&](rt::Currency &total, const char *columna) {
        run_([&] { total = f.ValorMoneda(Leido(cabecera_, columna)); });
    };

    // Only a receipt without ledger lines takes its retentions and discounts
    // from the header; the header's amounts replace the totals.
    bool desdeCabecera = false;
    run_([&] {
        const rt::Currency sumadas = totalRetGanancias_ + totalRetIVA_ + totalRetIBrutos_ + totalDescuentos_;
        desdeCabecera = sumadas == rt::Currency() && cantAsientos_ == 0;
    });
    if (desdeCabecera) {
        if (AbreCabecera()) {
            lee(totalRetGanancias_, "RetGan_Importe");
            lee(totalRetIVA_, "RetIVA_importe");
            lee(totalRetIBrutos_, "RETIBR_Importe");
            lee(totalDescuentos_, "ImpDescuento1");
            lee(totalRetSUSS_, "retsuss_importe");
        }
        run_([&] { DB_Dll::shared().CierraRecordset(cabecera_); });
    }

    // The SUSS retention is read from the header whenever the lines gave none.
    bool sinSUSS = false;
    run_([&] { sinSUSS = totalRetSUSS_ == rt::Currency(); });
    if (!sinSUSS)
        return;
    if (AbreCabecera())
        lee(totalRetSUSS_, "retsuss_importe");
    run_([&] { DB_Dll::shared().CierraRecordset(cabecera_); });
}

void ConstruccionRecibo::EscribeFormulas()
{
    std::size_t indice = 0;
    // Each text grows the array by one first, keeping what it held: element 0
    // stays the caller's.
    const auto agrega = [&](const std::function<std::string()> &texto) {
        run_([&] { ++indice; });
        run_([&] { Formulas_.resize(indice + 1); });
        run_([&] { Formulas_[indice] = texto(); });
    };

    agrega([&] { return "Prm_ImporteCpte = '" + TextoMoneda(totalImporteCpte_) + "'"; });
    // The applied total has always shown points for both symbols.
    agrega([&] { return "Prm_ImporteAplicado = '" + rt::Replace(TextoMoneda(totalAplicado_), ",", ".") + "'"; });
    agrega([&] { return "Prm_ImporteSaldo = '" + TextoMoneda(totalSaldo_) + "'"; });
    std::string enLetras;
    run_([&] {
        // The words take the cents as the text has them, cut and not rounded.
        enLetras =
            rt::ProperCase(ModGlobal::ImporteEnLetras(TextoDe(totalMediosPago_), std::nullopt, std::string(" Pesos ")));
    });
    agrega([&] { return "Prm_ImporteEnLetras = '" + enLetras + "'"; });
    agrega([&] { return "Prm_ImporteMP = '" + TextoMoneda(totalMediosPago_) + "'"; });
    agrega([&] { return "Prm_RetGanancias = '" + TextoMoneda(totalRetGanancias_) + "'"; });
    agrega([&] { return "Prm_RetIVA = '" + TextoMoneda(totalRetIVA_ + totalRetOtras_) + "'"; });
    agrega([&] { return "Prm_RetIBrtos = '" + TextoMoneda(totalRetIBrutos_) + "'"; });
    agrega([&] { return "Prm_RetSUSS = '" + TextoMoneda(totalRetSUSS_) + "'"; });
    agrega([&] { return "Prm_DescuentosOtorgados = '" + TextoMoneda(totalDescuentos_) + "'"; });
    agrega([&] { return "Prm_Concepto = '" + Dll_Funciones().LimpiaTexto(concepto_) + "'"; });

    rt::Currency anticipo;
    run_([&] { anticipo = Anticipo(); });
    agrega([&] {
        // Collection receipts show the difference whatever its sign; a payment
        // order shows only what it pays beyond the applied vouchers.
        if (rt::SameText(rt::Left(pedido_.Recibo.TC(), 2), "CB"))
            return "TOTAL =  '" + TextoMoneda(anticipo) + "'";
        if (anticipo > rt::Currency())
            return "Anticipo =  '" + TextoMoneda(anticipo) + "'";
        return std::string("Anticipo =  '0'");
    });
}

} // namespace IMP_Recibos
