-- Fiscal years, the ledger (one row per entry line) and the applications of
-- paying vouchers to paid ones. The voucher key is TC plus IDCOMPROBANTE:
-- 4-digit point of sale, 8-digit number and the letter, kept in their own
-- columns and joined by a computed column so the two can never disagree.

CREATE TABLE MV_EJERCICIOS (
    PERIODO        INTEGER NOT NULL PRIMARY KEY,
    DESCRIPCION    TEXT COLLATE TSQL,
    [Fecha Desde]  datetime,
    [fecha hasta]  datetime,
    Cerrado        INTEGER,                        -- books closed
    Cancelacion    INTEGER,                        -- result accounts cancelled
    Cierre         INTEGER                         -- closing entry done
);

-- An entry is (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO]); its lines are
-- numbered by SECUENCIA, and line 1 of a voucher's entry is the line on the
-- customer's or supplier's account, which carries the VAT-book columns.
CREATE TABLE MV_ASIENTOS (
    ID                  INTEGER PRIMARY KEY,
    PERIODO             INTEGER NOT NULL,
    MES_OPERATIVO       INTEGER NOT NULL,
    [NUMERO ASIENTO]    INTEGER NOT NULL,
    SECUENCIA           INTEGER NOT NULL,
    FECHA               datetime NOT NULL,                 -- 'YYYY-MM-DD'
    FECHASUBDIARIO      datetime,                          -- 'YYYY-MM-DD'
    VENCIMIENTO         datetime,                          -- 'YYYY-MM-DD'
    TC                  TEXT COLLATE TSQL,
    SUCURSAL            TEXT COLLATE TSQL,
    NUMERO              TEXT COLLATE TSQL,
    LETRA               TEXT COLLATE TSQL,
    IDCOMPROBANTE       TEXT COLLATE TSQL GENERATED ALWAYS AS (SUCURSAL || NUMERO || LETRA) VIRTUAL,
    IDCOMPLEMENTO       INTEGER NOT NULL DEFAULT 0,
    CUENTA              TEXT COLLATE TSQL NOT NULL,
    [DEBE-HABER]        TEXT COLLATE TSQL NOT NULL,    -- 'D' debit, 'H' credit
    IMPORTE             NUMERIC NOT NULL,
    DETALLE             TEXT COLLATE TSQL,
    IdVendedor          TEXT COLLATE TSQL,
    UNEGOCIO            TEXT COLLATE TSQL,
    IdCajas             TEXT COLLATE TSQL,
    SucursalCuenta      INTEGER NOT NULL DEFAULT 0,
    Moneda              TEXT COLLATE TSQL,
    Cotizacion          NUMERIC,
    ESRESUMEN           INTEGER NOT NULL DEFAULT 0,    -- summary line: repeats detail lines
    ES_SALDO_APERTURA   INTEGER NOT NULL DEFAULT 0,
    EsCierre            INTEGER,
    CONCILIADO          INTEGER NOT NULL DEFAULT 0,
    FechaHora_Grabacion datetime,                          -- 'YYYY-MM-DD HH:MM:SS'
    LIVA_TIPO           TEXT COLLATE TSQL,             -- 'VENTAS' / 'COMPRAS' on VAT-book lines
    LIVA_ImpNetoGrav    NUMERIC,
    LIVA_ImpNoGrav      NUMERIC,
    LIVA_ImpIVA         NUMERIC,
    LIVA_ImpIVAREC      NUMERIC,
    LIVA_ImpIVA2        NUMERIC,
    LIVA_ImpIVA3        NUMERIC,
    LIVA_ImpIVA4        NUMERIC,
    LIVA_TOTAL          NUMERIC,
    LIVA_Ret_IBtos      NUMERIC,                       -- retentions a payment made: gross income,
    LIVA_Ret_Ganancias  NUMERIC,                       -- income tax
    LIVA_Ret_Perc       NUMERIC,                       -- and VAT
    TIPO_REG            TEXT COLLATE TSQL,             -- subdiary of the entry; 'ÿRS' general journal
    CABCUENTA           TEXT COLLATE TSQL,             -- the voucher header's account
    CabImporte          NUMERIC,                       -- and its amount
    EsAjuste            INTEGER NOT NULL DEFAULT 0,    -- 1 on the lines of an adjustment entry
    Ajuste_Hasta        INTEGER,                       -- the fiscal year the adjustment runs to
    -- Means-of-payment details of receipt lines: cheques and bank, cards.
    ChPropio               INTEGER,                    -- 1 own cheque
    tj_observaciones       TEXT COLLATE TSQL,
    NROCOMPROBANTEBANCARIO TEXT COLLATE TSQL,
    IdBanco                TEXT COLLATE TSQL,
    TJ_NroCupon            TEXT COLLATE TSQL,
    TJ_NroSocio            TEXT COLLATE TSQL,
    TJ_cuotas              INTEGER,
    CONSTRAINT ck_DEBE_HABER CHECK ([DEBE-HABER] IN ('D', 'H'))
);

