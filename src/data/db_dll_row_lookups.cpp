// DB_Dll: the row lookups, the most common question of the forms: is there a
// row whose key holds this value, and what does one of its columns hold.
//
// The value enters the statement by its kind. A text goes through SQLValue,
// so an apostrophe in a name ("O'Brien") finds its row instead of breaking
// or changing the statement; a date goes in as the connection's own date
// literal, and a value that is not a date is refused as a type mismatch.
#include "data/db_dll.h"

#include "data/date_literal.h"
#include "data/sql_value.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"

namespace {

// The four ways a searched value can enter a statement, chosen by claseDe from the type the caller
// passes.
enum class Clase { Texto, Fecha, Numero, Crudo };

// A type code of 8 gives text, 7 a date, and 3, 4 or 5 a number. Anything else, including a type
// that is not numeric at all, is raw: the value goes into the statement exactly as written.
Clase claseDe(const rt::Variant &tipo)
{
    if (!tipo.isNumeric())
        return Clase::Crudo;
    switch (tipo.toLong()) {
    case 8:
        return Clase::Texto;
    case 7:
        return Clase::Fecha;
    case 3:
    case 4:
    case 5:
        return Clase::Numero;
    default:
        return Clase::Crudo;
    }
}

std::string texto(const std::string &valor)
{
    // The result carries its own apostrophes, so callers place it straight after the "=".
    return data::SQLValue(rt::Variant(valor), "'");
}

std::string fecha(const std::string &valor)
{
    // The value is trimmed before the date check. A value that is not a date throws TypeMismatch,
    // which goes to the caller's StepRunner handler like any failed step.
    const rt::Variant v(rt::Trim(valor));
    if (!rt::IsDate(v))
        throw rt::Error::runtime(rt::errnum::TypeMismatch);
    return data::sqlDateLiteral(rt::CDate(v));
}

// The leading number of the value as Val reads it ("12,50" is 12), written with a point.
std::string numero(const std::string &valor)
{
    // Trim removes any padding Str adds around the number. A value with no leading number, such as
    // "abc", becomes "0".
    return rt::Trim(rt::Str(rt::Variant(rt::Val(rt::Variant(valor)))));
}

// " " when the condition already holds its WHERE, " WHERE " otherwise.
std::string conCondicion(const std::string &inicio, const std::string &Condicion)
{
    // The search ignores case. A condition holding " WHERE " is treated as the rest of a full
    // statement and joined with a blank. Any other condition becomes the body of a new WHERE.
    const bool tieneWhere = rt::InStr(1, Condicion, " WHERE ", rt::CompareMode::Text) > 0;
    return inicio + (tieneWhere ? " " : " WHERE ") + Condicion;
}

std::string sentenciaST(const std::string &T, const std::string &V, const std::string &C, const rt::Variant &tipo,
                        const std::string &Condicion)
{
    // A non-empty Condicion replaces the value search entirely, so V, C and tipo are not used.
    if (!Condicion.empty())
        return conCondicion("SELECT * FROM " + T + " with(nolock)  ", Condicion);
    const std::string inicio = "SELECT * FROM " + T + " with(nolock)   WHERE " + C;
    switch (claseDe(tipo)) {
    case Clase::Texto:
        return inicio + " =" + texto(V);
    case Clase::Fecha:
        return inicio + " = " + fecha(V) + " ";
    case Clase::Numero:
        return inicio + " = " + numero(V);
    case Clase::Crudo:
        break;
    }
    // A raw value is pasted unquoted.
    return inicio + " = " + V;
}

std::string sentenciaExiste(const std::string &T, const std::string &V, const std::string &C, const rt::Variant &tipo,
                            const std::string &Condicion)
{
    if (!Condicion.empty())
        return conCondicion("SELECT TOP 1 * FROM " + T + " with(nolock) ", Condicion);
    const std::string inicio = "SELECT TOP 1 * FROM " + T + " with(nolock)  WHERE " + C;
    switch (claseDe(tipo)) {
    case Clase::Texto:
        // Both the column and the value are trimmed, so a stored "ABC  " matches a typed " ABC".
        return "SELECT TOP 1  * FROM " + T + " with(nolock)  WHERE LTRIM(RTRIM(" + C + ")) =" + texto(rt::Trim(V));
    case Clase::Fecha:
        return inicio + " = " + fecha(V) + " ";
    case Clase::Numero:
        return inicio + " = " + numero(V);
    case Clase::Crudo:
        break;
    }
    return inicio + " = " + V;
}

std::string sentenciaDatos(const std::string &T, const std::string &V, const std::string &C, const rt::Variant &tipo,
                           const std::string &Condicion, bool UsaTrim)
{
    // Unlike the two builders above, Condicion here narrows the key search with AND instead of
    // replacing it. A blank-only Condicion is dropped.
    const std::string inicio = "SELECT TOP 1 * FROM " + T + " with(nolock)  WHERE ";
    std::string sql;
    switch (claseDe(tipo)) {
    case Clase::Texto:
        sql = UsaTrim ? inicio + "LTRIM(RTRIM(" + C + ")) =" + texto(rt::Trim(V)) + " "
                      : inicio + C + " =" + texto(V) + " ";
        break;
    case Clase::Fecha:
        sql = inicio + C + " = " + fecha(V) + " ";
        break;
    case Clase::Numero:
        sql = inicio + C + " = " + numero(V);
        break;
    case Clase::Crudo:
        sql = inicio + C + " = " + V;
        break;
    }
    if (!rt::Trim(Condicion).empty())
        sql += " AND " + Condicion;
    return sql;
}

} // namespace

