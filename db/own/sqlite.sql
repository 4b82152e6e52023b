-- The program's own objects in the suite's database, in SQLite's language:
-- the views and indexes the program reads that the suite does not make
-- (docs/database-objects.md). tsql.sql holds the same objects for the
-- suite's SQL Server, in the same order; a test compares every view's rows of
-- both forms. Each object is one statement ending with ";" at a line's end.
-- Creating them adds views and indexes only: no table of the suite's and no
-- row changes. trelvox-db-objects creates the missing ones; the demo
-- generator runs this file after the demo's own indexes.

-- Opening and closing entries as the account statements count them. A
-- closing entry (its lines EsCierre 1) takes an account's balance out at a
-- year's end; an opening entry (ES_SALDO_APERTURA 1, not EsCierre 1) puts a
-- balance in. The closing lines of one account on one day are one closing,
-- and its opening lines of one day one opening, whatever the number of
-- entries they come in and whatever time of day FECHA carries (a server's
-- datetime column may carry one; lines are paired by date(FECHA)): their lines are summed, on the whole account
-- (AMBITO 0) and per business unit of the lines (AMBITO 1). Each opening
-- re-opens the latest closing of the same account (and unit), dated on or
-- before it, that no earlier opening re-opened: on one day the closing comes
-- before the opening. Counting closings +1 and openings -1 in that order,
-- that closing is the latest one after which the count stood where it stands
-- just before the opening (between the two every closing was re-opened, so
-- the count came back to that value; an opening that finds every closing
-- re-opened has the count at its lowest so far, which no closing leaves it
-- at). Taking the closings by the count after them and the openings by the
-- count before them, each such set alternates: a second closing that leaves
-- the count at v needs an opening from v in between, and a second opening
-- from v a closing to v. So an opening re-opens the one before it in its
-- set, when there is one, and a closing is re-opened when one follows it
-- there: LAG and LEAD, with no join and no pass one after another. What each
-- counts:
--   an opening, its sum plus the sum of the closing it re-opens (debits less
--     credits each), on its own date; its whole sum when it re-opens none;
--   a closing re-opened, nothing (its opening counts the difference);
--   a closing never re-opened, its sum at the end of its own day, after
--     every other line of it (VX_MAYORCTA_APERTURAS): a statement ending on
--     that day ends before it, one starting after it brings it forward (a
--     result account opens the new year at zero).
-- Nothing is counted, and no line listed, on a day whose opening and closing
-- lines leave the account as it was. The first line carries what the day's
-- closing or opening counts; its other lines count nothing. Summary lines
-- take no part. One row per scope and line:
--   CIERRE          on an opening's first line, the first line of the
--                   closing it re-opens (NULL: none; NULL on other lines);
--   SALDO           what the line carries, debits less credits;
--   [DEBE-HABER],   its side and amount (an addition of 0 keeps the line's own
--   IMPORTE         side);
--   INCLUIDA        1 when the line is listed: the first line of a closing
--                   or opening that counts something.
-- Written with common table expressions, window functions, CASE, one cross
-- join and UNION ALL alone (no recursion, LIMIT or TOP), so that the same
-- text holds on the server, but for the side's collation.
CREATE VIEW VX_APERTURAS AS
    WITH LINEAS AS (
        SELECT a.AMBITO, m.ID, m.CUENTA, CASE WHEN a.AMBITO = 1 THEN m.UNEGOCIO END AS UNIDAD, date(m.FECHA) AS DIA,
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
           CASE WHEN SALDO < 0 THEN 'H' WHEN SALDO > 0 THEN 'D' ELSE DH END COLLATE TSQL AS [DEBE-HABER],
           ABS(SALDO) AS IMPORTE, INCLUIDA
    FROM CUENTAN;

-- The rows of the whole account, read by the statements of an account as a
-- whole (the view names no CUENTA or FECHA of its own: the ledger's
-- statements name those unqualified).
CREATE VIEW VE_APERTURACTA AS
    SELECT ID, CIERRE, SALDO, [DEBE-HABER], IMPORTE, INCLUIDA FROM VX_APERTURAS WHERE AMBITO = 0;

-- The rows per business unit, read by the statements of one unit.
CREATE VIEW VE_APERTURACTA_UNEG AS
    SELECT ID, CIERRE, SALDO, [DEBE-HABER], IMPORTE, INCLUIDA FROM VX_APERTURAS WHERE AMBITO = 1;

-- The opening and closing lines an account statement lists, each with what it
-- counts in place of its side and amount; in AMBITO the scope. A closing
-- never re-opened stands at its day's last millisecond: after every line of
-- its day in date order, whatever its time (a server's datetime keeps
-- milliseconds), left out by a period that ends on that day (the work table's
-- statements compare the date and time; the statement definitions say so with
-- "endOfDay"), and before every day after it.
CREATE VIEW VX_MAYORCTA_APERTURAS AS
    SELECT m.ID, m.PERIODO, m.MES_OPERATIVO, m.[NUMERO ASIENTO], m.SECUENCIA,
           CASE WHEN m.EsCierre = 1 THEN strftime('%Y-%m-%d %H:%M:%f', date(m.FECHA), '+86399.999 seconds') ELSE m.FECHA END AS FECHA, m.FECHASUBDIARIO,
           m.VENCIMIENTO, m.TC, m.SUCURSAL, m.NUMERO, m.LETRA, m.IDCOMPROBANTE, m.IDCOMPLEMENTO, m.CUENTA,
           o.[DEBE-HABER], o.IMPORTE, m.DETALLE, m.IdVendedor, m.UNEGOCIO, m.IdCajas, m.SucursalCuenta, m.Moneda,
           m.Cotizacion, m.ESRESUMEN, m.ES_SALDO_APERTURA, m.EsCierre, m.CONCILIADO, m.FechaHora_Grabacion,
           m.LIVA_TIPO, m.LIVA_ImpNetoGrav, m.LIVA_ImpNoGrav, m.LIVA_ImpIVA, m.LIVA_ImpIVAREC, m.LIVA_ImpIVA2,
           m.LIVA_ImpIVA3, m.LIVA_ImpIVA4, m.LIVA_TOTAL, m.LIVA_Ret_IBtos, m.LIVA_Ret_Ganancias, m.LIVA_Ret_Perc,
           m.TIPO_REG, m.CABCUENTA, m.CabImporte, m.EsAjuste, m.Ajuste_Hasta, m.ChPropio, m.tj_observaciones,
           m.NROCOMPROBANTEBANCARIO, m.IdBanco, m.TJ_NroCupon, m.TJ_NroSocio, m.TJ_cuotas, o.AMBITO
    FROM VX_APERTURAS o JOIN MV_ASIENTOS m ON m.ID = o.ID
    WHERE o.INCLUIDA = 1;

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
    FROM VX_MAYORCTA_APERTURAS WHERE AMBITO = 0;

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
    FROM VX_MAYORCTA_APERTURAS WHERE AMBITO = 1;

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
-- On a large ledger a number repeats across voucher types and points of sale
-- (thousands of lines share "00000001"): the ledger builder's per-row voucher
-- lookups (detail from the ledger, the delivery-note origin of a sale) need
-- the whole voucher key. The rest covers a voucher's balance on an account
-- (the receipt's balance view: its lines' sides and amounts, without the
-- summary, opening and closing lines) from the index alone, about four page
-- reads less per voucher. Statements that take a voucher's lines in the order
-- they were entered say so (ORDER BY ID): this index hands them back by account.
-- It comes after IX_MV_ASIENTOS_CPTES on purpose: where both fit a lookup
-- equally (a voucher's lines on one account, as the balance view's
-- subqueries ask), SQLite takes the index created last, and this one's pages
-- are those the voucher's own lookup has just read. The number leads: every
-- lookup gives the whole key, and SQLite compares an index's texts column by
-- column through the server's collation, so a key that parts at its first
-- column (numbers differ, while a few voucher types and points of sale repeat
-- everywhere) costs one comparison instead of three at each step of a seek.
CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE
    ON MV_ASIENTOS (NUMERO, SUCURSAL, LETRA, TC, CUENTA, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, [DEBE-HABER], IMPORTE);
-- A receipt's printout lists the applications printed on it (by the
-- receipt's type and id): without this index each printout read every
-- application.
CREATE INDEX IX_MV_APLICACION_PRINT ON MV_APLICACION (IDCOMPROBANTE_PRINT, TC_PRINT);
-- The opening and closing lines alone (a few per account and year), with
-- every column VX_APERTURAS reads of them: the pairing of opening and closing
-- entries reads these lines alone instead of the whole ledger.
CREATE INDEX IX_MV_ASIENTOS_APERTURAS
    ON MV_ASIENTOS (CUENTA, FECHA, EsCierre, ES_SALDO_APERTURA, ESRESUMEN, [DEBE-HABER], IMPORTE, UNEGOCIO, PERIODO,
                    MES_OPERATIVO, [NUMERO ASIENTO])
    WHERE ES_SALDO_APERTURA = 1 OR EsCierre = 1;
-- The closing lines alone. The server's filtered indexes take no OR, so
-- there the opening lines and the closing lines have an index each, which
-- the server reads together for VX_APERTURAS (tsql.sql). Here the index above
-- holds both and serves the view alone; this one keeps the two files' objects
-- the same and holds the same few closing lines again (no statement names a
-- closing line alone, so the planner never takes it).
CREATE INDEX IX_MV_ASIENTOS_CIERRES
    ON MV_ASIENTOS (CUENTA, FECHA, EsCierre, ES_SALDO_APERTURA, ESRESUMEN, [DEBE-HABER], IMPORTE, UNEGOCIO, PERIODO,
                    MES_OPERATIVO, [NUMERO ASIENTO])
    WHERE EsCierre = 1;
