// Dll_Funciones: text, number and field utilities shared by the whole program,
// the encoding of stored user names and passwords, and an error dialog.
#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <concepts>
#include <string>
#include <vector>

class QObject;
namespace rt {
class DateTime;
class Error;
} // namespace rt

class Dll_Funciones
{
public:
    // `text` right-aligned in exactly `width` characters (blank-filled on the
    // left, cut to its first `width` characters when longer).
    std::string CompletaIzquierda(const std::string &text, int width) const;
    // `text` left-aligned in exactly `width` characters.
    std::string CompletaDerecha(const std::string &text, int width) const;
    // The currency value of a numeric text read as the runtime's CCur reads it
    // under the regional settings ("1.234,5"; "1.5" is fifteen under es-AR, as
    // there); a text the regional reading refuses is tried with "." as decimal
    // mark; 0 for a blank text; error 13 otherwise.
    rt::Currency ValorMoneda(const std::string &text) const;
    // A date text ("01/03/2024", read as permissively as IsDate) as the date
    // literal of a report formula, "Date(2024,03,01)"; error 13 when the text
    // is not a date.
    std::string FechaCrystal(const std::string &dateText) const;
    // The value with Null turned into Empty. Accepts a plain value or any
    // field-like object with Value().
    rt::Variant ValorCampo(const rt::Variant &value) const;
    template <typename Field>
    requires requires(const Field &f)
    {
        {
            f.Value()
            } -> std::convertible_to<rt::Variant>;
    }
    rt::Variant ValorCampo(const Field &field) const { return ValorCampo(rt::Variant(field.Value())); }
    // Words separated by blanks, tabs or line breaks.
    int CuentaPalabras(const std::string &text) const;
    // The text without any occurrence of `character` nor of `character2`
    // (when given).
    std::string QuitaCaracter(const std::string &text, const std::string &character,
                              const std::string &character2 = {}) const;
    // The text without control characters, but CR, LF and TAB: whole mail
    // bodies go through it, so blanks, "<", ">" and accents stay.
    std::string LimpiaTexto(const std::string &text) const;
    // The parts of a path: the folder up to and including the last "/" or
    // "\", the file name with its extension, and the extension after the
    // last "." of the name without the dot ("" when it has none).
    void SeparaRuta(const std::string &path, std::string &folder, std::string &name, std::string &ext) const;
    // The text read as Val reads it, cut to its whole part.
    long long ValorEntero(const std::string &text) const;
    std::string ReemplazaTexto(const std::string &text, const std::string &searched,
                               const std::string &replacement) const;
    // The trimmed code; an all-digit code shorter than `width` right-aligned
    // with leading blanks ("1" -> "   1"), any other code trimmed and whole.
    std::string NormalizaCodigo(const std::string &code, int width) const;
    // Shows the error dialog through the dialog service. The answer follows the
    // message-box codes (4 retry, 5 go on, other leave). Error 0 shows nothing
    // and answers 0. `style` < 0 takes 18 (Abort, Retry, Ignore, critical).
    void TrataError(const rt::Error &error, int style, const std::string &routine, int &answer) const;
    int TrataError(const rt::Error &error, const std::string &routine, int style = -1) const;
    // Reversible encoding of stored names and passwords: no comma, double quote
    // or line break in the output. Keyed by the setting "ClaveCodificacion".
    std::string CodificaClave(const std::string &text) const;
    std::string DecodificaClave(const std::string &stored) const;
    // The folder ending in exactly one separator ("/"; a trailing "\" or "/" counts as one).
    std::string BarraFinal(const std::string &folder) const;
    // A fixed-length field as stored: the text without its trailing blanks and
    // NUL characters (a field never written holds NULs instead of blanks).
    std::string LimpiaCampoFijo(const std::string &campo) const;
    // True for an element of a control array (a widget with the dynamic property "Index").
    bool EsMatrizControl(const QObject *control) const;
    bool EstaEnLista(const rt::Variant &value, const std::vector<rt::Variant> &list) const;
    // A date (a value, or a text read as CDate reads it: "01/03/2024" is the
    // first of March) as the date literal of the open connection, ready to
    // stand after "between", ">=", "<" ... in statement text; error 13 when
    // the text is not a date.
    std::string FechaSQL(const rt::Variant &fecha) const;
    // `condicion` with every occurrence of the column name `campo`, in any
    // capitals, exchanged for `nuevo`. Only whole names outside quoted
    // literals count: "Cuentas" and the text inside 'cuenta' stay as they are.
    // A qualified or braced name ("t.cuenta", "{T.CUENTA}") is matched whole
    // in the same way.
    std::string ReemplazaCampo(const std::string &condicion, const std::string &campo, const std::string &nuevo) const;

    // True shows the wait pointer over the whole program, False restores the
    // normal one. Switching it on twice needs only one switch off.
    void PunteroEspera(bool valor) const;
    static bool PunteroEnEspera();

    // The date picker: a calendar shown modally (platform/ui/elegir_fecha.h) on today's
    // date; the chosen date as "dd/mm/yyyy", "" when the user chose none.
    std::string ElegirFecha() const;

    // Hands the form being loaded to the library: it stays the library's
    // current form (until another is handed in or it is destroyed). The flag
    // travels with it and changes nothing here.
    void AsignaFormulario(QObject *formulario, bool valor) const;
    // The form handed in last; nullptr when none is alive.
    static QObject *FormularioAsignado();

    // The key of CodificaClave: "ClaveCodificacion" of section "TalvexGestion"
    // in "zo000do.ini", with the suite's historical key as default.
    static std::string ClaveCodificacion();
    static void setClaveCodificacion(const std::string &key); // tests and tools; empty = from the ini

    // Who writes FechaSQL's literal. The data layer knows which database is
    // open and installs its writer at start; until then the literal is the
    // ISO date of the embedded database ('2024-03-01').
    using EscritorFechaSQL = std::string (*)(const rt::DateTime &);
    static void setEscritorFechaSQL(EscritorFechaSQL escritor); // nullptr: the ISO default
};
