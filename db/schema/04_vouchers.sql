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
    ImpDescuento1    NUMERIC,                      -- discount granted on a receipt or payment order
    retsuss_importe  NUMERIC,                      -- SUSS retention of a receipt or payment order
    OBSERVACIONES    TEXT COLLATE TSQL,
    TELEFONO         TEXT COLLATE TSQL,            -- contact written on the voucher, when any
    NOMBRE           TEXT COLLATE TSQL,
    ANULADO          INTEGER NOT NULL DEFAULT 0,
    -- Electronic-invoice and printing data: the tax agency's voucher code,
    -- the customer's VAT condition, the origin voucher (type and number),
    -- the receiver's document and the carrier.
    CodCpteAfip      INTEGER,
    CondicionIva     TEXT COLLATE TSQL,
    TcOrigen         TEXT COLLATE TSQL,
    ComprobanteOrigen TEXT COLLATE TSQL,
    documentotipo    TEXT COLLATE TSQL,
    DOCUMENTONUMERO  TEXT COLLATE TSQL,
    transporte       TEXT COLLATE TSQL,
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
    IMPORTE        NUMERIC,
    -- Printing data of a line: unit, VAT rate and net unit price, batches
    -- and their quantities ("|" lists), discount, taxes, unit conversion,
    -- the quantity of the origin voucher and the lumber price unit.
    IdUnidad           TEXT COLLATE TSQL,
    AlicIVA            NUMERIC,
    importe_s_iva      NUMERIC,
    EntregadoMOstrador NUMERIC,
    Nro_Lote           TEXT COLLATE TSQL,
    Nro_Serie          TEXT COLLATE TSQL,
    PorcDto            NUMERIC,
    Impuestos          NUMERIC,
    ControladoPor      TEXT COLLATE TSQL,
    CantidadUd         NUMERIC,
    IdUnidadBase       TEXT COLLATE TSQL,
    Equiv_UDBase       NUMERIC,
    CANTIDAD_ORIGEN    NUMERIC,
    Ud_Pr              TEXT COLLATE TSQL,
    Importe_Ud         NUMERIC,
    Entregado          NUMERIC,
    -- Kitchen and bar orders: what the kitchen already prepared and what
    -- was already passed on to be invoiced.
    Cantidadpreparada  NUMERIC,
    CANTIDADAFACTURAR  NUMERIC
);

-- Article lines as the voucher printing reads them: the unit price as
-- Importe (and without VAT as importe_s_iva), the line amount as Total.
CREATE VIEW V_MV_CPTEINSUMOS AS
    SELECT rowid AS ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, RENGLON, IDARTICULO, DESCRIPCION, CANTIDAD,
           PRECIO AS Importe, IFNULL(importe_s_iva, PRECIO) AS importe_s_iva, IMPORTE AS Total, IdUnidad, AlicIVA,
           EntregadoMOstrador, Nro_Lote, Nro_Serie, PorcDto, Impuestos, ControladoPor, CantidadUd, IdUnidadBase,
           Equiv_UDBase, CANTIDAD_ORIGEN, Ud_Pr, Importe_Ud, Cantidadpreparada, CANTIDADAFACTURAR
    FROM MV_CPTE_ARTICULOS;

-- Lines of the orders ('NP') not yet wholly delivered.
CREATE VIEW VT_V_MV_Insumos_NPPendiente AS
    SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, IFNULL(Entregado, 0) AS Entregado,
           CANTIDAD - IFNULL(Entregado, 0) AS Pendiente
    FROM MV_CPTE_ARTICULOS
    WHERE TC = 'NP' AND CANTIDAD - IFNULL(Entregado, 0) > 0;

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
           IMPORTE, RETGAN_Importe, RETIBR_Importe, RETIVA_Importe, ImpDescuento1, retsuss_importe,
           OBSERVACIONES, ANULADO, TELEFONO, NOMBRE,
           rowid AS ID, CodCpteAfip, CondicionIva, TcOrigen, ComprobanteOrigen, documentotipo, DOCUMENTONUMERO,
           transporte
    FROM MV_CPTE;

