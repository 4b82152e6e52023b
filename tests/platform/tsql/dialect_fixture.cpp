#include "dialect_fixture.h"
#include "scratch_folder.h"

#include <sqlite3.h>

#include <filesystem>

namespace tsql::test {

namespace {

const char *const Schema = R"sql(
CREATE TABLE T (Codigo TEXT COLLATE TSQL, Nombre TEXT COLLATE TSQL);
INSERT INTO T VALUES ('   7', 'Siete'), ('8', 'Ocho'), ('7 ', 'Otro siete');

CREATE TABLE TA_CONFIGURACION (CLAVE TEXT COLLATE TSQL, GRUPO TEXT COLLATE TSQL, VALOR TEXT COLLATE TSQL,
    VALORAUX TEXT COLLATE TSQL);
INSERT INTO TA_CONFIGURACION VALUES ('USACCOSTO', 'GENERAL', 'S', NULL), ('FECHA', 'GENERAL', '[FECHA HASTA]', 'x');

CREATE TABLE TA_CONFIG_FORM (FORMULARIO TEXT COLLATE TSQL, NOMBRE TEXT COLLATE TSQL, VALOR TEXT COLLATE TSQL);
INSERT INTO TA_CONFIG_FORM VALUES ('x', 'a', '1'), ('X', 'b', '2'), ('y', 'c', '3');

CREATE TABLE ta_usuarios (Nombre TEXT COLLATE TSQL, Clave TEXT COLLATE TSQL);
INSERT INTO ta_usuarios VALUES ('PEPE', 'k1'), ('Ana', 'k2');

CREATE TABLE MV_EJERCICIOS (PERIODO TEXT COLLATE TSQL, DESDE TEXT, HASTA TEXT);
INSERT INTO MV_EJERCICIOS VALUES ('2023 ', '2023-01-01', '2023-12-31'), (' 2024', '2024-01-01', '2024-12-31');

CREATE TABLE MA_CUENTAS (CODIGO TEXT COLLATE TSQL, Nombre TEXT COLLATE TSQL, TITULO INTEGER,
    CodigoOpcional TEXT COLLATE TSQL);
INSERT INTO MA_CUENTAS VALUES ('1001', 'Cliente Uno', 0, 'C1'), ('1002', 'Cliente Dos', 0, 'C2'),
    ('1000', 'Clientes', 1, NULL), ('2001', 'Proveedor', 0, NULL);

CREATE TABLE MA_CUENTASADIC (CODIGO TEXT COLLATE TSQL, IdVendedor TEXT COLLATE TSQL);
INSERT INTO MA_CUENTASADIC VALUES ('1001', '   5'), ('1002', '   6');

CREATE TABLE MV_ASIENTOS (ID INTEGER PRIMARY KEY, CUENTA TEXT COLLATE TSQL, FECHA TEXT, TC TEXT COLLATE TSQL,
    SUCURSAL TEXT COLLATE TSQL, NUMERO TEXT COLLATE TSQL, LETRA TEXT COLLATE TSQL, IMPORTE REAL,
    "DEBE-HABER" TEXT COLLATE TSQL, ESRESUMEN INTEGER, ES_SALDO_APERTURA INTEGER, EsCierre INTEGER,
    IdVendedor TEXT COLLATE TSQL, VENCIMIENTO TEXT, DETALLE TEXT COLLATE TSQL, LIVA_TIPO TEXT COLLATE TSQL,
    LIVA_ImpNetoGrav REAL, LIVA_ImpIVA REAL, LIVA_ImpIVAREC REAL, LIVA_ImpIVA2 REAL, LIVA_ImpIVA3 REAL,
    LIVA_ImpIVA4 REAL, LIVA_TOTAL REAL);
INSERT INTO MV_ASIENTOS (CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, "DEBE-HABER", ESRESUMEN,
    ES_SALDO_APERTURA, EsCierre, IdVendedor, VENCIMIENTO, DETALLE, LIVA_TIPO, LIVA_ImpNetoGrav, LIVA_ImpIVA,
    LIVA_ImpIVAREC, LIVA_ImpIVA2, LIVA_ImpIVA3, LIVA_ImpIVA4, LIVA_TOTAL) VALUES
    ('1001', '2024-01-10', 'FC', '0001', '00000123', 'A', 100.0, 'D', 0, 0, NULL, '   5', '2024-02-10', 'Factura 123', 'Ventas', 82.64, 17.36, 0, 0, 0, 0, 100.0),
    ('1001', '2024-01-20', 'RC', '0001', '00000050', 'X', 40.0, 'H', 0, 0, 0, '   5', '2024-01-20', 'Recibo 50', 'Ventas', 0, 0, 0, 0, 0, 0, 40.0),
    ('1002', '2024-01-15', 'FC', '0001', '00000124', 'A', 250.0, 'D', 0, 0, NULL, '   6', '2024-02-15', 'Factura 124', 'Ventas', 206.61, 43.39, 0, 0, 0, 0, 250.0),
    ('1002', '2024-03-01', 'FC', '0002', '00000001', 'B', 10.0, 'D', 0, 0, NULL, '   6', '2024-03-01', 'Factura B1', 'Ventas', 10, 0, 0, 0, 0, 0, 10.0),
    ('1001', '2023-12-31', 'AS', '0000', '00000000', 'X', 999.0, 'D', 1, 0, NULL, '   5', NULL, 'Resumen', NULL, 0, 0, 0, 0, 0, 0, 0);

CREATE TABLE AUX_MAYORES (ID INTEGER PRIMARY KEY, CUENTA TEXT COLLATE TSQL, FECHA TEXT, TC TEXT COLLATE TSQL,
    SUCURSAL TEXT COLLATE TSQL, NUMERO TEXT COLLATE TSQL, LETRA TEXT COLLATE TSQL, "IMPORTE-DEBE" REAL,
    "IMPORTE-HABER" REAL, SALDO_PARCIAL REAL, SALDO_ACTUAL REAL, SALDO_ANTERIOR REAL, IdVendedor TEXT COLLATE TSQL,
    VENCIMIENTO TEXT, DETALLE TEXT COLLATE TSQL, USUARIO TEXT COLLATE TSQL, UNEGOCIO TEXT COLLATE TSQL,
    idcomprobante TEXT COLLATE TSQL, Adicional1 TEXT COLLATE TSQL,
    CONSTRAINT len_USUARIO CHECK (length(USUARIO) <= 50));

CREATE TABLE AUX_TMP (USUARIO TEXT COLLATE TSQL, Cuenta TEXT COLLATE TSQL);

CREATE TABLE Mv_Aplicacion (TC TEXT COLLATE TSQL, SUCURSAL TEXT COLLATE TSQL, NUMERO TEXT COLLATE TSQL,
    LETRA TEXT COLLATE TSQL, Tco_Origen TEXT COLLATE TSQL, IdComprobante_origen TEXT COLLATE TSQL);
INSERT INTO Mv_Aplicacion VALUES ('FC', '0001', '00000123', 'A', 'RM', '0001-00000077');

CREATE TABLE V_ChequesRecibidos (CuentaOrigen TEXT COLLATE TSQL, Importe REAL, Vencimiento TEXT);
INSERT INTO V_ChequesRecibidos VALUES ('1001', 30.0, '2099-01-01'), ('1001', 5.0, '2000-01-01');

CREATE TABLE VE_SALDOSCTA (CUENTA TEXT COLLATE TSQL, SALDO REAL);
INSERT INTO VE_SALDOSCTA VALUES ('1001', 60.0), ('1002', 260.0);

CREATE VIEW V_TA_UNIDADNEGOCIO AS SELECT '   1' AS CODIGO, 'Central' AS DESCRIPCION;
CREATE VIEW CO_CPTES_SALDOS AS SELECT CUENTA FROM MV_ASIENTOS;

CREATE TABLE AUX_ERR (ID INTEGER PRIMARY KEY, Texto TEXT COLLATE TSQL);
)sql";

} // namespace

void DialectDb::SetUp()
{
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    installFunctions(db);
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, Schema, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    folder = testsupport::newScratchFolder("dialect-");
    ASSERT_FALSE(folder.empty());
    exec = std::make_unique<Executor>(db, folder);
}

void DialectDb::TearDown()
{
    exec.reset();
    sqlite3_close(db);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string DialectDb::rowsOf(ExecResult &result)
{
    std::string out;
    if (!result.rows)
        return out;
    sqlite3_stmt *stmt = result.rows.get();
    int rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!first)
            out += ';';
        first = false;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (c)
                out += '|';
            const auto *text = sqlite3_column_text(stmt, c);
            out += text ? reinterpret_cast<const char *>(text) : "NULL";
        }
    }
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(sqlite3_db_handle(stmt));
    return out;
}

std::string DialectDb::query(const std::string &text, const Values &params)
{
    ExecResult result = exec->execute(text, params);
    return rowsOf(result);
}

void DialectDb::raw(const std::string &sql)
{
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}

std::string DialectDb::rawRows(const std::string &sql)
{
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    ExecResult r;
    r.rows.reset(stmt);
    return rowsOf(r);
}

} // namespace tsql::test
