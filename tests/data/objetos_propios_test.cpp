// The program's own objects in both languages. The two files of db/own name
// the same objects in the same order (a fixture of each fault must be
// refused); and the SQL Server form, run through the program's own dialect
// onto a copy of the demo that holds only the suite's objects, gives every
// view the rows the SQLite form gives on the demo, over the demo's ledger
// and work rows written at random (fixed seed) to reach the views' cases.
#include "objetos_propios_fixture.h"

#include "db/demo_fixture.h"

#include "data/connection_texts.h"
#include "data/objetos_propios.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/report/definition.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string mayusculas(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

TEST(ObjetosPropios, TheEmbeddedFilesNameTheSameObjectsInTheSameOrder)
{
    const auto &objetos = data::objetosPropios();
    std::vector<std::string> nombres;
    for (const auto &o : objetos) {
        nombres.push_back(o.nombre);
        EXPECT_EQ(o.sqlite.find("CREATE"), 0u) << o.nombre << " starts with its statement: " << o.sqlite.substr(0, 60);
        EXPECT_EQ(o.sqlite.back() == ';', false) << o.nombre;
        EXPECT_EQ(o.tsql.find("\nGO"), std::string::npos) << o.nombre;
    }
    for (const char *n : {"VX_APERTURAS", "VE_APERTURACTA", "VE_APERTURACTA_UNEG", "VE_MAYORCTA", "VE_MAYORCTA_UNEG",
                          "V_AUX_MAYORES_VTO", "V_AUX_MAYORES_MESCUENTA", "V_AUX_MAYORES_COBPAG",
                          "IX_MV_ASIENTOS_APERTURAS", "IX_MV_ASIENTOS_CPTES"})
        EXPECT_NE(std::find(nombres.begin(), nombres.end(), n), nombres.end()) << n;
}

TEST(ObjetosPropios, TwoTextsThatDoNotMatchAreRefused)
{
    struct Caso
    {
        const char *nombre;
        const char *sqlite;
        const char *tsql;
    };
    const Caso casos[] = {
        {"a view in SQLite's file only", "CREATE VIEW A AS SELECT 1;\nCREATE VIEW B AS SELECT 2;\n",
         "CREATE VIEW A AS SELECT 1\nGO\n"},
        {"a view in SQL Server's file only", "CREATE VIEW A AS SELECT 1;\n",
         "CREATE VIEW A AS SELECT 1\nGO\nCREATE VIEW B AS SELECT 2\nGO\n"},
        {"the same objects in another order", "CREATE VIEW A AS SELECT 1;\nCREATE VIEW B AS SELECT 2;\n",
         "CREATE VIEW B AS SELECT 2\nGO\nCREATE VIEW A AS SELECT 1\nGO\n"},
        {"a view in one, an index of that name in the other", "CREATE VIEW A AS SELECT 1;\n",
         "CREATE INDEX A ON T (C)\nGO\n"},
        {"a statement that creates a table", "CREATE TABLE A (C INT);\n", "CREATE TABLE A (C INT)\nGO\n"},
        {"a statement that is no creation", "DROP VIEW A;\n", "DROP VIEW A\nGO\n"},
    };
    for (const Caso &c : casos)
        EXPECT_THROW(data::leeObjetosPropios(c.sqlite, c.tsql), std::invalid_argument) << c.nombre;

    // Comments, a final ";" inside a comment and "go" in small letters are read as such.
    const auto bien =
        data::leeObjetosPropios("-- a view; with a comment\nCREATE VIEW [A] AS\n    SELECT 1; -- done\n\n-- the end;\n",
                                "-- its form\ncreate view A as select 1\n  go  \n");
    ASSERT_EQ(bien.size(), 1u);
    EXPECT_EQ(bien[0].nombre, "A");
    EXPECT_EQ(bien[0].tsql, "create view A as select 1");
}

