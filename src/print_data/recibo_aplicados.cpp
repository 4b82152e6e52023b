// The applied-voucher columns of a receipt row and their totals. The date and
// the voucher amount are looked up per voucher: while the applied listing
// drives, purchase vouchers come from the purchases view; while the entry
// listing drives, from the general view, and failing that from the ledger.
#include "print_data/construccion_recibo.h"

#include "data/db_dll.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "services/fmt_moneda.h"

namespace IMP_Recibos {

namespace {

std::string TextoMoneda(const std::string &importe)
{
    return ModGlobal::FmtMoneda(importe, -1, false, 0);
}

// Dates come back as stored (ISO text on the demo database): read them as a
// date first so that the row shows the regional short form.
std::string TextoFecha(const rt::Variant &valor)
{
    if (valor.isEmpty() || valor.isNull())
        return {};
    return rt::CStr(rt::Variant(rt::CDate(valor)));
}

} // namespace

void ConstruccionRecibo::LlenaAplicado()
{
    std::string tipo;
    Origen origen;
    run_([&] { tipo = Dll_Funciones().NormalizaCodigo(Leido(aplicados_, "TCO_ORIGEN"), 4); });
    run_([&] { origen.sucursal = Leido(aplicados_, "SUCURSAL_ORIGEN"); });
    run_([&] { origen.numero = Leido(aplicados_, "NUMERO_ORIGEN"); });
    run_([&] { origen.letra = Leido(aplicados_, "LETRA_ORIGEN"); });

    Escribe("COLUMNA2", [&] { return Leido(aplicados_, "TCO_ORIGEN") + "-" + origen.id(); });
    if (aplicadosGuian_)
        MetodoA(tipo, origen);
    else
        MetodoB(tipo, origen);
    Escribe("COLUMNA3", [&] { return TextoMoneda(Leido(aplicados_, "IMPORTE")); });
}

void ConstruccionRecibo::MetodoA(const std::string &tipo, const Origen &origen)
{
    // A receipt applies many vouchers of few types: each type's system is
    // read once per build. Only a system found is kept, so that a type missing
    // or a read the operator let go by is looked up again for the next voucher.
    std::string sistema;
    run_([&] {
        const std::string codigo = Leido(aplicados_, "TCO_ORIGEN");
        if (const auto leido = sistemas_.find(codigo); leido != sistemas_.end()) {
            sistema = leido->second;
            return;
        }
        sistema = rt::Trim(rt::CStr(DB_Dll::shared().DatosTabla("V_TA_CPTE", codigo, "SISTEMA", "Codigo",
                                                                rt::Variant(std::int32_t(8)), {}, true, false)));
        if (!sistema.empty())
            sistemas_.emplace(codigo, sistema);
    });
    const std::string vista = rt::SameText(sistema, "COMPRAS") ? "C_MV_CPTE" : "V_MV_CPTE";
    Consulta("SELECT FECHA,IMPORTE FROM " + vista + " WHERE TC = " + Texto(tipo) +
             " AND IDCOMPROBANTE = " + Texto(origen.id()) + " " + FiltroCuenta());
    bool sinFila = false;
    run_([&] { sinFila = !HayFila(consulta_); });
    if (sinFila)
        Consulta("SELECT FECHA,IMPORTE FROM MV_ASIENTOS WHERE TC = " + Texto(tipo) +
                 " AND SUCURSAL + NUMERO + LETRA = " + Texto(origen.id()) + " " + FiltroCuenta() + " ORDER BY ID");
    Escribe("COLUMNA1", [&] { return TextoFecha(Dll_Funciones().ValorCampo(consulta_["FECHA"])); });
    Escribe("COLUMNA9", [&] { return TextoMoneda(Leido(consulta_, "IMPORTE")); });
    LeeSaldo(tipo, origen, " ");
}

void ConstruccionRecibo::MetodoB(const std::string &tipo, const Origen &origen)
{
    Consulta("SELECT FECHA,IMPORTE FROM V_MV_CPTE WHERE TC = " + Texto(tipo) +
             " AND IDCOMPROBANTE = " + Texto(origen.id()) + " " + FiltroCuenta());
    bool sinFila = false;
    run_([&] { sinFila = !HayFila(consulta_); });
    if (!sinFila) {
        Escribe("COLUMNA1", [&] { return TextoFecha(Dll_Funciones().ValorCampo(consulta_["FECHA"])); });
        Escribe("COLUMNA9", [&] { return TextoMoneda(Leido(consulta_, "IMPORTE")); });
    } else {
        Consulta("SELECT FECHA,CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = " + Texto(tipo) +
                 " AND SUCURSAL = " + Texto(origen.sucursal) + " AND NUMERO = " + Texto(origen.numero) +
                 " AND LETRA = " + Texto(origen.letra) + " " + FiltroCuenta() + " ORDER BY ID");
        Escribe("COLUMNA1", [&] {
            const rt::Variant subdiario = consulta_["FECHASUBDIARIO"].value();
            return TextoFecha(Dll_Funciones().ValorCampo(subdiario.isNull() ? consulta_["FECHA"].value() : subdiario));
        });
        Escribe("COLUMNA9", [&] { return TextoMoneda(Leido(consulta_, "CABIMPORTE")); });
    }
    LeeSaldo(tipo, origen, "");
}

// `cierre` is what follows the letter's closing apostrophe: the two methods
// differ there, and the account filter brings its own blank anyway.
void ConstruccionRecibo::LeeSaldo(const std::string &tipo, const Origen &origen, const std::string &cierre)
{
    Consulta("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = " + Texto(tipo) +
             " AND SUCURSAL_ORIGEN = " + Texto(origen.sucursal) + " AND NUMERO_ORIGEN = " + Texto(origen.numero) +
             " AND LETRA_ORIGEN = " + Texto(origen.letra) + cierre + FiltroCuenta());
    bool hay = false;
    run_([&] { hay = HayFila(consulta_); });
    // The balance is taken as stored: a null one cannot become text and goes
    // to the error route.
    Escribe("COLUMNA11", [&] { return hay ? TextoMoneda(rt::CStr(consulta_["SALDO"].value())) : std::string("0"); });
}

void ConstruccionRecibo::SumaTotales()
{
    Dll_Funciones f;
    run_([&] { totalImporteCpte_ += f.ValorMoneda(Leido(aux_, "COLUMNA9")); });
    run_([&] { totalAplicado_ += f.ValorMoneda(Leido(aux_, "COLUMNA3")); });
    run_([&] { totalSaldo_ += f.ValorMoneda(Leido(aux_, "COLUMNA11")); });
}

} // namespace IMP_Recibos
