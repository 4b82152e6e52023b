/*
 * Reads the bar's settings: user, machine and database names, command-line parameters, INI values
 * relative to the program folder, and the palette number of the button bars. EstiloBarra drives
 * the main path. It settles the user and database names, tries a series of candidate Styles
 * sections in kArchivoIni, falls back through other sections and keys, and turns the stored style
 * 0..4 into palette 1..5. The INI and machine readers and the saved command line are
 * function-local statics shared by every call. Once setLineaComandos has been called, its line
 * replaces the application's arguments for all later parameter reads.
 */
#include "controls/bars/mod_util_korvel_bar.h"

#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_ini.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/puesto_trabajo.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace ModUtilKorvelBar {

namespace {

// A bare name, so LeerIni places it in the program folder.
const char *const kArchivoIni = "zo000do.ini";

// The module's own outside readers, created on first use and kept.
const Dll_Ini &ini()
{
    static const Dll_Ini instancia;
    return instancia;
}

const Dll_Equipo &equipo()
{
    static const Dll_Equipo instancia;
    return instancia;
}

// Empty until setLineaComandos stores a line; once set, even an empty line takes the place of the
// application's arguments.
std::optional<std::string> &lineaGuardada()
{
    static std::optional<std::string> linea;
    return linea;
}

std::string entorno(const char *nombre)
{
    const char *v = std::getenv(nombre);
    // An unset variable and a blank value both give empty text, so callers treat them alike.
    return v ? rt::Trim(v) : std::string();
}

// The leading number of a text, rounded half to even into 16 bits.
std::int16_t numeroInicial(const std::string &texto)
{
    const double v = std::nearbyint(rt::Val(rt::Variant(texto)));
    // The negated range test also rejects NaN; for example "2.5" gives 2, "3.5" gives 4, and
    // "40000" raises Overflow.
    if (!(v >= -32768.0 && v <= 32767.0))
        throw rt::Error::runtime(rt::errnum::Overflow);
    return static_cast<std::int16_t>(v);
}

} // namespace

std::string CompletarBarra(const std::string &ruta)
{
    std::string r = platform::toLocalPath(rt::Trim(ruta));
    // An empty path stays empty rather than becoming "/", so a name appended to it stays bare.
    if (r.empty() || r.back() == '/')
        return r;
    return r + "/";
}

std::string UsuarioActual()
{
    std::string u = rt::Trim(equipo().NombreUsuario());
    return u.empty() ? "DEFAULT" : u;
}

std::string EquipoActual()
{
    return rt::Trim(equipo().NombreEquipo());
}

std::string BaseDatosActual()
{
    std::string b = LeerParametroLinea("@DbName");
    if (!b.empty())
        return b;
    // Checked in this order after the command line; the first non-blank variable wins.
    for (const char *v : {"QDX_DBNAME", "GDBNAME", "DBNAME"}) {
        b = entorno(v);
        if (!b.empty())
            return b;
    }
    return "DEFAULT";
}

void setLineaComandos(const std::string &linea)
{
    lineaGuardada() = linea;
}

std::string lineaComandos()
{
    if (lineaGuardada())
        return *lineaGuardada();
    // Without a Qt application object there are no arguments, so the line is empty.
    if (!QCoreApplication::instance())
        return {};
    QStringList args = QCoreApplication::arguments();
    // Drops the program path so that only the parameters are searched.
    if (!args.isEmpty())
        args.removeFirst();
    return args.join(' ').toStdString();
}

std::string LeerParametroLinea(const std::string &clave)
{
    const std::string linea = rt::Trim(lineaComandos());
    if (linea.empty())
        return {};
    const std::string k = rt::UCase(rt::Trim(clave));
    if (k.empty())
        return {};
    // Case-insensitive search that uses only the first occurrence; 0 means the key is absent.
    const long pos = rt::InStr(rt::UCase(linea), k);
    if (pos == 0)
        return {};
    // For "/x @DbName = Ventas; y" the key is found at 4, the text from 11 is " = Ventas; y", and
    // the result is "Ventas".
    const std::string resto = rt::Trim(rt::Mid(linea, pos + rt::Len(k)));
    // When the key is only the start of a longer word, such as "@DbNameX=1", the rest does not
    // begin with '=' and the result is empty.
    if (resto.empty() || resto[0] != '=')
        return {};
    std::string valor = resto.substr(1);
    const auto pyc = valor.find(';');
    if (pyc != std::string::npos)
        valor = valor.substr(0, pyc);
    valor = rt::Trim(valor);
    // Only one pair of surrounding double quotes is removed, after the ';' cut.
    if (valor.size() >= 2 && valor.front() == '"' && valor.back() == '"')
        valor = valor.substr(1, valor.size() - 2);
    return rt::Trim(valor);
}

std::string RutaArchivoIni(const std::string &nombre)
{
    const std::string n = rt::Trim(nombre);
    if (n.empty())
        return {};
    // A bare name such as kArchivoIni is placed in the program folder; anything containing a slash
    // or backslash is used as given.
    if (n.find('\\') == std::string::npos && n.find('/') == std::string::npos)
        return CompletarBarra(platform::programFolder()) + n;
    return n;
}

