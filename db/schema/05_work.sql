-- Work tables shared by all workstations: each row carries its owner's key
-- (machine|user) in USUARIO and every builder touches only its own rows.

CREATE TABLE AUX_MAYORES (
    ID                      INTEGER PRIMARY KEY AUTOINCREMENT,
    USUARIO                 TEXT COLLATE TSQL,
    CUENTA                  TEXT COLLATE TSQL,
    CCOSTO                  TEXT COLLATE TSQL,
    SALDO_ANTERIOR          NUMERIC,
    SALDO_PERIODO           NUMERIC,
    SALDO_ACTUAL            NUMERIC,
    [NUMERO ASIENTO]        INTEGER,
    SECUENCIA               INTEGER,
    FECHA                   datetime,
    VENCIMIENTO             datetime,
    DETALLE                 TEXT COLLATE TSQL,
    TC                      TEXT COLLATE TSQL,
    SUCURSAL                TEXT COLLATE TSQL,
    NUMERO                  TEXT COLLATE TSQL,
    LETRA                   TEXT COLLATE TSQL,
    [IMPORTE-DEBE]          NUMERIC,
    [IMPORTE-HABER]         NUMERIC,
    SALDO_PARCIAL           NUMERIC,
    Tipo_Reg                TEXT COLLATE TSQL,
    TituloCopiador          TEXT COLLATE TSQL,
    NroComprobanteBancario  TEXT COLLATE TSQL,
    ConVto                  INTEGER,
    OrdenDeCompra           TEXT COLLATE TSQL,
    AP_TCO                  TEXT COLLATE TSQL,
    AP_SUCURSAL             TEXT COLLATE TSQL,
    AP_NUMERO               TEXT COLLATE TSQL,
    AP_LETRA                TEXT COLLATE TSQL,
    IdVendedor              TEXT COLLATE TSQL,
    IdComprobante           TEXT COLLATE TSQL,
    EsSaldoApertura         INTEGER,
    Cotizacion              NUMERIC,
    Moneda                  TEXT COLLATE TSQL,
    IdCajas                 TEXT COLLATE TSQL,
    Adicional1              NUMERIC,
    Adicional2              NUMERIC,
    Adicional3              NUMERIC,
    Adicional4              TEXT COLLATE TSQL,
    Adicional5              TEXT COLLATE TSQL,
    Adicional6              NUMERIC,
    UNEGOCIO                TEXT COLLATE TSQL,
    -- Read by report selection formulas, written by no builder statement.
    tipovista               TEXT COLLATE TSQL,
    DESCRIPCION             TEXT COLLATE TSQL,
    CONCILIADO              INTEGER,
    ZONA                    TEXT COLLATE TSQL,
    PROVINCIA               TEXT COLLATE TSQL,
    IDCOND_CPRA_VTA         TEXT COLLATE TSQL,
    SALDO                   NUMERIC,
    -- The owner's key is never cut: two keys cut alike would share rows.
    CONSTRAINT len_USUARIO CHECK (length(USUARIO) <= 50)
);
CREATE INDEX IX_AUX_MAYORES_USUARIO ON AUX_MAYORES (USUARIO, CUENTA);