// The server's index forms that the own objects use, through the dialect:
// the included columns follow the keys, the kind of index is dropped.
TEST(ObjetosPropios, TheServersIndexFormsReachSqliteWithTheirColumns)
{
    struct Caso
    {
        const char *texto;
        const char *columnas;
    };
    const Caso casos[] = {
        {"CREATE INDEX IX_A ON T (A, B) INCLUDE (C, [D E])", "A,B,C,D E"},
        {"CREATE NONCLUSTERED INDEX IX_A ON dbo.T (A) INCLUDE (B)", "A,B"},
        {"CREATE UNIQUE CLUSTERED INDEX IX_A ON T (A DESC, B)", "A,B"},
        {"CREATE INDEX IX_A ON T (A)", "A"},
        {"create index IX_A on T (A) include (B)", "A,B"},
    };
    std::string patron = testsupport::newScratchFolder("indices-");
    ASSERT_FALSE(patron.empty());
    for (const Caso &c : casos) {
        std::ofstream(patron + "/IDX.db").close(); // an empty file is an empty database
        demotest::Db(patron + "/IDX.db").exec("CREATE TABLE T (A int, B int, C int, [D E] int)");
        {
            adodb::Connection cn;
            cn.open(data::sqlServerConnectionText("sqlite:" + patron, "IDX", "IDX", "IDX", {}));
            ASSERT_NO_THROW(cn.execute(c.texto)) << c.texto;
            cn.close();
        }
        std::string columnas;
        {
            demotest::Db db(patron + "/IDX.db");
            for (const demotest::Row &r : db.rows("PRAGMA index_info(IX_A)"))
                columnas += (columnas.empty() ? "" : ",") + r[2].text;
        }
        EXPECT_EQ(columnas, c.columnas) << c.texto;
        fs::remove(patron + "/IDX.db");
    }
    fs::remove_all(patron);
}

// The columns the program says its objects read are those SQLite finds them
// reading. On the suite's tables holding those columns alone (and no rows),
// every object of both languages is created and every view read, and the
// check names nothing; without any one of them some object fails to be
// created or read, and the check names that column alone, with its table.
TEST(ObjetosPropios, TheColumnsTheObjectsReadAreTheOnesTheyNeed)
{
    std::string carpeta = testsupport::newScratchFolder("columnas-");
    ASSERT_FALSE(carpeta.empty());
    const std::string archivo = carpeta + "/COL.db";
    std::ofstream(archivo).close();
    demotest::Db db(archivo);
    db.exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY");
    // The tables the objects read, each with the columns listed but `sin` (table, column).
    auto tablas = [&](const data::ColumnaFaltante &sin) {
        db.exec("BEGIN");
        for (const data::ColumnasLeidas &t : data::columnasDeObjetos()) {
            std::string columnas;
            for (const std::string &c : t.columnas)
                if (!(t.tabla == sin.tabla && c == sin.columna))
                    columnas += (columnas.empty() ? "[" : ", [") + c + "]";
            db.exec("DROP TABLE IF EXISTS " + t.tabla);
            db.exec("CREATE TABLE " + t.tabla + " (" + columnas + ")");
        }
        db.exec("COMMIT");
    };
    tablas({});
    adodb::Connection cn;
    cn.open(data::sqlServerConnectionText("sqlite:" + carpeta, "COL", "COL", "COL", {}));
    // What the check names of the objects' columns (the file holds nothing
    // else the program reads, so the rest of the check names the rest).
    std::set<std::string> deObjetos;
    for (const data::ColumnasLeidas &t : data::columnasDeObjetos())
        for (const std::string &c : t.columnas)
            deObjetos.insert(t.tabla + "." + c);
    auto faltantes = [&] {
        std::string out;
        for (const data::ColumnaFaltante &f : data::columnasFaltantes(cn))
            if (deObjetos.contains(f.tabla + "." + f.columna))
                out += f.tabla + "." + f.columna + " ";
        return out;
    };
    // The first object of the SQLite form that cannot be created or read,
    // "" when none; none of them stays.
    auto primeroQueFalla = [&] {
        std::string falla;
        db.exec("BEGIN");
        for (const data::ObjetoPropio &o : data::objetosPropios()) {
            try {
                db.exec(o.sqlite);
                if (o.clase == data::ClaseObjeto::Vista)
                    db.rows("SELECT * FROM " + o.nombre);
            } catch (const std::runtime_error &) {
                falla = o.nombre;
                break;
            }
        }
        db.exec("ROLLBACK");
        return falla;
    };

    EXPECT_EQ(primeroQueFalla(), "");
    EXPECT_EQ(faltantes(), "");
    cn.beginTrans();
    for (const data::ObjetoPropio &o : data::objetosPropios()) {
        EXPECT_NO_THROW(cn.execute(o.tsql)) << o.nombre;
        if (o.clase == data::ClaseObjeto::Vista) {
            EXPECT_NO_THROW(cn.execute("SELECT * FROM " + o.nombre)) << o.nombre;
        }
    }
    cn.rollbackTrans();

    std::size_t columnas = 0;
    for (const data::ColumnasLeidas &t : data::columnasDeObjetos())
        for (const std::string &c : t.columnas) {
            tablas({t.tabla, c});
            EXPECT_EQ(faltantes(), t.tabla + "." + c + " ");
            EXPECT_NE(primeroQueFalla(), "") << t.tabla + "." + c << " is listed but nothing reads it";
            ++columnas;
        }
    EXPECT_GT(columnas, 60u);
    cn.close();
    fs::remove_all(carpeta);
}

