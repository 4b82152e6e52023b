#include "data/objetos_propios.h"

#include "platform/adodb/as_written.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/strings.h"
#include "platform/tsql/tokenizer.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>

namespace data {
namespace {

std::string recortado(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string mayusculas(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool esComentario(const std::string &linea)
{
    const std::string t = recortado(linea);
    return t.empty() || t.rfind("--", 0) == 0;
}

// The statements of a text: a chunk ends at a line for which `fin` holds
// (kept or not by `guarda`); leading comment lines are dropped, and a
// chunk of comments alone is no statement.
template <class Fin>
std::vector<std::string> trozos(const std::string &texto, Fin fin, bool guardaFin)
{
    std::vector<std::string> out;
    std::istringstream in(texto);
    std::string linea, actual;
    bool empezado = false;
    while (std::getline(in, linea)) {
        if (!empezado && esComentario(linea))
            continue;
        const bool termina = !esComentario(linea) && fin(linea);
        if (!termina || guardaFin) {
            actual += linea;
            actual += '\n';
        }
        empezado = true;
        if (termina) {
            out.push_back(actual);
            actual.clear();
            empezado = false;
        }
    }
    if (empezado && !recortado(actual).empty())
        out.push_back(actual);
    return out;
}

struct Creado
{
    std::string nombre;
    ClaseObjeto clase;
};

Creado creado(const std::string &sentencia)
{
    const tsql::Tokens t = tsql::tokenize(sentencia);
    const std::size_t clase = t.size() > 1 && t[1].isWord("UNIQUE") ? 2 : 1;
    if (t.size() < clase + 2 || !t[0].isWord("CREATE") || !(t[clase].isWord("VIEW") || t[clase].isWord("INDEX")))
        throw std::invalid_argument("no crea una vista ni un índice: " + sentencia.substr(0, 80));
    std::string nombre = t[clase + 1].text;
    if (t[clase + 1].kind == tsql::Token::Quoted)
        nombre = nombre.substr(1, nombre.size() - 2);
    return {nombre, t[clase].isWord("VIEW") ? ClaseObjeto::Vista : ClaseObjeto::Indice};
}

// Without the statement's final ";": a single statement, as drivers take it.
std::string sinPuntoYComa(std::string s)
{
    s = recortado(s);
    while (!s.empty() && (s.back() == '\n' || s.back() == ';' || s.back() == ' '))
        s.pop_back();
    return s;
}

bool dialectoSqlite(adodb::Connection &cn)
{
    return cn.dialect() == adodb::Dialect::SQLite;
}

std::set<std::string> existentes(adodb::Connection &cn)
{
    const std::string consulta =
        dialectoSqlite(cn) ? "SELECT name FROM sqlite_master WHERE type IN ('view', 'index')"
                           : "SELECT name FROM sys.views UNION ALL SELECT name FROM sys.indexes WHERE name IS NOT NULL";
    std::set<std::string> out;
    adodb::Recordset rs = cn.execute(consulta);
    while (!rs.eof()) {
        out.insert(mayusculas(rs[0].value().toString()));
        rs.moveNext();
    }
    return out;
}

} // namespace

std::vector<ObjetoPropio> leeObjetosPropios(const std::string &sqlite, const std::string &tsql)
{
    const auto lite = trozos(
        sqlite,
        [](const std::string &l) {
            const std::string t = recortado(l);
            return !t.empty() && t.back() == ';';
        },
        true);
    const auto server = trozos(
        tsql, [](const std::string &l) { return mayusculas(recortado(l)) == "GO"; }, false);
    std::vector<ObjetoPropio> out;
    for (std::size_t i = 0; i < std::max(lite.size(), server.size()); ++i) {
        if (i >= lite.size() || i >= server.size())
            throw std::invalid_argument("el objeto " +
                                        creado(i < lite.size() ? lite[i] : server[i]).nombre +
                                        " está definido en un solo lenguaje");
        const Creado a = creado(lite[i]), b = creado(server[i]);
        if (mayusculas(a.nombre) != mayusculas(b.nombre) || a.clase != b.clase)
            throw std::invalid_argument("las definiciones no coinciden en el orden: " + a.nombre + " frente a " +
                                        b.nombre);
        out.push_back({a.nombre, a.clase, sinPuntoYComa(lite[i]), recortado(server[i])});
    }
    return out;
}

const std::vector<ObjetoPropio> &objetosPropios()
{
    static const std::vector<ObjetoPropio> objetos = leeObjetosPropios(definicionesSqlite(), definicionesTsql());
    return objetos;
}

std::vector<std::string> objetosFaltantes(adodb::Connection &cn)
{
    const std::set<std::string> hay = existentes(cn);
    std::vector<std::string> out;
    for (const ObjetoPropio &o : objetosPropios())
        if (!hay.contains(mayusculas(o.nombre)))
            out.push_back(o.nombre);
    return out;
}

std::vector<std::string> instalaObjetosPropios(adodb::Connection &cn)
{
    const std::vector<std::string> faltan = objetosFaltantes(cn);
    if (faltan.empty())
        return {};
    const bool lite = dialectoSqlite(cn);
    cn.beginTrans();
    try {
        for (const ObjetoPropio &o : objetosPropios())
            if (std::find(faltan.begin(), faltan.end(), o.nombre) != faltan.end())
                adodb::executeAsWritten(cn, lite ? o.sqlite : o.tsql);
        cn.commitTrans();
    } catch (...) {
        try {
            cn.rollbackTrans();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    return faltan;
}

std::string avisoFaltantes(const std::vector<std::string> &faltan, const std::string &base,
                           const std::string &conexion)
{
    return "Faltan en la base de datos " + base + " vistas e índices propios de este programa:\n\n" +
           rt::Join(faltan, ", ") +
           "\n\nSin las vistas no se ejecutan los informes que las leen (los estados de cuenta entre ellos); sin "
           "los índices, van más lentos. "
           "Un administrador los crea con:\n\n" +
           ComandoObjetosPropios + " \"" + conexion + "\" --install\n\n"
           "Crearlos solo agrega vistas e índices: no cambia ninguna tabla del sistema ni ninguna fila.";
}

} // namespace data
