-- The program's own objects in the suite's database, in SQLite's language:
-- the views and indexes the program reads that the suite does not make
-- (docs/database-objects.md). tsql.sql holds the same objects for the
-- suite's SQL Server, in the same order; a test compares every view's rows of
-- both forms. Each object is one statement ending with ";" at a line's end.
-- Creating them adds views and indexes only: no table of the suite's and no
-- row changes. trelvox-db-objects creates the missing ones; the demo
-- generator runs this file after the demo's own indexes.

-- What each opening line of an account adds to its statement. A closing
-- line (EsCierre 1) takes the account's balance out at a year's end; an
-- opening line (ES_SALDO_APERTURA 1, not a closing line) re-opens the latest
-- closing line of its account, dated on or before it, that no earlier opening
-- line re-opened, or, with none to re-open, brings a balance from before the
-- ledger. Summary lines take no part. One row per opening line, keyed by its
-- ID (its account, date and unit are the line's own: the ledger's statements
-- name CUENTA and FECHA unqualified):
--   CIERRE          the closing line it re-opens (NULL: none);
--   SALDO           what it adds, debits less credits: its own amount plus the
--                   closing's (exact: tsql_add), or its own amount alone;
--   [DEBE-HABER],   the side and the amount of what it adds (a re-opening
--   IMPORTE         that puts back less than the closing took out adds a
--                   credit; an addition of 0 keeps the line's own side);
--   INCLUIDA        0 when it re-opens a closing by the same amount: the
--                   statements leave both out; 1 otherwise.
-- The lines of an account take part in the order they happen: by date, on
-- one day the closings before the openings, then by ID. Counting closings as
-- +1 and openings as -1 in that order, the opening re-opens the latest
-- closing after which the count stood where it stands just before the
-- opening; with no such closing it re-opens none. (Between a closing and the
-- opening that re-opens it every closing is re-opened, so the count comes
-- back to the same value, and a later closing with that value would be the
-- one not yet re-opened; an opening that finds every closing re-opened has
-- the count at its lowest so far, which no closing leaves it at.)
-- Every row is worked out from the account's own opening and closing lines,
-- through the partial index IX_MV_ASIENTOS_APERTURAS, so that a statement
-- that looks up one line by its ID reads a few index rows (a view grouped or
-- windowed over every account would be worked out whole for each lookup).
CREATE VIEW VE_APERTURACTA AS
    SELECT ID, CIERRE, SALDO,
           CASE WHEN SALDO < 0 THEN 'H' WHEN SALDO > 0 THEN 'D' ELSE DH END COLLATE TSQL AS [DEBE-HABER],
           ABS(SALDO) AS IMPORTE,
           CASE WHEN SALDO <> 0 OR CIERRE IS NULL THEN 1 ELSE 0 END AS INCLUIDA
    FROM (SELECT o.ID, o.[DEBE-HABER] AS DH,
                 (SELECT c.ID FROM MV_ASIENTOS c
                  WHERE c.CUENTA = o.CUENTA AND (c.ES_SALDO_APERTURA = 1 OR c.EsCierre = 1) AND c.EsCierre = 1
                    AND c.ESRESUMEN = 0 AND c.FECHA <= o.FECHA
                    AND (SELECT SUM(CASE WHEN x.EsCierre = 1 THEN 1 ELSE -1 END) FROM MV_ASIENTOS x
                         WHERE x.CUENTA = c.CUENTA AND (x.ES_SALDO_APERTURA = 1 OR x.EsCierre = 1) AND x.ESRESUMEN = 0
                           AND (x.FECHA < c.FECHA OR (x.FECHA = c.FECHA AND x.EsCierre = 1 AND x.ID <= c.ID)))
                      = (SELECT SUM(CASE WHEN x.EsCierre = 1 THEN 1 ELSE -1 END) FROM MV_ASIENTOS x
                         WHERE x.CUENTA = o.CUENTA AND (x.ES_SALDO_APERTURA = 1 OR x.EsCierre = 1) AND x.ESRESUMEN = 0
                           AND (x.FECHA < o.FECHA OR (x.FECHA = o.FECHA AND (x.EsCierre = 1 OR x.ID < o.ID))))
                  ORDER BY c.FECHA DESC, c.ID DESC LIMIT 1) AS CIERRE,
                 tsql_add(CASE WHEN o.[DEBE-HABER] = 'D' THEN o.IMPORTE ELSE -o.IMPORTE END,
                          IFNULL((SELECT CASE WHEN c.[DEBE-HABER] = 'D' THEN c.IMPORTE ELSE -c.IMPORTE END
                                  FROM MV_ASIENTOS c
                                  WHERE c.CUENTA = o.CUENTA AND (c.ES_SALDO_APERTURA = 1 OR c.EsCierre = 1)
                                    AND c.EsCierre = 1 AND c.ESRESUMEN = 0 AND c.FECHA <= o.FECHA
                                    AND (SELECT SUM(CASE WHEN x.EsCierre = 1 THEN 1 ELSE -1 END) FROM MV_ASIENTOS x
                                         WHERE x.CUENTA = c.CUENTA AND (x.ES_SALDO_APERTURA = 1 OR x.EsCierre = 1)
                                           AND x.ESRESUMEN = 0
                                           AND (x.FECHA < c.FECHA
                                                OR (x.FECHA = c.FECHA AND x.EsCierre = 1 AND x.ID <= c.ID)))
                                      = (SELECT SUM(CASE WHEN x.EsCierre = 1 THEN 1 ELSE -1 END) FROM MV_ASIENTOS x
                                         WHERE x.CUENTA = o.CUENTA AND (x.ES_SALDO_APERTURA = 1 OR x.EsCierre = 1)
                                           AND x.ESRESUMEN = 0
                                           AND (x.FECHA < o.FECHA
                                                OR (x.FECHA = o.FECHA AND (x.EsCierre = 1 OR x.ID < o.ID))))
                                  ORDER BY c.FECHA DESC, c.ID DESC LIMIT 1), 0)) AS SALDO
          FROM MV_ASIENTOS o
          WHERE o.ES_SALDO_APERTURA = 1 AND (o.EsCierre IS NULL OR o.EsCierre = 0) AND o.ESRESUMEN = 0);

-- The report views over the work table, under its column names so that the
-- request's conditions on them still apply. The collection projections take
-- the open items (the rows with a due date, not the accounts' balance rows)
-- by the month they fall due: 'YYYY-MM' sorts, 'MM/YYYY' shows. The
-- summarised projection and the collections summary read one row per
-- account (and month) of a workstation; their amounts are always reals
-- (total) so that every row reads with the same type.
CREATE VIEW V_AUX_MAYORES_VTO AS
    SELECT AUX_MAYORES.*, substr(VENCIMIENTO, 1, 7) AS MES_VTO,
           substr(VENCIMIENTO, 6, 2) || '/' || substr(VENCIMIENTO, 1, 4) AS MES_TEXTO
    FROM AUX_MAYORES WHERE VENCIMIENTO IS NOT NULL;

CREATE VIEW V_AUX_MAYORES_MESCUENTA AS
    SELECT USUARIO, CUENTA, IdVendedor, max(UNEGOCIO) AS UNEGOCIO, substr(VENCIMIENTO, 1, 7) AS MES_VTO,
           substr(VENCIMIENTO, 6, 2) || '/' || substr(VENCIMIENTO, 1, 4) AS MES_TEXTO, count(*) AS CANTIDAD,
           total([IMPORTE-DEBE]) AS [IMPORTE-DEBE], total([IMPORTE-HABER]) AS [IMPORTE-HABER],
           total(SALDO_PARCIAL) AS SALDO_PARCIAL, coalesce(max(SALDO_ANTERIOR), 0) * 1.0 AS SALDO_ANTERIOR,
           coalesce(max(SALDO_ACTUAL), 0) * 1.0 AS SALDO_ACTUAL, total(SALDO) AS SALDO
    FROM AUX_MAYORES WHERE VENCIMIENTO IS NOT NULL
    GROUP BY USUARIO, CUENTA, IdVendedor, substr(VENCIMIENTO, 1, 7);

CREATE VIEW V_AUX_MAYORES_COBPAG AS
    SELECT USUARIO, CUENTA, IdVendedor, UNEGOCIO, count(*) AS CANTIDAD,
           total([IMPORTE-DEBE]) AS [IMPORTE-DEBE], total([IMPORTE-HABER]) AS [IMPORTE-HABER],
           total(SALDO_PARCIAL) AS SALDO_PARCIAL, coalesce(max(SALDO_ANTERIOR), 0) * 1.0 AS SALDO_ANTERIOR,
           coalesce(max(SALDO_ACTUAL), 0) * 1.0 AS SALDO_ACTUAL, total(SALDO) AS SALDO,
           avg(coalesce(Adicional6, 0)) AS Adicional6
    FROM AUX_MAYORES
    GROUP BY USUARIO, CUENTA, IdVendedor, UNEGOCIO;

-- The balance kinds sum each account's cheques still to fall due, received
-- or given, of a unit or all: this index, led by the account, answers those
-- sums without touching the table (kind 4 over the demo: 0.03-0.05 s of
-- scattered reads became 0.007 s).
CREATE INDEX IX_MV_CHEQUES_CUENTA ON MV_CHEQUES (CUENTAORIGEN, TIPO, VENCIMIENTO, IMPORTE, UNEGOCIO);
-- On a large ledger a number repeats across voucher types and points of sale
-- (thousands of lines share "00000001"): the ledger builder's per-row voucher
-- lookups (detail from the ledger, the delivery-note origin of a sale) need
-- the whole voucher key.
CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA);
CREATE INDEX IX_MV_APLICACION_COMPROBANTE ON MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA);
-- The ledger builder's balances sum the lines of each account up to a date:
-- this index answers them without touching the table. The date comes second
-- so that a sum bounded by date is covered too (the planner otherwise takes
-- the account-and-date index and reads every line's row).
CREATE INDEX IX_MV_ASIENTOS_SALDOS ON MV_ASIENTOS (CUENTA, FECHA, [DEBE-HABER], ESRESUMEN, IMPORTE);
-- The open-voucher views sum, per voucher of a customer or supplier, what
-- settles it (the applications whose origin it is) and what it has used up
-- (the applications it makes): both sums read these indexes alone.
CREATE INDEX IX_MV_APLICACION_ORIGEN_CUENTA
    ON MV_APLICACION (CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE);
CREATE INDEX IX_MV_APLICACION_CUENTA
    ON MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, IMPORTE);