// A report that meets an own object the database lacks is told what it met:
// an error text names it, under SQLite's words or the server's, and the
// object is missing. Any other error stands as it is.
TEST(ObjetosPropios, AnErrorThatNamesAMissingObjectBecomesTheNotice)
{
    propiostest::CopiaDemo copia("aviso-informe");
    {
        demotest::Db db(copia.archivo());
        db.exec("DROP VIEW VE_MAYORCTA_UNEG");
        db.exec("DROP VIEW VX_MAYORCTA_APERTURAS");
        db.exec("DROP INDEX IX_MV_ASIENTOS_CIERRES");
    }
    struct Caso
    {
        const char *error;
        const char *nombrado; // nullptr: the error stands
    };
    const Caso casos[] = {
        {"no such table: VE_MAYORCTA_UNEG", "VE_MAYORCTA_UNEG"},
        {"no such table: main.VX_MAYORCTA_APERTURAS", "VX_MAYORCTA_APERTURAS"},
        {"[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Invalid object name 've_mayorcta_uneg'.",
         "VE_MAYORCTA_UNEG"},
        {"El nombre de objeto 'dbo.VX_MAYORCTA_APERTURAS' no es válido.", "VX_MAYORCTA_APERTURAS"},
        {"no such table: VE_MAYORCTA", nullptr},          // it is there
        {"no such table: VE_MAYORCTA_UNEGOCIO", nullptr}, // a longer name
        {"no such table: XVE_MAYORCTA_UNEG", nullptr},    // likewise
        {"no such table: MV_ASIENTOS", nullptr},          // the suite's
        {"database is locked", nullptr},
    };
    adodb::Connection cn;
    cn.open(data::sqlServerConnectionText("sqlite:" + copia.carpeta(), "DEMO", "DEMO", "DEMO", {}));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.error);
        const std::optional<std::string> aviso = data::avisoObjetoFaltante(cn, c.error, "srv", "DEMO");
        if (!c.nombrado) {
            EXPECT_FALSE(aviso.has_value()) << *aviso;
            continue;
        }
        ASSERT_TRUE(aviso.has_value());
        EXPECT_EQ(aviso->rfind("El informe no se puede ejecutar: lee " + std::string(c.nombrado) + ", que falta", 0),
                  0u)
            << *aviso;
        EXPECT_NE(aviso->find("\n\nVX_MAYORCTA_APERTURAS, VE_MAYORCTA_UNEG, IX_MV_ASIENTOS_CIERRES\n\n"),
                  std::string::npos)
            << "every missing one: " << *aviso;
        EXPECT_NE(aviso->find("trelvox-db-objects \"@Server=srv;@DbName=DEMO;\" --install"), std::string::npos)
            << *aviso;
    }
    cn.close();
    EXPECT_FALSE(data::avisoObjetoFaltante(cn, "no such table: VE_MAYORCTA_UNEG", "srv", "DEMO").has_value())
        << "a catalog that cannot be read leaves the error as it is";
}

