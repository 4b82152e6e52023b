// The inventory of the database's objects (docs/database-objects.md) against
// what names them: every table, view, index, trigger and procedure that
// db/schema, db/own or a report definition names is listed there, the
// objects of db/own are the ones marked "program", and each small fixture
// below, one fault each, makes the check fail.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Upper-cases each byte through unsigned char, since std::toupper must not get a negative char;
// every name is compared in capitals, so "ve_x" in one source and "VE_X" in another count as the
// same object.
std::string mayusculas(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Reads the file whole and in binary, so line endings come back as written; a file that cannot be
// opened gives an empty string and no error.
std::string lee(const fs::path &p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Whose each listed object is, by its name in capitals: the rows of the
// page's tables whose first cell is a name in backticks.
std::map<std::string, std::string> leeInventario(const std::string &pagina)
{
    // Matches a table row whose first cell is a name in backticks; the second cell is skipped and
    // the third, trimmed by the lazy match, is the mark. "| `VE_X` | view | program | ..." gives
    // VE_X → "program". Header and separator rows have no backticks, so they never match.
    static const std::regex fila(R"(^\|\s*`([^`]+)`\s*\|\s*([^|]+?)\s*\|\s*([^|]+?)\s*\|)");
    std::map<std::string, std::string> out;
    std::istringstream in(pagina);
    std::string linea;
    std::smatch m;
    // A row listed twice keeps the mark of its last occurrence. A trailing '\r' left by getline
    // stays outside the third cell, because that cell ends at its own pipe.
    while (std::getline(in, linea))
        if (std::regex_search(linea, m, fila))
            out[mayusculas(m[1].str())] = m[3].str();
    return out;
}

// The objects a SQL text creates (comments left out), however the name is quoted.
std::set<std::string> creadosEnSql(const std::string &sql)
{
    // Only "--" line comments are removed; block comments are searched as code.
    static const std::regex comentario(R"(--[^\n]*)");
    // The name is in brackets (group 1), in double quotes (group 2) or bare (group 3). An optional
    // UNIQUE/TEMP/TEMPORARY and IF NOT EXISTS may come before it. Procedures are not matched here,
    // so they come into the check only through report definitions.
    static const std::regex crea(
        R"re(\bCREATE\s+(?:UNIQUE\s+|TEMP\s+|TEMPORARY\s+)?(?:TABLE|VIEW|INDEX|TRIGGER)\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:\[([^\]]+)\]|"([^"]+)"|(\w+)))re",
        std::regex::icase);
    // Comments are stripped before the search so that a commented-out CREATE adds no object; the
    // last test relies on this.
    const std::string limpio = std::regex_replace(sql, comentario, "");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(limpio.begin(), limpio.end(), crea); it != std::sregex_iterator(); ++it) {
        const std::smatch &m = *it;
        // Only one of the three groups matches. "[IX Nuevo]" fills group 1 and becomes "IX NUEVO",
        // with the space kept inside the name.
        out.insert(mayusculas(m[1].matched ? m[1].str() : m[2].matched ? m[2].str() : m[3].str()));
    }
    return out;
}

// Walks the whole JSON tree. Any object with a "source" object adds the names in its "tables"
// array and its "procedure" name. Every member is then visited, so a subreport's source is found
// at any depth.
void nombresDeFuente(const QJsonValue &v, std::set<std::string> &out)
{
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            nombresDeFuente(e, out);
        return;
    }
    if (!v.isObject())
        return;
    const QJsonObject o = v.toObject();
    if (o.contains("source") && o["source"].isObject()) {
        const QJsonObject fuente = o["source"].toObject();
        for (const QJsonValue &t : fuente["tables"].toArray())
            out.insert(mayusculas(t.toObject()["name"].toString().toStdString()));
        if (fuente.contains("procedure"))
            out.insert(mayusculas(fuente["procedure"].toObject()["name"].toString().toStdString()));
    }
    for (const QJsonValue &e : o)
        nombresDeFuente(e, out);
}

// The tables, views and procedures a report definition reads.
std::set<std::string> leidosPorReporte(const std::string &json)
{
    std::set<std::string> out;
    // Text that does not parse, or whose top level is not an object, yields an empty object, so
    // that report names nothing.
    nombresDeFuente(QJsonDocument::fromJson(QByteArray::fromStdString(json)).object(), out);
    return out;
}

// The four inputs held as texts, so the fault cases can change a copy without touching the disk;
// each list pairs a file name with its contents.
struct Fuentes
{
    std::string inventario;
    std::vector<std::pair<std::string, std::string>> esquema; // name, text (db/schema)
    std::vector<std::pair<std::string, std::string>> propios; // name, text (db/own)
    std::vector<std::pair<std::string, std::string>> reportes;
};

