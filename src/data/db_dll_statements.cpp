// DB_Dll: statements, recordsets and the restricted views.
//
// Users who are not administrators read seven tables through views that the
// database restricts ("SS_..."); a statement asks for the full table with the
// "@Admin_" marker in front of its name. Every search here reads the SQL
// outside its string literals, so no typed value can lift a restriction and
// no value is rewritten.
#include "data/db_dll.h"
#include "data/normaliza_oracle.h"
#include "data/oracle_dicc.h"

#include "data/executable_name.h"
#include "data/login_values.h"
#include "data/statement_text.h"
#include "platform/adodb/ado_error.h"
#include "platform/errors/end_program.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

using data::containsOutsideLiterals;
using data::replaceOutsideLiterals;

struct Vista
{
    const char *tabla;
    const char *vista;
    bool conLlave; // also written "{TABLE." (a report's field reference)
};

constexpr Vista Vistas[] = {
    {"MA_CUENTAS", "SS_MA_CUENTAS", true},
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO", false},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS", false},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS", false},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS", false},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO", false},
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO", false},
};

// Programs of the suite that read a table in full although their user is
// restricted. Other programs of the suite are listed here; this program is
// not one of them, and none of the others is known to it, so the list is empty.
struct ExcepcionVista
{
    const char *tabla;
    const char *ejecutable;
};
constexpr std::array<ExcepcionVista, 0> Excepciones{};

bool exceptuada(const char *tabla)
{
    for (const ExcepcionVista &e : Excepciones)
        if (rt::StrComp(e.tabla, tabla, rt::CompareMode::Text) == 0 &&
            rt::StrComp(e.ejecutable, data::executableName(), rt::CompareMode::Text) == 0)
            return true;
    return false;
}

// The written forms in which a table name is recognised: one character
// before it (a blank, an opening parenthesis, a comma before a point, a brace
// before a point for the accounts table alone) and one after it (a blank or a
// point). Both are outside the characters of a name, so a name is in a form
// exactly when the run of name characters after the character before is the
// name and the character after that run is one of the two.
bool formaReconocida(char antes, char despues, bool conLlave)
{
    switch (antes) {
    case ' ':
    case '(':
        return despues == ' ' || despues == '.';
    case ',':
        return despues == '.';
    case '{':
        return conLlave && despues == '.';
    default:
        return false;
    }
}

bool caracterDeNombre(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '#' || c == '$' || u >= 0x80;
}

// The table whose name `palabra` is (ASCII letters in any case), or -1.
int tablaDe(std::string_view palabra)
{
    for (std::size_t t = 0; t < std::size(Vistas); ++t) {
        const std::string_view nombre = Vistas[t].tabla;
        if (nombre.size() != palabra.size())
            continue;
        bool igual = true;
        for (std::size_t i = 0; igual && i < nombre.size(); ++i)
            igual = std::toupper(static_cast<unsigned char>(palabra[i])) == nombre[i];
        if (igual)
            return int(t);
    }
    return -1;
}

// Calls `visita(antes, fin, tabla)` for each table name of `sql` standing in
// a recognised form, left to right: the name runs from `antes + 1` to `fin`,
// where the character after it stands. Stops when `visita` returns false.
template <class Visita> void recorreNombres(std::string_view sql, Visita visita)
{
    for (std::size_t i = 0; i + 1 < sql.size(); ++i) {
        if (std::string_view(" (,{").find(sql[i]) == std::string_view::npos)
            continue;
        std::size_t fin = i + 1;
        while (fin < sql.size() && caracterDeNombre(sql[fin]))
            ++fin;
        if (fin >= sql.size() || fin == i + 1)
            continue;
        const int t = tablaDe(sql.substr(i + 1, fin - i - 1));
        if (t >= 0 && !exceptuada(Vistas[t].tabla) && formaReconocida(sql[i], sql[fin], Vistas[t].conLlave) &&
            !visita(i, fin, std::size_t(t)))
            return;
    }
}