// Every column a report definition reads, as the engine reads the
// definition (its source tables' declared columns and its joins' columns),
// is one the check looks for, with the table or view it is read from; but
// for what it reads of an own view, which is checked as an object.
TEST(ObjetosPropios, EveryColumnADefinitionReadsIsChecked)
{
    std::set<std::string> propios, leidas;
    for (const data::ObjetoPropio &o : data::objetosPropios())
        propios.insert(mayusculas(o.nombre));
    for (const data::ColumnasLeidas &t : data::columnasLeidas())
        for (const std::string &c : t.columnas)
            leidas.insert(mayusculas(t.tabla + "." + c));
    std::size_t definiciones = 0, columnas = 0;
    std::set<std::string> informes;
    for (const auto &e : fs::directory_iterator(TRELVOX_REPORTS_SOURCE_DIR)) {
        if (e.path().extension() != ".rpt")
            continue;
        SCOPED_TRACE(e.path().filename().string());
        const report::Definition d = report::loadDefinition(e.path().string());
        ++definiciones;
        informes.insert(e.path().stem().string());
        auto tablaDe = [&](const std::string &alias) {
            for (const report::SourceTable &t : d.source.tables)
                if (mayusculas(t.alias) == mayusculas(alias))
                    return t.name;
            return std::string();
        };
        auto comprueba = [&](const std::string &tabla, const std::string &columna) {
            ASSERT_FALSE(tabla.empty()) << columna;
            if (propios.contains(mayusculas(tabla)))
                return;
            ++columnas;
            EXPECT_TRUE(leidas.contains(mayusculas(tabla + "." + columna)))
                << "the check does not look for " << tabla << "." << columna;
        };
        for (const report::SourceTable &t : d.source.tables) {
            for (const report::SourceColumn &c : t.columns)
                comprueba(t.name, c.name);
            for (const report::JoinPair &p : t.on)
                for (const std::string &lado : {p.first, p.second}) {
                    const std::string alias = lado.substr(0, lado.find('.'));
                    // A procedure's result is no table: the suite's procedure reads what it reads.
                    if (d.source.isProcedure && mayusculas(alias) == mayusculas(d.source.procedure.alias))
                        continue;
                    comprueba(tablaDe(alias), lado.substr(lado.find('.') + 1));
                }
        }
    }
    EXPECT_GT(definiciones, 50u);
    EXPECT_GT(columnas, 300u);
    // And the check's list holds nothing of a definition that is not there.
    for (const data::ColumnaDeInforme &c : data::columnasDeLosInformes())
        EXPECT_TRUE(informes.contains(c.informe)) << c.informe;
    bool tipovista = false;
    for (const data::ColumnasLeidas &t : data::columnasLeidas())
        if (t.tabla == "MA_CUENTAS")
            tipovista = std::find(t.columnas.begin(), t.columnas.end(), "tipovista") != t.columnas.end();
    EXPECT_TRUE(tipovista) << "the statements' definitions read MA_CUENTAS.tipovista";
}

// A statement that meets a column the program reads and the database lacks
// is told what it met: the error names the column, under SQLite's words or
// the server's, and the catalog lacks it; the box names it with its table,
// every missing one and the command. Any other error stands.
TEST(ObjetosPropios, AnErrorThatNamesAMissingColumnBecomesTheNotice)
{
    propiostest::CopiaDemo copia("aviso-columna");
    std::vector<std::string> columnas = propiostest::columnasDe(copia.archivo(), "MA_CUENTAS");
    ASSERT_NE(std::find(columnas.begin(), columnas.end(), "tipovista"), columnas.end());
    std::erase(columnas, "tipovista");
    propiostest::rehaceTabla(copia.archivo(), "MA_CUENTAS", columnas);
    struct Caso
    {
        const char *error;
        bool nombrada;
    };
    const Caso casos[] = {
        {"no such column: MA_CUENTAS.tipovista", true},
        {"no such column: tipovista", true},
        {"no such column: m.TIPOVISTA", true},
        {"[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Invalid column name 'tipovista'.", true},
        {"El nombre de columna 'tipovista' no es válido.", true},
        {"no such column: DESCRIPCION", false}, // it is there
        {"no such column: tipovistas", false},  // a longer name
        {"no such table: tipovista", false},    // not a column's error
        {"database is locked", false},
    };
    adodb::Connection cn;
    cn.open(data::sqlServerConnectionText("sqlite:" + copia.carpeta(), "DEMO", "DEMO", "DEMO", {}));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.error);
        const std::optional<std::string> aviso = data::avisoObjetoFaltante(cn, c.error, "srv", "DEMO");
        if (!c.nombrada) {
            EXPECT_FALSE(aviso.has_value()) << *aviso;
            continue;
        }
        ASSERT_TRUE(aviso.has_value());
        EXPECT_EQ(aviso->rfind("El informe no se puede ejecutar: lee la columna tipovista de la tabla MA_CUENTAS, "
                               "que falta en la base de datos.",
                               0),
                  0u)
            << *aviso;
        EXPECT_NE(aviso->find("\n\nla columna tipovista de la tabla MA_CUENTAS\n"), std::string::npos) << *aviso;
        EXPECT_NE(aviso->find("trelvox-db-objects \"@Server=srv;@DbName=DEMO;\""), std::string::npos) << *aviso;
    }
    cn.close();
}

