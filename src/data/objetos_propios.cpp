/*
 * Pairs the program's own views and indexes, written once in SQLite's language and once in SQL
 * Server's, checks the open database against them and creates the ones it lacks. trozos cuts each
 * definition text into statements, creado checks that each one creates a view or an index, and
 * leeObjetosPropios pairs the two lists by position; objetosPropios parses the embedded texts only
 * once. columnasLeidas merges three lists of columns that the program reads, and columnasFaltantes
 * compares them with the catalog. instalaObjetosPropios checks those columns before it creates
 * anything, then creates the missing objects in one transaction. avisoObjetoFaltante turns the
 * error text of a failed report into the operator's message.
 */
#include "data/objetos_propios.h"

#include "platform/adodb/as_written.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/strings.h"
#include "platform/tsql/tokenizer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace data {
namespace {

// Cuts blanks, tabs, CR and LF from both ends; a text made only of these gives "". For example "
// ab \r" gives "ab".
std::string recortado(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Takes its argument by value and upper-cases it byte by byte. The cast to unsigned char keeps
// bytes above 127 from reaching toupper as negative values, which the C library does not accept.
std::string mayusculas(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// A blank line also counts as a comment here, so it never starts a chunk in trozos and never ends
// one.
bool esComentario(const std::string &linea)
{
    const std::string t = recortado(linea);
    return t.empty() || t.rfind("--", 0) == 0;
}

// The statements of a text: a chunk ends at a line for which `fin` holds
// (kept or not by `guarda`); leading comment lines are dropped, and a
// chunk of comments alone is no statement.
template <class Fin> std::vector<std::string> trozos(const std::string &texto, Fin fin, bool guardaFin)
{
    std::vector<std::string> out;
    std::istringstream in(texto);
    std::string linea, actual;
    bool empezado = false;
    while (std::getline(in, linea)) {
        // Comment and blank lines before a statement's first real line are skipped. Once a chunk
        // has started, they are kept inside it.
        if (!empezado && esComentario(linea))
            continue;
        // A comment line never ends a chunk, so "-- end;" or "-- GO" does not cut the statement in
        // two.
        const bool termina = !esComentario(linea) && fin(linea);
        // With guardaFin the closing line stays in the chunk (the SQLite ";" line); without it the
        // line is dropped (the "GO" separator).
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
    // Text left after the last terminator still counts as a statement, unless it is only blank.
    if (empezado && !recortado(actual).empty())
        out.push_back(actual);
    return out;
}

// One parsed CREATE statement: the object's name as written, and whether it is a view or an index.
struct Creado
{
    std::string nombre;
    ClaseObjeto clase;
};

// Expects CREATE [UNIQUE] VIEW|INDEX name. With UNIQUE the kind is token 2 and the name token 3;
// otherwise they are 1 and 2. For "CREATE UNIQUE INDEX [IX a] ON t(c)", the quoted token "[IX a]"
// loses its first and last characters and gives "IX a". Anything else throws, quoting at most the
// first 80 characters.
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
    // Trims the statement, then removes every newline, ";" and blank at its end. "CREATE VIEW v AS
    // SELECT 1;\n" becomes "CREATE VIEW v AS SELECT 1".
    s = recortado(s);
    while (!s.empty() && (s.back() == '\n' || s.back() == ';' || s.back() == ' '))
        s.pop_back();
    return s;
}

bool dialectoSqlite(adodb::Connection &cn)
{
    return cn.dialect() == adodb::Dialect::SQLite;
}

// Collects view and index names in one upper-cased set, so the lookup ignores letter case and does
// not tell the two kinds apart. On the server, unnamed rows of sys.indexes (heaps) are left out.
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

// Whether `nombre` stands in `texto` as a name of its own, not as a part of
// a longer one (VE_MAYORCTA in "VE_MAYORCTA_UNEG").
bool nombra(const std::string &texto, const std::string &nombre)
{
    // Both texts are upper-cased. Each place where the name is found counts only if the characters
    // on either side are not letters, digits or "_". In "VE_MAYORCTA_UNEG" the next character
    // after VE_MAYORCTA is "_", so that match is skipped and the search goes on from one position
    // later.
    const std::string t = mayusculas(texto), n = mayusculas(nombre);
    auto deNombre = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t i = t.find(n); i != std::string::npos; i = t.find(n, i + 1))
        if ((i == 0 || !deNombre(t[i - 1])) && (i + n.size() == t.size() || !deNombre(t[i + n.size()])))
            return true;
    return false;
}

// Whether the text of an error is about a column that is not there, in
// SQLite's words or the server's (English or Spanish).
bool nombraColumna(const std::string &error)
{
    // Plain substring tests on the upper-cased error text; no table or column name is extracted
    // here.
    const std::string t = mayusculas(error);
    return t.find("NO SUCH COLUMN") != std::string::npos || t.find("INVALID COLUMN NAME") != std::string::npos ||
           t.find("NOMBRE DE COLUMNA") != std::string::npos;
}

// Each table's columns as the catalog has them (names in capitals), of the
// tables and views the program reads.
std::map<std::string, std::set<std::string>> columnasDelCatalogo(adodb::Connection &cn)
{
    // Builds the IN list as quoted names, for example "'MV_ASIENTOS', 'AUX_MAYORES'", from the
    // tables that columnasLeidas gives.
    std::string lista;
    for (const ColumnasLeidas &t : columnasLeidas())
        lista += (lista.empty() ? "'" : ", '") + t.tabla + "'";
    std::map<std::string, std::set<std::string>> out;
    // Each row is read as (table, column), both upper-cased. Repeated rows add nothing to the set.
    auto lee = [&](const std::string &consulta) {
        adodb::Recordset rs = cn.execute(consulta);
        while (!rs.eof()) {
            out[mayusculas(rs[0].value().toString())].insert(mayusculas(rs[1].value().toString()));
            rs.moveNext();
        }
    };
    // On the server, user tables ('U') and views ('V') are read together. How the names in the IN
    // list match is left to the server's collation.
    if (!dialectoSqlite(cn)) {
        lee("SELECT o.name, c.name FROM sys.objects o INNER JOIN sys.columns c ON c.object_id = o.object_id "
            "WHERE o.type IN ('U', 'V') AND o.name IN (" +
            lista + ")");
        return out;
    }
    // A table's generated columns are columns too (SQLite lists them with
    // table_xinfo alone). A view's columns are those of its statement, which
    // SQLite prepares to list them: a view that reads a column its table
    // lacks fails, and is read alone so that it does not hide the others
    // (its columns stay unknown; the missing column is named by its table).
    lee("SELECT m.name, c.name FROM sqlite_master m JOIN pragma_table_xinfo(m.name) c "
        "WHERE m.type = 'table' AND upper(m.name) IN (" +
        mayusculas(lista) + ")");
    // View names are gathered before any of them is queried, so one view's failure cannot cut
    // short the list of views.
    std::vector<std::string> vistas;
    {
        adodb::Recordset rs = cn.execute("SELECT name FROM sqlite_master WHERE type = 'view' AND upper(name) IN (" +
                                         mayusculas(lista) + ")");
        while (!rs.eof()) {
            vistas.push_back(rs[0].value().toString());
            rs.moveNext();
        }
    }
    // A view whose statement cannot be prepared is entered with an empty column set.
    // columnasFaltantes reads an empty set as "present but unreadable" and skips it.
    for (const std::string &v : vistas) {
        try {
            lee("SELECT '" + v + "', name FROM pragma_table_xinfo('" + v + "')");
        } catch (const std::exception &) {
            out[mayusculas(v)]; // there, its columns unknown
        }
    }
    return out;
}

} // namespace

// SQLite statements end at a line ending in ";", which is kept; SQL Server batches end at a line
// that is "GO" in any letter case, which is dropped. The two lists are paired index by index. When
// one list is longer, the first extra statement is named in the error.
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
            throw std::invalid_argument("el objeto " + creado(i < lite.size() ? lite[i] : server[i]).nombre +
                                        " está definido en un solo lenguaje");
        // The names must match without regard to letter case, and the kinds exactly. A definition
        // inserted in one file only shifts every later pair and fails here.
        const Creado a = creado(lite[i]), b = creado(server[i]);
        if (mayusculas(a.nombre) != mayusculas(b.nombre) || a.clase != b.clase)
            throw std::invalid_argument("las definiciones no coinciden en el orden: " + a.nombre + " frente a " +
                                        b.nombre);
        // The SQLite text is stored without its final ";" and the SQL Server batch trimmed; the
        // name and kind come from the SQLite side.
        out.push_back({a.nombre, a.clase, sinPuntoYComa(lite[i]), recortado(server[i])});
    }
    return out;
}