-- The same views group the customers' and the suppliers' ledger lines per
-- voucher: in this index's order, with every column they read, the grouping
-- needs neither a sort nor the table.
CREATE INDEX IX_MV_ASIENTOS_CPTES
    ON MV_ASIENTOS (CUENTA, TC, SUCURSAL, NUMERO, LETRA, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, [DEBE-HABER], IMPORTE,
                    FECHA, VENCIMIENTO, IdVendedor, UNEGOCIO, DETALLE);
-- A receipt's printout lists the applications printed on it (by the
-- receipt's type and id): without this index each printout read every
-- application.
CREATE INDEX IX_MV_APLICACION_PRINT ON MV_APLICACION (IDCOMPROBANTE_PRINT, TC_PRINT);
-- The opening and closing lines alone (a few per account and year), with
-- every column VE_APERTURACTA reads of them: what an opening line adds is
-- worked out from its own account's opening and closing lines, which without
-- this index meant reading every line of the account.
CREATE INDEX IX_MV_ASIENTOS_APERTURAS
    ON MV_ASIENTOS (CUENTA, FECHA, EsCierre, ES_SALDO_APERTURA, ESRESUMEN, [DEBE-HABER], IMPORTE)
    WHERE ES_SALDO_APERTURA = 1 OR EsCierre = 1;