int DB_Dll::AvisoOperador(const rt::Error &error) const
{
    // The operator's Abort, Retry or Ignore is returned to the StepRunner as the handler's verdict
    // on the failed step.
    return ui::dialogs().msgBox(error.description(), vb::AbortRetryIgnore + vb::Critical, "Aviso al Operador");
}

// ExisteEnTablaST reads through the shared object's connection, so its lost
// connection is the shared object's to reopen.
bool DB_Dll::ExisteFila(const std::function<std::string()> &arma, bool comoST, adodb::Recordset *LRCS, bool SoloLectura)
{
    // Decides which object's connection is read and which object runs the lost-connection
    // protocol.
    DB_Dll &duenio = comoST ? DB_Dll::shared() : *this;
    adodb::Connection &conexion = duenio.gCnn;
    // One counter serves every retry of this call. Once the existence protocol has reopened three
    // times, it returns Tope and the failure goes to the operator.
    int contador = 0;
    bool resultado = false;
    std::string sql;
    adodb::Recordset propio;

    // On a lost connection that the protocol reopens, the failed step runs again. Every other
    // failure asks the operator.
    rt::StepRunner run([&](const rt::Error &e) {
        if (duenio.ConexionPerdida(e) && duenio.ProtocoloPerdidaExistencia(contador) == TrasPerdida::Reintentar)
            return vb::Retry;
        return AvisoOperador(e);
    });
    run([&] { sql = arma(); });
    // The ST path keeps the real table names. The other path turns restricted tables into their
    // views for users who are not administrators.
    if (!comoST)
        run([&] { sql = SS_TSinonimos(sql); });
    // Without a caller's recordset, a private forward-only, read-only one answers "is there a row"
    // through bof and is closed before returning.
    if (!LRCS) {
        run([&] {
            const std::string fuente = comoST ? sql : ORACLE_Dicc(sql);
            Envia(fuente);
            propio.open(fuente, conexion, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1);
        });
        run([&] { resultado = !propio.bof(); });
        run([&] {
            if (propio.state() != adodb::ObjectState::Closed)
                propio.close();
        });
        return resultado;
    }
    // A caller's recordset is closed and reopened on the new statement, then left open for the
    // caller to read.
    run([&] {
        if (LRCS->state() != adodb::ObjectState::Closed)
            LRCS->close();
    });
    run([&] {
        // SoloLectura forces a forward-only, read-only cursor. Otherwise the recordset's existing
        // cursor and lock kinds are reused.
        const adodb::CursorType cursor = SoloLectura ? adodb::CursorType::ForwardOnly : LRCS->cursorType();
        const adodb::LockType bloqueo = SoloLectura ? adodb::LockType::ReadOnly : LRCS->lockType();
        Envia(sql);
        LRCS->open(sql, conexion, cursor, bloqueo, -1);
    });
    run([&] { resultado = !LRCS->bof(); });
    return resultado;
}

