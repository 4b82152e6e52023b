#include "objetos_propios_fixture.h"

#include "db/demo_fixture.h"

#include "data/objetos_propios.h"

#include <filesystem>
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

std::string texto(const demotest::Row &r)
{
    std::string out;
    for (const demotest::Cell &c : r)
        out += (c.null ? std::string("\\N") : c.text) + '\x1f';
    return out;
}

} // namespace

CopiaDemo::CopiaDemo(const std::string &prefijo)
{
    namespace fs = std::filesystem;
    std::string patron = (fs::temp_directory_path() / (prefijo + "-XXXXXX")).string();
    if (!mkdtemp(patron.data()))
        throw std::runtime_error("cannot make a temporary folder");
    carpeta_ = patron;
    fs::copy_file(fs::path(demotest::demoFolder()) / "DEMO.db", archivo());
}

CopiaDemo::~CopiaDemo()
{
    std::error_code ec;
    std::filesystem::remove_all(carpeta_, ec);
}

void quitaObjetosPropios(const std::string &archivo)
{
    demotest::Db db(archivo);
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

} // namespace propiostest