const std::vector<ObjetoPropio> &objetosPropios()
{
    // Parsed on the first call only. If parsing throws, the exception reaches the caller, and the
    // next call tries the initialisation again, as the language requires for a function-local
    // static.
    static const std::vector<ObjetoPropio> objetos = leeObjetosPropios(definicionesSqlite(), definicionesTsql());
    return objetos;
}

// Follows the order of objetosPropios, which is the order of the definition files, so the result
// lists names in creation order.
std::vector<std::string> objetosFaltantes(adodb::Connection &cn)
{
    const std::set<std::string> hay = existentes(cn);
    std::vector<std::string> out;
    for (const ObjetoPropio &o : objetosPropios())
        if (!hay.contains(mayusculas(o.nombre)))
            out.push_back(o.nombre);
    return out;
}

const std::vector<ColumnasLeidas> &columnasDeObjetos()
{
    // The ledger's columns written out in full, spelled as the table has them. columnasLeidas
    // keeps the first spelling it meets, so these spellings win.
    static const std::vector<ColumnasLeidas> columnas = {
        // The ledger's columns as VE_MAYORCTA gives them; VX_APERTURAS and the indexes read some of them.
        {"MV_ASIENTOS",
         {"ID",
          "PERIODO",
          "MES_OPERATIVO",
          "NUMERO ASIENTO",
          "SECUENCIA",
          "FECHA",
          "FECHASUBDIARIO",
          "VENCIMIENTO",
          "TC",
          "SUCURSAL",
          "NUMERO",
          "LETRA",
          "IDCOMPROBANTE",
          "IDCOMPLEMENTO",
          "CUENTA",
          "DEBE-HABER",
          "IMPORTE",
          "DETALLE",
          "IdVendedor",
          "UNEGOCIO",
          "IdCajas",
          "SucursalCuenta",
          "Moneda",
          "Cotizacion",
          "ESRESUMEN",
          "ES_SALDO_APERTURA",
          "EsCierre",
          "CONCILIADO",
          "FechaHora_Grabacion",
          "LIVA_TIPO",
          "LIVA_ImpNetoGrav",
          "LIVA_ImpNoGrav",
          "LIVA_ImpIVA",
          "LIVA_ImpIVAREC",
          "LIVA_ImpIVA2",
          "LIVA_ImpIVA3",
          "LIVA_ImpIVA4",
          "LIVA_TOTAL",
          "LIVA_Ret_IBtos",
          "LIVA_Ret_Ganancias",
          "LIVA_Ret_Perc",
          "TIPO_REG",
          "CABCUENTA",
          "CabImporte",
          "EsAjuste",
          "Ajuste_Hasta",
          "ChPropio",
          "tj_observaciones",
          "NROCOMPROBANTEBANCARIO",
          "IdBanco",
          "TJ_NroCupon",
          "TJ_NroSocio",
          "TJ_cuotas"}},
        {"MV_APLICACION",
         {"TC", "SUCURSAL", "NUMERO", "LETRA", "CUENTA", "TCO_ORIGEN", "SUCURSAL_ORIGEN", "NUMERO_ORIGEN",
          "LETRA_ORIGEN", "IMPORTE", "IDCOMPROBANTE_PRINT", "TC_PRINT"}},
        {"MV_CHEQUES", {"CUENTAORIGEN", "TIPO", "VENCIMIENTO", "IMPORTE", "UNEGOCIO"}},
        {"AUX_MAYORES",
         {"USUARIO", "CUENTA", "IdVendedor", "UNEGOCIO", "VENCIMIENTO", "IMPORTE-DEBE", "IMPORTE-HABER",
          "SALDO_PARCIAL", "SALDO_ANTERIOR", "SALDO_ACTUAL", "SALDO", "Adicional6"}},
    };
    return columnas;
}