-- One row per application: the paying (or invoicing) voucher in TC ...
-- LETRA, the voucher it settles in TCO_ORIGEN ... LETRA_ORIGEN, on CUENTA.
-- An invoice that bills a delivery note applies it with TCO_ORIGEN 'RM'.
CREATE TABLE MV_APLICACION (
    ID                    INTEGER PRIMARY KEY,
    TC                    TEXT COLLATE TSQL NOT NULL,
    SUCURSAL              TEXT COLLATE TSQL NOT NULL,
    NUMERO                TEXT COLLATE TSQL NOT NULL,
    LETRA                 TEXT COLLATE TSQL NOT NULL,
    IDCOMPROBANTE         TEXT COLLATE TSQL GENERATED ALWAYS AS (SUCURSAL || NUMERO || LETRA) VIRTUAL,
    TCO_ORIGEN            TEXT COLLATE TSQL NOT NULL,
    SUCURSAL_ORIGEN       TEXT COLLATE TSQL NOT NULL,
    NUMERO_ORIGEN         TEXT COLLATE TSQL NOT NULL,
    LETRA_ORIGEN          TEXT COLLATE TSQL NOT NULL,
    IDCOMPROBANTE_ORIGEN  TEXT COLLATE TSQL GENERATED ALWAYS AS (SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN) VIRTUAL,
    CUENTA                TEXT COLLATE TSQL NOT NULL,
    IMPORTE               NUMERIC NOT NULL,
    FECHA                 datetime,
    UNEGOCIO              TEXT COLLATE TSQL,
    -- The receipt on whose printout the application is listed.
    TC_PRINT              TEXT COLLATE TSQL,
    IDCOMPROBANTE_PRINT   TEXT COLLATE TSQL
);

-- Journal account lists (named by the restricted-view rule).
CREATE TABLE AC_CUENTASDIARIO (
    ID            INTEGER PRIMARY KEY,
    CUENTA        TEXT COLLATE TSQL,
    DESCRIPCION   TEXT COLLATE TSQL,
    Confidencial  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
    ID            INTEGER PRIMARY KEY,
    CUENTA        TEXT COLLATE TSQL,
    CCOSTO        TEXT COLLATE TSQL,
    DESCRIPCION   TEXT COLLATE TSQL,
    Confidencial  INTEGER NOT NULL DEFAULT 0
);

-- Voucher types by subdiary: the subdiary that registers each type.
CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
    SUBDIARIO  TEXT COLLATE TSQL NOT NULL,
    TC         TEXT COLLATE TSQL NOT NULL,
    PRIMARY KEY (SUBDIARIO, TC)
);

-- Summary entries of the subdiaries: the dates each one carried to the
-- ledger. A date covered by an entry in force (Anulado 0) is closed in its
-- subdiary; a reversed one (Anulado 1) opens its dates again.
CREATE TABLE MV_CONTROL_AS_RES (
    SUBDIARIO    TEXT COLLATE TSQL NOT NULL,
    PERIODO      INTEGER NOT NULL,
    ID           INTEGER NOT NULL,
    Fecha_Desde  datetime,                             -- 'YYYY-MM-DD'
    Fecha_Hasta  datetime,                             -- 'YYYY-MM-DD'
    Anulado      INTEGER,
    PRIMARY KEY (SUBDIARIO, PERIODO, ID)
);

