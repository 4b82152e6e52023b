#include "accounting/asiento_comun.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "services/maneja_error.h"

#include <cctype>
#include <cmath>

namespace asiento {

DB_Dll &db()
{
    return DB_Dll::shared();
}

const Dll_Funciones &funciones()
{
    static const Dll_Funciones instancia;
    return instancia;
}

void Abrir(adodb::Recordset &rs, const std::string &sql, adodb::CursorType cursor, adodb::LockType lock)
{
    DB_Dll &d = db();
    d.AbrirRecordset(sql, rs, &d.gCnn, cursor, lock, -1, true);
}

void AbrirPropia(adodb::Recordset &rs, const std::string &sql)
{
    db().AbrirRecordset(sql, rs, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
}

bool Vacio(adodb::Recordset &rs)
{
    // A recordset the data-access object could not open raises here (3704),
    // as reading it did in the original.
    return rs.bof() && rs.eof();
}

bool HayFila(adodb::Recordset &rs)
{
    return rs.state() == adodb::ObjectState::Open && !rs.bof() && !rs.eof();
}

std::string Texto(const std::string &valor)
{
    return db().SQLValue(rt::Variant(valor), "'");
}

std::string Codigo(const std::string &valor)
{
    return Texto(funciones().NormalizaCodigo(rt::Trim(valor), 4));
}

std::string Entero(const rt::Variant &valor)
{
    if (valor.isNumericType()) {
        const double d = valor.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return std::to_string(static_cast<long long>(d));
        throw rt::Error::runtime(rt::errnum::TypeMismatch);
    }
    if (!valor.isString())
        throw rt::Error::runtime(rt::errnum::TypeMismatch);
    const std::string t = rt::Trim(valor.str());
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    if (i == t.size())
        throw rt::Error::runtime(rt::errnum::TypeMismatch);
    for (std::size_t j = i; j < t.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(t[j])))
            throw rt::Error::runtime(rt::errnum::TypeMismatch);
    return t[0] == '+' ? t.substr(1) : t;
}

double Numero(const rt::Variant &valor)
{
    return rt::Val(valor);
}

std::string NumeroTexto(const rt::Variant &valor)
{
    return rt::Trim(rt::Str(rt::Variant(Numero(valor))));
}

bool Igual(const std::string &a, const std::string &b)
{
    return rt::StrComp(a, b, rt::CompareMode::Text) == 0;
}

rt::DateTime Fecha(const rt::Variant &valor)
{
    return rt::CDate(valor);
}

std::string FechaTexto(const rt::Variant &valor)
{
    return rt::formatDate(Fecha(valor), "dd/mm/yyyy");
}

bool Verdadero(const rt::Variant &valor)
{
    if (valor.isNull() || valor.isEmpty())
        return false;
    return rt::CBool(valor);
}

rt::StepRunner Dialogo(const std::string &rutina)
{
    return rt::StepRunner([rutina](const rt::Error &e) { return ModGlobal::ManejaError(e, rutina); });
}

} // namespace asiento