const std::vector<ColumnasLeidas> &columnasDeLasConstrucciones()
{
    // What SQLite hears their statements read of the suite's tables and
    // views themselves (not inside a view), over ledger builds of every kind
    // and receipt builds; tests/print_data/columnas_construcciones_test.cpp
    // holds the list to it.
    static const std::vector<ColumnasLeidas> columnas = {
        {"AUX_MAYORES",
         {"CUENTA", "DETALLE", "FECHA", "ID", "IdVendedor", "LETRA", "NUMERO", "SALDO_ACTUAL", "SUCURSAL", "TC",
          "USUARIO", "VENCIMIENTO"}},
        {"AUX_MV_CPTE", {"CANTIDAD_ORIGEN", "COLUMNA1",    "COLUMNA10", "COLUMNA11",  "COLUMNA12",     "COLUMNA13",
                         "COLUMNA14",       "COLUMNA15",   "COLUMNA16", "COLUMNA17",  "COLUMNA2",      "COLUMNA3",
                         "COLUMNA4",        "COLUMNA5",    "COLUMNA6",  "COLUMNA7",   "COLUMNA8",      "COLUMNA9",
                         "ENCABEZADO",      "FORMADEPAGO", "ID",        "IDARTICULO", "IDCOMPLEMENTO", "IDCOMPROBANTE",
                         "IMPORTEENLETRAS", "PIEDEPAGINA", "SECCION",   "TC",         "TIPO",          "USUARIO"}},
        {"AUX_TMP", {"USUARIO"}},
        {"C_RemitosPendientes",
         {"Cuenta", "DESCRIPCION", "Facturado", "Fecha", "IdVendedor", "Importe", "ImporteIVA", "ImporteIVAREC",
          "Liva_ImpIva2", "Liva_ImpIva3", "Liva_ImpIva4", "NetoGravado", "TC", "UNEGOCIO", "Vencimiento",
          "idcomprobante"}},
        {"MA_CUENTAS",
         {"Ajuste", "BIENES", "BLOQUEO", "CAJAYBANCO", "CODIGO", "CodigoOpcional", "Confidencial", "DADA_DE_BAJA",
          "DESCRIPCION", "MEDIODEPAGO", "NIVEL", "TITULO", "tipovista"}},
        {"MA_CUENTASADIC", {"CODIGO", "IDCOND_CPRA_VTA", "IdVendedor", "PROVINCIA", "ZONA"}},
        {"MV_APLICACION",
         {"CUENTA", "FECHA", "ID", "IDCOMPROBANTE", "IDCOMPROBANTE_ORIGEN", "IDCOMPROBANTE_PRINT", "IMPORTE", "LETRA",
          "LETRA_ORIGEN", "NUMERO", "NUMERO_ORIGEN", "SUCURSAL", "SUCURSAL_ORIGEN", "TC", "TCO_ORIGEN", "TC_PRINT",
          "UNEGOCIO"}},
        {"MV_ASIENTOS",
         {"Ajuste_Hasta",
          "CABCUENTA",
          "CONCILIADO",
          "CUENTA",
          "CabImporte",
          "ChPropio",
          "Cotizacion",
          "DEBE-HABER",
          "DETALLE",
          "ESRESUMEN",
          "ES_SALDO_APERTURA",
          "EsAjuste",
          "EsCierre",
          "FECHA",
          "FECHASUBDIARIO",
          "FechaHora_Grabacion",
          "ID",
          "IDCOMPLEMENTO",
          "IDCOMPROBANTE",
          "IMPORTE",
          "IdBanco",
          "IdCajas",
          "IdVendedor",
          "LETRA",
          "LIVA_ImpIVA",
          "LIVA_ImpIVA2",
          "LIVA_ImpIVA3",
          "LIVA_ImpIVA4",
          "LIVA_ImpIVAREC",
          "LIVA_ImpNetoGrav",
          "LIVA_ImpNoGrav",
          "LIVA_Ret_Ganancias",
          "LIVA_Ret_IBtos",
          "LIVA_Ret_Perc",
          "LIVA_TIPO",
          "LIVA_TOTAL",
          "MES_OPERATIVO",
          "Moneda",
          "NROCOMPROBANTEBANCARIO",
          "NUMERO",
          "NUMERO ASIENTO",
          "PERIODO",
          "SECUENCIA",
          "SUCURSAL",
          "SucursalCuenta",
          "TC",
          "TIPO_REG",
          "TJ_NroCupon",
          "TJ_NroSocio",
          "TJ_cuotas",
          "UNEGOCIO",
          "VENCIMIENTO",
          "tj_observaciones"}},
        {"TA_CONFIGURACION", {"CLAVE", "VALOR", "VALORAUX"}},
        {"TA_CUENTASIVA",
         {"CB_DESCUENTO", "CB_RETGAN", "CB_RETIB", "CB_RETIVA", "CFI_RETIBTOS", "CFI_RETIGAN", "CFI_RETPERC",
          "PG_DESCUENTO", "PG_RETGAN", "PG_RETIB", "PG_RETIVA"}},
        {"VE_SALDOAPLICACION", {"CUENTA", "LETRA_ORIGEN", "NUMERO_ORIGEN", "SALDO", "SUCURSAL_ORIGEN", "TCO_ORIGEN"}},
        {"VX_CPTES_CTACTE",
         {"CUENTA", "DESCRIPCION", "DETALLE", "FECHA", "IDCOMPROBANTE", "IDVENDEDOR", "IMPORTE", "LETRA", "NUMERO",
          "ORIGEN", "PAGO", "SUCURSAL", "TC", "UNEGOCIO", "VENCIMIENTO", "tipovista"}},
        {"V_ChequesEntregados", {"CuentaOrigen", "Importe", "Vencimiento"}},
        {"V_ChequesRecibidos", {"CuentaOrigen", "Importe", "Vencimiento"}},
        {"V_MV_CPTE",
         {"ANULADO",
          "CUENTA",
          "CodCpteAfip",
          "ComprobanteOrigen",
          "CondicionIva",
          "Cotizacion",
          "DOCUMENTONUMERO",
          "FECHA",
          "ID",
          "IDCOMPLEMENTO",
          "IDCOMPROBANTE",
          "IDCOND_CPRA_VTA",
          "IDVENDEDOR",
          "IMPORTE",
          "IMPORTEIVA",
          "IMPORTEIVAREC",
          "IdCajas",
          "ImpDescuento1",
          "LETRA",
          "LIVA_IMPIVA2",
          "LIVA_IMPIVA3",
          "LIVA_IMPIVA4",
          "Moneda",
          "NETOGRAVADO",
          "NOMBRE",
          "NUMERO",
          "OBSERVACIONES",
          "ORIGEN",
          "RETGAN_Importe",
          "RETIBR_Importe",
          "RETIVA_Importe",
          "SUCURSAL",
          "SucursalCuenta",
          "TC",
          "TELEFONO",
          "TcOrigen",
          "UNEGOCIO",
          "VENCIMIENTO",
          "documentotipo",
          "retsuss_importe",
          "transporte"}},
        {"V_REMITOSPENDIENTES2",
         {"Cuenta", "DESCRIPCION", "Facturado", "Fecha", "IdVendedor", "Importe", "ImporteIVA", "ImporteIVAREC",
          "Liva_ImpIva2", "Liva_ImpIva3", "Liva_ImpIva4", "NetoGravado", "TC", "UNEGOCIO", "Vencimiento",
          "idcomprobante"}},
        {"V_TA_BANCOS", {"DESCRIPCION", "IDBANCO"}},
    };
    return columnas;
}

