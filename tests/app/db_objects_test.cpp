// trelvox-db-objects as an administrator runs it, on copies of the demo
// database: through the program's own connection keys and through the
// SQLite ODBC driver. It names every own object that is missing (exit 1),
// creates them (exit 0) as the demo has them, with the demo's statistics,
// leaves every table of the suite's and every row as it was, changes nothing
// the second time, and creates none when one of them cannot be created. It
// names each column the objects read that the suite's tables lack, with its
// table (exit 1), and then creates nothing. Where unixODBC lacks the driver a
// connection names, it says which driver and the package that brings it.
#include "objetos_propios_fixture.h"

#include "db/demo_fixture.h"

#include "command.h"
#include "data/objetos_propios.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

struct Salida
{
    int codigo = -1;
    std::string texto; // stdout and stderr together
};

Salida ejecuta(const std::string &argumentos)
{
    const testsupport::ProgramRun r = testsupport::runProgram(std::string("'") + DB_OBJECTS_EXE + "' " + argumentos);
    return {r.exitCode, r.output};
}

std::string bytes(const std::string &archivo)
{
    std::ifstream f(archivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class ComandoObjetos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        definiciones_ = propiostest::definicionesPropias(archivo());
        estadisticas_ = propiostest::estadisticasPropias(archivo());
        huella_ = propiostest::huellaDelSistema(archivo());
    }

    std::string archivo() const { return copia_.archivo(); }
    std::string claves() const { return "'@Server=sqlite:" + copia_.carpeta() + ";@DbName=DEMO;'"; }
    static std::string odbc(const std::string &archivo)
    {
        return "'Driver=SQLite3;Database=" + archivo + ";LoadExt=" + TSQL_EXTENSION_PATH + ";'";
    }

    // The round an administrator makes on `conexion`, on the demo without its own objects.
    void instalaEn(const std::string &conexion)
    {
        propiostest::quitaObjetosPropios(archivo());
        ASSERT_NE(propiostest::estadisticasPropias(archivo()), estadisticas_) << "dropped with their indexes";
        const Salida falta = ejecuta(conexion);
        EXPECT_EQ(falta.codigo, 1) << falta.texto;
        for (const data::ObjetoPropio &o : data::objetosPropios())
            EXPECT_NE(falta.texto.find("Falta: " + o.nombre + "\n"), std::string::npos) << o.nombre << "\n"
                                                                                        << falta.texto;
        EXPECT_NE(falta.texto.find("trelvox-db-objects \""), std::string::npos) << falta.texto;
        EXPECT_NE(falta.texto.find("--install"), std::string::npos) << falta.texto;
        EXPECT_NE(falta.texto.find("no cambia ninguna tabla del sistema ni ninguna fila"), std::string::npos)
            << falta.texto;

        const Salida instala = ejecuta(conexion + " --install");
        EXPECT_EQ(instala.codigo, 0) << instala.texto;
        EXPECT_EQ(propiostest::definicionesPropias(archivo()), definiciones_);
        EXPECT_EQ(propiostest::estadisticasPropias(archivo()), estadisticas_) << "the planner's statistics";
        EXPECT_EQ(propiostest::huellaDelSistema(archivo()), huella_) << "a table of the suite's or a row changed";

        const Salida despues = ejecuta(conexion);
        EXPECT_EQ(despues.codigo, 0) << despues.texto;

        const std::string antes = bytes(archivo());
        const Salida otra = ejecuta(conexion + " --install");
        EXPECT_EQ(otra.codigo, 0) << otra.texto;
        EXPECT_NE(otra.texto.find("no se creó nada"), std::string::npos) << otra.texto;
        EXPECT_TRUE(bytes(archivo()) == antes) << "the second --install changed the file";
    }

    propiostest::CopiaDemo copia_{"db-objects"};
    std::string definiciones_;
    std::string estadisticas_;
    std::string huella_;
};

TEST_F(ComandoObjetos, TheUntouchedDemoMissesNothing)
{
    const Salida s = ejecuta(claves());
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_NE(s.texto.find("No falta ningún objeto propio"), std::string::npos) << s.texto;
}

TEST_F(ComandoObjetos, ThroughTheProgramsKeysTheMissingOnesAreNamedAndCreatedOnce)
{
    instalaEn(claves());
}

