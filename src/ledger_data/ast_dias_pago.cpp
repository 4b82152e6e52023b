// Payment delays of receipts and payment orders. For each application of
// the paying voucher, the due date of the voucher it settled is compared
// with the dates of the paying voucher's own ledger lines.
//
// The queries are prepared once per run (ConsultasDiasPago), with the voucher
// keys read from the ledger bound as parameters. They pass through the restricted views of
// the user, as every query of the program does, but never through the error
// dialog: a failure here leaves the delay at what it has reached.
#include "ledger_data/ast_dias_pago.h"

#include "data/db_dll.h"
#include "platform/adodb/command.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace ast {

namespace {

adodb::Command consulta(const char *texto, int parametros)
{
    DB_Dll &db = DB_Dll::shared();
    std::string sql = db.SS_TSinonimos(texto);
    if (rt::InStr(1, db.gCnn.connectionString(), "ORACLE", rt::CompareMode::Text) > 1)
        sql = db.ORACLE_Dicc(sql);
    adodb::Command c;
    c.setActiveConnection(db.gCnn);
    c.setCommandText(sql);
    for (int i = 0; i < parametros; ++i)
        c.parameters().append(c.createParameter());
    return c;
}

// Runs the query with `valores`; no recordset when it fails.
std::optional<adodb::Recordset> abre(adodb::Command &c, std::initializer_list<std::string> valores)
{
    try {
        int i = 0;
        for (const std::string &v : valores)
            c.parameters()[i++].setValue(rt::Variant(v));
        adodb::Recordset rs = c.execute();
        if (rs.state() != adodb::ObjectState::Open)
            return std::nullopt;
        return rs;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string texto(adodb::Recordset &rs, const char *campo)
{
    static const Dll_Funciones fn;
    return fn.ValorCampo(rt::Variant(rs.fields().item(campo).value())).toString();
}

// Days from `vencimiento` to `fecha` (a field's value); 0 when either is not a date.
std::int64_t dias(const rt::DateTime &vencimiento, const rt::Variant &fecha)
{
    try {
        return rt::DateDiff("d", vencimiento, rt::CDate(fecha));
    } catch (const std::exception &) {
        return 0;
    }
}

// Only the columns the routines read: the ledger's rows are wide.
const char *const LineasPago =
    "Select vencimiento, fecha from mv_asientos where tc = ? and sucursal = ? and numero = ? and letra = ?  ";
const char *const Aplicadas = "Select Tco_Origen, Sucursal_Origen, Numero_Origen, Letra_Origen, Cuenta from "
                              "mv_aplicacion where tc=? and sucursal=? and numero=? and letra=? order by id";
// The first line's due date: the first entered.
const char *const Origen =
    "Select vencimiento from mv_asientos where tc=? and sucursal=? and numero=? and letra=? and cuenta=? order by id";

// The paying voucher's lines as the delays read them: each line's due date,
// or its date when it has none. `leidas` false when the query failed.
struct FechasPago
{
    bool leidas = false;
    std::vector<rt::Variant> fechas;
};

FechasPago leeLineas(adodb::Command &lineas, const std::string &tc, const std::string &sucursal,
                     const std::string &numero, const std::string &letra)
{
    FechasPago out;
    std::optional<adodb::Recordset> rs = abre(lineas, {tc, sucursal, numero, letra});
    if (!rs)
        return out;
    out.leidas = true;
    try {
        while (!rs->eof()) {
            const rt::Variant vto = rs->fields().item("vencimiento").value();
            out.fechas.push_back(vto.isNull() ? rt::Variant(rs->fields().item("fecha").value()) : vto);
            rs->moveNext();
        }
    } catch (const std::exception &) {
        // The lines read so far make the average.
    }
    return out;
}

// The average days from `vencimiento` to the lines' dates; 0 when the due
// date is not a date (every line then counts 0 days) or the days add up to 0.
double diasAtraso(const std::string &vencimiento, const FechasPago &lineas)
{
    if (!lineas.leidas || lineas.fechas.empty())
        return 0;
    rt::DateTime desde;
    try {
        desde = rt::CDate(rt::Variant(vencimiento));
    } catch (const std::exception &) {
        return 0;
    }
    // A 64-bit sum: thousands of lines a few years late would overflow a
    // 16-bit one and spoil the average.
    std::int64_t suma = 0;
    for (const rt::Variant &fecha : lineas.fechas)
        suma += dias(desde, fecha);
    return suma == 0 ? 0 : static_cast<double>(suma) / static_cast<double>(lineas.fechas.size());
}

} // namespace

struct ConsultasDiasPago::Comandos
{
    std::optional<adodb::Command> aplicadas, origen, lineas;
};

ConsultasDiasPago::ConsultasDiasPago() : c_(std::make_unique<Comandos>())
{
    // A query that cannot be made stays missing and reads nothing.
    const auto prepara = [](std::optional<adodb::Command> &comando, const char *texto, int parametros) {
        try {
            comando.emplace(consulta(texto, parametros));
        } catch (const std::exception &) {
            comando.reset();
        }
    };
    prepara(c_->aplicadas, Aplicadas, 4);
    prepara(c_->origen, Origen, 5);
    prepara(c_->lineas, LineasPago, 4);
}

ConsultasDiasPago::~ConsultasDiasPago() = default;

void ConsultasDiasPago::DiasAtrasoComprobante(const std::string &Vencimiento, const std::string &TC,
                                              const std::string &Sucursal, const std::string &Numero,
                                              const std::string &Letra, double &Promedio)
{
    Promedio = 0;
    if (!c_->lineas)
        return;
    try {
        Promedio = diasAtraso(Vencimiento, leeLineas(*c_->lineas, TC, Sucursal, Numero, Letra));
    } catch (const std::exception &) {
        // Nothing to report: the average stays 0.
    }
}

std::int16_t ConsultasDiasPago::PromedioDiasPago(const std::string &TC, const std::string &Sucursal,
                                                 const std::string &Numero, const std::string &Letra,
                                                 std::string &Lista)
{
    double total = 0;
    std::int64_t aplicaciones = 0;
    if (!c_->aplicadas || !c_->origen || !c_->lineas)
        return 0;
    try {
        std::optional<adodb::Recordset> rs = abre(*c_->aplicadas, {TC, Sucursal, Numero, Letra});
        // The paying voucher's lines are the same for each of its applications: read once, when one counts.
        std::optional<FechasPago> lineas;
        while (rs && !rs->eof()) {
            try {
                std::optional<adodb::Recordset> pagado =
                    abre(*c_->origen, {texto(*rs, "Tco_Origen"), texto(*rs, "Sucursal_Origen"),
                                       texto(*rs, "Numero_Origen"), texto(*rs, "Letra_Origen"), texto(*rs, "Cuenta")});
                // A paid voucher without a line on the account says nothing of this payment.
                if (pagado && !pagado->eof()) {
                    ++aplicaciones;
                    const std::string vencimiento = texto(*pagado, "vencimiento");
                    pagado.reset();
                    if (!lineas)
                        lineas = leeLineas(*c_->lineas, TC, Sucursal, Numero, Letra);
                    const double promedio = diasAtraso(vencimiento, *lineas);
                    total += promedio;
                    const std::string dias = rt::CStr(rt::Variant(rt::Round(promedio, 1)));
                    Lista = Lista.empty() ? dias : Lista + " | " + dias;
                }
            } catch (const std::exception &) {
                // This application is passed over; the next one may still read.
            }
            rs->moveNext();
        }
    } catch (const std::exception &) {
        // The applications read so far make the result.
    }
    if (total == 0 || aplicaciones == 0)
        return 0;
    try {
        return rt::Variant(total / static_cast<double>(aplicaciones)).toInt();
    } catch (const std::exception &) {
        // An average beyond 16 bits cannot be written: the result stays 0.
        return 0;
    }
}

void DiasAtrasoComprobante(const std::string &Vencimiento, const std::string &TC, const std::string &Sucursal,
                           const std::string &Numero, const std::string &Letra, double &Promedio)
{
    ConsultasDiasPago().DiasAtrasoComprobante(Vencimiento, TC, Sucursal, Numero, Letra, Promedio);
}

std::int16_t PromedioDiasPago(const std::string &TC, const std::string &Sucursal, const std::string &Numero,
                              const std::string &Letra, std::string &Lista)
{
    return ConsultasDiasPago().PromedioDiasPago(TC, Sucursal, Numero, Letra, Lista);
}

} // namespace ast