// True when some table name stands in a recognised form anywhere in `sql`
// (literals included): without one, only the markers can change the text.
bool hayTablaEnForma(std::string_view sql)
{
    bool hay = false;
    recorreNombres(sql, [&](std::size_t, std::size_t, std::size_t) {
        hay = true;
        return false;
    });
    return hay;
}

// Every table name of `sql` (a stretch outside the literals) in a recognised
// form replaced by its view, in one pass, appended to `out`. The rule reads as
// one replacement per table and form over the whole text, left to right and
// without overlaps; only the form with a blank on both sides can overlap
// itself: in " T T " the blank between the names ends the first match, so
// the second name is not in that form (it is when the forms differ, or the
// tables).
void aplicaVistas(std::string_view sql, std::string &out)
{
    std::array<std::size_t, std::size(Vistas)> blancoUsado;
    blancoUsado.fill(std::string_view::npos);
    std::size_t copiado = 0;
    recorreNombres(sql, [&](std::size_t antes, std::size_t fin, std::size_t t) {
        if (sql[antes] == ' ' && sql[fin] == ' ') {
            if (blancoUsado[t] == antes)
                return true;
            blancoUsado[t] = fin;
        }
        out.append(sql.substr(copiado, antes + 1 - copiado));
        out += Vistas[t].vista;
        copiado = fin;
        return true;
    });
    out.append(sql.substr(copiado));
}

std::string quitaMarcadores(const std::string &sql)
{
    if (sql.find('@') == std::string::npos)
        return sql;
    return replaceOutsideLiterals(sql, "@Admin_", "");
}

constexpr std::int32_t SinConexion = static_cast<std::int32_t>(0x80040001);

} // namespace

std::string DB_Dll::SS_TSinonimos(const std::string &sql) const
{
    if (gEsAdmin)
        return quitaMarcadores(sql);
    const bool marcas = sql.find('@') != std::string::npos;
    // Most statements name no restricted table in a recognised form and carry
    // no marker: they go as written, without being read for their literals.
    if (!marcas && !hayTablaEnForma(sql))
        return sql;
    const std::vector<data::SqlPiece> trozos = data::cutAtLiterals(sql);
    const auto enSql = [&](std::string_view texto) {
        for (const data::SqlPiece &p : trozos)
            if (!p.literal && rt::InStr(1, p.text, texto, rt::CompareMode::Text) > 0)
                return true;
        return false;
    };
    // While the setting is off, a statement on the journal sees no view at all.
    if (enSql("MV_ASIENTOS") && !data::loginValues().gSSConfidencialidad)
        return quitaMarcadores(sql);

    // One marker anywhere keeps the accounts table whole throughout the statement.
    const bool cuentasEnteras = marcas && !exceptuada(Vistas[0].tabla) && enSql("@admin_");
    std::string out, trozo;
    out.reserve(sql.size() + 64);
    for (const data::SqlPiece &p : trozos) {
        if (p.literal) {
            out += p.text;
            continue;
        }
        trozo.clear();
        aplicaVistas(p.text, trozo);
        if (cuentasEnteras) {
            trozo = rt::Replace(trozo, "@Admin_MA_CUENTAS", "MA_CUENTAS", 1, -1, rt::CompareMode::Text);
            trozo = rt::Replace(trozo, "SS_MA_CUENTAS", "MA_CUENTAS", 1, -1, rt::CompareMode::Text);
        }
        if (marcas)
            trozo = rt::Replace(trozo, "@Admin_", "", 1, -1, rt::CompareMode::Text);
        out += trozo;
    }
    return out;
}

std::string DB_Dll::TablaParaLeer(const std::string &tabla) const
{
    return rt::Trim(SS_TSinonimos(" " + tabla + " "));
}

std::string DB_Dll::FiltraSentencia(std::string &sql) const
{
    if (containsOutsideLiterals(sql, "SET NOCOUNT") || containsOutsideLiterals(sql, "IF NOT EXIST"))
        sql.clear();
    return sql;
}

