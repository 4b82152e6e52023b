/*
 * Prepares SQLite files for the own-objects tests and turns them into comparable text. CopiaDemo
 * gives a test its own copy of the demo database, and quitaObjetosPropios drops the program's
 * views and indexes from it. huellaDelSistema, definicionesPropias and estadisticasPropias then
 * read the file back as text. definicionCon splits a table's stored CREATE TABLE text with cuerpo
 * and columnaDe and rebuilds it from a chosen column list. rehaceTabla replaces the table with
 * that definition inside one transaction. Each helper opens its own demotest::Db on the path, so
 * calls share no connection.
 */
#include "objetos_propios_fixture.h"

#include "db/demo_fixture.h"

#include "data/objetos_propios.h"
#include "scratch_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <stdlib.h>

namespace propiostest {

namespace {

std::set<std::string> nombresPropios()
{
    std::set<std::string> out;
    for (const data::ObjetoPropio &o : data::objetosPropios())
        out.insert(o.nombre);
    return out;
}

// Joins the cells, each followed by 0x1f, with NULL written as \N. For example {NULL, "a"} gives
// "\N", 0x1f, "a", 0x1f, so a NULL never matches an empty text.
std::string texto(const demotest::Row &r)
{
    std::string out;
    for (const demotest::Cell &c : r)
        out += (c.null ? std::string("\\N") : c.text) + '\x1f';
    return out;
}

std::string mayusculas(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::string recortado(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The items of a CREATE TABLE's parenthesis (column definitions and table
// constraints), without comments, and what follows the parenthesis.
struct CuerpoTabla
{
    std::vector<std::string> items;
    std::string cola;
};

// One pass keeps a parenthesis depth. The first "(" opens the body, a comma at depth 1 ends an
// item, and the ")" that brings the depth back to 0 ends the last item and the walk. For example
// "CREATE TABLE T (A int, B int, PRIMARY KEY (A)) WITHOUT ROWID" gives the items "A int", "B int"
// and "PRIMARY KEY (A)", with cola " WITHOUT ROWID".
CuerpoTabla cuerpo(const std::string &sql)
{
    CuerpoTabla out;
    std::string actual;
    int nivel = 0;
    std::size_t i = 0;
    for (; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // Jumps to the newline, or to the last character when there is none, so that ++i
            // resumes after the comment. The space keeps the words on either side apart.
            i = std::min(sql.find('\n', i), sql.size() - 1);
            actual += ' ';
            continue;
        }
        // A quoted or bracketed span is copied whole, so a comma or parenthesis inside a name
        // never splits an item.
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const char cierra = c == '[' ? ']' : c;
            const std::size_t fin = sql.find(cierra, i + 1);
            if (nivel > 0)
                actual += sql.substr(i, fin - i + 1);
            i = fin;
            continue;
        }
        // The post-increment tests the depth from before this "(", so only the body's own opening
        // parenthesis is left out of the item.
        if (c == '(' && nivel++ == 0)
            continue;
        if (c == ')' && --nivel == 0) {
            out.items.push_back(recortado(actual));
            break;
        }
        if (c == ',' && nivel == 1) {
            out.items.push_back(recortado(actual));
            actual.clear();
            continue;
        }
        if (nivel > 0)
            actual += c;
    }
    // cola is only filled when the walk stopped on the body's closing parenthesis.
    out.cola = i < sql.size() ? sql.substr(i + 1) : std::string();
    return out;
}

// The column an item defines (its name without brackets), or "" for a table constraint.
std::string columnaDe(const std::string &item)
{
    std::string nombre;
    // A quoted first word is cut at its matching close mark and otherwise at the first blank, so
    // "[Mi Col] TEXT" gives "Mi Col".
    if (!item.empty() && (item[0] == '[' || item[0] == '"' || item[0] == '`'))
        nombre = item.substr(1, item.find(item[0] == '[' ? ']' : item[0], 1) - 1);
    else
        nombre = item.substr(0, item.find_first_of(" \t\r\n"));
    // The first word is compared in capitals, so "primary key (A)" counts as a constraint too.
    static const std::set<std::string> restricciones = {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};
    return restricciones.contains(mayusculas(nombre)) ? std::string() : nombre;
}

} // namespace

CopiaDemo::CopiaDemo(const std::string &prefijo)
{
    namespace fs = std::filesystem;
    // An empty path is how newScratchFolder reports failure.
    std::string patron = testsupport::newScratchFolder(prefijo + "-");
    if (patron.empty())
        throw std::runtime_error("cannot make a temporary folder");
    carpeta_ = patron;
    fs::copy_file(fs::path(demotest::demoFolder()) / "DEMO.db", archivo());
}

CopiaDemo::~CopiaDemo()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(carpeta_, ec);
}

void quitaObjetosPropios(const std::string &archivo)
{
    demotest::Db db(archivo);
    // Objects are dropped in the order objetosPropios lists them. Each one is dropped as a view
    // when its class is Vista and as an index for any other class.
    for (const data::ObjetoPropio &o : data::objetosPropios())
        db.exec(std::string(o.clase == data::ClaseObjeto::Vista ? "DROP VIEW " : "DROP INDEX ") + o.nombre);
}

std::string huellaDelSistema(const std::string &archivo)
{
    demotest::Db db(archivo);
    const std::set<std::string> propios = nombresPropios();
    std::string out;
    for (const demotest::Row &o :
         db.rows("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name")) {
        if (propios.contains(o[1].text))
            continue;
        out += texto(o) + "\n";
        if (o[0].text != "table")
            continue;
        std::size_t filas = 0;
        std::size_t suma = 0;
        for (const demotest::Row &r : db.rows("SELECT * FROM [" + o[1].text + "]")) {
            ++filas;
            // The size_t sum wraps on overflow, which is defined, and the row count is written
            // beside it.
            suma += std::hash<std::string>{}(texto(r)); // the order of the rows does not count
        }
        out += "  " + std::to_string(filas) + " rows, " + std::to_string(suma) + "\n";
    }
    return out;
}

