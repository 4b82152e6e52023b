// The batch is read with the dialect's tokenizer throughout: a value that
// holds a line break, "GO" or "COMMIT" is data and reaches the database as
// it was written, and a statement starts only at a whole first word outside
// literals and parentheses.
#include "data/normaliza_oracle.h"

#include "data/oracle_dicc.h"
#include "data/oracle_tokens.h"
#include "platform/adodb/ado_error.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/constants.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

#include <exception>

namespace data {

namespace {

using oracle::tokenEnd;
using tsql::Token;
using tsql::Tokens;

// The batch's line breaks, separators and transaction commands in the order
// they are rewritten (without regard to case).
constexpr const char *Reemplazos[][2] = {
    {"SET NOCOUNT ON", ""},
    {"SET NOCOUNT OFF", ""},
    {" GO ", " "},
    {"\r\nGO ", " "},
    {"\r\nGO\r\n", " "},
    {"\r\n", " "},
    {"\r", " "},
    {"BEGIN TRANSACTION", "SET TRANSACTION"},
    {"BEGIN TRANS", "SET TRANSACTION"},
    {"COMMIT TRANSACTION", "COMMIT"},
    {"COMMIT TRANS", "COMMIT"},
    {"ROLLBACK TRANSACTION", "ROLLBACK"},
    {"ROLLBACK TRANS", "ROLLBACK"},
};

// Comments become one blank, and so does a "GO" alone on its line (the last
// line too: left there it would end the last statement and make it fail).
// A line comment keeps the carriage return before its line feed, so that
// the line break is read as one.
std::string sinComentariosNiSeparadores(const std::string &lote, const Tokens &t)
{
    std::vector<oracle::Edit> edits;
    auto comentarios = [&](std::size_t from, std::size_t to) {
        std::size_t i = from;
        while (i + 1 < to) {
            if (lote[i] == '-' && lote[i + 1] == '-') {
                std::size_t end = i;
                while (end < to && lote[end] != '\n')
                    ++end;
                if (end > i && lote[end - 1] == '\r' && end < to)
                    --end;
                edits.push_back({i, end, " "});
                i = end;
            } else if (lote[i] == '/' && lote[i + 1] == '*') {
                const std::size_t close = lote.find("*/", i + 2);
                const std::size_t end = close == std::string::npos || close + 2 > to ? to : close + 2;
                edits.push_back({i, end, " "});
                i = end;
            } else {
                ++i;
            }
        }
    };
    std::size_t at = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        comentarios(at, t[i].offset);
        const bool soloEnSuLinea = t[i].lineStart && (i + 1 == t.size() || t[i + 1].lineStart);
        if (t[i].isWord("GO") && soloEnSuLinea)
            edits.push_back({t[i].offset, tokenEnd(t[i]), " "});
        at = tokenEnd(t[i]);
    }
    comentarios(at, lote.size());
    return oracle::applyEdits(lote, edits);
}

std::string reemplazaTodo(std::string texto)
{
    for (const auto &r : Reemplazos)
        texto = rt::Replace(texto, r[0], r[1], 1, -1, rt::CompareMode::Text);
    return texto;
}

// A word that starts a statement of the batch: the old splitter's keywords,
// taken as whole words at the outer level, and any IF (a conditional piece
// must never lose its condition). DELETE and UPDATE after ON are the rules
// of a foreign key, not statements.
bool iniciaSentencia(const Tokens &t, const std::vector<int> &level, std::size_t i)
{
    if (level[i] != 0 || t[i].kind != Token::Word)
        return false;
    const Token &k = t[i];
    for (const char *w : {"INSERT", "CREATE", "DROP", "ALTER", "GRANT", "COMMIT", "ROLLBACK", "IF"})
        if (k.isWord(w))
            return true;
    if (k.isWord("DELETE") || k.isWord("UPDATE"))
        return !(i > 0 && t[i - 1].isWord("ON"));
    return k.isWord("SET") && i + 1 < t.size() && t[i + 1].isWord("TRANSACTION");
}

std::size_t siguienteInicio(const Tokens &t, const std::vector<int> &level, std::size_t from)
{
    while (from < t.size() && !iniciaSentencia(t, level, from))
        ++from;
    return from;
}

// Where the piece that starts at `s` ends: at the next statement, or for a
// conditional piece after the statement its condition guards.
std::size_t finDePieza(const Tokens &t, const std::vector<int> &level, std::size_t s)
{
    if (!t[s].isWord("IF"))
        return siguienteInicio(t, level, s + 1);
    std::size_t i = s + 1;
    if (i < t.size() && t[i].isWord("NOT"))
        ++i;
    if (i + 1 < t.size() && t[i].isWord("EXISTS") && t[i + 1].is('('))
        i = oracle::closing(t, i + 1);
    const std::size_t guardada = siguienteInicio(t, level, i);
    return guardada < t.size() ? siguienteInicio(t, level, guardada + 1) : guardada;
}

[[noreturn]] void condicionalNoTraducible(adodb::Connection &cnn)
{
    const std::string texto = "Sentencia condicional que no se puede traducir para Oracle: sólo se admite "
                              "IF [NOT] EXISTS (consulta) INSERT INTO ... VALUES (...).";
    const int nativo = adodb::native::Syntax;
    const std::int32_t numero = adodb::numberForNative(nativo);
    cnn.errors().assign({adodb::Error(numero, nativo, adodb::sqlStateForNative(nativo), texto, "DB_Dll")});
    throw rt::Error(numero, texto, "DB_Dll");
}

// "IF [NOT] EXISTS (q) INSERT [INTO] t [(cols)] VALUES (v)" as one statement:
// "INSERT INTO t [(cols)] SELECT v FROM DUAL WHERE [NOT] EXISTS (q)".
std::string insertCondicional(adodb::Connection &cnn, const std::string &pieza, const Tokens &p)
{
    std::size_t i = 1;
    const bool niega = i < p.size() && p[i].isWord("NOT");
    if (niega)
        ++i;
    if (i + 1 >= p.size() || !p[i].isWord("EXISTS") || !p[i + 1].is('('))
        condicionalNoTraducible(cnn);
    const std::size_t cierraCondicion = oracle::closing(p, i + 1);
    std::size_t j = cierraCondicion + 1;
    if (j >= p.size() || !p[j].isWord("INSERT"))
        condicionalNoTraducible(cnn);
    const std::string_view texto(pieza);
    const std::string_view consulta =
        oracle::trimSpace(texto.substr(tokenEnd(p[i + 1]), p[cierraCondicion].offset - tokenEnd(p[i + 1])));
    std::size_t tabla = j + 1;
    if (tabla < p.size() && p[tabla].isWord("INTO"))
        ++tabla;
    std::size_t v = tabla;
    while (v < p.size() && !(p[v].isWord("VALUES") && v + 1 < p.size() && p[v + 1].is('('))) {
        // A query or procedure as the source of the rows is not a single row to guard.
        if (p[v].isWord("SELECT") || p[v].isWord("EXEC") || p[v].isWord("EXECUTE") || p[v].isWord("DEFAULT"))
            condicionalNoTraducible(cnn);
        ++v;
    }
    if (v >= p.size() || tabla >= v)
        condicionalNoTraducible(cnn);
    const std::size_t cierraValores = oracle::closing(p, v + 1);
    // Nothing may follow the row (an ELSE would run its own statement unguarded).
    if (cierraValores >= p.size() || cierraValores + 1 != p.size())
        condicionalNoTraducible(cnn);
    const std::string_view destino = oracle::trimSpace(texto.substr(p[tabla].offset, p[v].offset - p[tabla].offset));
    const std::string_view valores =
        oracle::trimSpace(texto.substr(tokenEnd(p[v + 1]), p[cierraValores].offset - tokenEnd(p[v + 1])));
    return "INSERT INTO " + std::string(destino) + " SELECT " + std::string(valores) + " FROM DUAL WHERE " +
           (niega ? "NOT " : "") + "EXISTS (" + std::string(consulta) + ")";
}

void ejecutaPieza(adodb::Connection &cnn, const std::string &connString, std::string pieza, long *filasAfectadas,
                  const PasosOracle &pasos)
{
    Tokens p = oracle::tokens(pieza);
    // A statement terminator is SQL Server's; Oracle refuses it in a single statement.
    if (!p.empty() && p.back().is(';')) {
        pieza = std::string(oracle::trimSpace(std::string_view(pieza).substr(0, p.back().offset)));
        p.pop_back();
    }
    if (p.size() == 2 && p[0].isWord("SET") && p[1].isWord("TRANSACTION")) {
        cnn.beginTrans();
        return;
    }
    if (p.size() == 1 && p[0].isWord("COMMIT")) {
        cnn.commitTrans();
        return;
    }
    if (p.size() == 1 && p[0].isWord("ROLLBACK")) {
        cnn.rollbackTrans();
        return;
    }
    std::string sql = p.front().isWord("IF") ? insertCondicional(cnn, pieza, p) : pieza;
    sql = ORACLE_Dicc(sql, connString);
    if (pasos.filtra)
        pasos.filtra(sql);
    if (oracle::trimSpace(sql).empty())
        return;
    if (pasos.envia)
        pasos.envia(sql);
    long filas = 0;
    cnn.execute(sql, &filas, -1);
    if (filasAfectadas)
        *filasAfectadas += filas;
}

} // namespace