// What is wrong, one line each; empty when the inventory holds.
std::vector<std::string> faltas(const Fuentes &f)
{
    // Four passes over the inputs. Schema objects must be listed. Own objects must be listed and
    // marked "program". Names read by reports must be listed. Last, every inventory row is checked
    // against db/own and against the allowed marks.
    const auto inventario = leeInventario(f.inventario);
    std::vector<std::string> out;
    // Produces one line per file that names an unlisted object, and the line names that file, as
    // the dropped-row case expects.
    auto listado = [&](const std::string &nombre, const std::string &donde) {
        if (!inventario.contains(nombre))
            out.push_back(nombre + " (" + donde + ") is not in the inventory");
    };
    for (const auto &[archivo, texto] : f.esquema)
        for (const std::string &n : creadosEnSql(texto))
            listado(n, archivo);
    std::set<std::string> propios;
    for (const auto &[archivo, texto] : f.propios)
        for (const std::string &n : creadosEnSql(texto)) {
            listado(n, archivo);
            propios.insert(n);
            // An object missing from the inventory has already been reported by listado;
            // contains() guards at(), which would throw on a missing key.
            if (inventario.contains(n) && inventario.at(n) != "program")
                out.push_back(n + " is created by " + archivo + " but marked \"" + inventario.at(n) + "\"");
        }
    for (const auto &[archivo, texto] : f.reportes)
        for (const std::string &n : leidosPorReporte(texto))
            listado(n, archivo);
    // The map is ordered, so these lines come out sorted by name. Only the exact mark "program"
    // requires creation in db/own; "program, SQLite only" is only accepted as a mark.
    for (const auto &[nombre, cuyo] : inventario) {
        if (cuyo == "program" && !propios.contains(nombre))
            out.push_back(nombre + " is marked \"program\" but db/own does not create it");
        if (cuyo != "program" && cuyo != "suite" && cuyo != "program, SQLite only")
            out.push_back(nombre + " is marked \"" + cuyo + "\"");
    }
    return out;
}

// Looks only at the folder's direct entries. A folder that does not exist throws. Sorting by file
// name makes the order of the fault lines independent of the directory listing.
std::vector<std::pair<std::string, std::string>> archivos(const fs::path &carpeta, const std::string &fin)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto &e : fs::directory_iterator(carpeta))
        if (e.path().string().ends_with(fin))
            out.emplace_back(e.path().filename().string(), lee(e.path()));
    std::sort(out.begin(), out.end());
    return out;
}

Fuentes delArbol()
{
    // The source root is fixed at build time, so the test reads the real tree wherever it runs.
    const fs::path raiz = TRELVOX_SOURCE_DIR;
    return {lee(raiz / "docs" / "database-objects.md"), archivos(raiz / "db" / "schema", ".sql"),
            archivos(raiz / "db" / "own", ".sql"), archivos(raiz / "reports", ".rpt")};
}

// Indents each fault on its own line for the failure message.
std::string juntas(const std::vector<std::string> &v)
{
    std::string out;
    for (const std::string &s : v)
        out += "  " + s + "\n";
    return out;
}

TEST(InventarioObjetos, EveryObjectTheTreeNamesIsListedAndTheOwnOnesAreMarkedSo)
{
    const Fuentes f = delArbol();
    // Empty folders would let faltas pass with nothing to check, so the sources must actually be
    // there.
    ASSERT_FALSE(f.esquema.empty());
    ASSERT_FALSE(f.propios.empty());
    ASSERT_GT(f.reportes.size(), 40u);
    const auto inventario = leeInventario(f.inventario);
    // What the statements cannot run without is there and marked the program's.
    for (const char *propio : {"VE_APERTURACTA", "V_AUX_MAYORES_VTO", "IX_MV_ASIENTOS_APERTURAS"})
        EXPECT_EQ(inventario.count(propio) ? inventario.at(propio) : "<missing>", "program") << propio;
    for (const char *delSistema : {"MV_ASIENTOS", "VE_SALDOSCTA", "VE_SALDOSCTA_UNEG", "KV_RP_ANALITICOCTACTE"})
        EXPECT_EQ(inventario.count(delSistema) ? inventario.at(delSistema) : "<missing>", "suite") << delSistema;
    const auto encontradas = faltas(f);
    EXPECT_TRUE(encontradas.empty()) << juntas(encontradas);
}

