// Voucher letters and numbering: the letter a customer's invoice takes, the
// branch and last number of a voucher book, incoming voucher types, and the
// duplicate check that reports the entry holding a voucher or proposes the
// next number.
#include "accounting/lbc_asiento.h"

#include "accounting/asiento_comun.h"
#include "data/db_dll.h"
#include "ledger_data/ast.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "services/config_store.h"

#include <array>
#include <cctype>
#include <exception>

using namespace asiento;

namespace {

bool SoloDigitos(const std::string &texto)
{
    if (texto.empty())
        return false;
    for (unsigned char c : texto)
        if (!std::isdigit(c))
            return false;
    return true;
}

// The ledger keeps voucher numbers in eight digits: a number typed or
// proposed shorter must be compared in that form to be found.
std::string NumeroGuardado(const std::string &numero)
{
    return SoloDigitos(numero) ? rt::formatNumber(Numero(rt::Variant(numero)), "00000000") : numero;
}

std::string TextoCampo(adodb::Recordset &rs, const std::string &campo)
{
    return funciones().ValorCampo(rs[campo].value()).toString();
}

} // namespace

void Lbc_Asiento::DatosComprobante(const std::string &TC, std::string &Suc, std::string &Nro, std::string &L,
                                   const std::string &Uneg)
{
    if (L.empty() || rt::InStr(1, "ABCXEMR", L, rt::CompareMode::Text) == 0)
        return;
    rt::StepRunner run = Dialogo("DatosComprobante");
    adodb::Recordset rs;
    const std::string conTipo = "SELECT * FROM V_TA_CPTE WHERE CODIGO = ";
    bool hayFila = false;
    run([&] {
        const std::string unidad = Uneg.empty() ? std::string() : " AND UNEGOCIO = " + Codigo(Uneg);
        Abrir(rs, conTipo + Codigo(TC) + unidad + " ORDER BY TALONARIO ASC");
    });
    run([&] { hayFila = !rs.eof(); });
    if (!run)
        return;
    // A business unit without a book of this type falls back to the lowest book of any unit.
    if (!hayFila && !Uneg.empty()) {
        run([&] { Abrir(rs, conTipo + Codigo(TC) + " ORDER BY TALONARIO ASC"); });
        run([&] { hayFila = !rs.eof(); });
        if (!run)
            return;
    }
    if (!hayFila) {
        Suc.clear();
        Nro.clear();
        L.clear();
        ast::gTalonario = 0;
        db().CierraRecordset(rs);
        return;
    }
    const std::string letra = rt::Trim(L);
    run([&] { Suc = rt::formatNumber(Numero(funciones().ValorCampo(rs[letra + "_SUC_DEFAULT"].value())), "0000"); });
    run([&] { Nro = rt::formatNumber(Numero(funciones().ValorCampo(rs[letra + "_ULTIMO_NRO"].value())), "00000000"); });
    run([&] { L = letra; });
    run([&] { ast::gTalonario = rt::CInt(rt::Variant(Numero(funciones().ValorCampo(rs["talonario"].value())))); });
    db().CierraRecordset(rs);
}

std::string Lbc_Asiento::DeterminaLetra(const std::string &COND_IVA_CLIEN)
{
    const std::string condicion = ModGlobal::Cfg("CONDIVA");
    if (Numero(rt::Variant(condicion)) == 1)
        return Numero(rt::Variant(COND_IVA_CLIEN)) > 2 ? "B" : "A";
    return rt::Trim(condicion).empty() ? "Z" : "C";
}