-- Opening and closing entries as the account statements count them. A
-- closing entry (its lines EsCierre 1) takes an account's balance out at a
-- year's end; an opening entry (ES_SALDO_APERTURA 1, not EsCierre 1) puts a
-- balance in. An entry is one entry number (PERIODO, MES_OPERATIVO,
-- [NUMERO ASIENTO]) on one date; its lines on one account are summed, on the
-- whole account (AMBITO 0) and per business unit of the lines (AMBITO 1).
-- Each opening re-opens the latest closing of the same account (and unit),
-- dated on or before it, that no earlier opening re-opened: on one day the
-- closings come before the openings, then the entries go by their first
-- line's ID. Counting closings +1 and openings -1 in that order, that closing
-- is the latest one after which the count stood where it stands just before
-- the opening (between the two every closing was re-opened, so the count came
-- back to that value; an opening that finds every closing re-opened has the
-- count at its lowest so far, which no closing leaves it at). Taking the
-- closings by the count after them and the openings by the count before
-- them, each such set alternates: a second closing that leaves the count at v
-- needs an opening from v in between, and a second opening from v a closing
-- to v. So an opening re-opens the entry before it in its set, when there is
-- one, and a closing is re-opened when an entry follows it there: LAG and
-- LEAD, with no join and no pass entry after entry. What an entry counts:
--   an opening, its sum plus the sum of the closing it re-opens (debits less
--     credits each), on its own date; its whole sum when it re-opens none;
--   a closing re-opened, nothing (its opening counts the difference);
--   a closing never re-opened, its sum from the day after its date (the
--     account then holds what the books hold: a result account starts the
--     new year at zero).
-- The entry's first line carries what it counts; its other lines count
-- nothing. Summary lines take no part. One row per scope and line:
--   CIERRE          on an opening's first line, the first line of the
--                   closing it re-opens (NULL: none; NULL on other lines);
--   SALDO           what the line carries, debits less credits;
--   [DEBE-HABER],   its side and amount (an addition of 0 keeps the line's own
--   IMPORTE         side);
--   INCLUIDA        1 when the line is listed: the first line of an opening
--                   that re-opens none, or of an entry that counts something.
-- Written with common table expressions, window functions, CASE, one cross
-- join and UNION ALL alone (no recursion, LIMIT or TOP), so that the same
-- text holds on the server, but for the side's collation.
CREATE VIEW VX_APERTURAS AS
    WITH LINEAS AS (
        SELECT a.AMBITO, m.ID, m.CUENTA, CASE WHEN a.AMBITO = 1 THEN m.UNEGOCIO END AS UNIDAD, m.FECHA,
               m.PERIODO, m.MES_OPERATIVO, m.[NUMERO ASIENTO] AS ASIENTO, m.[DEBE-HABER] AS DH,
               CASE WHEN m.EsCierre = 1 THEN 1 ELSE 0 END AS CIERRA,
               CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE -m.IMPORTE END AS SALDO
        FROM MV_ASIENTOS m CROSS JOIN (SELECT 0 AS AMBITO UNION ALL SELECT 1 AS AMBITO) a
        WHERE (m.ES_SALDO_APERTURA = 1 OR m.EsCierre = 1) AND m.ESRESUMEN = 0),
    DE_ASIENTO AS (
        SELECT AMBITO, ID, CUENTA, UNIDAD, FECHA, CIERRA, DH,
               MIN(ID) OVER (PARTITION BY AMBITO, CUENTA, UNIDAD, FECHA, PERIODO, MES_OPERATIVO, ASIENTO, CIERRA)
                   AS PRIMERA,
               SUM(SALDO) OVER (PARTITION BY AMBITO, CUENTA, UNIDAD, FECHA, PERIODO, MES_OPERATIVO, ASIENTO, CIERRA)
                   AS SALDO
        FROM LINEAS),
    ASIENTOS AS (
        SELECT AMBITO, ID, CUENTA, UNIDAD, CIERRA, DH, SALDO,
               SUM(CASE WHEN CIERRA = 1 THEN 1 ELSE -1 END)
                   OVER (PARTITION BY AMBITO, CUENTA, UNIDAD ORDER BY FECHA, CIERRA DESC, ID
                         ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS NIVEL,
               ROW_NUMBER() OVER (PARTITION BY AMBITO, CUENTA, UNIDAD ORDER BY FECHA, CIERRA DESC, ID) AS ORDEN
        FROM DE_ASIENTO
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
               CASE WHEN CIERRA = 0 AND ANTERIOR IS NULL THEN 1
                    WHEN CIERRA = 0 AND ROUND(SALDO + SALDO_ANTERIOR, 4) <> 0 THEN 1
                    WHEN CIERRA = 1 AND SIGUIENTE IS NULL AND ROUND(SALDO, 4) <> 0 THEN 1
                    ELSE 0 END AS INCLUIDA
        FROM PARES
        UNION ALL
        SELECT AMBITO, ID, DH, NULL, 0, 0 FROM DE_ASIENTO WHERE ID <> PRIMERA)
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
-- counts in place of its side and amount, and a closing never re-opened on
-- the day after its own (from which it counts); in AMBITO the scope.
CREATE VIEW VX_MAYORCTA_APERTURAS AS
    SELECT m.ID, m.PERIODO, m.MES_OPERATIVO, m.[NUMERO ASIENTO], m.SECUENCIA,
           CASE WHEN m.EsCierre = 1 THEN date(m.FECHA, '+1 day') ELSE m.FECHA END AS FECHA, m.FECHASUBDIARIO,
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
-- the ledger's names. (The work-table builder writes the same union in its
-- own statements, so that the ledger's lines keep their query plans.)
CREATE VIEW VE_MAYORCTA AS
    SELECT *, 0 AS AMBITO FROM MV_ASIENTOS
    WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND (EsCierre IS NULL OR EsCierre = 0)
    UNION ALL
    SELECT * FROM VX_MAYORCTA_APERTURAS WHERE AMBITO = 0;

-- The same for the statements of one business unit: its opening and closing
-- entries paired per unit.
CREATE VIEW VE_MAYORCTA_UNEG AS
    SELECT *, 1 AS AMBITO FROM MV_ASIENTOS
    WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND (EsCierre IS NULL OR EsCierre = 0)
    UNION ALL
    SELECT * FROM VX_MAYORCTA_APERTURAS WHERE AMBITO = 1;
