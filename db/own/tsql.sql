-- The program's own objects in the suite's database, for SQL Server: the
-- same views and indexes as sqlite.sql, in the same order, with the same
-- names and columns (docs/database-objects.md). Each object is one batch,
-- ended by GO, so that the file also runs in sqlcmd; trelvox-db-objects
-- creates the missing ones in one transaction. Creating them adds views and
-- indexes only: no table of the suite's and no row changes.
--
-- A test runs these texts through the program's SQL Server dialect onto a
-- database that holds only the suite's objects and compares every view's
-- rows with those of sqlite.sql's views on the demo database.

-- Opening and closing entries as the account statements count them: the
-- closing lines of one account and day (the day of FECHA, whatever time of
-- day it carries) paired with the opening lines that
-- re-open them, per account (AMBITO 0) and per account and business unit
-- (AMBITO 1); the rule is written out beside the SQLite form. Common table
-- expressions, window functions, CASE, one cross join and UNION ALL alone:
-- the same text as the SQLite form but for the date arithmetic and the
-- collation, which the server's columns carry themselves.
CREATE VIEW VX_APERTURAS AS
    WITH LINEAS AS (
        SELECT a.AMBITO, m.ID, m.CUENTA, CASE WHEN a.AMBITO = 1 THEN m.UNEGOCIO END AS UNIDAD, CAST(m.FECHA AS date) AS DIA,
               m.[DEBE-HABER] AS DH,
               CASE WHEN m.EsCierre = 1 THEN 1 ELSE 0 END AS CIERRA,
               CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE -m.IMPORTE END AS SALDO
        FROM MV_ASIENTOS m CROSS JOIN (SELECT 0 AS AMBITO UNION ALL SELECT 1 AS AMBITO) a
        WHERE (m.ES_SALDO_APERTURA = 1 OR m.EsCierre = 1) AND m.ESRESUMEN = 0),
    DEL_DIA AS (
        SELECT AMBITO, ID, CUENTA, UNIDAD, DIA, CIERRA, DH,
               MIN(ID) OVER (PARTITION BY AMBITO, CUENTA, UNIDAD, DIA, CIERRA) AS PRIMERA,
               SUM(SALDO) OVER (PARTITION BY AMBITO, CUENTA, UNIDAD, DIA, CIERRA) AS SALDO
        FROM LINEAS),
    ASIENTOS AS (
        SELECT AMBITO, ID, CUENTA, UNIDAD, CIERRA, DH, SALDO,
               SUM(CASE WHEN CIERRA = 1 THEN 1 ELSE -1 END)
                   OVER (PARTITION BY AMBITO, CUENTA, UNIDAD ORDER BY DIA, CIERRA DESC, ID
                         ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS NIVEL,
               ROW_NUMBER() OVER (PARTITION BY AMBITO, CUENTA, UNIDAD ORDER BY DIA, CIERRA DESC, ID) AS ORDEN
        FROM DEL_DIA
        WHERE ID = PRIMERA),
    PARES AS (
        SELECT AMBITO, ID, CIERRA, DH, SALDO,
               LAG(ID) OVER (PARTITION BY AMBITO, CUENTA, UNIDAD, CASE WHEN CIERRA = 1 THEN NIVEL ELSE NIVEL + 1 END
                             ORDER BY ORDEN) AS ANTERIOR,
               LAG(SALDO) OVER (PARTITION BY AMBITO, CUENTA, UNIDAD, CASE WHEN CIERRA = 1 THEN NIVEL ELSE NIVEL + 1 END
                                ORDER BY ORDEN) AS SALDO_ANTERIOR,
               LEAD(ID) OVER (PARTITION BY AMBITO, CUENTA, UNIDAD, CASE WHEN CIERRA = 1 THEN NIVEL ELSE NIVEL + 1 END
                              ORDER BY ORDEN) AS SIGUIENTE
        FROM ASIENTOS),
    CUENTAN AS (
        SELECT AMBITO, ID, DH, CASE WHEN CIERRA = 0 THEN ANTERIOR END AS CIERRE,
               CASE WHEN CIERRA = 0 AND ANTERIOR IS NULL THEN ROUND(SALDO, 4)
                    WHEN CIERRA = 0 THEN ROUND(SALDO + SALDO_ANTERIOR, 4)
                    WHEN SIGUIENTE IS NULL THEN ROUND(SALDO, 4)
                    ELSE 0 END AS SALDO,
               CASE WHEN CIERRA = 0 AND ANTERIOR IS NULL AND ROUND(SALDO, 4) <> 0 THEN 1
                    WHEN CIERRA = 0 AND ANTERIOR IS NOT NULL AND ROUND(SALDO + SALDO_ANTERIOR, 4) <> 0 THEN 1
                    WHEN CIERRA = 1 AND SIGUIENTE IS NULL AND ROUND(SALDO, 4) <> 0 THEN 1
                    ELSE 0 END AS INCLUIDA
        FROM PARES
        UNION ALL
        SELECT AMBITO, ID, DH, NULL, 0, 0 FROM DEL_DIA WHERE ID <> PRIMERA)
    SELECT AMBITO, ID, CIERRE, SALDO,
           CASE WHEN SALDO < 0 THEN 'H' WHEN SALDO > 0 THEN 'D' ELSE DH END AS [DEBE-HABER],
           ABS(SALDO) AS IMPORTE, INCLUIDA
    FROM CUENTAN
GO


-- The rows of the whole account, read by the statements of an account as a
-- whole (the view names no CUENTA or FECHA of its own: the ledger's
-- statements name those unqualified).
CREATE VIEW VE_APERTURACTA AS
    SELECT ID, CIERRE, SALDO, [DEBE-HABER], IMPORTE, INCLUIDA FROM VX_APERTURAS WHERE AMBITO = 0
GO


-- The rows per business unit, read by the statements of one unit.
CREATE VIEW VE_APERTURACTA_UNEG AS
    SELECT ID, CIERRE, SALDO, [DEBE-HABER], IMPORTE, INCLUIDA FROM VX_APERTURAS WHERE AMBITO = 1
GO


-- The opening and closing lines an account statement lists, each with what it
-- counts in place of its side and amount; in AMBITO the scope. A closing
-- never re-opened stands at its day's last instant, 23:59:59.997 in a datetime
-- (the reason stands beside the SQLite form).
CREATE VIEW VX_MAYORCTA_APERTURAS AS
    SELECT m.ID, m.PERIODO, m.MES_OPERATIVO, m.[NUMERO ASIENTO], m.SECUENCIA,
           CASE WHEN m.EsCierre = 1 THEN DATEADD(millisecond, 86399997, CAST(CAST(m.FECHA AS date) AS datetime)) ELSE m.FECHA END AS FECHA, m.FECHASUBDIARIO,
           m.VENCIMIENTO, m.TC, m.SUCURSAL, m.NUMERO, m.LETRA, m.IDCOMPROBANTE, m.IDCOMPLEMENTO, m.CUENTA,
           o.[DEBE-HABER], o.IMPORTE, m.DETALLE, m.IdVendedor, m.UNEGOCIO, m.IdCajas, m.SucursalCuenta, m.Moneda,
           m.Cotizacion, m.ESRESUMEN, m.ES_SALDO_APERTURA, m.EsCierre, m.CONCILIADO, m.FechaHora_Grabacion,
           m.LIVA_TIPO, m.LIVA_ImpNetoGrav, m.LIVA_ImpNoGrav, m.LIVA_ImpIVA, m.LIVA_ImpIVAREC, m.LIVA_ImpIVA2,
           m.LIVA_ImpIVA3, m.LIVA_ImpIVA4, m.LIVA_TOTAL, m.LIVA_Ret_IBtos, m.LIVA_Ret_Ganancias, m.LIVA_Ret_Perc,
           m.TIPO_REG, m.CABCUENTA, m.CabImporte, m.EsAjuste, m.Ajuste_Hasta, m.ChPropio, m.tj_observaciones,
           m.NROCOMPROBANTEBANCARIO, m.IdBanco, m.TJ_NroCupon, m.TJ_NroSocio, m.TJ_cuotas, o.AMBITO
    FROM VX_APERTURAS o JOIN MV_ASIENTOS m ON m.ID = o.ID
    WHERE o.INCLUIDA = 1
GO


-- The lines the statements of an account as a whole list, as they count
-- them: every line but summary, opening and closing lines, then what the
-- opening and closing entries count (VX_APERTURAS). The ledger statement
-- definitions read it in place of MV_ASIENTOS: the ledger's columns, under
-- the ledger's names, each named on both sides of the union, so that a
-- ledger table with columns of its own, or with its columns in another
-- order, gives the same view. (The work-table builder writes the same union
-- in its own statements, so that the ledger's lines keep their query plans.)
CREATE VIEW VE_MAYORCTA AS
    SELECT ID, PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, FECHASUBDIARIO, VENCIMIENTO, TC, SUCURSAL,
           NUMERO, LETRA, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, IdVendedor, UNEGOCIO,
           IdCajas, SucursalCuenta, Moneda, Cotizacion, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, CONCILIADO,
           FechaHora_Grabacion, LIVA_TIPO, LIVA_ImpNetoGrav, LIVA_ImpNoGrav, LIVA_ImpIVA, LIVA_ImpIVAREC,
           LIVA_ImpIVA2, LIVA_ImpIVA3, LIVA_ImpIVA4, LIVA_TOTAL, LIVA_Ret_IBtos, LIVA_Ret_Ganancias, LIVA_Ret_Perc,
           TIPO_REG, CABCUENTA, CabImporte, EsAjuste, Ajuste_Hasta, ChPropio, tj_observaciones,
           NROCOMPROBANTEBANCARIO, IdBanco, TJ_NroCupon, TJ_NroSocio, TJ_cuotas, 0 AS AMBITO
    FROM MV_ASIENTOS
    WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND (EsCierre IS NULL OR EsCierre = 0)
    UNION ALL
    SELECT ID, PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, FECHASUBDIARIO, VENCIMIENTO, TC, SUCURSAL,
           NUMERO, LETRA, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, IdVendedor, UNEGOCIO,
           IdCajas, SucursalCuenta, Moneda, Cotizacion, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, CONCILIADO,
           FechaHora_Grabacion, LIVA_TIPO, LIVA_ImpNetoGrav, LIVA_ImpNoGrav, LIVA_ImpIVA, LIVA_ImpIVAREC,
           LIVA_ImpIVA2, LIVA_ImpIVA3, LIVA_ImpIVA4, LIVA_TOTAL, LIVA_Ret_IBtos, LIVA_Ret_Ganancias, LIVA_Ret_Perc,
           TIPO_REG, CABCUENTA, CabImporte, EsAjuste, Ajuste_Hasta, ChPropio, tj_observaciones,
           NROCOMPROBANTEBANCARIO, IdBanco, TJ_NroCupon, TJ_NroSocio, TJ_cuotas, AMBITO
    FROM VX_MAYORCTA_APERTURAS WHERE AMBITO = 0
GO


-- The same for the statements of one business unit: its opening and closing
-- entries paired per unit.
CREATE VIEW VE_MAYORCTA_UNEG AS
    SELECT ID, PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, FECHASUBDIARIO, VENCIMIENTO, TC, SUCURSAL,
           NUMERO, LETRA, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, IdVendedor, UNEGOCIO,
           IdCajas, SucursalCuenta, Moneda, Cotizacion, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, CONCILIADO,
           FechaHora_Grabacion, LIVA_TIPO, LIVA_ImpNetoGrav, LIVA_ImpNoGrav, LIVA_ImpIVA, LIVA_ImpIVAREC,
           LIVA_ImpIVA2, LIVA_ImpIVA3, LIVA_ImpIVA4, LIVA_TOTAL, LIVA_Ret_IBtos, LIVA_Ret_Ganancias, LIVA_Ret_Perc,
           TIPO_REG, CABCUENTA, CabImporte, EsAjuste, Ajuste_Hasta, ChPropio, tj_observaciones,
           NROCOMPROBANTEBANCARIO, IdBanco, TJ_NroCupon, TJ_NroSocio, TJ_cuotas, 1 AS AMBITO
    FROM MV_ASIENTOS
    WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND (EsCierre IS NULL OR EsCierre = 0)
    UNION ALL
    SELECT ID, PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, FECHASUBDIARIO, VENCIMIENTO, TC, SUCURSAL,
           NUMERO, LETRA, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, IdVendedor, UNEGOCIO,
           IdCajas, SucursalCuenta, Moneda, Cotizacion, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, CONCILIADO,
           FechaHora_Grabacion, LIVA_TIPO, LIVA_ImpNetoGrav, LIVA_ImpNoGrav, LIVA_ImpIVA, LIVA_ImpIVAREC,
           LIVA_ImpIVA2, LIVA_ImpIVA3, LIVA_ImpIVA4, LIVA_TOTAL, LIVA_Ret_IBtos, LIVA_Ret_Ganancias, LIVA_Ret_Perc,
           TIPO_REG, CABCUENTA, CabImporte, EsAjuste, Ajuste_Hasta, ChPropio, tj_observaciones,
           NROCOMPROBANTEBANCARIO, IdBanco, TJ_NroCupon, TJ_NroSocio, TJ_cuotas, AMBITO
    FROM VX_MAYORCTA_APERTURAS WHERE AMBITO = 1
GO

-- The report views over the work table, under its column names: the open
-- items by the month they fall due ('YYYY-MM' sorts, 'MM/YYYY' shows), and
-- one row per account (and month) of a workstation.
CREATE VIEW V_AUX_MAYORES_VTO AS
    SELECT AUX_MAYORES.*, CONVERT(varchar(7), VENCIMIENTO, 120) AS MES_VTO,
           SUBSTRING(CONVERT(varchar(10), VENCIMIENTO, 103), 4, 7) AS MES_TEXTO
    FROM AUX_MAYORES WHERE VENCIMIENTO IS NOT NULL
GO

CREATE VIEW V_AUX_MAYORES_MESCUENTA AS
    SELECT USUARIO, CUENTA, IdVendedor, MAX(UNEGOCIO) AS UNEGOCIO, CONVERT(varchar(7), VENCIMIENTO, 120) AS MES_VTO,
           SUBSTRING(CONVERT(varchar(10), MIN(VENCIMIENTO), 103), 4, 7) AS MES_TEXTO, COUNT(*) AS CANTIDAD,
           ISNULL(SUM([IMPORTE-DEBE]), 0) * 1.0 AS [IMPORTE-DEBE], ISNULL(SUM([IMPORTE-HABER]), 0) * 1.0 AS [IMPORTE-HABER],
           ISNULL(SUM(SALDO_PARCIAL), 0) * 1.0 AS SALDO_PARCIAL, ISNULL(MAX(SALDO_ANTERIOR), 0) * 1.0 AS SALDO_ANTERIOR,
           ISNULL(MAX(SALDO_ACTUAL), 0) * 1.0 AS SALDO_ACTUAL, ISNULL(SUM(SALDO), 0) * 1.0 AS SALDO
    FROM AUX_MAYORES WHERE VENCIMIENTO IS NOT NULL
    GROUP BY USUARIO, CUENTA, IdVendedor, CONVERT(varchar(7), VENCIMIENTO, 120)
GO

CREATE VIEW V_AUX_MAYORES_COBPAG AS
    SELECT USUARIO, CUENTA, IdVendedor, UNEGOCIO, COUNT(*) AS CANTIDAD,
           ISNULL(SUM([IMPORTE-DEBE]), 0) * 1.0 AS [IMPORTE-DEBE], ISNULL(SUM([IMPORTE-HABER]), 0) * 1.0 AS [IMPORTE-HABER],
           ISNULL(SUM(SALDO_PARCIAL), 0) * 1.0 AS SALDO_PARCIAL, ISNULL(MAX(SALDO_ANTERIOR), 0) * 1.0 AS SALDO_ANTERIOR,
           ISNULL(MAX(SALDO_ACTUAL), 0) * 1.0 AS SALDO_ACTUAL, ISNULL(SUM(SALDO), 0) * 1.0 AS SALDO,
           AVG(ISNULL(Adicional6, 0) * 1.0) AS Adicional6
    FROM AUX_MAYORES
    GROUP BY USUARIO, CUENTA, IdVendedor, UNEGOCIO
GO

-- The indexes of the program's statements (the reasons stand beside the
-- SQLite form). Columns that are only read, not searched, are included
-- rather than keyed, which keeps the key within the server's width.
CREATE INDEX IX_MV_CHEQUES_CUENTA ON MV_CHEQUES (CUENTAORIGEN, TIPO, VENCIMIENTO) INCLUDE (IMPORTE, UNEGOCIO)
GO
CREATE INDEX IX_MV_APLICACION_COMPROBANTE ON MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA)
GO
CREATE INDEX IX_MV_ASIENTOS_SALDOS ON MV_ASIENTOS (CUENTA, FECHA) INCLUDE ([DEBE-HABER], ESRESUMEN, IMPORTE)
GO
CREATE INDEX IX_MV_APLICACION_ORIGEN_CUENTA
    ON MV_APLICACION (CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) INCLUDE (IMPORTE)
