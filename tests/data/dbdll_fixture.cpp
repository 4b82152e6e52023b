/*
 * Each DbDllTest gets a fresh scratch folder that is also made the program folder, with prueba.db
 * created in it from Schema; logged-in values are cleared and ending the program is set to throw.
 * TearDown drops the connection and the shared instance before it deletes the folder. Tests call
 * open() to connect a DB_Dll to a database in that folder through OpenServerADODB, as the program
 * does. readLog() returns the KVERR.LOG that errors write there, and watch() records the
 * statements a DB_Dll sends.
 */
#include "dbdll_fixture.h"

#include "data/login_values.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/end_program.h"
#include "platform/utility/program_folder.h"
#include "scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace dbdlltest {

// The RESERVADA rows exist only in the tables, since the SS_ views leave them out. Article codes
// '0999', ' 123' and '045' feed the leading-zero tests. In T the rows with x=1 hold C values 5 and
// 12, so their minimum is 5 and their maximum 12, while the overall maximum is 30.
const char *const Schema = R"sql(
CREATE TABLE MA_CUENTAS (IDCUENTA VARCHAR(10) PRIMARY KEY, DESCRIPCION VARCHAR(40), X INTEGER);
CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE IDCUENTA <> 'RESERVADA';
CREATE TABLE MV_ASIENTOS (ID INTEGER PRIMARY KEY, IDCUENTA VARCHAR(10), IMPORTE MONEY, DETALLE VARCHAR(5) CONSTRAINT len_DETALLE CHECK (length(DETALLE) <= 5));
CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS WHERE IDCUENTA <> 'RESERVADA';
CREATE TABLE V_TA_CAJAS (IDCAJAS VARCHAR(4) PRIMARY KEY, DESCRIPCION VARCHAR(30));
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS;
CREATE TABLE V_MA_ARTICULOS (idarticulo VARCHAR(10), precio FLOAT);
CREATE TABLE T (C INTEGER, D VARCHAR(10), x INTEGER);
INSERT INTO MA_CUENTAS VALUES ('1000', 'Caja', 1), ('RESERVADA', 'Secreta', 1), ('2000', 'Bancos', 2);
INSERT INTO MV_ASIENTOS VALUES (1, '1000', 10, 'a'), (2, 'RESERVADA', 20, 'b');
INSERT INTO V_TA_CAJAS VALUES ('   1', 'CAJA 1');
INSERT INTO V_MA_ARTICULOS VALUES ('0999', 1), (' 123', 2), ('045', 3);
INSERT INTO T VALUES (5, 'cinco', 1), (12, 'doce', 1), (30, 'treinta', 2);
)sql";

void DbDllTest::SetUp()
{
    std::string pattern = testsupport::newScratchFolder("dbdll-test-");
    // An empty name means no folder was made. The fatal failure skips the test body.
    ASSERT_FALSE(pattern.empty());
    folder_ = pattern;
    platform::setProgramFolder(folder_);
    data::loginValues() = {};
    // Giving up a lost connection ends the program: here it must end the test only.
    rt::setEndProgramThrows(true);
    createDatabase("prueba", Schema);
}

void DbDllTest::TearDown()
{
    // The connection and the shared instance are let go before the folder is removed, so nothing
    // still holds the database files. Removal errors go into ec and are ignored.
    db_.gCnn = adodb::Connection();
    DB_Dll::releaseShared();
    platform::setProgramFolder({});
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void DbDllTest::createDatabase(const std::string &name, const std::string &script) const
{
    adodb::sqlite::createDatabase((fs::path(folder_) / (name + ".db")).string(), script);
}

void DbDllTest::open(DB_Dll &db, const std::string &name) const
{
    db.gServidor = sqliteServer();
    db.gDBName = name;
    db.gUsuario = name;
    db.gUserPassWord = name;
    db.OpenServerADODB(false, 3, {}, false, true);
    // Opening without the user check makes an administrator; the tests read
    // the restricted views as a user who is not one.
    db.gEsAdmin = false;
    ASSERT_TRUE(db.gOpenFlag);
    ASSERT_EQ(db.gCnn.state(), adodb::ObjectState::Open);
}

std::string DbDllTest::readLog() const
{
    // A missing log gives an empty string.
    std::ifstream in(fs::path(folder_) / "KVERR.LOG", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> &DbDllTest::watch(DB_Dll &db)
{
    // The observer captures this and appends to the fixture's one vector, so every watched DB_Dll
    // writes to the same list. The reference is returned so tests can read it and clear it.
    db.setStatementObserver([this](const std::string &sql) { sent_.push_back(sql); });
    return sent_;
}

} // namespace dbdlltest