// A copy of the shared demo with random opening, closing and summary lines
// and random work rows, the same in every copy.
class DialectoObjetosPropios : public ::testing::Test
{
protected:
    void SetUp() override
    {
        demotest::Db db(archivo());
        siembra(db);
        std::filesystem::copy_file(archivo(), soloSistema());
    }

    std::string archivo() const { return copia_.archivo(); }
    std::string soloSistema() const { return copia_.carpeta() + "/SOLO.db"; }
    const std::string &carpeta() const { return copia_.carpeta(); }

    static void siembra(demotest::Db &db)
    {
        std::mt19937_64 azar(20261214);
        auto entre = [&](int a, int b) { return int(std::uniform_int_distribution<int>(a, b)(azar)); };
        std::vector<std::string> cuentas;
        for (const demotest::Row &r : db.rows("SELECT CODIGO FROM MA_CUENTAS WHERE tipovista IN ('CL', 'PR') "
                                              "AND TITULO = 0 ORDER BY CODIGO LIMIT 8"))
            cuentas.push_back(r[0].text);
        const char *dias[] = {"2024-12-31", "2025-01-01", "2025-06-30", "2025-12-31", "2026-01-01", "2026-01-02"};
        for (int i = 0; i < 60; ++i) {
            const std::string cuenta = cuentas[std::size_t(entre(0, int(cuentas.size()) - 1))];
            const int clase = entre(0, 3); // closing, opening, opening with a null closing mark, summary
            const std::string dia = dias[entre(0, 5)];
            const int centavos = entre(0, 3) == 0 ? 500000 : entre(1, 900000);
            db.exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, "
                    "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, ESRESUMEN, ES_SALDO_APERTURA, "
                    "EsCierre, UNEGOCIO) VALUES (" +
                    dia.substr(0, 4) + ", 1, " + std::to_string(800000 + i / 3) + ", " + std::to_string(i % 3 + 1) +
                    ", '" + dia + "', 'AS', '0009', '" + std::to_string(20000000 + i) + "', 'X', '" + cuenta + "', '" +
                    (entre(0, 1) ? "D" : "H") + "', " + std::to_string(centavos / 100) + "." +
                    std::to_string(100 + centavos % 100).substr(1) + ", 'Azar', " + (clase == 3 ? "1" : "0") + ", " +
                    (clase == 1 || clase == 2 ? "1" : "0") + ", " +
                    (clase == 0   ? "1"
                     : clase == 2 ? "NULL"
                                  : "0") +
                    ", '   " + std::to_string(entre(1, 2)) + "')");
        }
        auto importe = [&]() -> std::string {
            if (entre(0, 9) == 0)
                return "NULL";
            const int c = entre(-500000, 900000);
            return std::string(c < 0 ? "-" : "") + std::to_string(std::abs(c) / 100) + "." +
                   std::to_string(100 + std::abs(c) % 100).substr(1);
        };
        for (int i = 0; i < 300; ++i) {
            const std::string vencimiento = entre(0, 3) == 0 ? "NULL"
                                                             : "'202" + std::to_string(entre(5, 6)) + "-" +
                                                                   std::to_string(100 + entre(1, 12)).substr(1) + "-" +
                                                                   std::to_string(100 + entre(1, 28)).substr(1) + "'";
            db.exec("INSERT INTO AUX_MAYORES (USUARIO, CUENTA, IdVendedor, UNEGOCIO, VENCIMIENTO, [IMPORTE-DEBE], "
                    "[IMPORTE-HABER], SALDO_PARCIAL, SALDO_ANTERIOR, SALDO_ACTUAL, SALDO, Adicional6) VALUES ('" +
                    std::string(entre(0, 1) ? "EQ1|ANA" : "EQ2|JUAN") + "', '" + cuentas[std::size_t(entre(0, 4))] +
                    "', " + (entre(0, 4) == 0 ? std::string("NULL") : "'   " + std::to_string(entre(1, 2)) + "'") +
                    ", '   " + std::to_string(entre(1, 3)) + "', " + vencimiento + ", " + importe() + ", " + importe() +
                    ", " + importe() + ", " + importe() + ", " + importe() + ", " + importe() + ", " +
                    (entre(0, 3) == 0 ? std::string("NULL") : std::to_string(entre(0, 90))) + ")");
        }
    }

    propiostest::CopiaDemo copia_{"propios"};
};