// Each fixture adds one fault to the tree's own sources; the check must name it.
TEST(InventarioObjetos, TheCheckFailsOnEachFault)
{
    struct Caso
    {
        const char *nombre;
        std::function<void(Fuentes &)> cambia;
        const char *esperada; // a part of the fault's line
    };
    const std::vector<Caso> casos = {
        {"a view added to the schema",
         [](Fuentes &f) { f.esquema.emplace_back("99_new.sql", "CREATE VIEW VE_NUEVA AS SELECT 1;"); }, "VE_NUEVA"},
        {"a bracketed index name after IF NOT EXISTS",
         [](Fuentes &f) {
             f.esquema.emplace_back("99_new.sql", "create unique index if not exists [IX Nuevo] ON MV_ASIENTOS (ID);");
         },
         "IX NUEVO"},
        {"a trigger in quotes",
         [](Fuentes &f) {
             f.esquema.emplace_back("99_new.sql",
                                    "CREATE TRIGGER \"TR_NUEVO\" AFTER INSERT ON AUX_TMP BEGIN SELECT 1; END;");
         },
         "TR_NUEVO"},
        {"a table a report definition reads",
         [](Fuentes &f) {
             f.reportes.emplace_back(
                 "RP_NUEVO.rpt", R"({"source":{"tables":[{"name":"MV_ASIENTOS"},{"name":"TA_NUEVA","join":"left"}]}})");
         },
         "TA_NUEVA"},
        {"a procedure a report definition calls",
         [](Fuentes &f) { f.reportes.emplace_back("RP_NUEVO.rpt", R"({"source":{"procedure":{"name":"KV_NUEVO"}}})"); },
         "KV_NUEVO"},
        {"a table a subreport's own source reads",
         [](Fuentes &f) {
             f.reportes.emplace_back("RP_NUEVO.rpt",
                                     R"({"subreports":[{"name":"X","source":{"tables":[{"name":"TA_OTRA"}]}}]})");
         },
         "TA_OTRA"},
        {"an own object listed as the suite's",
         [](Fuentes &f) { f.propios.emplace_back("extra.sql", "CREATE VIEW VE_SALDOSCTA AS SELECT 1;"); },
         "VE_SALDOSCTA is created by extra.sql but marked \"suite\""},
        {"an object marked the program's that db/own does not create",
         [](Fuentes &f) { f.inventario += "| `VE_HUERFANA` | view | program | own/sqlite.sql | — | |\n"; },
         "VE_HUERFANA is marked \"program\" but"},
        {"a mark that is neither",
         [](Fuentes &f) { f.inventario += "| `VE_RARA` | view | both | 06_balances.sql | — | |\n"; },
         "VE_RARA is marked \"both\""},
        {"a row dropped from the page",
         [](Fuentes &f) {
             const std::string fila = "| `VE_APERTURACTA` |";
             // The row is cut from its first pipe through its newline, so the page loses exactly
             // that line.
             const auto desde = f.inventario.find(fila);
             ASSERT_NE(desde, std::string::npos);
             f.inventario.erase(desde, f.inventario.find('\n', desde) - desde + 1);
         },
         "VE_APERTURACTA (sqlite.sql) is not in the inventory"},
    };
    const Fuentes arbol = delArbol();
    // The tree must be clean first. Otherwise a case could be "found" in a fault the tree already
    // had.
    ASSERT_TRUE(faltas(arbol).empty()) << "the tree itself must pass first";
    for (const Caso &c : casos) {
        // Each case gets a fresh copy, so faults do not build up from one case to the next.
        Fuentes f = arbol;
        c.cambia(f);
        const auto encontradas = faltas(f);
        // A substring match lets esperada be just a telling fragment of the line.
        const bool nombrada = std::any_of(encontradas.begin(), encontradas.end(), [&](const std::string &s) {
            return s.find(c.esperada) != std::string::npos;
        });
        EXPECT_TRUE(nombrada) << c.nombre << ": expected a fault naming \"" << c.esperada << "\", got:\n"
                              << juntas(encontradas);
    }
}

// A name in a comment is no object.
TEST(InventarioObjetos, CommentsCreateNothing)
{
    EXPECT_TRUE(creadosEnSql("-- CREATE VIEW VE_COMENTADA AS SELECT 1\nSELECT 1;").empty());
    // Only the code before "--" counts: T2 sits in a comment, while I1 on the next line is found.
    EXPECT_EQ(creadosEnSql("CREATE TABLE T1 (A INT); -- CREATE TABLE T2\nCREATE INDEX I1 ON T1 (A);"),
              (std::set<std::string>{"T1", "I1"}));
}

} // namespace