std::string LeerIni(const std::string &archivo, const std::string &seccion, const std::string &clave,
                    const std::string &defecto)
{
    const std::string ruta = RutaArchivoIni(archivo);
    if (ruta.empty())
        return defecto;
    const std::string valor = ini().LeeIni(ruta, seccion, clave, defecto);
    // An empty value in the file is treated as missing and also yields the default.
    return valor.empty() ? defecto : valor;
}

std::int16_t LeerNumeroEstilo(const std::string &archivo, const std::string &seccion)
{
    if (rt::Trim(seccion).empty())
        return -1;
    const std::string v = rt::Trim(LeerIni(archivo, seccion, "Styles", ""));
    if (v.empty())
        return -1;
    const std::int16_t n = numeroInicial(v);
    // -1 stands for a blank section, a missing value, or a number outside 0..99; for example
    // "3abc" gives 3.
    return n < 0 || n >= 100 ? std::int16_t(-1) : n;
}

std::string PrimeraSeccionEstilos(const std::string &archivo)
{
    const std::string ruta = RutaArchivoIni(archivo);
    if (ruta.empty())
        return {};
    // Reads the whole resolved file; if it cannot be read, no section is found.
    const std::optional<std::string> texto = platform::readNamedFile(Dll_Ini::ResolverArchivo(ruta));
    if (!texto)
        return {};
    std::istringstream entrada(*texto);
    std::string linea;
    while (std::getline(entrada, linea)) {
        const std::string t = rt::Trim(rt::Replace(rt::Replace(linea, "\r", ""), "\t", " "));
        // After CR removal and tab conversion, lines shorter than 3 characters cannot hold a
        // bracketed name.
        if (rt::Len(t) < 3)
            continue;
        if (t.front() == '[' && t.back() == ']') {
            const std::string nombre = t.substr(1, t.size() - 2);
            // The name must end in "styles" in any case; for example "[Styles]" or "[x_yStyles]".
            if (rt::UCase(rt::Right(nombre, 6)) == "STYLES")
                return nombre;
        }
    }
    return {};
}

std::string BuscarSeccionEstilos(const std::string &archivo, const std::string &usuario, const std::string &base)
{
    const std::string u = rt::UCase(rt::Trim(usuario));
    const std::string d = rt::UCase(rt::Trim(base));
    const std::string c = rt::UCase(EquipoActual());
    struct Candidata
    {
        bool aplica;
        std::string seccion;
    };
    // Tried in this order, skipping those whose parts are blank; with user U1 and database DB1 the
    // first is "U1Styles", the third "U1_DB1Styles" and the last "DB1_DB1Styles".
    const Candidata candidatas[] = {
        {!u.empty(), u + "Styles"},
        {!c.empty() && !u.empty(), PuestoTrabajo{c, u}.Texto() + "Styles"},
        {!u.empty() && !d.empty(), u + "_" + d + "Styles"},
        {!c.empty() && !u.empty() && !d.empty(), PuestoTrabajo{c, u}.Texto() + "_" + d + "Styles"},
        {!d.empty(), d + "_" + d + "Styles"},
    };
    for (const Candidata &cand : candidatas) {
        if (cand.aplica && LeerNumeroEstilo(archivo, cand.seccion) >= 0)
            return cand.seccion;
    }
    // When no candidate holds a usable number, the first section of the file whose name ends in
    // "Styles" is used.
    return PrimeraSeccionEstilos(archivo);
}

std::int16_t EstiloAPaleta(std::int16_t estilo)
{
    // Stored styles 0..4 become palettes 1..5, so 0 gives 1; any other value gives 2.
    return estilo >= 0 && estilo <= 4 ? static_cast<std::int16_t>(estilo + 1) : std::int16_t(2);
}

std::int16_t EstiloBarra(const std::string &usuario, const std::string &base)
{
    // Every step ignores its failures and leaves the value as it was.
    auto intentar = [](auto &&paso) {
        // Only exceptions derived from std::exception are caught here.
        try {
            paso();
        } catch (const std::exception &) {
        }
    };
    std::string u;
    std::string d;
    // The user and database names are settled first because the section search depends on them.
    intentar([&] {
        u = rt::UCase(rt::Trim(usuario));
        if (u.empty())
            u = rt::UCase(UsuarioActual());
    });
    intentar([&] {
        d = rt::UCase(rt::Trim(base));
        if (d.empty())
            d = rt::UCase(BaseDatosActual());
    });
    std::string seccion;
    std::string valor;
    intentar([&] { seccion = BuscarSeccionEstilos(kArchivoIni, u, d); });
    if (!seccion.empty())
        intentar([&] { valor = rt::Trim(LeerIni(kArchivoIni, seccion, "Styles", "")); });
    // This read's default is "0", so the later fallbacks run only when it yields empty text or
    // fails.
    if (valor.empty())
        intentar(
            [&] { valor = ini().LeeIni(kArchivoIni, rt::UCase(equipo().NombreUsuario()) + "Styles", "Styles", "0"); });
    if (valor.empty())
        intentar([&] { valor = rt::Trim(LeerIni(kArchivoIni, "UtilKorvelBar_" + d, "Estilo", "")); });
    // Last resort "4", which EstiloAPaleta turns into palette 5.
    if (valor.empty())
        valor.assign(1, '4');
    std::int16_t almacenado = 0;
    // If the number cannot be read, almacenado stays 0 and the result is palette 1.
    intentar([&] { almacenado = numeroInicial(valor); });
    return EstiloAPaleta(almacenado);
}

} // namespace ModUtilKorvelBar