bool Lbc_Asiento::ValidaComprobante(const std::string &TC, const std::string &Sucursal, std::string &Numero,
                                    const std::string &Letra, std::string &mensaje, std::string *MesOP,
                                    std::string *NroAsiento, std::string *FechaAsto, const std::string &Cuenta,
                                    std::string *PeriodoModif)
{
    const std::string recibido = Numero;
    try {
        DB_Dll &d = db();
        const std::string porCuenta = rt::Trim(Cuenta).empty() ? std::string() : " AND CUENTA = " + Texto(Cuenta);
        std::string subdiario = d.DatosTabla("MA_SUBDIARIOSCOMPROBANTES", TC, "SUBDIARIO", "TC",
                                             rt::Variant(std::int32_t(8)), {}, true, false)
                                    .toString();
        const std::string clave = "TC = " + Codigo(TC) + " AND SUCURSAL = " + Texto(Sucursal) +
                                  " AND NUMERO = " + Texto(NumeroGuardado(Numero)) +
                                  " AND LETRA = " + Texto(rt::Trim(Letra));
        const std::string fechaAsto = FechaAsto ? *FechaAsto : std::string();

        adodb::Recordset rs;
        bool hallado = false;
        // The entry's date narrows the first search; without a date there is nothing to narrow by.
        if (!rt::Trim(fechaAsto).empty() && rt::IsDate(rt::Variant(fechaAsto))) {
            Abrir(rs,
                  "SELECT TOP 1 *  FROM MV_ASIENTOS WHERE TIPO_REG = " + Texto(subdiario) + " AND  " + clave +
                      " and Fecha = " + funciones().FechaSQL(rt::Variant(fechaAsto)) + porCuenta,
                  adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly);
            hallado = !rs.eof();
        }
        if (!hallado) {
            Abrir(rs,
                  "SELECT TOP 1 *  FROM MV_ASIENTOS WHERE TIPO_REG = " + Texto(subdiario) + " AND " + clave + porCuenta,
                  adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly);
            hallado = !rs.eof();
        }
        if (!hallado) {
            Abrir(rs, "SELECT TOP 1 *  FROM MV_ASIENTOS WHERE " + clave + porCuenta, adodb::CursorType::ForwardOnly,
                  adodb::LockType::ReadOnly);
            hallado = !rs.eof();
        }
        if (!hallado) {
            d.CierraRecordset(rs);
            return true;
        }

        const std::string modifica = rt::UCase(d.DatosTabla("TA_COMPROBANTES", TC, "ModificaNumeracion", "Codigo",
                                                            rt::Variant(std::int32_t(8)), {}, true, false)
                                                   .toString());
        if (modifica != "FALSO" && modifica != "FALSE" && modifica != "0") {
            subdiario = TextoCampo(rs, "Tipo_Reg");
            const std::string mes = TextoCampo(rs, "Mes_Operativo");
            if (MesOP)
                *MesOP = mes;
            const std::string asiento = TextoCampo(rs, "NUMERO ASIENTO");
            if (NroAsiento)
                *NroAsiento = asiento;
            const std::string periodo = TextoCampo(rs, "PERIODO");
            if (PeriodoModif)
                *PeriodoModif = periodo;
            const std::string fecha = TextoCampo(rs, "fecha");
            if (FechaAsto)
                *FechaAsto = fecha;
            mensaje = "Comprobante registrado en el Asiento " + mes + "-" + asiento;
            if (!rt::Trim(subdiario).empty())
                mensaje += "\r\n Para el subdiario: " + subdiario;
            d.CierraRecordset(rs);
            return false;
        }

        d.CierraRecordset(rs);
        Numero = NumeroTexto(rt::Variant(asiento::Numero(rt::Variant(Numero)) + 1));
        const int respuesta = ui::dialogs().msgBox("El Comprobante Duplicado, el nuevo numero es: " +
                                                       ast::FormatoNroComprobante(Sucursal, Numero, Letra),
                                                   vb::YesNo + vb::Exclamation, "Atencion");
        if (respuesta == vb::Yes)
            return ValidaComprobante(TC, Sucursal, Numero, Letra, mensaje);
        Numero = recibido;
        mensaje = "Comprobante duplicado";
        return false;
    } catch (const rt::Error &e) {
        ui::dialogs().msgBox(e.description(), vb::OKOnly, {});
        return false;
    } catch (const std::exception &e) {
        ui::dialogs().msgBox(rt::StepRunner::asError(e).description(), vb::OKOnly, {});
        return false;
    }
}

bool Lbc_Asiento::ComprobanteEntrada(const std::string &TC)
{
    static const std::array<const char *, 5> entrada = {"FCC", "NDC", "NCC", "FPC", "NCCP"};
    static const std::array<const char *, 7> propios = {"FC", "ND", "NC", "FP", "NCFP", "CBFP", "PGFP"};
    for (const char *tipo : entrada)
        if (Igual(TC, tipo))
            return true;
    for (const char *tipo : propios)
        if (Igual(TC, tipo))
            return false;

    bool resultado = false;
    rt::StepRunner run = Dialogo("ComprobanteEntrada");
    adodb::Recordset rs;
    run([&] {
        Abrir(rs, "SELECT * FROM TA_COMPROBANTES WHERE CODIGO = " + Codigo(TC), adodb::CursorType::ForwardOnly,
              adodb::LockType::ReadOnly);
    });
    run([&] {
        if (rs.eof())
            return;
        const std::string letras = rt::Trim(TextoCampo(rs, "Letras"));
        // The last letter decides: a type is incoming when its books hold no numbers of their own.
        for (long i = 1; i <= rt::Len(letras); ++i) {
            const std::string letra = rt::Mid(letras, i, 1);
            bool numerado = false;
            for (const char *sufijo : {"_ULTIMO_NRO", "_NRO_DESDE", "_NRO_HASTA"})
                if (asiento::Numero(rt::Variant(rs[letra + sufijo].value().toString())) > 0)
                    numerado = true;
            resultado = !numerado;
        }
    });
    db().CierraRecordset(rs);
    return resultado;
}
