// The columns the program reads by name through DB_Dll::DatosTabla, found in
// its own sources, against the demo's tables and views: a demo that lacks
// one shows the user an error box ("Item cannot be found in the
// collection") that a real database would not.
#include "demo_fixture.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace demotest {
namespace {

namespace fs = std::filesystem;

// One lookup as the source writes it: the object, the column read and the
// key column (the routine's default "Codigo" when the call leaves it out).
struct Lectura
{
    std::string objeto, columna, clave, lugar;
};

// The call's arguments as written, split at the commas outside brackets and
// string literals; nullopt when the text ends before the call does.
std::optional<std::vector<std::string>> argumentos(const std::string &texto, std::size_t desde)
{
    std::vector<std::string> args(1);
    int nivel = 0;
    for (std::size_t i = desde; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '"') {
            const std::size_t fin = texto.find('"', i + 1);
            if (fin == std::string::npos)
                return std::nullopt;
            args.back() += texto.substr(i, fin - i + 1);
            i = fin;
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            ++nivel;
        if (c == ')' || c == ']' || c == '}') {
            if (nivel == 0)
                return args;
            --nivel;
        }
        if (c == ',' && nivel == 0)
            args.emplace_back();
        else
            args.back() += c;
    }
    return std::nullopt;
}

// The text of a plain string literal, nullopt for anything else.
std::optional<std::string> literal(std::string arg)
{
    const auto primero = arg.find_first_not_of(" \t\r\n");
    const auto ultimo = arg.find_last_not_of(" \t\r\n");
    if (primero == std::string::npos)
        return std::nullopt;
    arg = arg.substr(primero, ultimo - primero + 1);
    if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"' || arg.find('"', 1) != arg.size() - 1)
        return std::nullopt;
    return arg.substr(1, arg.size() - 2);
}

std::vector<Lectura> lecturas(const std::string &texto, const std::string &archivo)
{
    std::vector<Lectura> out;
    const std::string llamada = "DatosTabla(";
    for (std::size_t pos = texto.find(llamada); pos != std::string::npos; pos = texto.find(llamada, pos + 1)) {
        const auto args = argumentos(texto, pos + llamada.size());
        if (!args || args->size() < 3)
            continue;
        const auto objeto = literal((*args)[0]), columna = literal((*args)[2]);
        if (!objeto || !columna)
            continue;
        const std::size_t linea = std::size_t(std::count(texto.begin(), texto.begin() + long(pos), '\n')) + 1;
        std::string clave = "Codigo";
        if (args->size() > 3) {
            const auto dada = literal((*args)[3]);
            clave = dada ? *dada : std::string();
        }
        out.push_back({*objeto, *columna, clave, archivo + ":" + std::to_string(linea)});
    }
    return out;
}

std::vector<Lectura> lecturasDelPrograma()
{
    std::vector<Lectura> out;
    for (const auto &e : fs::recursive_directory_iterator(fs::path(TRELVOX_SOURCE_DIR) / "src")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        for (Lectura &l : lecturas(s.str(), fs::relative(e.path(), TRELVOX_SOURCE_DIR).string()))
            out.push_back(std::move(l));
    }
    return out;
}

class ColumnasLeidas : public DemoDbTest
{
protected:
    // The columns of a table or view of the demo, upper-cased; empty when
    // the demo has no such object.
    std::set<std::string> columnas(const std::string &objeto)
    {
        std::set<std::string> out;
        for (const Row &r : db().rows("SELECT upper(name) FROM pragma_table_info('" + objeto + "')"))
            out.insert(r[0].text);
        return out;
    }
};

std::string mayusculas(std::string s)
{
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(ColumnasLeidasLectura, TheScanReadsEveryFormOfTheCall)
{
    const std::string fuente = "x = db.DatosTabla(\"vt_clientes\", Cuenta, \"fax\", \"Codigo\").toString();\n"
                               "y = d.DatosTabla(\"TA_CONDIVA\", CondicionIva,\n    \"DESCRIPCION\");\n"
                               "z = DatosTabla(\"V_TA_VENDEDORES\", rt::Trim(texto(cpte, \"IdVendedor\")), \"NOMBRE\", "
                               "\"IdVendedor\", rt::Variant(8));\n"
                               "w = DatosTabla(tabla, valor, \"X\");\n"
                               "rt::Variant DatosTabla(const std::string &Tabla, const std::string &Valor);\n";
    const std::vector<Lectura> l = lecturas(fuente, "f.cpp");
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].objeto + "." + l[0].columna + " by " + l[0].clave, "vt_clientes.fax by Codigo");
    EXPECT_EQ(l[1].objeto + "." + l[1].columna + " by " + l[1].clave, "TA_CONDIVA.DESCRIPCION by Codigo");
    EXPECT_EQ(l[1].lugar, "f.cpp:2");
    EXPECT_EQ(l[2].objeto + "." + l[2].columna + " by " + l[2].clave, "V_TA_VENDEDORES.NOMBRE by IdVendedor");
}

TEST_F(ColumnasLeidas, EveryColumnTheProgramLooksUpByNameIsInTheDemo)
{
    const std::vector<Lectura> todas = lecturasDelPrograma();
    // The automatic mailing's WhatsApp number is among them.
    ASSERT_TRUE(std::any_of(todas.begin(), todas.end(), [](const Lectura &l) {
        return mayusculas(l.objeto) == "VT_CLIENTES" && mayusculas(l.columna) == "FAX";
    }));
    for (const Lectura &l : todas) {
        const std::set<std::string> cols = columnas(l.objeto);
        EXPECT_FALSE(cols.empty()) << l.lugar << ": the demo has no " << l.objeto;
        if (cols.empty())
            continue;
        EXPECT_TRUE(cols.count(mayusculas(l.columna))) << l.lugar << ": " << l.objeto << " has no " << l.columna;
        if (!l.clave.empty()) {
            EXPECT_TRUE(cols.count(mayusculas(l.clave))) << l.lugar << ": " << l.objeto << " has no key " << l.clave;
        }
    }
}

} // namespace
} // namespace demotest
