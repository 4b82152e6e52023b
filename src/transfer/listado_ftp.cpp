#include "transfer/listado_ftp.h"

#include "platform/runtime/strings.h"
#include "transfer/mod_ftp.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace listado_ftp {

namespace {

std::vector<std::string> lines(const std::string &texto)
{
    std::vector<std::string> out;
    std::istringstream in(texto);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            out.push_back(line);
    }
    return out;
}

bool digits(const std::string &text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!std::isdigit(c))
            return false;
    return true;
}

// A number of the listing; atoi would overflow on a long run of digits.
// Anything beyond an int comes back as -1, which no date field accepts.
int entero(const char *text)
{
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return -1;
    return static_cast<int>(value);
}

// A size; a run of digits beyond 64 bits is taken as the largest size.
std::int64_t tamano(const std::string &text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

int month(const std::string &name)
{
    static const char *names[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string lower = rt::LCase(name);
    for (int i = 0; i < 12; ++i)
        if (lower == names[i])
            return i + 1;
    return 0;
}

// Where the `count`-th blank-separated word of `line` ends; npos when the
// line has fewer words.
std::size_t endOfWords(const std::string &line, int count)
{
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos)
            return at;
        at = line.find(' ', at);
        if (at == std::string::npos)
            return at;
    }
    return at;
}

// The text after the first `count` blank-separated words, blanks inside it kept.
std::string restAfterWords(const std::string &line, int count)
{
    std::size_t at = endOfWords(line, count);
    if (at != std::string::npos)
        at = line.find_first_not_of(' ', at);
    return at == std::string::npos ? std::string() : line.substr(at);
}

// The text after the one blank that follows the `count`-th word: what
// "ls -l" writes after the date or time is the name whole, its own leading
// blanks included.
std::string restAfterOneBlank(const std::string &line, int count)
{
    const std::size_t at = endOfWords(line, count);
    return at == std::string::npos ? std::string() : line.substr(at + 1);
}

std::vector<std::string> words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// The year of a day written without one: the latest such day not after
// `hoy` (29 February goes back to the last leap year).
int anioSinEscribir(int mes, int dia, std::chrono::year_month_day hoy)
{
    namespace ch = std::chrono;
    ch::year anio = hoy.year();
    if (mes < 1 || mes > 12 || dia < 1 || dia > 31)
        return int(anio);
    const ch::month_day md{ch::month(unsigned(mes)), ch::day(unsigned(dia))};
    if (md > ch::month_day{hoy.month(), hoy.day()})
        --anio;
    for (int vuelta = 0; vuelta < 8 && md.ok() && !ch::year_month_day{anio / md}.ok(); ++vuelta)
        --anio;
    return int(anio);
}

std::optional<Entrada> unixLine(const std::string &line, std::chrono::year_month_day hoy)
{
    // perms links owner group size month day (hh:mm | year) name
    const auto w = words(line);
    if (w.size() < 9 || !digits(w[4]) || month(w[5]) == 0 || !digits(w[6]))
        return std::nullopt;
    Entrada e;
    e.carpeta = line[0] == 'd';
    // A folder's size is the server's bookkeeping, not content: 0, as DOS lines give.
    e.tamano = e.carpeta ? 0 : tamano(w[4]);
    const int mes = month(w[5]), dia = entero(w[6].c_str());
    int year, hour = 0, minute = 0;
    if (w[7].find(':') != std::string::npos) {
        hour = entero(w[7].c_str());
        minute = entero(w[7].c_str() + w[7].find(':') + 1);
        year = anioSinEscribir(mes, dia, hoy);
        e.tiempo = modFTP::TiempoArchivo(year, mes, dia, hour, minute, 0);
    } else {
        // A year and no hour names a day, not a moment: that day on the
        // local clock, never the evening before.
        year = entero(w[7].c_str());
        e.tiempo = modFTP::TiempoDiaLocal(year, mes, dia);
    }
    e.nombre = restAfterOneBlank(line, 8);
    // "enlace -> destino.pdf": the server knows the link by its own name and
    // follows it when asked for it.
    if (line[0] == 'l') {
        if (const auto flecha = e.nombre.find(" -> "); flecha != std::string::npos)
            e.nombre.resize(flecha);
    }
    if (e.nombre.empty())
        return std::nullopt;
    return e;
}