// Statements run through the views only when they are batches that create
// and drop (work tables built from the restricted tables), delete nothing and
// carry no marker; every other statement only loses its markers.
std::string DB_Dll::PasoMarcador(const std::string &sql) const
{
    const bool crea = containsOutsideLiterals(sql, "CREATE");
    const bool borra = containsOutsideLiterals(sql, "DROP");
    if (!(crea && borra))
        return quitaMarcadores(sql);
    if (containsOutsideLiterals(sql, "@ADMIN_"))
        return quitaMarcadores(sql);
    if (containsOutsideLiterals(sql, "DELETE"))
        return sql;
    return SS_TSinonimos(sql);
}

bool DB_Dll::EsOracle() const
{
    return rt::InStr(1, gCnn.connectionString(), "ORACLE", rt::CompareMode::Text) > 0;
}

void DB_Dll::Envia(const std::string &sql) const
{
    if (observer_)
        observer_(sql);
}

// A failure the provider did not describe (the statement never reached it,
// as on a closed connection) goes into the list all the same, so that a
// caller that reads the list sees that the statement did not run.
void DB_Dll::RegistraFallo(const rt::Error &error)
{
    if (!gCnn.errors().empty())
        return;
    gCnn.errors().assign({adodb::Error(error.number(), 0, {}, error.description(), error.source())});
}

std::string DB_Dll::ORACLE_Dicc(const std::string &valor)
{
    return data::ORACLE_Dicc(valor, gConnString);
}

// The batch is consumed in place, piece by piece, so that a Retry after a
// failing piece carries on with that piece.
void DB_Dll::NormalizaOracle(std::string &sql, long *RecordsAffected)
{
    data::PasosOracle pasos;
    pasos.filtra = [this](std::string &s) { FiltraSentencia(s); };
    pasos.envia = [this](const std::string &s) { Envia(s); };
    data::NormalizaOracle(gCnn, gConnString, sql, RecordsAffected, pasos);
}

void DB_Dll::EjecutaConsultaSQL(const std::string &SentenciaSQL, long *RecordsAffected, adodb::Recordset *LRCS)
{
    std::string sql = SentenciaSQL;
    EjecutaConsultaSQL(sql, RecordsAffected, LRCS);
}

void DB_Dll::EjecutaConsultaSQL(std::string &SentenciaSQL, long *RecordsAffected, adodb::Recordset *LRCS)
{
    SentenciaSQL = PasoMarcador(SentenciaSQL);
    // Transaction control is never retried and its warnings are kept.
    const bool transaccion = containsOutsideLiterals(SentenciaSQL, "TRANS");
    adodb::Errors &errores = gCnn.errors();
    int contador = 0;
    for (;;) {
        try {
            if (EsOracle()) {
                NormalizaOracle(SentenciaSQL, RecordsAffected);
            } else {
                Envia(SentenciaSQL);
                adodb::Recordset rs = gCnn.execute(SentenciaSQL, RecordsAffected, -1);
                if (LRCS)
                    *LRCS = std::move(rs);
            }
            // A truncation reported beside a statement that ran is a warning.
            if ((errores.count() == 1 || errores.count() == 2) && !transaccion &&
                errores.item(0).nativeError() == adodb::native::Truncation)
                errores.clear();
            return;
        } catch (const rt::Error &e) {
            RegistraFallo(e);
            if (errores.empty() || transaccion)
                return;
            if (errores.item(0).nativeError() == adodb::native::LostConnection) {
                // The reopening clears the list; a statement given up after
                // three reopenings leaves its error there, so that the caller
                // sees that it did not run.
                const std::vector<adodb::Error> perdida(errores.begin(), errores.end());
                if (ProtocoloPerdida(contador) == TrasPerdida::Reintentar)
                    continue;
                errores.assign(perdida);
                return;
            }
            // A truncation that stopped the statement stays in the list: the
            // statement wrote nothing, and a caller that reads the list must
            // not take it for one that ran with a warning.
            return;
        } catch (const std::exception &e) {
            RegistraFallo(rt::StepRunner::asError(e));
            return;
        }
    }
}