GO
CREATE INDEX IX_MV_APLICACION_CUENTA
    ON MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA) INCLUDE (TCO_ORIGEN, IMPORTE)
GO
CREATE INDEX IX_MV_ASIENTOS_CPTES
    ON MV_ASIENTOS (CUENTA, TC, SUCURSAL, NUMERO, LETRA)
    INCLUDE (ESRESUMEN, ES_SALDO_APERTURA, EsCierre, [DEBE-HABER], IMPORTE, FECHA, VENCIMIENTO, IdVendedor, UNEGOCIO,
             DETALLE)
GO
CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE ON MV_ASIENTOS (NUMERO, SUCURSAL, LETRA, TC, CUENTA)
    INCLUDE (ESRESUMEN, ES_SALDO_APERTURA, EsCierre, [DEBE-HABER], IMPORTE)
GO
CREATE INDEX IX_MV_APLICACION_PRINT ON MV_APLICACION (IDCOMPROBANTE_PRINT, TC_PRINT)
GO
-- The opening lines alone and the closing lines alone, each in a filtered
-- index: the server's filtered indexes take no OR, so VX_APERTURAS's
-- condition (an opening or a closing line) is answered by reading both (an
-- index union), each a few lines per account and year, instead of an index
-- of every ledger line. A line marked both ways is in both and read once.
CREATE INDEX IX_MV_ASIENTOS_APERTURAS
    ON MV_ASIENTOS (CUENTA, FECHA)
    INCLUDE (EsCierre, ES_SALDO_APERTURA, ESRESUMEN, [DEBE-HABER], IMPORTE, UNEGOCIO, PERIODO, MES_OPERATIVO,
             [NUMERO ASIENTO])
    WHERE ES_SALDO_APERTURA = 1
GO
CREATE INDEX IX_MV_ASIENTOS_CIERRES
    ON MV_ASIENTOS (CUENTA, FECHA)
    INCLUDE (EsCierre, ES_SALDO_APERTURA, ESRESUMEN, [DEBE-HABER], IMPORTE, UNEGOCIO, PERIODO, MES_OPERATIVO,
             [NUMERO ASIENTO])
    WHERE EsCierre = 1
GO