TEST_F(ComandoObjetos, ThroughTheSqliteOdbcDriverTheSame)
{
#if !DB_OBJECTS_HAS_ODBC_DRIVER
    GTEST_SKIP() << "no SQLite ODBC driver on this machine";
#endif
    setenv("ODBCSYSINI", DB_OBJECTS_ODBC_DIR, 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", DB_OBJECTS_ODBC_DIR "/odbc.ini", 1);
    instalaEn(odbc(archivo()));

    // The views read through the driver as the statements read them: the rows
    // the untouched demo's views hold.
    demotest::Db demo((fs::path(demotest::demoFolder()) / "DEMO.db").string());
    adodb::Connection cn;
    const std::string texto = odbc(archivo());
    cn.open(texto.substr(1, texto.size() - 2));
    for (const data::ObjetoPropio &o : data::objetosPropios()) {
        if (o.clase != data::ClaseObjeto::Vista)
            continue;
        adodb::Recordset rs = cn.execute("SELECT COUNT(*) FROM " + o.nombre);
        EXPECT_EQ(rs[0].value().toString(), demo.scalar("SELECT COUNT(*) FROM " + o.nombre).text) << o.nombre;
    }
    cn.close();
}

TEST_F(ComandoObjetos, WhenOneCannotBeCreatedNoneIs)
{
    struct Caso
    {
        const char *nombre;
        const char *sentencia; // what makes one of them fail
        const char *nombrado;  // in the error
        const char *queda;     // what stays under that object's name, "-" for nothing
    };
    const Caso casos[] = {
        // The cheques' index comes after the views: it reads a table that is not there.
        {"a table the objects read is missing", "DROP TABLE MV_CHEQUES", "la tabla MV_CHEQUES", "-"},
        // The last index: the views and the other indexes were made in the transaction by then.
        {"the last object's name is taken", "CREATE TABLE IX_MV_ASIENTOS_CIERRES (A INTEGER)", "IX_MV_ASIENTOS_CIERRES",
         "CREATE TABLE IX_MV_ASIENTOS_CIERRES (A INTEGER)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::string ninguno;
        for (const data::ObjetoPropio &o : data::objetosPropios())
            ninguno += o.nombre + " " + (o.nombre == "IX_MV_ASIENTOS_CIERRES" ? c.queda : "-") + "\n";
        propiostest::CopiaDemo copia("db-objects");
        propiostest::quitaObjetosPropios(copia.archivo());
        demotest::Db(copia.archivo()).exec(c.sentencia);
        const Salida s = ejecuta("'@Server=sqlite:" + copia.carpeta() + ";@DbName=DEMO;' --install");
        EXPECT_EQ(s.codigo, 2) << s.texto;
        EXPECT_NE(s.texto.find(c.nombrado), std::string::npos) << s.texto;
        EXPECT_EQ(propiostest::definicionesPropias(copia.archivo()), ninguno);
    }
}

// The suite's tables as a site may hold them: a column the own objects read
// left out, or a whole table; a column under its name in other capitals and a
// column of the site's own are no fault.
TEST_F(ComandoObjetos, EachColumnTheObjectsReadThatATableLacksIsNamedWithItsTable)
{
    std::vector<std::string> asientos;
    for (const std::string &c : propiostest::columnasDe(archivo(), "MV_ASIENTOS")) {
        if (c == "TJ_cuotas" || c == "LIVA_TOTAL")
            continue;
        asientos.push_back(c == "Moneda" ? "MONEDA TEXT COLLATE TSQL" : c);
    }
    asientos.push_back("CENTRO_COSTO TEXT");
    std::vector<std::string> cheques;
    for (const std::string &c : propiostest::columnasDe(archivo(), "MV_CHEQUES"))
        if (c != "UNEGOCIO")
            cheques.push_back(c);
    propiostest::quitaObjetosPropios(archivo());
    propiostest::rehaceTabla(archivo(), "MV_ASIENTOS", asientos);
    propiostest::rehaceTabla(archivo(), "MV_CHEQUES", cheques);
    demotest::Db(archivo()).exec("DROP TABLE AUX_MAYORES");
    const std::vector<std::string> faltan = {
        "Falta la columna LIVA_TOTAL de la tabla MV_ASIENTOS\n", "Falta la columna TJ_cuotas de la tabla MV_ASIENTOS\n",
        "Falta la columna UNEGOCIO de la tabla MV_CHEQUES\n", "Falta la tabla AUX_MAYORES\n"};

    std::vector<std::string> conexiones = {claves()};
#if DB_OBJECTS_HAS_ODBC_DRIVER
    setenv("ODBCSYSINI", DB_OBJECTS_ODBC_DIR, 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", DB_OBJECTS_ODBC_DIR "/odbc.ini", 1);
    conexiones.push_back(odbc(archivo()));
#endif
    for (const std::string &conexion : conexiones) {
        SCOPED_TRACE(conexion);
        const Salida s = ejecuta(conexion);
        EXPECT_EQ(s.codigo, 1) << s.texto;
        for (const std::string &f : faltan)
            EXPECT_NE(s.texto.find(f), std::string::npos) << f << s.texto;
        std::size_t columnas = 0;
        for (std::size_t i = s.texto.find("Falta la "); i != std::string::npos; i = s.texto.find("Falta la ", i + 1))
            ++columnas;
        EXPECT_EQ(columnas, faltan.size()) << "MONEDA and CENTRO_COSTO are no fault:\n" << s.texto;

        const Salida instala = ejecuta(conexion + " --install");
        EXPECT_EQ(instala.codigo, 2) << instala.texto;
        EXPECT_NE(instala.texto.find("la columna TJ_cuotas de la tabla MV_ASIENTOS"), std::string::npos)
            << instala.texto;
        EXPECT_NE(instala.texto.find("No se creó ninguno"), std::string::npos) << instala.texto;
        std::string ninguno;
        for (const data::ObjetoPropio &o : data::objetosPropios())
            ninguno += o.nombre + " -\n";
        EXPECT_EQ(propiostest::definicionesPropias(archivo()), ninguno);
    }
}

// Every object in place and a table they read gone: the views stay but fail,
// so --install, with nothing to create, says what is missing as the check
// does instead of that nothing is, and changes nothing.
TEST_F(ComandoObjetos, WithEveryObjectInPlaceAMissingColumnStillStopsTheInstall)
{
    demotest::Db(archivo()).exec("DROP TABLE AUX_MAYORES");
    const Salida s = ejecuta(claves());
    EXPECT_EQ(s.codigo, 1) << s.texto;
    EXPECT_NE(s.texto.find("Falta la tabla AUX_MAYORES\n"), std::string::npos) << s.texto;

    const Salida instala = ejecuta(claves() + " --install");
    EXPECT_EQ(instala.codigo, 2) << instala.texto;
    EXPECT_NE(instala.texto.find("la tabla AUX_MAYORES"), std::string::npos) << instala.texto;
    EXPECT_EQ(instala.texto.find("No falta ningún objeto"), std::string::npos) << instala.texto;
    EXPECT_EQ(propiostest::definicionesPropias(archivo()), definiciones_);
}

// Random states of a site's database (seed 20261214): some own objects
// dropped or none, some tables they read dropped, a column of the ledger
// they read left out. Worked out from what was dropped alone: the check
// fails whenever anything is gone; --install fails, creating nothing,
// whenever a table or column is gone, and otherwise makes the demo's objects.
TEST_F(ComandoObjetos, RandomStatesOfObjectsTablesAndColumnsAgainstWhatWasDropped)
{
    std::mt19937 azar(20261214);
    const std::vector<std::string> tablas = {"AUX_MAYORES", "MV_CHEQUES"};
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        std::string caso = "round " + std::to_string(vuelta) + ", dropped:";
        propiostest::CopiaDemo copia("db-objects-azar");
        bool algunObjeto = false, algunaTabla = false;
        {
            demotest::Db db(copia.archivo());
            // Half the rounds keep every object, so that a table gone alone comes up.
            const bool quitaObjetos = azar() % 2 == 0;
            for (const data::ObjetoPropio &o : data::objetosPropios())
                if (azar() % 10 < 3 && quitaObjetos) {
                    db.exec(std::string(o.clase == data::ClaseObjeto::Vista ? "DROP VIEW " : "DROP INDEX ") + o.nombre);
                    caso += " " + o.nombre;
                    algunObjeto = true;
                }
            for (std::size_t i = 0; i < tablas.size(); ++i)
                if (azar() % (2 * (i + 1)) == 0) {
                    db.exec("DROP TABLE " + tablas[i]);
                    caso += " table " + tablas[i];
                    algunaTabla = true;
                }
        }
        if (azar() % 3 == 0) {
            const std::string columna = azar() % 2 == 0 ? "TJ_cuotas" : "LIVA_TOTAL";
            std::vector<std::string> columnas = propiostest::columnasDe(copia.archivo(), "MV_ASIENTOS");
            std::erase(columnas, columna);
            propiostest::rehaceTabla(copia.archivo(), "MV_ASIENTOS", columnas);
            caso += " column MV_ASIENTOS." + columna;
            algunaTabla = true;
        }
        SCOPED_TRACE(caso);
        const std::string claves = "'@Server=sqlite:" + copia.carpeta() + ";@DbName=DEMO;'";
        const Salida s = ejecuta(claves);
        EXPECT_EQ(s.codigo, algunObjeto || algunaTabla ? 1 : 0) << s.texto;
        const std::string antes = propiostest::definicionesPropias(copia.archivo());
        const Salida instala = ejecuta(claves + " --install");
        EXPECT_EQ(instala.codigo, algunaTabla ? 2 : 0) << instala.texto;
        EXPECT_EQ(propiostest::definicionesPropias(copia.archivo()), algunaTabla ? antes : definiciones_);
    }
}

TEST_F(ComandoObjetos, WrongArgumentsAndAConnectionThatDoesNotOpenEndWithTwo)
{
    const std::string casos[] = {"", claves() + " --instalar", claves() + " --install de-mas",
                                 "'@Server=sqlite:" + copia_.carpeta() + "/no-hay;@DbName=DEMO;'"};
    for (const std::string &c : casos) {
        const Salida s = ejecuta(c);
        EXPECT_EQ(s.codigo, 2) << c << "\n" << s.texto;
    }
}

} // namespace

// The README's command to a SQL Server on a machine whose unixODBC lacks the
// driver the program names: the error names the driver and the package that
// brings it, whether the driver was never registered or its library is gone.
// A driver no package brings is named alone. Each case runs with a driver
// list of its own, so the machine's registrations do not count.
TEST(ComandoObjetosSinDriver, AMissingDriverIsNamedWithThePackageThatBringsIt)
{
    testsupport::ScratchFolder odbc("db-objects-odbc-");
    const std::string gone = odbc.file("gone/libtdsodbc.so");
    const std::string freeTds = "The ODBC driver \"FreeTDS\" is not installed or not registered with unixODBC: "
                                "install the package tdsodbc and register the driver "
                                "(odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini). "
                                "[unixODBC][Driver Manager]Can't open lib '";
    struct Caso
    {
        const char *nombre;
        std::string drivers; // the odbcinst.ini of the case
        std::string conexion, esperado;
    };
    const Caso casos[] = {
        {"FreeTDS never registered", "", "'@Server=127.0.0.1,9;@DbName=EMPRESA;'",
         freeTds + "FreeTDS' : file not found"},
        {"FreeTDS registered, its library gone", "[FreeTDS]\nDriver=" + gone + "\n",
         "'@Server=127.0.0.1,9;@DbName=EMPRESA;'", freeTds + gone + "' : file not found"},
        {"named in other capitals", "", "'Driver=freetds;Server=127.0.0.1;Port=9;'",
         "The ODBC driver \"freetds\" is not installed or not registered with unixODBC: install the package tdsodbc"},
        {"a driver no package brings", "[SQLite3]\nDriver=" + gone + "\n",
         "'Driver=trelvox-no-such-driver;Server=127.0.0.1;'",
         "The ODBC driver \"trelvox-no-such-driver\" is not installed or not registered with unixODBC "
         "(odbcinst -q -d lists the drivers it has). "
         "[unixODBC][Driver Manager]Can't open lib 'trelvox-no-such-driver' : file not found"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::ofstream(odbc.file("odbcinst.ini")) << c.drivers;
        std::ofstream(odbc.file("odbc.ini")).flush();
        const testsupport::ProgramRun r =
            testsupport::runProgram("ODBCSYSINI='" + odbc.path() + "' ODBCINSTINI=odbcinst.ini ODBCINI='" +
                                    odbc.file("odbc.ini") + "' '" + DB_OBJECTS_EXE + "' " + c.conexion);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.esperado), std::string::npos) << r.output;
    }
}