std::optional<Entrada> dosLine(const std::string &line)
{
    // mm-dd-yy  hh:mmAM  (<DIR> | size)  name
    const auto w = words(line);
    if (w.size() < 4 || w[0].size() < 8 || w[0][2] != '-' || w[0][5] != '-')
        return std::nullopt;
    const int mm = entero(w[0].substr(0, 2).c_str());
    const int dd = entero(w[0].substr(3, 2).c_str());
    int yy = entero(w[0].substr(6).c_str());
    if (w[0].size() == 8)
        yy += yy < 70 ? 2000 : 1900;
    const auto colon = w[1].find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    int hour = entero(w[1].c_str());
    const int minute = entero(w[1].c_str() + colon + 1);
    const std::string half = rt::UCase(w[1].size() >= 2 ? w[1].substr(w[1].size() - 2) : std::string());
    if (half == "PM" && hour < 12)
        hour += 12;
    if (half == "AM" && hour == 12)
        hour = 0;
    Entrada e;
    e.carpeta = rt::UCase(w[2]) == "<DIR>";
    if (!e.carpeta && !digits(w[2]))
        return std::nullopt;
    e.tamano = e.carpeta ? 0 : tamano(w[2]);
    e.tiempo = modFTP::TiempoArchivo(yy, mm, dd, hour, minute, 0);
    e.nombre = restAfterWords(line, 3);
    if (e.nombre.empty())
        return std::nullopt;
    return e;
}

bool wildcard(const char *name, const char *pattern)
{
    if (*pattern == '\0')
        return *name == '\0';
    if (*pattern == '*')
        return wildcard(name, pattern + 1) || (*name && wildcard(name + 1, pattern));
    if (*name == '\0')
        return false;
    return (*pattern == '?' || *pattern == *name) && wildcard(name + 1, pattern + 1);
}

} // namespace

std::vector<Entrada> LeerMlsd(const std::string &texto)
{
    std::vector<Entrada> out;
    for (const auto &line : lines(texto)) {
        const auto blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        Entrada e;
        e.nombre = line.substr(blank + 1);
        std::string type;
        std::istringstream facts(line.substr(0, blank));
        std::string fact;
        while (std::getline(facts, fact, ';')) {
            const auto eq = fact.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = rt::LCase(fact.substr(0, eq));
            const std::string value = fact.substr(eq + 1);
            if (key == "type")
                type = rt::LCase(value);
            else if (key == "size" || key == "sizd")
                e.tamano = tamano(value);
            else if (key == "modify" && value.size() >= 14 && digits(value.substr(0, 14)))
                e.tiempo =
                    modFTP::TiempoArchivo(entero(value.substr(0, 4).c_str()), entero(value.substr(4, 2).c_str()),
                                          entero(value.substr(6, 2).c_str()), entero(value.substr(8, 2).c_str()),
                                          entero(value.substr(10, 2).c_str()), entero(value.substr(12, 2).c_str()));
        }
        if (type == "cdir" || type == "pdir" || e.nombre.empty())
            continue;
        e.carpeta = type == "dir";
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> LeerNlst(const std::string &texto)
{
    std::vector<std::string> out;
    for (const auto &line : lines(texto)) {
        const auto barra = line.rfind('/');
        std::string nombre = barra == std::string::npos ? line : line.substr(barra + 1);
        if (!nombre.empty())
            out.push_back(std::move(nombre));
    }
    return out;
}

std::optional<std::string> Recortado(const std::vector<ftp::Reply> &respuestas, std::size_t entradas, Tope &tope)
{
    std::optional<std::string> dicho;
    for (const ftp::Reply &respuesta : respuestas) {
        std::string texto = respuesta.text();
        for (auto &c : texto)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto donde = texto.find("truncat");
        if (donde == std::string::npos)
            continue;
        dicho = respuesta.text();
        // "... truncated to <n> ...": the server's cap.
        const auto a = texto.find(" to ", donde);
        if (a == std::string::npos)
            continue;
        std::size_t tam = 0;
        for (std::size_t i = a + 4;
             i < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i])) && tam < std::size_t{1} << 40; ++i)
            tam = tam * 10 + static_cast<std::size_t>(texto[i] - '0');
        if (tam > 0)
            tope = {tam, respuesta.text()};
    }
    if (!dicho && tope.entradas > 0 && entradas >= tope.entradas)
        dicho = tope.palabras;
    return dicho;
}

std::optional<Entrada> LeerLineaList(const std::string &linea, std::chrono::year_month_day hoy)
{
    if (linea.empty())
        return std::nullopt;
    if (std::isdigit(static_cast<unsigned char>(linea[0])))
        return dosLine(linea);
    return unixLine(linea, hoy);
}

std::vector<Entrada> LeerList(const std::string &texto, std::chrono::year_month_day hoy)
{
    std::vector<Entrada> out;
    for (const auto &line : lines(texto)) {
        auto e = LeerLineaList(line, hoy);
        if (e && e->nombre != "." && e->nombre != "..")
            out.push_back(std::move(*e));
    }
    return out;
}

bool CoincideFiltro(const std::string &nombre, const std::string &filtro)
{
    if (filtro == "*.*" || filtro == "*" || filtro.empty())
        return true;
    const std::string n = rt::LCase(nombre);
    const std::string f = rt::LCase(filtro);
    return wildcard(n.c_str(), f.c_str());
}

} // namespace listado_ftp
