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

-- What each opening line of an account adds to its statement (the rule is
-- written out beside the SQLite form). One row per opening line, keyed by
-- its ID: CIERRE the closing line it re-opens (NULL: none), SALDO what it
-- adds (debits less credits), [DEBE-HABER] and IMPORTE its side and amount,
-- INCLUIDA 0 when it puts back exactly what the closing took out.
CREATE VIEW VE_APERTURACTA AS
    SELECT ID, CIERRE, SALDO,
           CASE WHEN SALDO < 0 THEN 'H' WHEN SALDO > 0 THEN 'D' ELSE DH END AS [DEBE-HABER],
           ABS(SALDO) AS IMPORTE,
           CASE WHEN SALDO <> 0 OR CIERRE IS NULL THEN 1 ELSE 0 END AS INCLUIDA
    FROM (SELECT o.ID, o.[DEBE-HABER] AS DH,
                 (SELECT TOP 1 c.ID FROM MV_ASIENTOS c
                  WHERE c.CUENTA = o.CUENTA AND c.EsCierre = 1 AND c.ESRESUMEN = 0 AND c.FECHA <= o.FECHA
                    AND (SELECT SUM(CASE WHEN x.EsCierre = 1 THEN 1 ELSE -1 END) FROM MV_ASIENTOS x
                         WHERE x.CUENTA = c.CUENTA AND (x.ES_SALDO_APERTURA = 1 OR x.EsCierre = 1) AND x.ESRESUMEN = 0
                           AND (x.FECHA < c.FECHA OR (x.FECHA = c.FECHA AND x.EsCierre = 1 AND x.ID <= c.ID)))
                      = (SELECT SUM(CASE WHEN x.EsCierre = 1 THEN 1 ELSE -1 END) FROM MV_ASIENTOS x
                         WHERE x.CUENTA = o.CUENTA AND (x.ES_SALDO_APERTURA = 1 OR x.EsCierre = 1) AND x.ESRESUMEN = 0
                           AND (x.FECHA < o.FECHA OR (x.FECHA = o.FECHA AND (x.EsCierre = 1 OR x.ID < o.ID))))
                  ORDER BY c.FECHA DESC, c.ID DESC) AS CIERRE,
                 CASE WHEN o.[DEBE-HABER] = 'D' THEN o.IMPORTE ELSE -o.IMPORTE END
                 + ISNULL((SELECT TOP 1 CASE WHEN c.[DEBE-HABER] = 'D' THEN c.IMPORTE ELSE -c.IMPORTE END
                           FROM MV_ASIENTOS c
                           WHERE c.CUENTA = o.CUENTA AND c.EsCierre = 1 AND c.ESRESUMEN = 0 AND c.FECHA <= o.FECHA
                             AND (SELECT SUM(CASE WHEN x.EsCierre = 1 THEN 1 ELSE -1 END) FROM MV_ASIENTOS x
                                  WHERE x.CUENTA = c.CUENTA AND (x.ES_SALDO_APERTURA = 1 OR x.EsCierre = 1)
                                    AND x.ESRESUMEN = 0
                                    AND (x.FECHA < c.FECHA OR (x.FECHA = c.FECHA AND x.EsCierre = 1 AND x.ID <= c.ID)))
                               = (SELECT SUM(CASE WHEN x.EsCierre = 1 THEN 1 ELSE -1 END) FROM MV_ASIENTOS x
                                  WHERE x.CUENTA = o.CUENTA AND (x.ES_SALDO_APERTURA = 1 OR x.EsCierre = 1)
                                    AND x.ESRESUMEN = 0
                                    AND (x.FECHA < o.FECHA OR (x.FECHA = o.FECHA AND (x.EsCierre = 1 OR x.ID < o.ID))))
                           ORDER BY c.FECHA DESC, c.ID DESC), 0) AS SALDO
          FROM MV_ASIENTOS o
          WHERE o.ES_SALDO_APERTURA = 1 AND (o.EsCierre IS NULL OR o.EsCierre = 0) AND o.ESRESUMEN = 0) APERTURAS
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
CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA)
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
CREATE INDEX IX_MV_APLICACION_PRINT ON MV_APLICACION (IDCOMPROBANTE_PRINT, TC_PRINT)
GO
-- The server's filtered indexes take no OR: the opening and closing lines are
-- found by their marks after the account.
CREATE INDEX IX_MV_ASIENTOS_APERTURAS
    ON MV_ASIENTOS (CUENTA, ES_SALDO_APERTURA, EsCierre, FECHA) INCLUDE (ESRESUMEN, [DEBE-HABER], IMPORTE)
GO
