// trelvox-db-objects "<connection>" [--install]: names the program's own
// views and indexes that a database lacks, and each column the program reads
// (through those objects, its report definitions and its builders'
// statements) that the suite's tables lack, with its table (exit 1 when one is missing, 0
// when none is); with --install, creates the missing objects in one
// transaction (exit 0; a second run finds nothing to do). While a column
// they read is missing it creates none and ends with exit 2 naming it, even
// when no object is missing. The connection is
// the program's own keys ("@Server=sqlite:<folder>;@DbName=DEMO;", or a SQL
// Server's "@Server=<host>;@DbName=<base>;", which logs in as the program's
// shared connection does) or a connection text of the data layer as written
// (an ODBC "Driver=...;" or "DSN=...;"). Exit 2: bad arguments or an error.
#include "data/connection_texts.h"
#include "data/objetos_propios.h"
#include "platform/errors/error.h"
#include "startup/claves_inicio.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <string>

namespace {

int uso()
{
    std::cerr << "Uso: " << data::ComandoObjetosPropios << " \"<conexión>\" [--install]\n"
              << "  <conexión>: \"@Server=sqlite:<carpeta>;@DbName=<base>;\", \"@Server=<servidor>;@DbName=<base>;\"\n"
              << "              o un texto de conexión ODBC (\"Driver=...;\", \"DSN=...;\")\n";
    return 2;
}

struct Destino
{
    std::string texto; // the data layer's connection text
    std::string base;  // the database's name, for the messages
};

Destino destino(const std::string &conexion)
{
    if (conexion.find('@') == std::string::npos)
        return {conexion, conexion};
    const ModGlobal::ClavesInicio claves = ModGlobal::LeeClaves(conexion);
    // The shared connection logs in with the database name as login and password.
    return {data::sqlServerConnectionText(claves.Servidor, claves.DbName, claves.DbName, claves.DbName, {}),
            claves.DbName};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--install") != 0))
        return uso();
    const std::string conexion = argv[1];
    const bool instala = argc == 3;
    try {
        const Destino d = destino(conexion);
        adodb::Connection cn;
        cn.open(d.texto);
        if (instala) {
            const std::vector<std::string> creados = data::instalaObjetosPropios(cn);
            if (creados.empty())
                std::cout << "No falta ningún objeto propio del programa: no se creó nada.\n";
            for (const std::string &n : creados)
                std::cout << "Creado: " << n << "\n";
            return 0;
        }
        const std::vector<std::string> faltan = data::objetosFaltantes(cn);
        const std::vector<data::ColumnaFaltante> columnas = data::columnasFaltantes(cn);
        if (faltan.empty() && columnas.empty()) {
            std::cout << "No falta ningún objeto propio del programa.\n";
            return 0;
        }
        for (const std::string &n : faltan)
            std::cout << "Falta: " << n << "\n";
        for (const data::ColumnaFaltante &c : columnas)
            std::cout << "Falta " << data::textoFaltante(c) << "\n";
        if (!columnas.empty())
            std::cout << "\nEste programa lee esas columnas de las tablas y vistas del sistema (sus vistas e "
                         "índices propios, sus informes y las construcciones de sus datos): sin ellas los informes "
                         "que las leen fallan, y sus objetos propios no se crean.\n";
        if (!faltan.empty())
            std::cout << "\n" << data::avisoFaltantes(faltan, d.base, conexion) << "\n";
        return 1;
    } catch (const rt::Error &e) {
        std::cerr << "Error " << e.number() << ": " << e.description() << "\n";
    } catch (const std::exception &e) {
        std::cerr << "Error: " << e.what() << "\n";
    }
    return 2;
}