-- The builder copies whole ledger lines with one INSERT ... SELECT; the
-- suite's server cuts an over-long voucher text to the column's width and
-- keeps the row, so one odd line must not cost the statement every row.
-- Rows that go in are cut by the dialect to the widths listed here (a row
-- trigger would make SQLite copy a large insert's rows once more first);
-- an update of those columns is cut after the row changes (SQLite cannot
-- change NEW before it).
CREATE TABLE tsql_cut_widths (
    table_name  TEXT NOT NULL COLLATE NOCASE,
    column_name TEXT NOT NULL COLLATE NOCASE,
    width       INTEGER NOT NULL CHECK (width > 0),
    PRIMARY KEY (table_name, column_name)
);
INSERT INTO tsql_cut_widths VALUES
    ('AUX_MAYORES', 'SUCURSAL', 4), ('AUX_MAYORES', 'NUMERO', 8), ('AUX_MAYORES', 'LETRA', 1),
    ('AUX_MAYORES', 'IdVendedor', 4), ('AUX_MAYORES', 'UNEGOCIO', 4);
CREATE TRIGGER AUX_MAYORES_ANCHOS_UPD AFTER UPDATE OF SUCURSAL, NUMERO, LETRA, IdVendedor, UNEGOCIO ON AUX_MAYORES
WHEN length(NEW.SUCURSAL) > 4 OR length(NEW.NUMERO) > 8 OR length(NEW.LETRA) > 1
  OR length(NEW.IdVendedor) > 4 OR length(NEW.UNEGOCIO) > 4
BEGIN
    UPDATE AUX_MAYORES SET SUCURSAL = substr(SUCURSAL, 1, 4), NUMERO = substr(NUMERO, 1, 8),
        LETRA = substr(LETRA, 1, 1), IdVendedor = substr(IdVendedor, 1, 4), UNEGOCIO = substr(UNEGOCIO, 1, 4)
    WHERE ID = NEW.ID;
END;

CREATE TABLE AUX_TMP (
    USUARIO  TEXT COLLATE TSQL,
    Cuenta   TEXT COLLATE TSQL
);
CREATE INDEX IX_AUX_TMP_USUARIO ON AUX_TMP (USUARIO);

-- The printable lines of the vouchers a workstation is about to print. The
-- receipt builder's copies name the nineteen value columns TC .. COLUMNA11
-- they carry; ID, an identity the copy does not name, gives the order of
-- writing; the later columns take their defaults in a copy.
CREATE TABLE AUX_MV_CPTE (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    TC              TEXT COLLATE TSQL,
    USUARIO         TEXT COLLATE TSQL,
    TIPO            TEXT COLLATE TSQL,
    SECCION         TEXT COLLATE TSQL,
    IDCOMPROBANTE   TEXT COLLATE TSQL,
    IDCOMPLEMENTO   INTEGER,
    COLUMNA1 TEXT COLLATE TSQL, COLUMNA2 TEXT COLLATE TSQL, COLUMNA3 TEXT COLLATE TSQL,
    COLUMNA4 TEXT COLLATE TSQL, COLUMNA5 TEXT COLLATE TSQL, COLUMNA6 TEXT COLLATE TSQL,
    COLUMNA7 TEXT COLLATE TSQL, COLUMNA8 TEXT COLLATE TSQL,
    ENCABEZADO      TEXT COLLATE TSQL,
    PIEDEPAGINA     TEXT COLLATE TSQL,
    COLUMNA9 TEXT COLLATE TSQL, COLUMNA10 TEXT COLLATE TSQL, COLUMNA11 TEXT COLLATE TSQL,
    COLUMNA12 TEXT COLLATE TSQL, COLUMNA13 TEXT COLLATE TSQL, COLUMNA14 TEXT COLLATE TSQL,
    COLUMNA15 TEXT COLLATE TSQL, COLUMNA16 TEXT COLLATE TSQL, COLUMNA17 TEXT COLLATE TSQL,
    FORMADEPAGO     VARCHAR(250) COLLATE TSQL,
    IDARTICULO      TEXT COLLATE TSQL,
    CANTIDAD_ORIGEN NUMERIC,
    IMPORTEENLETRAS TEXT COLLATE TSQL
);
CREATE INDEX IX_AUX_MV_CPTE_USUARIO ON AUX_MV_CPTE (USUARIO);

-- One row of images per voucher (no workstation in its key: building a
-- voucher again replaces its row): the electronic-invoice QR, the tax
-- agency's image and the company logo, as the files' bytes.
CREATE TABLE AUX_MV_CPTEQR (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Usuario        TEXT COLLATE TSQL,
    TC             TEXT COLLATE TSQL,
    idcomprobante  TEXT COLLATE TSQL,
    muestra_logo   TEXT COLLATE TSQL,
    QR_AFIP        BLOB,
    IMG_AFIP       BLOB,
    LOGO_EMPRESA   BLOB
);

-- The subdiary journal in two columns, keyed by the application user: each
-- row pairs a debit line with a credit line of one entry. `fecha` holds the
-- stored date when the debit side leads and "dd/mm/yy" when the credit side does.
CREATE TABLE AUX_SUBDIARIOS (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    Usuario         TEXT COLLATE TSQL,
    Periodo         INTEGER,
    Mes_Operativo   INTEGER,
    [numero asiento] INTEGER,
    fecha           TEXT,
    TC              TEXT COLLATE TSQL,
    Sucursal        TEXT COLLATE TSQL,
    Numero          TEXT COLLATE TSQL,
    Letra           TEXT COLLATE TSQL,
    CabImporte      NUMERIC,
    cuenta_D        TEXT COLLATE TSQL,
    descripcion_D   TEXT COLLATE TSQL,
    importe_D       NUMERIC,
    concepto        TEXT COLLATE TSQL,
    cuenta_H        TEXT COLLATE TSQL,
    descripcion_H   TEXT COLLATE TSQL,
    importe_H       NUMERIC
);

-- The report views over the work table (V_AUX_MAYORES_*) are the program's
-- own: db/own/sqlite.sql.
