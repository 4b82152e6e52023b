/*
 * Implements the program-wide print destination: one static object keeps the printer name, the
 * mail properties and the assigned formula list, while a separately held driver function receives
 * each print call. ImprimirReporte bundles the caller's arguments with that state into one
 * Impresion, passing the printer name only for destination 1 and the properties only for
 * destination 2. It fails with error 20526 while no driver is installed. ArmaCondicion turns range
 * filter records into one selection formula, and stops with a message at the first record whose
 * bound does not read as its type.
 */
#include "platform/report/destino_impresion.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/formula/rules.h"
#include "platform/report/formula/text_literal.h"
#include "platform/report/formula/value.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"

#include <optional>

namespace KorvelPrint2 {
namespace {

using report::formula::textLiteral;

// Codes of CondicionFiltro::TipoDato; TipoTexto is never tested below, so any code other than 4 or
// 7 is handled as text.
constexpr std::int16_t TipoTexto = 129;
constexpr std::int16_t TipoNumero = 4;
constexpr std::int16_t TipoFecha = 7;

// A formula number literal ("." as decimal mark) from a regional number text.
std::optional<std::string> numberLiteral(const std::string &bound)
{
    auto n = report::formula::textAsNumber(rt::Trim(bound));
    if (!n)
        return std::nullopt;
    // std::to_string of a double writes six fixed decimals.
    if (n->kind == report::formula::Value::Kind::Real)
        return std::to_string(n->real);
    // The exact value is scaled by 10000: raw -12345 gives a = 12345, "-1", fraction 2345, so
    // "-1.2345".
    std::int64_t raw = n->exact.raw();
    std::string sign = raw < 0 ? "-" : "";
    // Negating raw + 1 and adding 1 as unsigned keeps the most negative int64 from overflowing.
    std::uint64_t a = raw < 0 ? std::uint64_t(-(raw + 1)) + 1 : std::uint64_t(raw);
    std::string out = sign + std::to_string(a / 10000);
    if (std::uint64_t frac = a % 10000) {
        std::string f = std::to_string(frac);
        // Pads the fraction to four digits before trimming zeros: raw 10050 gives frac 50, "0050",
        // then "005", so "1.005".
        f = std::string(4 - f.size(), '0') + f;
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        out += "." + f;
    }
    return out;
}

// The texts of `campo` that begin with `bound`, every character of it taken
// as itself. The language's LIKE reads "%" and "_" as patterns ("[" it takes
// as itself), so a bound holding either is matched with StartsWith; any other
// keeps the LIKE it always had, and its formula stays as it was.
std::string beginsWith(const std::string &campo, const std::string &bound)
{
    // Bound "AB" gives campo LIKE the literal of "AB%"; bound "A_1" gives campo StartsWith the
    // literal of "A_1".
    if (bound.find_first_of("%_") == std::string::npos)
        return campo + " LIKE " + textLiteral(bound + "%");
    return campo + " StartsWith " + textLiteral(bound);
}

} // namespace

// A function-local static, built on the first call and shared by every caller.
DestinoImpresion &DestinoImpresion::instance()
{
    static DestinoImpresion object;
    return object;
}

namespace {
// The installed driver lives outside the class; it is an empty std::function until setImpresor is
// called.
DestinoImpresion::Impresor &impresor()
{
    static DestinoImpresion::Impresor installed;
    return installed;
}
} // namespace

DestinoImpresion::Impresor DestinoImpresion::setImpresor(Impresor nuevo)
{
    // The old driver is moved out before the new one goes in, so a caller can put it back with the
    // returned value.
    Impresor anterior = std::move(impresor());
    impresor() = std::move(nuevo);
    return anterior;
}

Entrega DestinoImpresion::ImprimirReporte(std::string &NombreReporte, std::vector<std::string> &CamposOrden,
                                          std::string &Seleccion, std::string &Conexion, const Formula &Formula0,
                                          const Formula &Formula1, const Formula &Formula2, const Formula &Formula3,
                                          const Formula &Formula4, std::string &Subreporte1, std::string &Subreporte2,
                                          std::string &Subreporte3) const
{
    // An empty std::function means no driver has installed itself.
    if (!impresor())
        throw report::engineError(report::errnum::NoOutputService, "No hay un controlador de reportes instalado");
    // The five optional formulas are copied into a local array that Impresion refers to; it lives
    // until the driver returns.
    const std::array<Formula, 5> formulas{Formula0, Formula1, Formula2, Formula3, Formula4};
    // The reference members bind to the caller's own arguments, so whatever the driver writes
    // through them reaches the caller.
    Impresion impresion{NombreReporte,
                        CamposOrden,
                        Seleccion,
                        Conexion,
                        formulas,
                        Subreporte1,
                        Subreporte2,
                        Subreporte3,
                        Destino,
                        Destino == CodigoImpresora() ? nombreImpresora_ : std::string(),
                        Destino == CodigoCorreo() ? propiedades_ : Propiedades{},
                        formulas_,
                        desde_};
    return impresor()(impresion);
}

void DestinoImpresion::AsignaFormulas(const std::vector<std::string> &Formulas, std::int16_t Desde)
{
    formulas_ = Formulas;
    desde_ = Desde;
}

void DestinoImpresion::AsignaPropiedad(const std::string &Propiedad, const rt::Variant &Valor)
{
    // Names match ignoring letter case, so at most one entry per name is kept, under the spelling
    // of its first assignment.
    for (auto &p : propiedades_)
        if (rt::UCase(p.first) == rt::UCase(Propiedad)) {
            p.second = Valor;
            return;
        }
    // A new name is appended, keeping the order of first assignment.
    propiedades_.emplace_back(Propiedad, Valor);
}

rt::Variant DestinoImpresion::Propiedad(const std::string &Propiedad) const
{
    for (const auto &p : propiedades_)
        if (rt::UCase(p.first) == rt::UCase(Propiedad))
            return p.second;
    return {};
}

void DestinoImpresion::ArmaCondicion(std::vector<CondicionFiltro> &Condiciones, std::string &Formula,
                                     rt::Variant &Mensaje) const
{
    // Both outputs are cleared first, so a return on a bad bound leaves Formula empty.
    Formula.clear();
    Mensaje = std::string();
    std::string out;
    const Dll_Funciones funciones;
    for (const CondicionFiltro &c : Condiciones) {
        const std::string campo = rt::Trim(c.Campo);
        // A bound of blanks only counts as absent.
        bool hasD = !rt::Trim(c.Desde).empty(), hasH = !rt::Trim(c.Hasta).empty();
        if (campo.empty() || (!hasD && !hasH))
            continue;

        // A bound as a literal of the field's type; a message when it is not one.
        std::string problem;
        // Returns the bound as a literal of the record's type, or an empty text while setting
        // problem.
        auto literal = [&](const std::string &bound) -> std::string {
            if (c.TipoDato == TipoNumero) {
                if (auto n = numberLiteral(bound))
                    return *n;
                problem = "El valor \"" + rt::Trim(bound) + "\" del filtro " + campo + " no es un número.";
                return {};
            }
            if (c.TipoDato == TipoFecha) {
                try {
                    // A date that FechaCrystal rejects with rt::Error becomes the record's message
                    // instead of an exception.
                    return funciones.FechaCrystal(bound);
                } catch (const rt::Error &) {
                    problem = "El valor \"" + rt::Trim(bound) + "\" del filtro " + campo + " no es una fecha válida.";
                    return {};
                }
            }
            // Text bounds are taken untrimmed.
            return textLiteral(bound);
        };

        std::string piece;
        bool textual = c.TipoDato != TipoNumero && c.TipoDato != TipoFecha;
        // Any non-zero Indicador turns the prefix option on.
        bool prefix = textual && c.Indicador != 0;
        // A bound of a range with the prefix option is a code as typed; the
        // patterns are the starred bounds, which come without it.
        bool pattern =
            textual && !prefix && (c.Desde.find('%') != std::string::npos || c.Hasta.find('%') != std::string::npos);
        // Desde "N%" and Hasta "P%" give (campo LIKE "N%" OR campo LIKE "P%"); equal bounds or a
        // single bound give one LIKE.
        if (pattern) {
            // Starred bounds ("N%"): each bound is a pattern of its own.
            if (hasD && hasH && c.Desde != c.Hasta)
                piece = "(" + campo + " LIKE " + textLiteral(c.Desde) + " OR " + campo + " LIKE " +
                        textLiteral(c.Hasta) + ")";
            else
                piece = campo + " LIKE " + textLiteral(hasD ? c.Desde : c.Hasta);
        } else {
            // Both bounds are converted before the check, so a bad bound in either one stops the
            // whole formula.
            std::string d = hasD ? literal(c.Desde) : std::string();
            std::string h = hasH ? literal(c.Hasta) : std::string();
            if (!problem.empty()) {
                Mensaje = problem;
                return;
            }
            std::string upper = campo + " <= " + h;
            // With the prefix option, Desde "100" and Hasta "200" give campo >= 100 AND (campo <=
            // 200 OR codes beginning with 200), so "2005" passes.
            if (prefix && hasH)
                upper = "(" + upper + " OR " + beginsWith(campo, c.Hasta) + ")";
            // Equal bounds without the prefix option become one equality; with it they stay a
            // range, so codes beginning with the bound still match.
            if (hasD && hasH && c.Desde == c.Hasta && !prefix)
                piece = campo + " = " + d;
            else if (hasD && hasH)
                piece = "(" + campo + " >= " + d + " AND " + upper + ")";
            else if (hasD)
                piece = campo + " >= " + d;
            else
                piece = upper;
        }
        out += (out.empty() ? "" : " AND ") + piece;
    }
    Formula = out;
}

} // namespace KorvelPrint2
