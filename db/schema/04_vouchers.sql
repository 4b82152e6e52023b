-- Voucher headers, their article lines and the cheques received and given.
-- Delivery notes ('RM') live only here: they make no ledger entry.
-- The keys of the headers and lines are unique indexes (08_indexes.sql),
-- built once the demo data is in.

CREATE TABLE MV_CPTE (
    TC               TEXT COLLATE TSQL NOT NULL,
    IDCOMPROBANTE    TEXT COLLATE TSQL NOT NULL,
    IDCOMPLEMENTO    INTEGER NOT NULL DEFAULT 0,
    ORIGEN           TEXT COLLATE TSQL NOT NULL,   -- 'V' sales, 'C' purchases
    CUENTA           TEXT COLLATE TSQL NOT NULL,
    FECHA            datetime NOT NULL,
    VENCIMIENTO      datetime,
    IDVENDEDOR       TEXT COLLATE TSQL,
    UNEGOCIO         TEXT COLLATE TSQL,
    IDCOND_CPRA_VTA  TEXT COLLATE TSQL,
    IdCajas          TEXT COLLATE TSQL,
    SucursalCuenta   INTEGER NOT NULL DEFAULT 0,
    Moneda           TEXT COLLATE TSQL,
    Cotizacion       NUMERIC,
    NETOGRAVADO      NUMERIC NOT NULL DEFAULT 0,
    IMPORTEIVA       NUMERIC NOT NULL DEFAULT 0,
    IMPORTEIVAREC    NUMERIC NOT NULL DEFAULT 0,
    LIVA_IMPIVA2     NUMERIC NOT NULL DEFAULT 0,
    LIVA_IMPIVA3     NUMERIC NOT NULL DEFAULT 0,
    LIVA_IMPIVA4     NUMERIC NOT NULL DEFAULT 0,
    IMPORTE          NUMERIC NOT NULL DEFAULT 0,
    RETGAN_Importe   NUMERIC,
    RETIBR_Importe   NUMERIC,
    RETIVA_Importe   NUMERIC,
    OBSERVACIONES    TEXT COLLATE TSQL,
    TELEFONO         TEXT COLLATE TSQL,            -- contact written on the voucher, when any
    NOMBRE           TEXT COLLATE TSQL,
    ANULADO          INTEGER NOT NULL DEFAULT 0,
    CONSTRAINT len_TC CHECK (length(TC) <= 6),
    CONSTRAINT len_IDCOMPROBANTE CHECK (length(IDCOMPROBANTE) = 13)
);

CREATE TABLE MV_CPTE_ARTICULOS (
    TC             TEXT COLLATE TSQL NOT NULL,
    IDCOMPROBANTE  TEXT COLLATE TSQL NOT NULL,
    IDCOMPLEMENTO  INTEGER NOT NULL DEFAULT 0,
    RENGLON        INTEGER NOT NULL,
    IDARTICULO     TEXT COLLATE TSQL,
    DESCRIPCION    TEXT COLLATE TSQL,
    CANTIDAD       NUMERIC,
    PRECIO         NUMERIC,
    IMPORTE        NUMERIC
);

-- TIPO 'R': received from a customer (CuentaOrigen) with a receipt;
-- TIPO 'E': given to a supplier (CuentaOrigen) with a payment order.
CREATE TABLE MV_CHEQUES (
    ID             INTEGER PRIMARY KEY,
    TIPO           TEXT COLLATE TSQL NOT NULL,
    BANCO          TEXT COLLATE TSQL,
    NUMEROCHEQUE   TEXT COLLATE TSQL,
    IMPORTE        NUMERIC NOT NULL,
    FECHA          datetime NOT NULL,
    VENCIMIENTO    datetime NOT NULL,
    CUENTAORIGEN   TEXT COLLATE TSQL NOT NULL,
    TC             TEXT COLLATE TSQL,
    IDCOMPROBANTE  TEXT COLLATE TSQL,
    UNEGOCIO       TEXT COLLATE TSQL,
    ESTADO         TEXT COLLATE TSQL          -- 'CARTERA', 'DEPOSITADO', 'ENTREGADO'
);

-- Voucher headers as the reports read them, every origin.
CREATE VIEW V_MV_CPTE AS
    SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO,
           substr(IDCOMPROBANTE, 1, 4) COLLATE TSQL AS SUCURSAL, substr(IDCOMPROBANTE, 5, 8) COLLATE TSQL AS NUMERO,
           substr(IDCOMPROBANTE, 13, 1) COLLATE TSQL AS LETRA,
           ORIGEN, CUENTA, FECHA, VENCIMIENTO, IDVENDEDOR, UNEGOCIO, IDCOND_CPRA_VTA, IdCajas, SucursalCuenta,
           Moneda, Cotizacion, NETOGRAVADO, IMPORTEIVA, IMPORTEIVAREC, LIVA_IMPIVA2, LIVA_IMPIVA3, LIVA_IMPIVA4,
           IMPORTE, RETGAN_Importe, RETIBR_Importe, RETIVA_Importe, OBSERVACIONES, ANULADO, TELEFONO, NOMBRE
    FROM MV_CPTE;

-- The purchases side alone.
CREATE VIEW C_MV_CPTE AS
    SELECT * FROM V_MV_CPTE WHERE ORIGEN = 'C';

CREATE VIEW V_ChequesRecibidos AS
    SELECT ID, BANCO, NUMEROCHEQUE, IMPORTE AS Importe, FECHA AS Fecha, VENCIMIENTO AS Vencimiento,
           CUENTAORIGEN AS CuentaOrigen, TC, IDCOMPROBANTE, UNEGOCIO, ESTADO
    FROM MV_CHEQUES WHERE TIPO = 'R';

CREATE VIEW V_ChequesEntregados AS
    SELECT ID, BANCO, NUMEROCHEQUE, IMPORTE AS Importe, FECHA AS Fecha, VENCIMIENTO AS Vencimiento,
           CUENTAORIGEN AS CuentaOrigen, TC, IDCOMPROBANTE, UNEGOCIO, ESTADO
    FROM MV_CHEQUES WHERE TIPO = 'E';

-- The means of payment of a receipt or a payment order: its ledger lines on
-- the other side from the customer's (or supplier's) line: cash, cheques,
-- banks, retentions.
CREATE VIEW V_MEDIOSPAGO AS
    SELECT a.TC, a.SUCURSAL, a.NUMERO, a.LETRA, a.CUENTA, c.DESCRIPCION, a.FECHA, a.IMPORTE, a.DETALLE, a.IdCajas
    FROM MV_ASIENTOS a LEFT JOIN MA_CUENTAS c ON c.CODIGO = a.CUENTA
    WHERE a.ESRESUMEN = 0 AND a.ES_SALDO_APERTURA = 0 AND coalesce(a.EsCierre, 0) = 0
      AND ((a.TC IN ('CB', 'CBCT', 'CBFP') AND a.[DEBE-HABER] = 'D')
           OR (a.TC IN ('PG', 'OPG', 'PGFP') AND a.[DEBE-HABER] = 'H'));
