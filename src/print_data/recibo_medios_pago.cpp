// The means-of-payment step of a receipt row: which entry line shows beside
// the applied voucher, the retention and discount totals, and the columns of
// cash, cheque and bank, card and DC lines.
#include "print_data/construccion_recibo.h"

#include "data/db_dll.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "print_data/medios_pago.h"
#include "services/config_store.h"

namespace IMP_Recibos {

namespace {

constexpr const char *PatronImporte = "########0.00";

} // namespace

// Looks along the ledger lines from the cursor for the first one that belongs to a class. Each
// line goes through the same steps: decide whether it is the request's own account, settle the
// discount account, take the concept, then classify it. A classified line writes its columns or
// adds to the totals and the method returns with the cursor still on that line. A line of no class
// is stepped over and the next one is tried.
void ConstruccionRecibo::PasoMedioPago()
{
    while (run_) {
        // A passed-over last line leaves nothing to classify: the step ends.
        if (!HayFila(asientos_))
            return;
        std::string cuentaLinea;
        run_([&] { cuentaLinea = Leido(asientos_, "Cuenta"); });

        // A line is the request's own only when an account was requested and the line's account,
        // the applied voucher's account and the requested one all match, ignoring case.
        bool propia = false;
        run_([&] {
            // Rows past the end of the applied listing have no paired account.
            const std::string cuentaAplicada = HayFila(aplicados_) ? Leido(aplicados_, "CUENTA") : std::string();
            propia = !pedido_.Cuenta.empty() && rt::SameText(cuentaLinea, cuentaAplicada) &&
                     rt::SameText(cuentaAplicada, pedido_.Cuenta);
        });
        // Without an applied pairing, a cash or retention account equal to the requested one also
        // counts as own.
        if (!propia)
            run_([&] {
                std::string descripcion;
                propia = ast::EsMedioPagoEfectivoRetencion({}, descripcion, cuentaLinea) &&
                         rt::SameText(cuentaLinea, pedido_.Cuenta);
            });
        // Once a line that is not own is seen, a discount account equal to the requested one is
        // dropped for the rest of the build, so that account no longer classifies any later line
        // as a discount.
        run_([&] {
            if (!propia && rt::SameText(cuentaDescuento_, pedido_.Cuenta))
                cuentaDescuento_.clear();
        });
        // The first line with a Detalle fills a blank concept; later lines never replace it.
        run_([&] {
            if (rt::Trim(concepto_).empty())
                concepto_ = rt::Trim(Leido(asientos_, "Detalle"));
        });

        std::string descripcion;
        const Clase clase = ClaseDeLinea(cuentaLinea, propia, descripcion);
        // A step that left the routine ends it here, before any column is written.
        if (!run_)
            return;
        // Retention and discount lines only add to the totals; they write no column of the row.
        switch (clase) {
        case Clase::RO:
        case Clase::RI:
        case Clase::RB:
        case Clase::RG:
        case Clase::Descuento:
            SumaRetencion(clase, cuentaLinea);
            return;
        case Clase::Efectivo:
        case Clase::DC:
            Escribe("COLUMNA4", [&] { return descripcion; });
            ImporteMoneda();
            return;
        case Clase::ChequeBanco:
            LineaChequeBanco(descripcion);
            return;
        case Clase::Tarjeta:
            LineaTarjeta(descripcion);
            return;
        case Clase::Ninguna:
            break;
        }
        // Only unclassified lines reach here, so the loop goes on with the next ledger line.
        Avanza(asientos_);
    }
}

// The tests run in a fixed order and the first class found wins: the four retentions, the discount
// account, cash, cheque/bank/DB, card, then DC. Cash, DB, card and DC lines are refused when the
// line is own; the CH and bank-cheque tests are not.
ConstruccionRecibo::Clase ConstruccionRecibo::ClaseDeLinea(const std::string &cuentaLinea, bool propia,
                                                           std::string &descripcion)
{
    Clase clase = Clase::Ninguna;
    // Each test is a statement of its own: an ignored failure only skips that class.
    struct Retencion
    {
        Clase clase;
        std::string (*prueba)(const std::string &);
    };
    for (const Retencion &r : {Retencion{Clase::RO, &EsMedioRO}, Retencion{Clase::RI, &EsMedioRI},
                               Retencion{Clase::RB, &EsMedioRB}, Retencion{Clase::RG, &EsMedioRG}}) {
        run_([&] {
            // A retention test matches when it hands back the same account, ignoring case.
            if (rt::SameText(r.prueba(cuentaLinea), cuentaLinea))
                clase = r.clase;
        });
        if (clase != Clase::Ninguna || !run_)
            return clase;
    }
    run_([&] {
        if (rt::SameText(cuentaLinea, cuentaDescuento_))
            clase = Clase::Descuento;
    });
    if (clase != Clase::Ninguna || !run_)
        return clase;
    run_([&] {
        // The cash test starts from a blank description, so nothing from an earlier line or test
        // reaches the row.
        descripcion.clear();
        if (ast::EsMedioPagoEfectivoRetencion({}, descripcion, cuentaLinea) && !propia)
            clase = Clase::Efectivo;
    });
    if (clase != Clase::Ninguna || !run_)
        return clase;
    run_([&] {
        // All three are asked every time, in this order; the description is
        // the same account's whichever answered last.
        std::string codigo = cuentaLinea;
        const bool ch = ast::EsMedioPagoCH({}, descripcion, cuentaLinea);
        const bool bc = ast::EsMedioPagoBancoCheque({}, codigo, {}, descripcion);
        codigo = cuentaLinea;
        const bool db = ast::EsMedioPagoDB({}, codigo, {}, descripcion);
        // A CH or bank-cheque account qualifies even on the own account; a DB one only when the
        // line is not own.
        if (ch || bc || (db && !propia))
            clase = Clase::ChequeBanco;
    });
    if (clase != Clase::Ninguna || !run_)
        return clase;
    run_([&] {
        if (ast::EsMedioPagoTJ({}, descripcion, cuentaLinea) && !propia)
            clase = Clase::Tarjeta;
    });
    if (clase != Clase::Ninguna || !run_)
        return clase;
    run_([&] {
        std::string codigo = cuentaLinea;
        if (ast::EsMedioPagoDC({}, codigo, {}, descripcion) && !propia)
            clase = Clase::DC;
    });
    return clase;
}

// Adds the stored amount to one total per class. An "other" retention goes to SUSS when the
// configuration key CTA_RET_OTRA_ followed by the account (for account 2105: CTA_RET_OTRA_2105,
// section DATOS) holds "SU", in any case; otherwise it goes to the other retentions. The default
// case takes discounts.
void ConstruccionRecibo::SumaRetencion(Clase clase, const std::string &cuentaLinea)
{
    run_([&] {
        // Retentions and discounts count as stored, whatever the side.
        const rt::Currency importe = Dll_Funciones().ValorMoneda(Leido(asientos_, "Importe"));
        switch (clase) {
        case Clase::RO: {
            std::string aux;
            if (rt::SameText(ModGlobal::Cfg("CTA_RET_OTRA_" + cuentaLinea, aux, "DATOS"), "SU"))
                totalRetSUSS_ += importe;
            else
                totalRetOtras_ += importe;
            break;
        }
        case Clase::RI:
            totalRetIVA_ += importe;
            break;
        case Clase::RB:
            totalRetIBrutos_ += importe;
            break;
        case Clase::RG:
            totalRetGanancias_ += importe;
            break;
        default:
            totalDescuentos_ += importe;
            break;
        }
    });
}

// The amount with the sign of the receipt's side and the currency columns of
// cash and DC lines.
void ConstruccionRecibo::ImporteMoneda()
{
    Dll_Funciones f;
    bool negado = false;
    run_([&] {
        // The type is trimmed here, so " CB" still counts as a collection.
        const std::string tipo = rt::Trim(pedido_.Recibo.TC());
        const std::string lado = rt::Trim(Leido(asientos_, "Debe-Haber"));
        const bool cobranzaHaber = EsUnoDe(tipo, {"CB", "CBFP"}) && rt::SameText(lado, "H");
        const bool pagoDebe = EsUnoDe(tipo, {"PGFP", "OPG", "PG"}) && rt::SameText(lado, "D");
        // A CB receipt whose line is on the H side shows and adds 100 as -100. The payment case
        // flips the sign only while the applied listing drives.
        negado = cobranzaHaber || (aplicadosGuian_ && pagoDebe);
    });
    rt::Currency importe;
    run_([&] {
        importe = f.ValorMoneda(Leido(asientos_, "Importe"));
        if (negado)
            importe = -importe;
    });
    Escribe("COLUMNA8", [&] { return rt::formatNumber(importe, PatronImporte); });
    run_([&] { totalMediosPago_ += importe; });
    Escribe("COLUMNA10", [&] { return Leido(asientos_, "Moneda"); });
    Escribe("COLUMNA12", [&] { return Leido(asientos_, "Cotizacion"); });
    // While the applied listing drives, the currency columns stop at the currency and quote.
    if (aplicadosGuian_)
        return;

    bool extranjera = false;
    // The currency code is read as a number: a code above 1 is a foreign currency.
    run_([&] { extranjera = f.ValorMoneda(Leido(asientos_, "Moneda")) > rt::Currency::fromInt(1); });
    if (!extranjera) {
        Escribe("COLUMNA13", [&] { return Leido(asientos_, "Importe"); });
        return;
    }
    run_([&] {
        const rt::Variant cotizacion = f.ValorCampo(asientos_["Cotizacion"]);
        const rt::Currency cot = f.ValorMoneda(rt::CStr(cotizacion));
        // Without a quote there is no amount in the line's currency to show.
        if (cot == rt::Currency())
            return;
        // An amount of 1000 at a quote of 200 gives 5, and COLUMNA6 reads "Cotiz: 200 Cant: 5".
        const rt::Currency cantidad = f.ValorMoneda(Leido(asientos_, "Importe")) / cot;
        const std::string texto = rt::CStr(rt::Variant(cantidad));
        // Both columns are set inside one step, so an error in the division leaves both as they
        // were.
        aux_["COLUMNA13"] = rt::Variant(texto);
        aux_["COLUMNA6"] = rt::Variant("Cotiz: " + rt::CStr(cotizacion) + " Cant: " + texto);
    });
}

// The stored amount, sign and all, of cheque, bank and card lines.
void ConstruccionRecibo::ImportesSimples()
{
    // Unlike cash and DC lines, the sign is not adjusted for the receipt's side.
    Dll_Funciones f;
    Escribe("COLUMNA8",
            [&] { return rt::formatNumber(f.ValorMoneda(rt::CStr(asientos_["Importe"].value())), PatronImporte); });
    run_([&] { totalMediosPago_ += f.ValorMoneda(Leido(asientos_, "Importe")); });
}

// Fills the description, bank number, bank and due-date columns of a cheque or bank line, then its
// amount.
void ConstruccionRecibo::LineaChequeBanco(const std::string &descripcion)
{
    Dll_Funciones f;
    Escribe("COLUMNA4", [&] {
        const rt::Variant propio = f.ValorCampo(asientos_["ChPropio"]);
        // An empty ChPropio value counts as not own.
        const bool esPropio = !propio.isEmpty() && rt::CBool(propio);
        return descripcion + (esPropio ? "(Propio)" : "");
    });
    Escribe("COLUMNA5", [&] {
        const std::string numero = rt::UCase(Leido(asientos_, "NROCOMPROBANTEBANCARIO"));
        const std::string observaciones = rt::Trim(Leido(asientos_, "tj_observaciones"));
        // The observations are added in parentheses only when the issuer's identifier is asked for
        // and the observations are not blank.
        if (!incluirCuitLibrador_ || observaciones.empty())
            return numero;
        return numero + " (" + f.QuitaCaracter(observaciones, "-", "/") + ")";
    });
    Escribe("COLUMNA6", [&] {
        const std::string banco = Leido(asientos_, "IdBanco");
        return banco + "-" +
               rt::CStr(DB_Dll::shared().DatosTabla("V_TA_BANCOS", banco, "DESCRIPCION", "IDBANCO",
                                                    rt::Variant(std::int32_t(8)), {}, true, false));
    });
    Escribe("COLUMNA7", [&] {
        const rt::Variant vence = f.ValorCampo(asientos_["vencimiento"]);
        return vence.isEmpty() ? std::string() : rt::CStr(rt::Variant(rt::CDate(vence)));
    });
    ImportesSimples();
    // A fixed text, where cash and DC lines show the line's Moneda instead.
    Escribe("COLUMNA10", [] { return std::string("   1"); });
}

void ConstruccionRecibo::LineaTarjeta(const std::string &descripcion)
{
    // Card lines are always marked as own.
    Escribe("COLUMNA4", [&] { return descripcion + "(Propio)"; });
    Escribe("COLUMNA5", [&] { return rt::UCase(Leido(asientos_, "TJ_NroCupon")); });
    run_([&] {
        // A null member number makes the whole column null, as joining with a null does.
        const rt::Variant socio = asientos_["TJ_NroSocio"].value();
        aux_["COLUMNA6"] = socio.isNull() ? rt::Variant::null() : rt::Variant("Socio: " + rt::CStr(socio));
    });
    Escribe("COLUMNA7", [&] { return " Nº Cuotas " + Leido(asientos_, "TJ_cuotas"); });
    ImportesSimples();
    Escribe("COLUMNA10", [] { return std::string("   1"); });
}

} // namespace IMP_Recibos
