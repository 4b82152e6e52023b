// Statement texts the program sends to the suite's server, run on SQLite
// through the dialect and checked by the rows they give (or leave behind).
#include "dialect_fixture.h"

#include "platform/tsql/sql_error.h"

#include <sqlite3.h>

namespace tsql::test {

namespace {

// One row of the table below, made only of C string literals so the whole table is a constant
// aggregate. A case is judged solely by comparing one query's rows, as text, with expected.
struct Case
{
    // PrintTo prints it and caseName turns it into the test's name, so labels must stay distinct
    // even after every character other than a letter or digit becomes an underscore.
    const char *label;
    // Sent through raw, not through the dialect, so it can seed rows such as AuxRows in SQLite's
    // own syntax, with double-quoted column names and multi-row VALUES.
    const char *setup;     // SQLite text run first, or ""
    // Always sent through query, even when a check follows, so a statement that only writes still
    // goes through the dialect before its effect is read back.
    const char *statement; // SQL Server text
    // Used by deletes, updates and inserts, whose own result has no rows worth comparing. In "date
    // trim" the DELETE drops the PC1 row dated 2024-01-10, and the check reads back
    // 1002|PC1;1001|PC2 in ID order.
    const char *check;     // SQL Server text whose rows are compared, or "" for the statement's own rows
    // A NULL shows as NULL and a real keeps its decimal, as in 1001|30.0;1002|0.0;1001|NULL. An
    // empty text means no row at all, as for TOP 0 or for a join that matches nothing.
    const char *expected;  // rows as "a|b;c|d"
};

// A workstation's ledger rows as the ledger builder leaves them before its updates.
const char *const AuxRows =
    "INSERT INTO AUX_MAYORES (CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, \"IMPORTE-DEBE\", SALDO_PARCIAL,"
    " IdVendedor, VENCIMIENTO, DETALLE, USUARIO) VALUES"
    " ('1001', '2024-01-10', 'FC', '0001', '00000123', 'A', 100, 100, NULL, '2024-02-10', '', 'PC1'),"
    " ('1002', '2024-01-15', 'FC', '0001', '00000124', 'A', 250, 250, '   9', '2024-02-15', NULL, 'PC1'),"
    " ('1001', '2024-01-10', 'FC', '0001', '00000123', 'A', 100, 100, NULL, '2024-02-10', 'keep', 'PC2');";

// Every expected value assumes the tables hold the fixture's seeded rows and nothing left by
// another case. "identity after insert, one row" expects 3 because its setup puts two rows into
// AUX_ERR and the statement adds the third. Several cases trace the seeded ledger the same way. In
// "debit and credit sums", 1001 has 100 of debits less 40 of credits, giving 60. 1002 has debits
// of 250 and 10, giving 260. 2001 has no lines, and ISNULL turns its empty sum into 0.0.
const Case cases[] = {
    // Reads of the data-access layer and the start-up.
    {"top with nolock and trimmed code", "", "SELECT TOP 1 * FROM T with(nolock) WHERE LTRIM(RTRIM(Codigo)) ='7'", "",
     "   7|Siete"},
    {"top 0 gives the columns and no row", "", "SELECT TOP 0 * FROM T", "", ""},
    {"top in lower case with order", "", "select  top 100 * from T  with(nolock) order by Nombre desc", "",
     "   7|Siete;7 |Otro siete;8|Ocho"},
    {"key found whatever its case", "", "SELECT * FROM TA_CONFIGURACION  with(nolock)  WHERE CLAVE = 'UsaCCosto'", "",
     "USACCOSTO|GENERAL|S|NULL"},
    {"user found with trailing blanks", "", "select * from ta_usuarios  with(nolock)  where Nombre = 'PEPE '", "",
     "PEPE|k1"},
    {"bracketed name inside a literal stays", "",
     "SELECT VALOR FROM TA_CONFIGURACION WITH (NOLOCK) WHERE VALOR = '[FECHA HASTA]'", "", "[FECHA HASTA]"},
    {"dialect words inside a literal stay", "", "SELECT 'with(nolock) dbo.T TOP 5 N''x'' [a]+[b] -- no comment' AS L",
     "", "with(nolock) dbo.T TOP 5 N'x' [a]+[b] -- no comment"},
    {"text period compared with a number", "",
     "SELECT DESDE FROM MV_EJERCICIOS  with(nolock)  WHERE RTRIM(LTRIM(PERIODO)) = 2024", "", "2024-01-01"},
    {"years in order", "", "SELECT * FROM MV_EJERCICIOS  with(nolock)  ORDER BY PERIODO ", "",
     " 2024|2024-01-01|2024-12-31;2023 |2023-01-01|2023-12-31"},
    {"account by optional code", "", "SELECT * FROM MA_CUENTAS  with(nolock)  WHERE CodigoOpcional =  'c2'", "",
     "1002|Cliente Dos|0|C2"},
    {"view with dbo prefix", "", "SELECT * FROM dbo.V_TA_UNIDADNEGOCIO with(nolock) ORDER BY CODIGO", "",
     "   1|Central"},
    {"bracketed dbo prefix and N literal", "", "SELECT Nombre FROM [dbo].[T] WHERE Codigo = N'8'", "", "Ocho"},
    {"join with nolock", "",
     "SELECT T.Nombre, MA_CUENTAS.Nombre FROM T  with(nolock) INNER JOIN MA_CUENTAS ON RTRIM(T.Codigo) + '001' = "
     "MA_CUENTAS.CODIGO WHERE MA_CUENTAS.TITULO = 0 AND T.Codigo = '8'",
     "", ""},
    {"datalength limit", "",
     "SELECT CLAVE, GRUPO, CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR, CASE WHEN "
     "DATALENGTH(VALOR) > 8000 OR DATALENGTH(VALORAUX) > 8000 THEN 1 ELSE 0 END AS Excedido, DATALENGTH(VALOR) AS "
     "BytesValor FROM TA_CONFIGURACION with(nolock) WHERE CLAVE = 'FECHA'",
     "", "FECHA|GENERAL|[FECHA HASTA]|0|13"},
    {"delete without from", "", "DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'x'", "SELECT FORMULARIO FROM TA_CONFIG_FORM",
     "y"},
    {"delete in lower case", "", "Delete ta_config_form where formulario = 'y'", "SELECT COUNT(*) FROM TA_CONFIG_FORM",
     "2"},
    {"view exists", "",
     "IF EXISTS (SELECT * FROM sysobjects WHERE ID = object_id(N'[dbo].[CO_CPTES_SALDOS]') and "
     "OBJECTPROPERTY(id, N'IsView') = 1) SElect Existe = 'SI' ELSE SElect Existe = 'NO'",
     "", "SI"},
    {"view missing", "",
     "IF EXISTS (SELECT * FROM sysobjects WHERE ID = object_id(N'[dbo].[NO_EXISTE]') and "
     "OBJECTPROPERTY(id, N'IsView') = 1) SElect Existe = 'SI' ELSE SElect Existe = 'NO'",
     "", "NO"},
    {"a table is not a view", "",
     "IF EXISTS (SELECT * FROM sysobjects WHERE ID = object_id(N'[dbo].[T]') and "
     "OBJECTPROPERTY(id, N'IsView') = 1) SElect Existe = 'SI' ELSE SElect Existe = 'NO'",
     "", "NO"},
    {"if not exists inserts once", "",
     "IF NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVA') INSERT INTO TA_CONFIGURACION (CLAVE, "
     "GRUPO) VALUES ('NUEVA', 'G')",
     "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'nueva'", "1"},
    {"lower-case if not exists skips a present row", "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO) VALUES ('YA', 'G');",
     "if not exists(select CLAVE,GRUPO from TA_CONFIGURACION where CLAVE = 'ya' and GRUPO = 'G') "
     " INSERT INTO TA_CONFIGURACION(CLAVE,GRUPO) VALUES ('YA','G')",
     "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'YA'", "1"},
    {"lower-case if not exists inserts a missing row", "",
     "if not exists(select CLAVE from TA_CONFIGURACION where CLAVE = 'otra') "
     " INSERT INTO TA_CONFIGURACION(CLAVE,GRUPO) VALUES ('OTRA','G')",
     "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'OTRA'", "1"},
    {"alias assignment in select list", "", "SELECT Total = COUNT(*), Primero = MIN(Codigo) FROM T", "", "3|   7"},
    {"set nocount around a batch", "",
     "SET NOCOUNT ON\nINSERT INTO AUX_ERR (Texto) VALUES ('uno')\nINSERT INTO AUX_ERR (Texto) VALUES ('dos')\n"
     "SET NOCOUNT OFF",
     "SELECT Texto FROM AUX_ERR ORDER BY ID", "uno;dos"},
    {"identity insert accepted", "",
     "SET IDENTITY_INSERT AUX_ERR ON\nINSERT INTO AUX_ERR (ID, Texto) VALUES (40, 'x')\n"
     "SET IDENTITY_INSERT AUX_ERR OFF",
     "SELECT ID FROM AUX_ERR", "40"},
    {"identity after insert, one row", "INSERT INTO AUX_ERR (Texto) VALUES ('a'), ('b');",
     "INSERT INTO AUX_ERR (Texto) VALUES ('c')\nSELECT @@IDENTITY AS ID FROM AUX_ERR", "", "3"},
    {"go separates", "", "INSERT INTO AUX_ERR (Texto) VALUES ('a')\nGO\nINSERT INTO AUX_ERR (Texto) VALUES ('b')\nGO",
     "SELECT COUNT(*) FROM AUX_ERR", "2"},
    {"select top 1 from error table", "INSERT INTO AUX_ERR (Texto) VALUES ('a'), ('b');",
     "select  top 1 * from AUX_ERR  with(nolock) ", "", "1|a"},

    // Ledger builder: frame and open items.
    {"builder frame deletes the workstation rows", AuxRows, "DELETE AUX_MAYORES WHERE USUARIO = 'PC1'",
     "SELECT USUARIO FROM AUX_MAYORES", "PC2"},
    {"account list", "",
     "INSERT INTO AUX_TMP(USUARIO,Cuenta) SELECT 'PC1',CODIGO FROM MA_CUENTAS WHERE CODIGO  BETWEEN '1001' AND "
     "'1999'",
     "SELECT USUARIO, Cuenta FROM AUX_TMP ORDER BY Cuenta", "PC1|1001;PC1|1002"},
    {"date trim", AuxRows, "Delete Aux_Mayores Where Fecha < '2024-01-15' AND USUARIO = 'PC1'",
     "SELECT CUENTA, USUARIO FROM AUX_MAYORES ORDER BY ID", "1002|PC1;1001|PC2"},
    {"detail from the ledger by join", AuxRows,
     "UPDATE Aux_Mayores SET DETALLE = MV_ASIENTOS.DETALLE FROM AUX_MAYORES INNER JOIN MV_ASIENTOS ON "
     "AUX_MAYORES.CUENTA = MV_ASIENTOS.CUENTA AND AUX_MAYORES.TC = MV_ASIENTOS.TC AND AUX_MAYORES.SUCURSAL = "
     "MV_ASIENTOS.SUCURSAL AND AUX_MAYORES.NUMERO = MV_ASIENTOS.NUMERO AND AUX_MAYORES.Letra = MV_ASIENTOS.Letra ",
     "SELECT CUENTA, DETALLE FROM AUX_MAYORES ORDER BY ID", "1001|Factura 123;1002|Factura 124;1001|Factura 123"},
    {"detail fill-in of empty details", AuxRows,
     "UPDATE Aux_Mayores SET DETALLE = MV_ASIENTOS.DETALLE FROM AUX_MAYORES INNER JOIN MV_ASIENTOS ON "
     "AUX_MAYORES.CUENTA = MV_ASIENTOS.CUENTA AND AUX_MAYORES.TC = MV_ASIENTOS.TC AND AUX_MAYORES.SUCURSAL = "
     "MV_ASIENTOS.SUCURSAL AND AUX_MAYORES.NUMERO = MV_ASIENTOS.NUMERO AND AUX_MAYORES.Letra = MV_ASIENTOS.Letra "
     "WHERE (AUX_MAYORES.DETALLE ='' OR AUX_MAYORES.DETALLE IS NULL) AND AUX_MAYORES.USUARIO ='PC1'",
     "SELECT DETALLE, USUARIO FROM AUX_MAYORES ORDER BY ID", "Factura 123|PC1;Factura 124|PC1;keep|PC2"},
    {"open items of customers", "",
     "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-DEBE],SALDO_PARCIAL,Vencimiento,"
     "usuario,IDVENDEDOR) SELECT CUENTA,FECHA,TC,SUCURSAL,NUMERO,LETRA,IMPORTE,IMPORTE,isnull(Vencimiento,fecha),"
     "'PC1',IDVENDEDOR FROM MV_ASIENTOS where (Importe > 0)  and cuenta  BETWEEN '1001' AND '1001'",
     "SELECT CUENTA, TC, VENCIMIENTO FROM AUX_MAYORES ORDER BY FECHA",
     "1001|AS|2023-12-31;1001|FC|2024-02-10;1001|RC|2024-01-20"},

    // Shared completion steps.
    {"update by alias over two joins", AuxRows,
     "UPDATE A SET A.DETALLE = M.DETALLE + '/' + C.Nombre FROM AUX_MAYORES A INNER JOIN MV_ASIENTOS M ON A.CUENTA = "
     "M.CUENTA AND A.NUMERO = M.NUMERO INNER JOIN MA_CUENTAS C ON C.CODIGO = M.CUENTA WHERE A.USUARIO = 'PC1'",
     "SELECT DETALLE FROM AUX_MAYORES ORDER BY ID", "Factura 123/Cliente Uno;Factura 124/Cliente Dos;keep"},
    {"update whose table joins second", AuxRows,
     "UPDATE AUX_MAYORES SET DETALLE = MV_ASIENTOS.TC FROM MV_ASIENTOS INNER JOIN AUX_MAYORES ON "
     "AUX_MAYORES.NUMERO = MV_ASIENTOS.NUMERO WHERE AUX_MAYORES.USUARIO = 'PC2'",
     "SELECT DETALLE FROM AUX_MAYORES ORDER BY ID", ";NULL;FC"},
    {"cheques received not yet due", AuxRows,
     "UPDATE AUX_MAYORES SET SALDO_ANTERIOR = (SELECT isnull(sum(Importe),0) as Saldo From V_ChequesRecibidos where "
     "CuentaOrigen = AUX_MAYORES.CUENTA AND AUX_MAYORES.USUARIO = 'PC1' and Vencimiento > '2024-06-01'  ) WHERE "
     "AUX_MAYORES.USUARIO = 'PC1' ",
     "SELECT CUENTA, SALDO_ANTERIOR FROM AUX_MAYORES ORDER BY ID", "1001|30.0;1002|0.0;1001|NULL"},
    {"keyless rows taken over", "INSERT INTO AUX_MAYORES (CUENTA) VALUES ('1001');",
     "UPDATE AUX_MAYORES SET USUARIO = 'PC1' WHERE USUARIO IS NULL", "SELECT USUARIO FROM AUX_MAYORES", "PC1"},
    {"sellers from additional data", AuxRows,
     "UPDATE AUX_MAYORES SET AUX_MAYORES.IdVendedor = MA_CUENTASADIC.IdVendedor FROM MA_CUENTASADIC WHERE "
     "MA_CUENTASADIC.CODIGO = AUX_MAYORES.CUENTA AND USUARIO = 'PC1'",
     "SELECT IdVendedor FROM AUX_MAYORES ORDER BY ID", "   5;   6;NULL"},
    {"sellers of empty seller only", AuxRows,
     "UPDATE AUX_MAYORES SET AUX_MAYORES.IdVendedor = MA_CUENTASADIC.IdVendedor FROM MA_CUENTASADIC WHERE "
     "MA_CUENTASADIC.CODIGO = AUX_MAYORES.CUENTA AND USUARIO = 'PC1' AND (AUX_MAYORES.IDVENDEDOR= '' OR "
     "AUX_MAYORES.IDVENDEDOR IS NULL)",
     "SELECT IdVendedor FROM AUX_MAYORES ORDER BY ID", "   5;   9;NULL"},
    {"sellers cleared", AuxRows, "UPDATE AUX_MAYORES SET AUX_MAYORES.IdVendedor = '' WHERE USUARIO = 'PC1'",
     "SELECT IdVendedor FROM AUX_MAYORES ORDER BY ID", ";;NULL"},
    {"pending notes by account", "",
     "SELECT SUM(IMPORTE) AS IMPORTE, CUENTA FROM MV_ASIENTOS WHERE CUENTA  BETWEEN '1002' AND '1002' GROUP BY CUENTA",
     "", "260.0|1002"},
    {"balance raised by a pending note", AuxRows,
     "UPDATE AUX_MAYORES SET SALDO_ACTUAL = 0 WHERE USUARIO = 'PC1'\n"
     "UPDATE AUX_MAYORES SET SALDO_ACTUAL = SALDO_ACTUAL + 12.5 WHERE CUENTA  = '1001' AND USUARIO = 'PC1'",
     "SELECT SALDO_ACTUAL FROM AUX_MAYORES ORDER BY ID", "12.5;0.0;NULL"},

    // Ledger movements.
    {"debit lines with a seller range", "",
     "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-DEBE],[SALDO_PARCIAL],IdVendedor,"
     "Vencimiento,Detalle,usuario) SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.FECHA, MV_ASIENTOS.TC, "
     "MV_ASIENTOS.SUCURSAL, MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, MV_ASIENTOS.IMPORTE, MV_ASIENTOS.IMPORTE,"
     "MA_CUENTASADIC.IdVendedor, MV_ASIENTOS.VENCIMIENTO, MV_ASIENTOS.DETALLE, 'PC1'  FROM MV_ASIENTOS with(nolock) "
     "INNER JOIN MA_CUENTAS ON MV_ASIENTOS.CUENTA = MA_CUENTAS.CODIGO LEFT OUTER JOIN MA_CUENTASADIC ON "
     "MA_CUENTAS.CODIGO = MA_CUENTASADIC.CODIGO WHERE (MV_ASIENTOS.[DEBE-HABER] = N'D') AND  "
     "(MV_ASIENTOS.ESRESUMEN = 0 AND MV_ASIENTOS.ES_SALDO_APERTURA = 0 AND (MV_ASIENTOS.EsCierre IS NULL OR "
     "MV_ASIENTOS.EsCierre = 0))  AND fecha Between '2024-01-01' and '2024-12-31' and cuenta  BETWEEN '1001' AND "
     "'1002' AND (MA_CUENTASADIC.IdVendedor BETWEEN '   5' AND '   5')",
     "SELECT CUENTA, NUMERO, \"IMPORTE-DEBE\", IdVendedor FROM AUX_MAYORES", "1001|00000123|100.0|   5"},
    {"credit lines negated", "",
     "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-HABER],SALDO_PARCIAL,IdVendedor,"
     "Vencimiento,Detalle,usuario) SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.FECHA, MV_ASIENTOS.TC, "
     "MV_ASIENTOS.SUCURSAL, MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, MV_ASIENTOS.IMPORTE, (MV_ASIENTOS.IMPORTE*-1), "
     "MV_ASIENTOS.IdVendedor, MV_ASIENTOS.VENCIMIENTO, MV_ASIENTOS.DETALLE, 'PC1' FROM MV_ASIENTOS with(nolock) "
     "INNER JOIN MA_CUENTAS ON MV_ASIENTOS.Cuenta = MA_CUENTAS.CODIGO WHERE (MV_ASIENTOS.[DEBE-HABER] = N'H') AND "
     "(MV_ASIENTOS.ESRESUMEN = 0 AND MV_ASIENTOS.ES_SALDO_APERTURA = 0 AND (MV_ASIENTOS.EsCierre IS NULL OR "
     "MV_ASIENTOS.EsCierre = 0))  AND fecha Between '2024-01-01' and '2024-12-31' and cuenta  BETWEEN '1001' AND "
     "'1002'",
     "SELECT CUENTA, \"IMPORTE-HABER\", SALDO_PARCIAL FROM AUX_MAYORES", "1001|40.0|-40.0"},
    {"origin of a delivery note", AuxRows,
     "Update Aux_mayores set Detalle = (Select TOP 1 Tco_Origen + IdComprobante_origen From Mv_Aplicacion "
     "with(nolock) Where tco_origen = 'RM' and (Aux_mayores.TC = Mv_APLICACION.TC AND Aux_mayores.SUCURSAL = "
     "Mv_APLICACION.SUCURSAL AND Aux_mayores.NUMERO = Mv_APLICACION.NUMERO AND Aux_mayores.LETRA = "
     "Mv_APLICACION.LETRA)) Where AUX_MAYORES.USUARIO ='PC1'",
     "SELECT DETALLE FROM AUX_MAYORES ORDER BY ID", "RM0001-00000077;NULL;keep"},

    // Account balances.
    {"probe after the end date", "", "SELECT TOP 1 * FROM MV_ASIENTOS with(nolock) WHERE FECHA > '2024-02-01'", "",
     "4|1002|2024-03-01|FC|0002|00000001|B|10.0|D|0|0|NULL|   6|2024-03-01|Factura "
     "B1|Ventas|10.0|0.0|0.0|0.0|0.0|0.0|10.0"},
    {"per-account rows", "",
     "INSERT INTO AUX_MAYORES (CUENTA,SALDO_ACTUAL,USUARIO) SELECT CODIGO,0,'PC1' FROM MA_CUENTAS WHERE (TITULO = "
     "0) AND CODIGO  BETWEEN '1000' AND '1999'",
     "SELECT CUENTA, SALDO_ACTUAL FROM AUX_MAYORES ORDER BY CUENTA", "1001|0.0;1002|0.0"},
    {"debit and credit sums",
     "INSERT INTO AUX_MAYORES (CUENTA, SALDO_ACTUAL, USUARIO) VALUES ('1001', 0, 'PC1'), "
     "('1002', 0, 'PC1'), ('2001', 0, 'PC1');",
     "UPDATE AUX_MAYORES SET SALDO_ACTUAL = ISNULL((SELECT SUM(IMPORTE) FROM MV_ASIENTOS with(nolock)  WHERE "
     "(MV_ASIENTOS.EsResumen = 0) AND (MV_ASIENTOS.[DEBE-HABER]= 'D')AND (MV_ASIENTOS.FECHA <= '2024-12-31') AND "
     "MV_ASIENTOS.CUENTA = AUX_MAYORES.CUENTA AND AUX_MAYORES.USUARIO ='PC1' ),0) Where AUX_MAYORES.USUARIO ='PC1' "
     "\nUPDATE AUX_MAYORES SET SALDO_ACTUAL = SALDO_ACTUAL - isnull((SELECT SUM(IMPORTE) FROM MV_ASIENTOS "
     "with(nolock)  WHERE (MV_ASIENTOS.EsResumen = 0) AND (MV_ASIENTOS.[DEBE-HABER]= 'H')AND (MV_ASIENTOS.FECHA <= "
     "'2024-12-31') AND MV_ASIENTOS.CUENTA = AUX_MAYORES.CUENTA AND AUX_MAYORES.USUARIO ='PC1' ),0) Where "
     "AUX_MAYORES.USUARIO ='PC1' ",
     "SELECT CUENTA, SALDO_ACTUAL FROM AUX_MAYORES ORDER BY CUENTA", "1001|60.0;1002|260.0;2001|0.0"},
    {"debit sums of one seller",
     "INSERT INTO AUX_MAYORES (CUENTA, SALDO_ACTUAL, USUARIO, IdVendedor) VALUES "
     "('1001', 0, 'PC1', '   5'), ('1002', 0, 'PC1', '   5');",
     "UPDATE AUX_MAYORES SET SALDO_ACTUAL = ISNULL((SELECT SUM(IMPORTE) FROM MV_ASIENTOS with(nolock)  WHERE "
     "(MV_ASIENTOS.EsResumen = 0) AND (MV_ASIENTOS.[DEBE-HABER]= 'D') AND (MV_ASIENTOS.FECHA <= '2024-12-31') AND "
     "MV_ASIENTOS.CUENTA = AUX_MAYORES.CUENTA AND MV_ASIENTOS.IDVENDEDOR = AUX_MAYORES.IDVENDEDOR  AND "
     "AUX_MAYORES.USUARIO ='PC1' ),0) Where AUX_MAYORES.USUARIO ='PC1' ",
     "SELECT CUENTA, SALDO_ACTUAL FROM AUX_MAYORES ORDER BY CUENTA", "1001|100.0;1002|0.0"},
    {"current balances from the view", "",
     "INSERT INTO AUX_MAYORES (CUENTA,SALDO_ACTUAL,USUARIO) SELECT CUENTA,SALDO,'PC1' FROM VE_SALDOSCTA  WHERE "
     "CUENTA  BETWEEN '1001' AND '1001'\n"
     "UPDATE AUX_MAYORES SET SALDO_ACTUAL = (SELECT SALDO FROM VE_SALDOSCTA WHERE VE_SALDOSCTA.CUENTA = "
     "AUX_MAYORES.CUENTA AND AUX_MAYORES.USUARIO ='PC1' ) WHERE AUX_MAYORES.USUARIO ='PC1' ",
     "SELECT CUENTA, SALDO_ACTUAL FROM AUX_MAYORES", "1001|60.0"},

    // Analytic statement.
    {"row of the analytic procedure", "",
     "INSERT INTO AUX_MAYORES ( Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-DEBE],[IMPORTE-HABER],"
     "[SALDO_PARCIAL], IdVendedor,Vencimiento,Detalle,Usuario,unegocio) values ('1001','2024-01-10','FC','0001',"
     "'00000123','A',100.5,0,100.5,'   5','2024-02-10','Factura l''Orange','PC1','   1')",
     "SELECT Detalle, \"IMPORTE-DEBE\", unegocio FROM AUX_MAYORES", "Factura l'Orange|100.5|   1"},

    // Statement with VAT columns.
    {"VAT rows with the voucher joined", "",
     "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-HABER],[IMPORTE-DEBE],[SALDO_PARCIAL],"
     "[SALDO_ACTUAL], IdVendedor,Vencimiento,Detalle, idcomprobante) SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.FECHA, "
     "MV_ASIENTOS.TC, MV_ASIENTOS.SUCURSAL, MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, MV_ASIENTOS.LIVA_ImpNetoGrav, "
     "MV_ASIENTOS.LIVA_ImpIVA+MV_ASIENTOS.LIVA_ImpIVAREC+MV_ASIENTOS.LIVA_ImpIVA2+MV_ASIENTOS.LIVA_ImpIVA3+"
     "MV_ASIENTOS.LIVA_ImpIVA4, MV_ASIENTOS.LIVA_TOTAL, MV_ASIENTOS.LIVA_TOTAL,MV_ASIENTOS.IdVendedor, "
     "MV_ASIENTOS.VENCIMIENTO, MV_ASIENTOS.DETALLE, Sucursal + Numero + Letra FROM MV_ASIENTOS with(nolock) WHERE "
     "LIVA_TIPO ='Ventas'  and fecha between '2024-01-01' and '2024-01-31' and cuenta  BETWEEN '1001' AND '1001'",
     "SELECT TC, \"IMPORTE-DEBE\", idcomprobante FROM AUX_MAYORES ORDER BY FECHA",
     "FC|17.36|000100000123A;RC|0.0|000100000050X"},
    {"proforma rows signed by type", "UPDATE MV_ASIENTOS SET TC = 'FP' WHERE NUMERO = '00000124';",
     "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-HABER],[IMPORTE-DEBE],[SALDO_PARCIAL],"
     "[SALDO_ACTUAL], IdVendedor,Vencimiento,Detalle) SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.FECHA, MV_ASIENTOS.TC, "
     "MV_ASIENTOS.SUCURSAL, MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, 0, 0,case when MV_ASIENTOS.TC='FP' OR "
     "MV_ASIENTOS.TC='FPC' THEN MV_ASIENTOS.Importe ELSE MV_ASIENTOS.Importe *-1 END AS IMPORTE, case when "
     "MV_ASIENTOS.TC='FP' OR MV_ASIENTOS.TC='FPC' THEN MV_ASIENTOS.Importe ELSE MV_ASIENTOS.Importe *-1 END AS "
     "IMPORTE,MV_ASIENTOS.IdVendedor, MV_ASIENTOS.VENCIMIENTO, MV_ASIENTOS.DETALLE FROM MV_ASIENTOS with(nolock) "
     "WHERE  (tc='NCFP' or tc='FP') and fecha between '2024-01-01' and '2024-12-31'",
     "SELECT TC, SALDO_PARCIAL FROM AUX_MAYORES", "FP|250.0"},
    {"workstation row of an account", AuxRows,
     "SELECT TOP 1 * FROM AUX_MAYORES with(nolock) where Cuenta = '1001' and usuario = 'PC2'", "",
     "3|1001|2024-01-10|FC|0001|00000123|A|100.0|NULL|100.0|NULL|NULL|NULL|2024-02-10|keep|PC2|NULL|NULL|NULL"},
    {"view rows between dates", "",
     "SELECT * FROM V_ChequesRecibidos WHERE CuentaOrigen  BETWEEN '1001' AND '1001'  and Vencimiento >= "
     "'2000-01-01' and Vencimiento <= '2050-01-01'",
     "", "1001|5.0|2000-01-01"},
};

// Google Test finds this overload by argument-dependent lookup, because it sits in the same
// namespace as Case. Failure messages and test listings then show the label instead of the
// parameter's raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.label;
}

// DialectDb supplies raw and query on the test's database, and WithParamInterface supplies
// GetParam. Google Test builds a fresh fixture object for every element of the table.
class StatementTable : public DialectDb, public ::testing::WithParamInterface<Case>
{
};

// Setup, statement and check run in that order on one fixture, so the check sees the statement's
// writes. Only the last query's rows reach the comparison.
TEST_P(StatementTable, GivesTheServersRows)
{
    // GetParam hands back a reference to the parameter Google Test stores for this instance, and
    // it stays valid for the whole test body.
    const Case &c = GetParam();
    // An empty setup is skipped. A non-empty one goes to SQLite exactly as written, before the
    // dialect sees anything.
    if (*c.setup)
        raw(c.setup);
    // The statement goes to query as one text even when it spans lines, GO separators or SET
    // options. "set nocount around a batch" is therefore judged by its check, which reads uno;dos
    // from AUX_ERR after both inserts.
    std::string rows = query(c.statement);
    // This replaces the statement's rows rather than appending to them. In "update whose table
    // joins second", the expected ;NULL;FC shows both PC1 rows keeping their empty and NULL
    // details while only the PC2 row takes MV_ASIENTOS.TC.
    if (*c.check)
        rows = query(c.check);
    // The SQL Server text is streamed into any failure, and together with the label from PrintTo
    // the report names both the case and the exact text. In "cheques received not yet due", 1002
    // gets 0.0 from isnull over no cheques, and the PC2 row stays NULL because the outer WHERE
    // skips it.
    EXPECT_EQ(rows, c.expected) << c.statement;
}

// Google Test accepts only letters, digits and underscores in the name it appends to each
// instance. For example, "lower-case if not exists skips a present row" becomes
// lower_case_if_not_exists_skips_a_present_row. Two labels differing only in punctuation or
// spacing would map to the same name, which Google Test refuses.
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    // Grows by one character per label character, so the name always has exactly the label's
    // length.
    std::string name;
    // The cast to unsigned char stops bytes above 127, such as those of an accented letter, from
    // reaching std::isalnum as negative values, which it does not accept. In the default C locale
    // such bytes are not alphanumeric, so each one becomes its own underscore.
    for (const char *p = info.param.label; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// ValuesIn copies every element of cases into its own test, named
// Statements/StatementTable.GivesTheServersRows/ plus caseName's result. Adding a row to the array
// is therefore all a new case needs.
INSTANTIATE_TEST_SUITE_P(Statements, StatementTable, ::testing::ValuesIn(cases), caseName);

} // namespace

} // namespace tsql::test