-- Observations of a voucher by kind: 'EN' header, 'PP' footer, 'OC' other
-- concepts (with amounts of their own and the trip's date and number).
CREATE TABLE MV_CPTE_OBSERV (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    TC             TEXT COLLATE TSQL NOT NULL,
    IDCOMPROBANTE  TEXT COLLATE TSQL NOT NULL,
    IDCOMPLEMENTO  INTEGER NOT NULL DEFAULT 0,
    Tipo_Obs       TEXT COLLATE TSQL NOT NULL,
    Observacion    TEXT COLLATE TSQL,
    Importe        NUMERIC,
    importe_s_iva  NUMERIC,
    fechavj        TEXT,
    NroViaje       TEXT COLLATE TSQL
);

CREATE VIEW V_MV_CPTE_Observ AS
    SELECT ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Tipo_Obs, Observacion, Importe, importe_s_iva, fechavj, NroViaje
    FROM MV_CPTE_OBSERV;

-- The electronic authorisation (CAE) of the vouchers the tax agency approved.
CREATE TABLE MV_CPTE_ELECTRONICOS (
    TC             TEXT COLLATE TSQL NOT NULL,
    IDCOMPROBANTE  TEXT COLLATE TSQL NOT NULL,
    IDCOMPLEMENTO  INTEGER NOT NULL DEFAULT 0,
    Fecha_CPTE     TEXT,
    CAE            TEXT COLLATE TSQL,
    Vto_CAE        TEXT
);

CREATE VIEW V_MV_CPTE_ELECTRONICOS AS
    SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, Fecha_CPTE, CAE, Vto_CAE FROM MV_CPTE_ELECTRONICOS;

-- The work of a quote or a work order: one line per task, with hours (in
-- minutes), the hour rate and an optional RTF description.
CREATE TABLE MV_CPTETAREAS (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                   TEXT COLLATE TSQL NOT NULL,
    IDCOMPROBANTE        TEXT COLLATE TSQL NOT NULL,
    IDCOMPLEMENTO        INTEGER NOT NULL DEFAULT 0,
    IDTAREA              TEXT COLLATE TSQL,
    Descripcion          TEXT COLLATE TSQL,
    Horas                NUMERIC,
    ValorHora            NUMERIC,
    Total                NUMERIC,
    valorHora_S_Iva      NUMERIC,
    descripcionadicional TEXT COLLATE TSQL
);

CREATE VIEW V_MV_CPTETAREAS AS
    SELECT ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, Descripcion, Horas, ValorHora, Total, valorHora_S_Iva,
           descripcionadicional
    FROM MV_CPTETAREAS;

-- The diary of the work done on a voucher's tasks; observations are RTF.
CREATE TABLE MV_DIARIOS (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    TC             TEXT COLLATE TSQL NOT NULL,
    IDCOMPROBANTE  TEXT COLLATE TSQL NOT NULL,
    IDCOMPLEMENTO  INTEGER NOT NULL DEFAULT 0,
    IDTAREA        TEXT COLLATE TSQL,
    Fecha          TEXT,
    Descripcion    TEXT COLLATE TSQL,
    Observaciones  TEXT COLLATE TSQL,
    Minutos        NUMERIC
);

CREATE VIEW V_MV_DIARIOS AS
    SELECT ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, Fecha, Descripcion, Observaciones, Minutos
    FROM MV_DIARIOS;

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

-- Stock movements (receipts of goods "IR", transfers "STK5", "STK7") by line.
CREATE TABLE MV_STOCK (
    TC             TEXT COLLATE TSQL NOT NULL,
    IDCOMPROBANTE  TEXT COLLATE TSQL NOT NULL,
    IDCOMPLEMENTO  INTEGER NOT NULL DEFAULT 0,
    RENGLON        INTEGER NOT NULL,
    FECHA          datetime NOT NULL,
    IdDeposito     TEXT COLLATE TSQL,
    IdDepositoDestino TEXT COLLATE TSQL,
    UNEGOCIO       TEXT COLLATE TSQL,
    IDARTICULO     TEXT COLLATE TSQL,
    DESCRIPCION    TEXT COLLATE TSQL,
    CANTIDAD       NUMERIC,
    OBSERVACIONES  TEXT COLLATE TSQL
);
CREATE VIEW V_MV_STOCK AS
    SELECT rowid AS ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, RENGLON, FECHA, IdDeposito, IdDepositoDestino, UNEGOCIO,
           IDARTICULO, DESCRIPCION, CANTIDAD, OBSERVACIONES
    FROM MV_STOCK;