const std::vector<ColumnasLeidas> &columnasLeidas()
{
    // Built once, on first use, from the three lists, in the order columnasDeObjetos, then
    // columnasDeLosInformes, then columnasDeLasConstrucciones.
    static const std::vector<ColumnasLeidas> columnas = [] {
        // Upper-cased names of the own views and indexes; columns read from them are not tables of
        // the suite and are skipped.
        std::set<std::string> propios;
        for (const ObjetoPropio &o : objetosPropios())
            propios.insert(mayusculas(o.nombre));
        std::vector<ColumnasLeidas> out;
        std::map<std::string, std::size_t> tablas;        // in capitals, its place in `out`
        // A column is known by its table's position in `out` and its upper-cased name. "Moneda"
        // and "MONEDA" under MV_ASIENTOS are therefore one entry, stored as first met.
        std::set<std::pair<std::size_t, std::string>> ya; // table's place, column in capitals
        auto agrega = [&](const std::string &tabla, const std::string &columna) {
            if (propios.contains(mayusculas(tabla)))
                return;
            // emplace leaves an existing entry alone, so a table met again keeps its first
            // position and its first spelling.
            const auto [t, nueva] = tablas.emplace(mayusculas(tabla), out.size());
            if (nueva)
                out.push_back({tabla, {}});
            if (ya.emplace(t->second, mayusculas(columna)).second)
                out[t->second].columnas.push_back(columna);
        };
        for (const ColumnasLeidas &t : columnasDeObjetos())
            for (const std::string &c : t.columnas)
                agrega(t.tabla, c);
        for (const ColumnaDeInforme &c : columnasDeLosInformes())
            agrega(c.tabla, c.columna);
        for (const ColumnasLeidas &t : columnasDeLasConstrucciones())
            for (const std::string &c : t.columnas)
                agrega(t.tabla, c);
        return out;
    }();
    return columnas;
}