bool DB_Dll::ExisteEnTablaST(const std::string &Tabla, const std::string &ValorBuscado, const std::string &Campo,
                             adodb::Recordset *LRCS, const rt::Variant &Tipodato, const std::string &Condicion,
                             bool SoloLectura)
{
    return ExisteFila([&] { return sentenciaST(Tabla, ValorBuscado, Campo, Tipodato, Condicion); }, true, LRCS,
                      SoloLectura);
}

bool DB_Dll::ExisteEnTabla(const std::string &Tabla, const std::string &ValorBuscado, const std::string &Campo,
                           adodb::Recordset *LRCS, const rt::Variant &Tipodato, const std::string &Condicion,
                           bool SoloLectura)
{
    return ExisteFila([&] { return sentenciaExiste(Tabla, ValorBuscado, Campo, Tipodato, Condicion); }, false, LRCS,
                      SoloLectura);
}

rt::Variant DB_Dll::DatosTabla(const std::string &Tabla, const std::string &ValorBuscado,
                               const std::string &CampoDevuelto, const std::string &Campo, const rt::Variant &Tipodato,
                               const std::string &Condicion, bool UsaTrim, bool IgnoraError)
{
    // A copy lets the overload below rewrite the type without touching the caller's const value.
    rt::Variant tipo = Tipodato;
    return DatosTabla(Tabla, ValorBuscado, CampoDevuelto, Campo, tipo, Condicion, UsaTrim, IgnoraError);
}

rt::Variant DB_Dll::DatosTabla(const std::string &Tabla, const std::string &ValorBuscado,
                               const std::string &CampoDevuelto, const std::string &Campo, rt::Variant &Tipodato,
                               const std::string &Condicion, bool UsaTrim, bool IgnoraError)
{
    rt::Variant resultado;
    int contador = 0;
    std::string sql;
    adodb::Recordset rs;

    // With IgnoraError, any failed step makes the result an empty string, and Abort skips the
    // remaining steps.
    rt::StepRunner run([&](const rt::Error &e) {
        if (IgnoraError) {
            resultado = rt::Variant(std::string());
            return vb::Abort;
        }
        if (ConexionPerdida(e) && ProtocoloPerdida(contador) == TrasPerdida::Reintentar)
            return vb::Retry;
        return AvisoOperador(e);
    });
    run([&] {
        // A type given as an apostrophe is read as the text code, so the value is quoted.
        if (Tipodato.isString() && Tipodato.toString() == "'")
            Tipodato = rt::Variant(std::int32_t(8));
        sql = sentenciaDatos(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim);
    });
    run([&] { AbrirRecordset(sql, rs, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true); });
    // When a step was given up, whatever resultado holds is returned. That is the empty string
    // under IgnoraError.
    if (!run)
        return resultado;
    // A connection still closed after AbrirRecordset gives an empty Variant. This is distinct from
    // the empty string returned when no row matched.
    if (!gOpenFlag)
        return {};
    run([&] {
        // No row gives an empty string. Otherwise the column's value passes through ValorCampo and
        // is returned as text.
        resultado = rs.bof() ? rt::Variant(std::string())
                             : rt::Variant(funciones_.ValorCampo(rs[CampoDevuelto].value()).toString());
    });
    run([&] {
        if (rs.state() != adodb::ObjectState::Closed)
            rs.close();
    });
    return resultado;
}
