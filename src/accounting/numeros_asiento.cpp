// Entry numbers: the displayed "MM-NNNNNNN" form and the stored number, the
// next free number of a month, and whether a voucher already has lines in
// the ledger.
#include "accounting/lbc_asiento.h"

#include "accounting/asiento_comun.h"
#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"

#include <functional>
#include <memory>

using namespace asiento;

namespace {

// The result is the text that follows "TC = ", so callers must supply that prefix. TC and L are
// trimmed but Suc and Nro are not, so padding in either changes the match.
std::string ClaveComprobante(const std::string &TC, const std::string &Suc, const std::string &Nro,
                             const std::string &L)
{
    return Texto(rt::Trim(TC)) + " AND SUCURSAL = " + Texto(Suc) + " AND NUMERO = " + Texto(Nro) +
           " AND LETRA = " + Texto(rt::Trim(L));
}

// With no supplier this is empty, so the clause simply drops out of the query.
std::string PorProveedor(const std::optional<rt::Variant> &Proveedor)
{
    return Proveedor ? " AND CABCUENTA = " + Texto(rt::Trim(Proveedor->toString())) : std::string();
}

// Opens `sql` into the caller's recordset variable (a new recordset when it
// holds none) and tells whether a line was found. Errors go to the dialog of `rutina`.
bool AbreEnVariable(const std::string &rutina, const std::function<std::string()> &sentencia,
                    std::unique_ptr<adodb::Recordset> *lrcsaux)
{
    bool resultado = false;
    rt::StepRunner run = Dialogo(rutina);
    std::unique_ptr<adodb::Recordset> propio;
    // Without `lrcsaux` the recordset lives in a local unique_ptr and is destroyed on return. With
    // it, the caller's pointer keeps the recordset open so the caller can read the found lines.
    std::unique_ptr<adodb::Recordset> &destino = lrcsaux ? *lrcsaux : propio;
    // A recordset the caller already holds is reused rather than replaced.
    if (!destino)
        destino = std::make_unique<adodb::Recordset>();
    std::string sql;
    run([&] { sql = sentencia(); });
    run([&] { Abrir(*destino, sql); });
    run([&] { resultado = !Vacio(*destino); });
    return resultado;
}

} // namespace

rt::Variant Lbc_Asiento::EliminaCarNroAsiento(const std::string &QueAsiento, const std::optional<rt::Variant> &Tipo,
                                              const std::optional<rt::Variant> &Char)
{
    const std::string separador = Char ? Char->toString() : std::string("-");
    std::string copia = QueAsiento;
    if (!copia.empty()) {
        // Only the first occurrence of the separator counts, matched case-insensitively. The two
        // halves each pass through NumeroTexto and are joined with no separator.
        const long posicion = rt::InStr(1, copia, separador, rt::CompareMode::Text);
        if (posicion > 0)
            copia = NumeroTexto(rt::Variant(rt::Left(copia, posicion - 1))) +
                    NumeroTexto(rt::Variant(rt::Mid(copia, posicion + rt::Len(separador))));
    }
    // Tipo 8, no Tipo, or any other value returns the joined text. Tipo 2 or 3 converts it to
    // Long, which raises an error if the text is not numeric.
    if (Tipo) {
        if (*Tipo == rt::Variant(std::int32_t(8)))
            return rt::Variant(copia);
        if (*Tipo == rt::Variant(std::int32_t(3)) || *Tipo == rt::Variant(std::int32_t(2)))
            return rt::Variant(rt::CLng(rt::Variant(copia)));
    }
    return rt::Variant(copia);
}

std::string Lbc_Asiento::FormatDisplayNroAsiento(const rt::Variant &NroAsiento, const rt::DateTime &fecha)
{
    // The month comes from the date, not from the number: entry 123 dated in March becomes
    // "03-0000123". A non-numeric number raises in CLng, with no dialog.
    return rt::Format(rt::Variant(std::int32_t(rt::Month(fecha))), "00") + "-" +
           rt::Format(rt::Variant(rt::CLng(NroAsiento)), "0000000");
}

std::string Lbc_Asiento::FormatNroAsiento(const std::string &Nro_Con_Formato)
{
    // Everything up to the first hyphen is dropped, so "03-0000123" passes only "0000123" to
    // NumeroTexto. A text without a hyphen passes whole.
    const long guion = rt::InStr(Nro_Con_Formato, "-");
    return NumeroTexto(rt::Variant(guion > 0 ? rt::Mid(Nro_Con_Formato, guion + 1) : Nro_Con_Formato));
}