std::string definicionesPropias(const std::string &archivo)
{
    demotest::Db db(archivo);
    std::string out;
    for (const data::ObjetoPropio &o : data::objetosPropios()) {
        const demotest::Cell sql = db.scalar("SELECT sql FROM sqlite_master WHERE name = '" + o.nombre + "'");
        out += o.nombre + " " + (sql.null ? std::string("-") : sql.text) + "\n";
    }
    return out;
}

std::string estadisticasPropias(const std::string &archivo)
{
    demotest::Db db(archivo);
    std::string out;
    for (const data::ObjetoPropio &o : data::objetosPropios()) {
        // Only indexes can have rows in sqlite_stat1, so views are skipped.
        if (o.clase != data::ClaseObjeto::Indice)
            continue;
        const demotest::Cell stat = db.scalar("SELECT stat FROM sqlite_stat1 WHERE idx = '" + o.nombre + "'");
        out += o.nombre + " " + (stat.null ? std::string("-") : stat.text) + "\n";
    }
    return out;
}

std::vector<std::string> columnasDe(const std::string &archivo, const std::string &tabla)
{
    demotest::Db db(archivo);
    std::vector<std::string> out;
    // table_xinfo, unlike table_info, also lists hidden and generated columns.
    for (const demotest::Row &r : db.rows("SELECT name FROM pragma_table_xinfo('" + tabla + "')"))
        out.push_back(r[0].text);
    return out;
}

std::string definicionCon(const std::string &archivo, const std::string &tabla,
                          const std::vector<std::string> &columnas, bool conRestricciones)
{
    demotest::Db db(archivo);
    const CuerpoTabla antes =
        cuerpo(db.scalar("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + tabla + "'").text);
    std::map<std::string, std::string> definiciones; // by the column's name in capitals
    std::vector<std::string> restricciones;
    // Column items are keyed by name in capitals, so the names in columnas match whatever their
    // case. Items with no column name are table constraints and keep their order.
    for (const std::string &item : antes.items) {
        const std::string c = columnaDe(item);
        if (c.empty())
            restricciones.push_back(item);
        else
            definiciones[mayusculas(c)] = item;
    }
    std::string nuevas;
    for (const std::string &c : columnas) {
        const auto d = definiciones.find(mayusculas(c));
        // For stored items "CODIGO TEXT" and "NOMBRE TEXT", the columns {"nombre", "CENTRO_COSTO
        // TEXT"} give "NOMBRE TEXT,\n    CENTRO_COSTO TEXT". The first keeps its stored
        // definition; the second matches no key and is written as given.
        nuevas += (nuevas.empty() ? "" : ",\n    ") + (d == definiciones.end() ? c : d->second);
    }
    if (conRestricciones)
        for (const std::string &r : restricciones)
            nuevas += ",\n    " + r;
    return "CREATE TABLE [" + tabla + "] (\n    " + nuevas + "\n)" + antes.cola;
}

void rehaceTabla(const std::string &archivo, const std::string &tabla, const std::vector<std::string> &columnas)
{
    const std::string definicion = definicionCon(archivo, tabla, columnas);
    demotest::Db db(archivo);
    // The values of the columns kept, but for generated ones.
    std::set<std::string> viejas;
    for (const demotest::Row &r :
         db.rows("SELECT upper(name) FROM pragma_table_xinfo('" + tabla + "') WHERE hidden NOT IN (2, 3)"))
        viejas.insert(r[0].text);
    std::string copiadas;
    // Only listed names that already existed are copied. A new column is absent from the INSERT
    // and so starts NULL on every row.
    for (const std::string &c : columnas)
        if (viejas.contains(mayusculas(c)))
            copiadas += (copiadas.empty() ? "[" : ", [") + c + "]";

    std::vector<std::string> dependientes; // its indexes and triggers, as written
    for (const demotest::Row &r : db.rows("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND "
                                          "tbl_name = '" +
                                          tabla + "' AND sql IS NOT NULL ORDER BY rowid"))
        dependientes.push_back(r[0].text);

    // The old table is dropped and the new one renamed to its name: the
    // views that read it keep their text.
    const std::string nueva = tabla + "__nueva";
    // With the legacy behaviour, the rename leaves the text of views and triggers as it is, even
    // though they still name the table that was just dropped.
    db.exec("PRAGMA legacy_alter_table = ON");
    db.exec("BEGIN");
    // The text from " (" on replaces the table's name with the temporary one.
    db.exec("CREATE TABLE [" + nueva + "]" + definicion.substr(definicion.find(" (")));
    db.exec("INSERT INTO [" + nueva + "] (" + copiadas + ") SELECT " + copiadas + " FROM [" + tabla + "]");
    // Dropping the table also drops its indexes and triggers, which is why they were saved first
    // and are run again after the rename.
    db.exec("DROP TABLE [" + tabla + "]");
    db.exec("ALTER TABLE [" + nueva + "] RENAME TO [" + tabla + "]");
    for (const std::string &d : dependientes)
        db.exec(d);
    db.exec("COMMIT");
    // The statistics as the demo made them, so that the planner reads the
    // table as before.
    db.exec("PRAGMA analysis_limit = " + std::to_string(data::LimiteAnalisisSqlite) + "; ANALYZE [" + tabla + "]");
}

} // namespace propiostest
