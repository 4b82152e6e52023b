#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace adodb::test {

const char *const SalesSchema = R"sql(
CREATE TABLE clientes (
    codigo INTEGER PRIMARY KEY,
    nombre VARCHAR(20) NOT NULL CONSTRAINT len_nombre CHECK (length(nombre) <= 20),
    saldo MONEY,
    alta DATETIME,
    activo BIT,
    tasa FLOAT,
    importe NUMERIC(18,2));
CREATE TABLE facturas (
    numero INTEGER PRIMARY KEY,
    cliente INTEGER NOT NULL REFERENCES clientes(codigo),
    total MONEY);
CREATE TABLE notas (texto VARCHAR(30), orden INTEGER);
CREATE VIEW v_clientes AS SELECT codigo, nombre AS razon FROM clientes;
CREATE TRIGGER v_clientes_ins INSTEAD OF INSERT ON v_clientes
BEGIN INSERT INTO clientes (codigo, nombre) VALUES (NEW.codigo, NEW.razon); END;
CREATE TRIGGER v_clientes_upd INSTEAD OF UPDATE ON v_clientes
BEGIN UPDATE clientes SET nombre = NEW.razon WHERE codigo = OLD.codigo; END;
CREATE TRIGGER v_clientes_del INSTEAD OF DELETE ON v_clientes
BEGIN DELETE FROM clientes WHERE codigo = OLD.codigo; END;
INSERT INTO clientes VALUES (1, 'Almacén Norte', 1500.25, '2023-04-05 10:30:00', 1, 0.5, 12.5);
INSERT INTO clientes VALUES (2, 'Bazar Sur', -20, '2024-01-31', 0, 1.25, 100);
INSERT INTO clientes VALUES (3, 'Ciclos Este', NULL, NULL, NULL, NULL, NULL);
INSERT INTO facturas VALUES (10, 1, 99.99);
)sql";

bool prepareOdbc()
{
#if ADODB_TEST_HAS_ODBC_DRIVER
    setenv("ODBCSYSINI", ADODB_TEST_ODBC_DIR, 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", ADODB_TEST_ODBC_DIR "/odbc.ini", 1);
    return true;
#else
    return false;
#endif
}

TestDatabase::TestDatabase(const std::string &script, const std::string &name, const std::string &under) : name_(name)
{
    namespace fs = std::filesystem;
    std::string pattern =
        ((under.empty() ? fs::temp_directory_path() : fs::path(under)) / "adodb-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    file_ = (fs::path(folder_) / (name + ".db")).string();
    sqlite::createDatabase(file_, script);
}

TestDatabase::~TestDatabase()
{
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string TestDatabase::sqliteText() const
{
    return "PROVIDER=SQLOLEDB;Server=sqlite:" + folder_ + ";Database =" + name_ + ";UId=" + name_ + ";Pwd=" + name_ +
           ";Connect Timeout=5;";
}

std::string TestDatabase::odbcText() const
{
    return "Driver=SQLite3;Database=" + file_ + ";FKSupport=1;Timeout=5000;";
}

bool mapped(const std::string &file)
{
    const std::string canonical = std::filesystem::canonical(file).string();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.size() >= canonical.size() &&
            line.compare(line.size() - canonical.size(), canonical.size(), canonical) == 0)
            return true;
    return false;
}

bool answers(Connection &cn)
{
    try {
        Recordset rs = cn.execute("SELECT COUNT(*) FROM clientes");
        return rs[0].value().toLong() == 3;
    } catch (const rt::Error &) {
        EXPECT_EQ(cn.errors().count() > 0 ? cn.errors()[0].nativeError() : 0, 11);
        return false;
    }
}

} // namespace adodb::test
