/*
 * Implements general helper routines for the program's modules: fixed-width padding, number and
 * date conversion, text cleanup, path splitting, error reporting through the dialog service,
 * reversible hex encoding of stored keys, and renaming fields inside filter conditions. Some
 * settings live in function-local statics shared by every instance: the key override, the SQL date
 * writer, the assigned form and the busy-pointer flag. Startup or test code sets them through the
 * static setters. Both field-renaming routines share one walk that copies quoted literals
 * untouched and lets a step function decide what happens at every other position.
 */
#include "platform/utility/dll_funciones.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"
#include "platform/runtime/variant.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/elegir_fecha.h"
#include "platform/utility/dll_ini.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <cctype>
#include <cstdio>
#include <limits>

namespace {

// Only spaces are removed, not tabs or line breaks; an all-blank text becomes empty.
std::string trimBlanks(const std::string &s)
{
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Empty means no override is set, so ClaveCodificacion reads the ini file instead.
std::string &keyOverride()
{
    static std::string key;
    return key;
}

constexpr const char *kDefaultKey = "KorvelTalvex";

// Stays null until setEscritorFechaSQL installs a writer; until then FechaSQL writes a quoted ISO
// text.
Dll_Funciones::EscritorFechaSQL &escritorFecha()
{
    static Dll_Funciones::EscritorFechaSQL escritor = nullptr;
    return escritor;
}

bool esLetraDeNombre(unsigned char c)
{
    // Bytes of 0x80 and above count as name letters, so a UTF-8 accented name is walked as one
    // word.
    return std::isalnum(c) || c == '_' || c == '@' || c == '#' || c == '$' || c >= 0x80;
}

bool mismoNombre(const std::string &a, std::size_t pos, std::size_t len, const std::string &b)
{
    // Case is ignored for ASCII letters only. A length mismatch fails at once, so a whole word
    // that is longer or shorter than the name never matches.
    if (len != b.size())
        return false;
    for (std::size_t i = 0; i < len; ++i)
        if (std::tolower(static_cast<unsigned char>(a[pos + i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The end of the quoted part that starts at `pos` (one past its closing
// quote; a doubled quote stands for itself), or the end of the text.
std::size_t finDeCita(const std::string &s, std::size_t pos, char cierre)
{
    std::size_t i = pos + 1;
    while (i < s.size()) {
        if (s[i] == cierre) {
            // A doubled quote is skipped as one character, but a doubled ']' is not. For 'a''b'
            // starting at 0, position 2 sees the quote doubled at 3 and jumps to 4; the quote at 5
            // closes the literal, and 6 is returned.
            if (cierre != ']' && i + 1 < s.size() && s[i + 1] == cierre) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed literal runs to the end of the text, so everything after the opening quote is
    // copied unchanged.
    return s.size();
}

// The walk both field replacements share: quoted literals ('..' and "..")
// go over as they are, since a name inside one is text, not a field; at any
// other position `paso(i, out)` copies or replaces what starts there and
// returns where the walk goes on.
template <class Paso> std::string fueraDeLiterales(const std::string &condicion, Paso &&paso)
{
    std::string out;
    out.reserve(condicion.size());
    std::size_t i = 0;
    while (i < condicion.size()) {
        const char c = condicion[i];
        if (c == '\'' || c == '"') {
            const std::size_t fin = finDeCita(condicion, i, c);
            out.append(condicion, i, fin - i);
            i = fin;
            continue;
        }
        // paso must return a position past i, or the walk would not move on.
        i = paso(i, out);
    }
    return out;
}

} // namespace

// `text` in exactly `width` characters: cut to its first `width`, or
// blank-filled on the side away from its alignment.
static std::string fitToWidth(const std::string &text, int width, bool alignRight)
{
    if (width <= 0)
        return {};
    auto w = static_cast<std::size_t>(width);
    // Width counts UTF-8 characters, not bytes. "ñu" padded to 4 gets two blanks, where a byte
    // count would give one.
    std::size_t n = rt::utf8::count(text);
    if (n >= w)
        return rt::Left(text, width);
    std::string fill(w - n, ' ');
    return alignRight ? fill + text : text + fill;
}

std::string Dll_Funciones::CompletaIzquierda(const std::string &text, int width) const
{
    return fitToWidth(text, width, true);
}

std::string Dll_Funciones::CompletaDerecha(const std::string &text, int width) const
{
    return fitToWidth(text, width, false);
}

rt::Currency Dll_Funciones::ValorMoneda(const std::string &text) const
{
    std::string t = trimBlanks(text);
    // A blank text gives zero instead of raising an error.
    if (t.empty())
        return rt::Currency();
    try {
        return rt::Variant(t).toCurrency();
    } catch (const rt::Error &) {
        // Texts written by code (not typed) carry "." as decimal mark.
        return rt::Currency::parse(t);
    }
}

std::string Dll_Funciones::FechaCrystal(const std::string &dateText) const
{
    // CDate raises 13 for a text that is not a date: a bad date never reaches a formula.
    const rt::DateParts d = rt::CDate(rt::Variant(trimBlanks(dateText))).parts();
    char literal[32];
    // Month and day are zero-padded to two digits and the year to four, giving the Date(y,m,d)
    // form.
    std::snprintf(literal, sizeof literal, "Date(%04d,%02d,%02d)", d.year, d.month, d.day);
    return literal;
}

rt::Variant Dll_Funciones::ValorCampo(const rt::Variant &value) const
{
    // A null value comes back as an empty Variant; any other value is returned as it is.
    return value.isNull() ? rt::Variant() : value;
}

int Dll_Funciones::CuentaPalabras(const std::string &text) const
{
    int words = 0;
    bool inWord = false;
    // A word begins at each non-blank byte that follows a blank or starts the text, so " a  b "
    // counts 2. Other whitespace, such as a form feed, counts as part of a word.
    for (unsigned char c : text) {
        bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

std::string Dll_Funciones::QuitaCaracter(const std::string &text, const std::string &character,
                                         const std::string &character2) const
{
    // Each string is removed wherever it occurs. An empty one removes nothing, because
    // ReemplazaTexto returns the text unchanged for an empty search.
    return ReemplazaTexto(ReemplazaTexto(text, character, ""), character2, "");
}

std::string Dll_Funciones::LimpiaTexto(const std::string &text) const
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes other than tab, CR and LF are dropped, and so is DEL. Bytes of 128 and
        // above stay, so UTF-8 text is kept.
        if ((u < 32 && c != '\r' && c != '\n' && c != '\t') || u == 127)
            continue;
        out += c;
    }
    return out;
}

void Dll_Funciones::SeparaRuta(const std::string &path, std::string &folder, std::string &name, std::string &ext) const
{
    const std::size_t barra = path.find_last_of("/\\");
    // Both slash kinds act as separators, and the folder keeps its final one. "c:\dat/inf.tar.gz"
    // gives folder "c:\dat/", name "inf.tar.gz" and extension "gz". The name keeps its extension,
    // and a name without a dot gets an empty extension.
    folder = barra == std::string::npos ? std::string() : path.substr(0, barra + 1);
    name = barra == std::string::npos ? path : path.substr(barra + 1);
    const std::size_t punto = name.rfind('.');
    ext = punto == std::string::npos ? std::string() : name.substr(punto + 1);
}

long long Dll_Funciones::ValorEntero(const std::string &text) const
{
    const double entero = rt::Fix(rt::Val(rt::Variant(text)));
    // Beyond 64 bits the whole part cannot be held: it stops at the limit.
    constexpr double limite = 9.2e18;
    // The limit is just below 2^63 (about 9.223e18), so the cast below cannot overflow. Whole
    // parts between 9.2e18 and that bound also stop at the limit.
    if (entero >= limite)
        return std::numeric_limits<long long>::max();
    if (entero <= -limite)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(entero);
}

std::string Dll_Funciones::ReemplazaTexto(const std::string &text, const std::string &searched,
                                          const std::string &replacement) const
{
    // An empty search returns the text unchanged; otherwise find would match at every position.
    if (searched.empty())
        return text;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = text.find(searched, pos);
        if (hit == std::string::npos)
            break;
        out.append(text, pos, hit - pos);
        out += replacement;
        // The search resumes after the matched text, so matches never overlap and a replacement is
        // never rescanned. Replacing "aa" with "a" in "aaaa" gives "aa".
        pos = hit + searched.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string Dll_Funciones::NormalizaCodigo(const std::string &code, int width) const
{
    std::string t = trimBlanks(code);
    if (t.empty())
        return t;
    // Only an all-digit code is right-aligned; any other character returns the trimmed text as it
    // is. " 42 " with width 6 gives "    42", and codes already at or beyond the width are not
    // cut.
    for (unsigned char c : t)
        if (!std::isdigit(c))
            return t;
    if (width > 0 && t.size() < static_cast<std::size_t>(width))
        return std::string(static_cast<std::size_t>(width) - t.size(), ' ') + t;
    return t;
}

void Dll_Funciones::TrataError(const rt::Error &error, int style, const std::string &routine, int &answer) const
{
    answer = 0;
    // Error number 0 means no error: nothing is shown and answer stays 0.
    if (error.number() == 0)
        return;
    // A negative style selects Abort/Retry/Ignore with the critical icon.
    if (style < 0)
        style = vb::AbortRetryIgnore + vb::Critical;
    std::string prompt =
        "Ha ocurrido el Siguiente Error (" + std::to_string(error.number()) + ") " + error.description();
    std::string title = routine;
    // The title is the routine, then " - " and the source when both exist, then the warning
    // suffix. Routine "Grabar" with source "Base" gives "Grabar - Base Aviso al operador!!!".
    if (!error.source().empty())
        title += (title.empty() ? "" : " - ") + error.source();
    title += " Aviso al operador!!!";
    answer = ui::dialogs().msgBox(prompt, style, title);
}

int Dll_Funciones::TrataError(const rt::Error &error, const std::string &routine, int style) const
{
    int answer = 0;
    TrataError(error, style, routine, answer);
    return answer;
}

std::string Dll_Funciones::ClaveCodificacion()
{
    // The override wins over the ini file, and an ini value that reads empty falls back to the
    // built-in key. The key is therefore never empty, so the modulo in the encoder and decoder
    // never divides by zero.
    if (!keyOverride().empty())
        return keyOverride();
    std::string key = Dll_Ini().LeeIni("zo000do.ini", "TalvexGestion", "ClaveCodificacion", kDefaultKey);
    return key.empty() ? std::string(kDefaultKey) : key;
}

void Dll_Funciones::setClaveCodificacion(const std::string &key)
{
    keyOverride() = key;
}

// The stored form is upper-case hexadecimal of the text's bytes mixed with the
// key and the position: printable, and free of commas, quotes and line breaks
// whatever the text holds, so stored names survive CSV exports and ini lines.
std::string Dll_Funciones::CodificaClave(const std::string &text) const
{
    static const char *hex = "0123456789ABCDEF";
    const std::string key = ClaveCodificacion();
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        // Each byte is XORed with the key byte at its position, cycling through the key, and with
        // (i*37+11) mod 256, which is 11 at position 0 and 48 at position 1. It is then written as
        // two hex digits, so n bytes become 2n characters, and equal bytes at different positions
        // encode differently.
        b ^= static_cast<unsigned char>(key[i % key.size()]);
        b ^= static_cast<unsigned char>((i * 37 + 11) & 0xFF);
        out += hex[b >> 4];
        out += hex[b & 0x0F];
    }
    return out;
}

std::string Dll_Funciones::DecodificaClave(const std::string &stored) const
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    const std::string key = ClaveCodificacion();
    std::string out;
    out.reserve(stored.size() / 2);
    // XOR undoes itself, so removing both masks in either order restores the byte. pos is the
    // byte's position in the plain text, half the hex offset. Lower-case hex digits are accepted
    // as well.
    for (std::size_t i = 0; i + 1 < stored.size(); i += 2) {
        int hi = nibble(stored[i]), lo = nibble(stored[i + 1]);
        // Not an encoded text (a password stored before encoding was in use):
        // it is its own plain form.
        if (hi < 0 || lo < 0)
            return stored;
        std::size_t pos = i / 2;
        auto b = static_cast<unsigned char>((hi << 4) | lo);
        b ^= static_cast<unsigned char>((pos * 37 + 11) & 0xFF);
        b ^= static_cast<unsigned char>(key[pos % key.size()]);
        out += static_cast<char>(b);
    }
    // An odd length cannot be hex pairs, so the text is returned as its own plain form. The loop
    // above has already stopped before the unpaired last digit.
    if (stored.size() % 2 != 0)
        return stored;
    return out;
}

std::string Dll_Funciones::BarraFinal(const std::string &folder) const
{
    std::string f = folder;
    // Any run of trailing slashes or backslashes becomes a single '/', and an empty folder gives
    // "/".
    while (!f.empty() && (f.back() == '/' || f.back() == '\\'))
        f.pop_back();
    return f + "/";
}

std::string Dll_Funciones::LimpiaCampoFijo(const std::string &campo) const
{
    std::size_t fin = campo.size();
    // Trailing blanks and NUL bytes of a fixed-width field are dropped; leading and inner ones
    // stay.
    while (fin > 0 && (campo[fin - 1] == ' ' || campo[fin - 1] == '\0'))
        --fin;
    return campo.substr(0, fin);
}

bool Dll_Funciones::EsMatrizControl(const QObject *control) const
{
    // A control counts as part of a control array when it carries a dynamic "Index" property; a
    // null control does not.
    return control && control->property("Index").isValid();
}

bool Dll_Funciones::EstaEnLista(const rt::Variant &value, const std::vector<rt::Variant> &list) const
{
    for (const auto &item : list)
        if (value == item)
            return true;
    return false;
}

std::string Dll_Funciones::FechaSQL(const rt::Variant &fecha) const
{
    // A string is trimmed of spaces before CDate converts it; values of other types go to CDate as
    // they are.
    const rt::Variant valor = fecha.type() == rt::VarType::String ? rt::Variant(trimBlanks(fecha.toString())) : fecha;
    const rt::DateTime dia = rt::CDate(valor);
    // An installed writer decides the date literal; without one the date is written as quoted ISO
    // text.
    if (const EscritorFechaSQL escritor = escritorFecha())
        return escritor(dia);
    return "'" + dia.toIso() + "'";
}

void Dll_Funciones::setEscritorFechaSQL(EscritorFechaSQL escritor)
{
    escritorFecha() = escritor;
}

namespace {

// ReemplazaCampo for a qualified or braced name ("mv_asientos.CUENTA",
// "{MV_ASIENTOS.UNEGOCIO}"): every occurrence outside quoted literals, in any
// capitals, that does not run on into a longer name at either end.
std::string reemplazaNombreCompuesto(const std::string &condicion, const std::string &campo, const std::string &nuevo)
{
    // A border is checked only at an end that is a name letter. For "{MV_ASIENTOS.UNEGOCIO}" both
    // ends are braces, so a match counts even next to letters. "mv_asientos.CUENTA" must not run
    // on into a letter, so "mv_asientos.CUENTAS" is left alone.
    const bool letraInicial = esLetraDeNombre(static_cast<unsigned char>(campo.front()));
    const bool letraFinal = esLetraDeNombre(static_cast<unsigned char>(campo.back()));
    return fueraDeLiterales(condicion, [&](std::size_t i, std::string &out) {
        const bool cabe = i + campo.size() <= condicion.size() && mismoNombre(condicion, i, campo.size(), campo);
        const bool bordeIzquierdo =
            !letraInicial || i == 0 || !esLetraDeNombre(static_cast<unsigned char>(condicion[i - 1]));
        const std::size_t despues = i + campo.size();
        const bool bordeDerecho = !letraFinal || despues >= condicion.size() ||
                                  !esLetraDeNombre(static_cast<unsigned char>(condicion[despues]));
        if (cabe && bordeIzquierdo && bordeDerecho) {
            out += nuevo;
            // The walk jumps past the matched text, so the new text is never rescanned.
            return despues;
        }
        out += condicion[i];
        return i + 1;
    });
}

} // namespace

std::string Dll_Funciones::ReemplazaCampo(const std::string &condicion, const std::string &campo,
                                          const std::string &nuevo) const
{
    if (campo.empty())
        return condicion;
    // Any character that is not a name letter, such as a dot or a brace, switches to the compound
    // search. A plain name matches only as a whole word or as a whole bracketed name.
    for (char c : campo)
        if (!esLetraDeNombre(static_cast<unsigned char>(c)))
            return reemplazaNombreCompuesto(condicion, campo, nuevo);
    return fueraDeLiterales(condicion, [&](std::size_t i, std::string &out) {
        const char c = condicion[i];
        if (c == '[') {
            const std::size_t fin = finDeCita(condicion, i, ']');
            // A bracketed name is compared without its brackets: with campo "cuenta" and nuevo
            // "saldo", "[CUENTA]" becomes "[saldo]". An unclosed bracket is copied unchanged to
            // the end of the text.
            const bool cerrado = fin <= condicion.size() && condicion[fin - 1] == ']' && fin - i >= 2;
            if (cerrado && mismoNombre(condicion, i + 1, fin - i - 2, campo))
                out += "[" + nuevo + "]";
            else
                out.append(condicion, i, fin - i);
            return fin;
        }
        if (esLetraDeNombre(static_cast<unsigned char>(c))) {
            // The whole run of name letters is taken, so "cuenta" does not match inside
            // "subcuenta" or "cuenta2".
            std::size_t fin = i;
            while (fin < condicion.size() && esLetraDeNombre(static_cast<unsigned char>(condicion[fin])))
                ++fin;
            if (mismoNombre(condicion, i, fin - i, campo))
                out += nuevo;
            else
                out.append(condicion, i, fin - i);
            return fin;
        }
        out += c;
        return i + 1;
    });
}

namespace {
QPointer<QObject> &formularioAsignado()
{
    static QPointer<QObject> formulario;
    return formulario;
}

bool &punteroEnEspera()
{
    static bool enEspera = false;
    return enEspera;
}
} // namespace

void Dll_Funciones::AsignaFormulario(QObject *formulario, bool) const
{
    // The form is held through a QPointer, so once it is destroyed, FormularioAsignado returns
    // null instead of a dangling pointer.
    formularioAsignado() = formulario;
}

QObject *Dll_Funciones::FormularioAsignado()
{
    return formularioAsignado().data();
}

void Dll_Funciones::PunteroEspera(bool valor) const
{
    bool &enEspera = punteroEnEspera();
    // Repeating the current state does nothing, so show and restore stay paired. The flag still
    // changes when no busy pointer is installed, and PunteroEnEspera reports the requested state.
    if (valor == enEspera)
        return;
    enEspera = valor;
    ui::BusyPointer *puntero = ui::busyPointer();
    if (!puntero)
        return;
    if (valor)
        puntero->show();
    else
        puntero->restore();
}

bool Dll_Funciones::PunteroEnEspera()
{
    return punteroEnEspera();
}

std::string Dll_Funciones::ElegirFecha() const
{
    platform::VentanaFecha ventana;
    // The calendar starts on today's date as dd/mm/yyyy text. Elegida is returned whatever
    // showModal returns.
    ventana.Inicial = rt::Format(rt::Variant(rt::DateTime::today()), "dd/mm/yyyy");
    ui::dialogs().showModal(ventana);
    return ventana.Elegida;
}