std::vector<ColumnaFaltante> columnasFaltantes(adodb::Connection &cn)
{
    // Every table of columnasLeidas is looked up in the catalog by its upper-cased name.
    const std::map<std::string, std::set<std::string>> hay = columnasDelCatalogo(cn);
    std::vector<ColumnaFaltante> out;
    for (const ColumnasLeidas &t : columnasLeidas()) {
        const auto tabla = hay.find(mayusculas(t.tabla));
        // A table missing from the catalog gives one entry with an empty column, and none of its
        // columns are listed separately.
        if (tabla == hay.end()) {
            out.push_back({t.tabla, {}});
            continue;
        }
        if (tabla->second.empty())
            continue; // a view that cannot be read: what it misses is named by its tables
        for (const std::string &c : t.columnas)
            if (!tabla->second.contains(mayusculas(c)))
                out.push_back({t.tabla, c});
    }
    return out;
}

std::string textoFaltante(const ColumnaFaltante &f)
{
    // The empty column stands for a missing table; that is the only case told apart.
    return f.columna.empty() ? "la tabla " + f.tabla : "la columna " + f.columna + " de la tabla " + f.tabla;
}

std::vector<std::string> instalaObjetosPropios(adodb::Connection &cn)
{
    // The server would refuse a view that reads a missing column, SQLite
    // would make it and fail each report that reads it: neither is created.
    // Checked first, so that an install with nothing to create does not
    // pass for a sound one while the objects in place fail.
    const std::vector<ColumnaFaltante> columnas = columnasFaltantes(cn);
    // Every missing table and column goes into one message, and nothing is created, even when no
    // object is missing.
    if (!columnas.empty()) {
        std::vector<std::string> textos;
        for (const ColumnaFaltante &f : columnas)
            textos.push_back(textoFaltante(f));
        throw std::runtime_error("Este programa lee de las tablas del sistema " + rt::Join(textos, ", ") +
                                 ", que faltan en la base de datos. No se creó ninguno de sus objetos propios.");
    }
    // Nothing is missing, so no transaction is started and the result is empty.
    const std::vector<std::string> faltan = objetosFaltantes(cn);
    if (faltan.empty())
        return {};
    const bool lite = dialectoSqlite(cn);
    cn.beginTrans();
    try {
        // Created in definition order, each with the text of the connection's dialect, and matched
        // against `faltan` by exact name.
        for (const ObjetoPropio &o : objetosPropios())
            if (std::find(faltan.begin(), faltan.end(), o.nombre) != faltan.end())
                adodb::executeAsWritten(cn, lite ? o.sqlite : o.tsql);
        // The planner weighs an index by its statistics: without them it
        // chooses otherwise than on the demo, whose indexes were analysed
        // on as many rows. (The server makes an index's statistics with it.)
        if (lite) {
            // The sampling limit is set only around the ANALYZE of the new indexes. Setting it to
            // 0 afterwards lifts the limit again for any later ANALYZE on this connection.
            adodb::executeAsWritten(cn, "PRAGMA analysis_limit = " + std::to_string(LimiteAnalisisSqlite));
            for (const ObjetoPropio &o : objetosPropios())
                if (o.clase == ClaseObjeto::Indice && std::find(faltan.begin(), faltan.end(), o.nombre) != faltan.end())
                    adodb::executeAsWritten(cn, "ANALYZE [" + o.nombre + "]");
            adodb::executeAsWritten(cn, "PRAGMA analysis_limit = 0");
        }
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

std::string clavesObjetosPropios(const std::string &servidor, const std::string &base)
{
    // For servidor "SRV" and base "DB" this gives "@Server=SRV;@DbName=DB;". The values are
    // inserted as given.
    return "@Server=" + servidor + ";@DbName=" + base + ";";
}

std::string avisoFaltantes(const std::vector<std::string> &faltan, const std::string &base, const std::string &conexion)
{
    // Names every missing object, not only the ones an error met, and quotes `conexion` so that
    // keys with blanks reach the command as one argument.
    return "Faltan en la base de datos " + base + " vistas e índices propios de este programa:\n\n" +
           rt::Join(faltan, ", ") +
           "\n\nSin las vistas no se ejecutan los informes que las leen (los estados de cuenta entre ellos); sin "
           "los índices, van más lentos. "
           "Un administrador los crea con:\n\n" +
           ComandoObjetosPropios + " \"" + conexion +
           "\" --install\n\n"
           "Crearlos solo agrega vistas e índices: no cambia ninguna tabla del sistema ni ninguna fila.";
}

std::string avisoColumnasFaltantes(const std::vector<ColumnaFaltante> &faltan, const std::string &base,
                                   const std::string &conexion)
{
    std::string lista;
    for (const ColumnaFaltante &f : faltan)
        lista += textoFaltante(f) + "\n";
    // One line per missing table or column. The command is shown without --install because it is
    // meant to list what is missing, and objects cannot be installed while columns are missing.
    return "Faltan en la base de datos " + base + " tablas o columnas del sistema que este programa lee:\n\n" + lista +
           "\nSin ellas no se ejecutan los informes que las leen. Un administrador comprueba todo lo que falta "
           "con:\n\n" +
           ComandoObjetosPropios + " \"" + conexion + "\"";
}

// Either catalog read failing returns nothing, so the caller shows the original error. The columns
// are read only when the error text looks like a missing-column error.
std::optional<std::string> avisoObjetoFaltante(adodb::Connection &cn, const std::string &error,
                                               const std::string &servidor, const std::string &base)
{
    std::vector<std::string> faltan;
    std::vector<ColumnaFaltante> columnas;
    try {
        faltan = objetosFaltantes(cn);
        if (nombraColumna(error))
            columnas = columnasFaltantes(cn);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const std::string conexion = clavesObjetosPropios(servidor, base);
    std::vector<std::string> nombrados;
    // Objects take priority: when the error names any missing object, the message speaks of those
    // alone, whatever the columns are.
    for (const std::string &n : faltan)
        if (nombra(error, n))
            nombrados.push_back(n);
    if (!nombrados.empty())
        return "El informe no se puede ejecutar: lee " + rt::Join(nombrados, ", ") +
               ", que falta en la base de datos.\n\n" + avisoFaltantes(faltan, base, conexion);
    // A column is named by its own name (SQLite may put the table's or an
    // alias's before it, the server names it alone).
    std::vector<std::string> columnasNombradas;
    // Whole missing tables (empty column) are not matched against the error text. They still
    // appear in the full list that follows.
    for (const ColumnaFaltante &f : columnas)
        if (!f.columna.empty() && nombra(error, f.columna))
            columnasNombradas.push_back(textoFaltante(f));
    if (columnasNombradas.empty())
        return std::nullopt;
    return "El informe no se puede ejecutar: lee " + rt::Join(columnasNombradas, ", ") +
           ", que falta en la base de datos.\n\n" + avisoColumnasFaltantes(columnas, base, conexion);
}

} // namespace data
