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

-- How the statements count opening and closing entries (VX_APERTURAS,
-- VE_APERTURACTA, VE_APERTURACTA_UNEG, VE_MAYORCTA, ...) is the program's own
-- rule: its views are in db/own/sqlite.sql.