void DB_Dll::EjecutaConsultaRSQL(std::string &SentenciaSQL, long *RecordsAffected, adodb::Recordset *LRCS)
{
    SentenciaSQL = PasoMarcador(SentenciaSQL);
    const bool transaccion = containsOutsideLiterals(SentenciaSQL, "TRANS");
    try {
        if (EsOracle()) {
            NormalizaOracle(SentenciaSQL, RecordsAffected);
            return;
        }
        if (!AsegurarConexion()) {
            RegistraFallo(adodb::adoError(adodb::errnum::ConnectionUnusable, adodb::ConnectionSource));
            ui::dialogs().msgBox("No hay conexión con el servidor. Intentá de nuevo en unos segundos.",
                                 vb::OKOnly + vb::Exclamation, {});
            return;
        }
        Envia(SentenciaSQL);
        adodb::Recordset rs = gCnn.execute(SentenciaSQL, RecordsAffected, -1);
        if (LRCS)
            *LRCS = std::move(rs);
    } catch (const rt::Error &e) {
        RegistraFallo(e);
        // The usual failures (general, statement, missing object, key) are the caller's to read.
        const std::int32_t n = e.number();
        if (n != adodb::errnum::Unspecified && n != adodb::errnum::ErrorsInCommand && n != adodb::errnum::NoSuchTable &&
            n != adodb::errnum::IntegrityViolation && !transaccion)
            ui::dialogs().msgBox(e.description(), vb::OKOnly + vb::Critical, "Aviso al operador!!!");
    } catch (const std::exception &e) {
        RegistraFallo(rt::StepRunner::asError(e));
    }
}

// A lost connection is reopened (silently, or after the question) and the
// failed step runs again; the user's No ends the program.
int DB_Dll::ManejaErrorAbrirRecordset(const rt::Error &error)
{
    const long respuesta = PreguntaReconexion(error.number(), contadorAbrirRecordset_, "AbrirRecordset");
    if (respuesta == 1)
        return vb::Retry;
    if (respuesta == 2)
        rt::EndProgram();
    return funciones_.TrataError(error, "AbrirRecordset");
}

void DB_Dll::AbrirRecordset(const std::string &SentenciaSQL, adodb::Recordset &LRCS,
                            const adodb::Connection *Conexionactiva, adodb::CursorType CursorType,
                            adodb::LockType LockType, long Options, bool ConvOracle)
{
    std::string sql = SentenciaSQL;
    AbrirRecordset(sql, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::AbrirRecordset(std::string &SentenciaSQL, adodb::Recordset &LRCS, const adodb::Connection *Conexionactiva,
                            adodb::CursorType CursorType, adodb::LockType LockType, long Options, bool ConvOracle)
{
    rt::StepRunner run([this](const rt::Error &e) { return ManejaErrorAbrirRecordset(e); });
    run([&] {
        if (LRCS.state() != adodb::ObjectState::Closed)
            CierraRecordset(LRCS);
    });
    run([&] { LRCS.setCursorLocation(adodb::CursorLocation::Client); });
    run([&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); });
    run([&] {
        if (!AsegurarConexion())
            throw rt::Error(SinConexion, "No hay conexión con la base de datos.", "DB_Dll");
    });
    run([&] {
        const adodb::Connection &conexion = Conexionactiva ? *Conexionactiva : gCnn;
        const bool oracle = rt::InStr(1, gCnn.connectionString(), "ORACLE", rt::CompareMode::Text) > 1;
        const std::string fuente = oracle && ConvOracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL;
        Envia(fuente);
        LRCS.open(fuente, conexion, CursorType, LockType, Options);
    });
    if (!run)
        return;
    // Repaints and timers may run, but no click: a query is not a place for the user to act.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