std::string normalizaLoteOracle(const std::string &lote)
{
    Tokens t;
    try {
        t = tsql::tokenize(lote);
    } catch (const std::exception &) {
        // An unclosed quote: rewritten whole, the translation of its statement fails on it.
        return reemplazaTodo(lote);
    }
    const std::string limpio = sinComentariosNiSeparadores(lote, t);
    t = tsql::tokenize(limpio);
    std::string out;
    out.reserve(limpio.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::String)
            continue;
        const std::size_t from = t[i].offset;
        out += reemplazaTodo(limpio.substr(at, from - at));
        out.append(limpio, from, t[i].text.size());
        at = tokenEnd(t[i]);
    }
    out += reemplazaTodo(limpio.substr(at));
    return out;
}

void NormalizaOracle(adodb::Connection &cnn, const std::string &connString, std::string &lote, long *filasAfectadas,
                     const PasosOracle &pasos)
{
    lote = normalizaLoteOracle(lote);
    for (;;) {
        const Tokens t = oracle::tokens(lote);
        const std::vector<int> level = oracle::levels(t);
        const std::size_t s = siguienteInicio(t, level, 0);
        if (s == t.size())
            break;
        const std::size_t e = finDePieza(t, level, s);
        const std::size_t desde = t[s].offset;
        const std::size_t hasta = e < t.size() ? t[e].offset : lote.size();
        const std::string pieza(oracle::trimSpace(std::string_view(lote).substr(desde, hasta - desde)));
        std::string resto = lote.substr(hasta);
        // Until the piece has run the variable starts with it: a retry goes on from here.
        lote.erase(0, desde);
        ejecutaPieza(cnn, connString, pieza, filasAfectadas, pasos);
        lote = std::move(resto);
    }
    adodb::Errors &errores = cnn.errors();
    if (errores.count() == 1 && errores.item(0).number() == 265929)
        errores.clear();
}

} // namespace data