// A cell as both forms must agree on it: numbers to four decimals, texts as
// they are, but for a day's last instant: a never re-opened closing's, which
// a server's datetime holds at 23:59:59.997 and SQLite's text at .999.
std::string celda(const demotest::Cell &c)
{
    if (c.null)
        return "NULL";
    if (c.text.size() == 23 && c.text.compare(10, 13, " 23:59:59.997") == 0)
        return "'" + c.text.substr(0, 20) + "999'";
    char *fin = nullptr;
    const double n = std::strtod(c.text.c_str(), &fin);
    if (!c.text.empty() && fin && *fin == '\0')
        return "#" + std::to_string(std::llround(n * 10000.0));
    return "'" + c.text + "'";
}

std::vector<std::string> filas(demotest::Db &db, const std::string &vista)
{
    std::vector<std::string> out;
    for (const demotest::Row &r : db.rows("SELECT * FROM " + vista)) {
        std::string s;
        for (const demotest::Cell &c : r)
            s += celda(c) + " ";
        out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> columnas(demotest::Db &db, const std::string &vista)
{
    std::vector<std::string> out;
    for (const demotest::Row &r : db.rows("PRAGMA table_info(" + vista + ")")) {
        std::string n = r[1].text;
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
        out.push_back(n);
    }
    return out;
}

TEST_F(DialectoObjetosPropios, TheServerFormThroughTheDialectGivesTheRowsOfTheSqliteForm)
{
    propiostest::quitaObjetosPropios(soloSistema());
    {
        adodb::Connection cn;
        cn.open(data::sqlServerConnectionText("sqlite:" + carpeta(), "SOLO", "SOLO", "SOLO", {}));
        for (const data::ObjetoPropio &o : data::objetosPropios())
            ASSERT_NO_THROW(cn.execute(o.tsql)) << o.nombre << ":\n" << o.tsql;
        cn.close();
    }
    demotest::Db lite(archivo()), servidor(soloSistema());
    int vistas = 0;
    for (const data::ObjetoPropio &o : data::objetosPropios()) {
        if (o.clase != data::ClaseObjeto::Vista) {
            EXPECT_FALSE(
                servidor.scalar("SELECT name FROM sqlite_master WHERE type = 'index' AND name = '" + o.nombre + "'")
                    .null)
                << o.nombre;
            continue;
        }
        ++vistas;
        EXPECT_EQ(columnas(servidor, o.nombre), columnas(lite, o.nombre)) << o.nombre;
        const auto esperadas = filas(lite, o.nombre), obtenidas = filas(servidor, o.nombre);
        EXPECT_GT(esperadas.size(), 10u) << o.nombre << ": the seeded rows reach the view";
        std::vector<std::string> soloLite, soloServidor;
        std::set_difference(esperadas.begin(), esperadas.end(), obtenidas.begin(), obtenidas.end(),
                            std::back_inserter(soloLite));
        std::set_difference(obtenidas.begin(), obtenidas.end(), esperadas.begin(), esperadas.end(),
                            std::back_inserter(soloServidor));
        EXPECT_TRUE(soloLite.empty() && soloServidor.empty())
            << o.nombre << " (seed 20261214): " << soloLite.size()
            << " rows only in the SQLite form, first: " << (soloLite.empty() ? "-" : soloLite[0]) << "\n"
            << soloServidor.size()
            << " rows only in the SQL Server form, first: " << (soloServidor.empty() ? "-" : soloServidor[0]);
    }
    EXPECT_EQ(vistas, 9);
}

} // namespace
