// Accounts and fixed assets: whether an account takes postings or exists and
// is usable, whether it has additional data, the check digit of an account
// code, and the next code of a fixed asset and of an asset's event. The
// queries only read, forward.
#include "accounting/lbc_asiento.h"

#include "accounting/asiento_comun.h"
#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"

#include <cstdint>

using namespace asiento;

namespace {

void Lee(adodb::Recordset &rs, const std::string &sql)
{
    Abrir(rs, sql, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly);
}

// The highest code of a query plus one, "1" when there is none.
std::string Siguiente(adodb::Recordset &rs, const char *columna)
{
    if (rs.eof())
        return "1";
    const rt::Variant maximo = rs[columna].value();
    if (maximo.isNull())
        return "1";
    return rt::Trim(rt::CStr(rt::Variant(rt::CDbl(maximo) + 1)));
}

} // namespace

bool Lbc_Asiento::CuentaImputable(const std::string &Cuenta)
{
    bool resultado = false;
    rt::StepRunner run = Dialogo("CuentaImputable");
    adodb::Recordset rs;
    run([&] {
        // Codes read from fixed-width fields arrive padded with NUL characters.
        const std::string codigo = funciones().QuitaCaracter(rt::Trim(Cuenta), std::string(1, '\0'));
        Lee(rs, "SELECT * FROM MA_CUENTAS WHERE CODIGO =" + Texto(codigo) + " AND DADA_DE_BAJA=0 AND BLOQUEO = 0");
    });
    run([&] {
        if (rs.eof())
            return;
        // A title account sums others and takes no postings of its own.
        const rt::Variant titulo = rs["Titulo"].value();
        resultado = titulo.isNull() || !rt::CBool(titulo);
    });
    db().CierraRecordset(rs);
    return resultado;
}

std::int16_t Lbc_Asiento::CalculoDV(const rt::Variant &Cuenta)
{
    const std::string codigo = Cuenta.toString();
    std::int32_t suma = 0;
    int peso = 9;
    for (long i = 1; i <= rt::Len(codigo); ++i) {
        if (peso == -1)
            peso = 9;
        const std::string caracter = rt::Mid(codigo, i, 1);
        const int digito = caracter.size() == 1 && caracter[0] >= '0' && caracter[0] <= '9' ? caracter[0] - '0' : 0;
        suma += peso * digito;
        // The sum is a 16-bit integer: a long enough code overflows it.
        if (suma > INT16_MAX)
            throw rt::Error::runtime(rt::errnum::Overflow);
        peso -= 2;
    }
    while (suma > 99)
        suma /= 10;
    return static_cast<std::int16_t>(suma);
}

std::string Lbc_Asiento::UltimoIDBienDeUso()
{
    std::string resultado;
    rt::StepRunner run = Dialogo("UltimoIdBienDeUso");
    adodb::Recordset rs;
    run([&] { Lee(rs, "SELECT MAX(CODIGO) AS [ELCODIGO] FROM MA_BIENES"); });
    run([&] { resultado = Siguiente(rs, "ELCODIGO"); });
    db().CierraRecordset(rs);
    return resultado;
}

bool Lbc_Asiento::ExisteDatosAdicionales(const std::string &Valor_Buscado, adodb::Recordset &LRsTmp)
{
    bool resultado = false;
    rt::StepRunner run = Dialogo("ExisteDatosAdicionales");
    run([&] { db().CierraRecordset(LRsTmp); });
    run([&] { Lee(LRsTmp, "SELECT * FROM MA_CUENTASADIC WHERE Codigo = " + Texto(rt::Trim(Valor_Buscado))); });
    run([&] { resultado = !LRsTmp.eof(); });
    db().CierraRecordset(LRsTmp);
    return resultado;
}

std::string Lbc_Asiento::UltimoIDNovedadBienDeUso(const std::string &CodigoBien)
{
    std::string resultado;
    rt::StepRunner run = Dialogo("UltimoIdNovedadBienDeUso");
    adodb::Recordset rs;
    std::string sql;
    run([&] {
        sql = "SELECT MAX(ID) AS [ELID] FROM MA_BIENES_novedades WHERE CODIGO = " +
              Entero(rt::Variant(rt::Trim(CodigoBien)));
    });
    run([&] { Lee(rs, sql); });
    run([&] { resultado = Siguiente(rs, "ELID"); });
    db().CierraRecordset(rs);
    return resultado;
}

bool Lbc_Asiento::ExisteCuentas(const std::string &Valor_Buscado, rt::Variant *Tipo, rt::Variant *NombreLeido,
                                rt::Variant *BiendeUso, rt::Variant *Ajustable)
{
    bool resultado = false;
    rt::StepRunner run = Dialogo("ExisteCuentas");
    adodb::Recordset rs;
    run([&] { Lee(rs, "SELECT * FROM MA_CUENTAS WHERE Codigo = " + Texto(rt::Trim(Valor_Buscado))); });
    run([&] {
        if (rs.eof())
            return;
        const rt::Variant uno(std::int32_t(1));
        if (rs["DADA_DE_BAJA"].value() == uno || rs["BLOQUEO"].value() == uno)
            return;
        resultado = true;
        if (Tipo)
            *Tipo = rs["Titulo"].value();
        if (NombreLeido)
            *NombreLeido = rs["Descripcion"].value();
        if (BiendeUso)
            *BiendeUso = rs["BIENES"].value();
        if (Ajustable)
            *Ajustable = rs["Ajuste"].value();
    });
    db().CierraRecordset(rs);
    return resultado;
}