std::string Lbc_Asiento::FMTNroAsiento(const std::string &NroAsiento)
{
    // Every hyphen is removed before the text is split again. "03-123" becomes "03123", then month
    // "03" and number "123", giving "03-0000123". A text with fewer than three characters comes
    // back unchanged.
    const std::string limpio = rt::Trim(funciones().QuitaCaracter(NroAsiento, "-"));
    if (rt::Len(limpio) < 3)
        return NroAsiento;
    // The first two characters are the month, whatever the user meant ("3-123" is month 31).
    const std::string mes = rt::Trim(rt::Left(limpio, 2));
    const std::string numero = rt::Trim(rt::Mid(limpio, 3));
    return mes + "-" + rt::formatNumber(Numero(rt::Variant(numero)), "0000000");
}

std::int32_t Lbc_Asiento::UltimoNumeroAsiento(const rt::Variant &Mes, const std::optional<rt::Variant> &Tipo_Reg,
                                              const std::optional<rt::Variant> &Periodo)
{
    std::int32_t resultado = 0;
    rt::StepRunner run = Dialogo("UltimoNumeroAsiento");
    adodb::Recordset rs;
    std::string sql;
    run([&] {
        // The fiscal year is compared as quoted text, while the month goes through Entero.
        const std::string anio = NumeroTexto(Periodo ? *Periodo : rt::Variant(PeriodoActual));
        const std::string codigo = Tipo_Reg ? rt::Trim(Tipo_Reg->toString()) : std::string();
        // The marker reads the whole ledger whatever the user may see: a
        // number hidden from a restricted user is still taken.
        sql = "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS WHERE MES_OPERATIVO = " +
              Entero(Mes) + " AND PERIODO = " + Texto(anio);
        // Without `Tipo_Reg`, the query counts lines whose TIPO_REG is Chr(255)+"RS" or empty;
        // with it, only lines of that exact trimmed code.
        sql += codigo.empty() ? " AND (TIPO_REG = " + Texto(rt::Chr(255) + "RS") + " OR TIPO_REG = '') "
                              : " AND TIPO_REG = " + Texto(codigo) + " ";
    });
    run([&] { AbrirPropia(rs, sql); });
    run([&] {
        // A highest number of 41 gives 42. No rows or a Null maximum gives 1, and a failed earlier
        // step leaves 0.
        if (rs.eof() || rs["NRO_ASIENTO"].value().isNull())
            resultado = 1;
        else
            resultado = rt::CLng(rs["NRO_ASIENTO"].value()) + 1;
    });
    db().CierraRecordset(rs);
    return resultado;
}

bool Lbc_Asiento::ExisteEnMVAsientos(const std::string &TC, const std::string &Suc, const std::string &Nro,
                                     const std::string &L, const std::optional<rt::Variant> &Proveedor,
                                     std::unique_ptr<adodb::Recordset> *lrcsaux)
{
    return AbreEnVariable(
        "ExisteEnMVAsientos",
        [&] {
            const std::string inicio = Proveedor ? "SELECT * FROM MV_ASIENTOS WITH(NOLOCK) WHERE TC = "
                                                 : "SELECT * FROM MV_ASIENTOS  WITH(NOLOCK) WHERE TC = ";
            return inicio + ClaveComprobante(TC, Suc, Nro, L) + PorProveedor(Proveedor);
        },
        lrcsaux);
}

// The TipoReg argument is unnamed and does not enter the query.
bool Lbc_Asiento::ExisteEnMVAsientos2(const std::string &TC, const std::string &Suc, const std::string &Nro,
                                      const std::string &L, const rt::Variant &, const std::string &NroAsiento,
                                      const std::string &MesOP, const std::string &Periodo,
                                      const std::optional<rt::Variant> &Proveedor,
                                      std::unique_ptr<adodb::Recordset> *lrcsaux)
{
    return AbreEnVariable(
        "ExisteEnMVAsientos2",
        [&] {
            std::string sql = "SELECT * FROM MV_ASIENTOS WITH(NOLOCK) WHERE TC = " + ClaveComprobante(TC, Suc, Nro, L) +
                              " AND [NUMERO ASIENTO] = " + Entero(rt::Variant(rt::Trim(NroAsiento)));
            // Only the form with a supplier names the fiscal year.
            if (Proveedor)
                sql += " AND Periodo = " + Entero(rt::Variant(Periodo)) +
                       " AND MES_OPERATIVO = " + Entero(rt::Variant(rt::Trim(MesOP))) + "  AND (ESRESUMEN = 0)" +
                       PorProveedor(Proveedor);
            else
                sql += "  AND MES_OPERATIVO = " + Entero(rt::Variant(rt::Trim(MesOP))) + " AND (ESRESUMEN = 0)";
            return sql;
        },
        lrcsaux);
}
