-- Chart of accounts, customers' and suppliers' additional data, and the code
-- tables the report form filters by. Seller, business-unit and cash-box codes
-- are numbers right-aligned to width 4 with leading blanks ("   1").

CREATE TABLE MA_CUENTAS (
    CODIGO          TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    CodigoOpcional  TEXT COLLATE TSQL,
    DESCRIPCION     TEXT COLLATE TSQL,
    TITULO          INTEGER DEFAULT 0,            -- 1: title account, takes no entries
    NIVEL           INTEGER,
    tipovista       TEXT COLLATE TSQL,            -- CL/CM/CB customers, PR/PE suppliers, OT other
    Confidencial    INTEGER NOT NULL DEFAULT 0,   -- hidden from restricted users
    DADA_DE_BAJA    INTEGER NOT NULL DEFAULT 0,   -- 1: closed, offered by no lookup
    BLOQUEO         INTEGER NOT NULL DEFAULT 0,   -- 1: blocked
    BIENES          INTEGER NOT NULL DEFAULT 0,   -- 1: fixed-asset account
    Ajuste          INTEGER NOT NULL DEFAULT 0,   -- 1: adjusted for inflation
    MEDIODEPAGO     TEXT COLLATE TSQL,            -- EF cash, RI/RG/RB/RO retentions, CH cheque, TJ card, DB bank, DC
    CAJAYBANCO      INTEGER NOT NULL DEFAULT 0,   -- 1: a cash or bank account
    CONSTRAINT len_CODIGO CHECK (length(CODIGO) <= 15),
    CONSTRAINT len_CodigoOpcional CHECK (length(CodigoOpcional) <= 15)
);
CREATE INDEX IX_MA_CUENTAS_OPC ON MA_CUENTAS (CodigoOpcional);

CREATE TABLE MA_CUENTASADIC (
    CODIGO           TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    RAZON_SOCIAL     TEXT COLLATE TSQL,
    CUIT             TEXT COLLATE TSQL,
    CONDICIONIVA     INTEGER,
    DOMICILIO        TEXT COLLATE TSQL,
    LOCALIDAD        TEXT COLLATE TSQL,
    CODIGOPOSTAL     TEXT COLLATE TSQL,
    PROVINCIA        TEXT COLLATE TSQL,
    ZONA             TEXT COLLATE TSQL,
    TELEFONO         TEXT COLLATE TSQL,
    FAX              TEXT COLLATE TSQL,          -- the customer's WhatsApp number the mailing shows
    EMAIL            TEXT COLLATE TSQL,
    mail             TEXT COLLATE TSQL,
    IdVendedor       TEXT COLLATE TSQL,
    IDCOND_CPRA_VTA  TEXT COLLATE TSQL,
    UNEGOCIO         TEXT COLLATE TSQL,
    LIMITECREDITO    NUMERIC,
    CONSTRAINT len_CODIGO CHECK (length(CODIGO) <= 15),
    CONSTRAINT len_IdVendedor CHECK (length(IdVendedor) <= 4),
    CONSTRAINT len_UNEGOCIO CHECK (length(UNEGOCIO) <= 4)
);

-- Classifications of accounts, with the colour (a colour number as text) of
-- their rows in the mailed tables.
CREATE TABLE ta_clasificaciones (
    codigo       TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    descripcion  TEXT COLLATE TSQL,
    Color        TEXT COLLATE TSQL
);

-- Contacts: people with an address, and which vouchers' mail each receives
-- (payments and collections, work orders, purchase orders).
CREATE TABLE MA_CONTACTOS (
    IdContacto         INTEGER PRIMARY KEY AUTOINCREMENT,
    Nombre_y_Apellido  TEXT COLLATE TSQL,
    Cargo              TEXT COLLATE TSQL,
    CELULAR            TEXT COLLATE TSQL,
    email              TEXT COLLATE TSQL,
    CuentaRel          TEXT COLLATE TSQL,
    MAILPGCB           INTEGER,
    MAILOT             INTEGER,
    MAILOC             INTEGER,
    Domicilio          TEXT COLLATE TSQL,
    Localidad          TEXT COLLATE TSQL,
    Telefono           TEXT COLLATE TSQL
);

-- The accounts a contact speaks for.
CREATE TABLE MA_CONTACTOS_CUENTAS (
    IDCONTACTO  INTEGER NOT NULL,
    CUENTA      TEXT COLLATE TSQL NOT NULL,
    PRIMARY KEY (IDCONTACTO, CUENTA)
);

-- Branches of an account (a customer's shops or depots).
CREATE TABLE MA_CUENTASSUC (
    CODIGO        TEXT COLLATE TSQL NOT NULL,
    SUCURSAL      INTEGER NOT NULL,
    RAZON_SOCIAL  TEXT COLLATE TSQL,
    CONTACTO      TEXT COLLATE TSQL,
    DOMICILIO     TEXT COLLATE TSQL,
    PRIMARY KEY (CODIGO, SUCURSAL)
);

CREATE TABLE TA_ESTADOS (
    CODIGO       TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL,
    CONSTRAINT len_CODIGO CHECK (length(CODIGO) <= 4)
);

CREATE TABLE TA_ZONAS (
    ZONA         TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL
);

CREATE TABLE TA_VENDEDORES (
    IDVENDEDOR   TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL,
    EMAIL        TEXT COLLATE TSQL,
    COMISION     NUMERIC,
    CONSTRAINT len_IDVENDEDOR CHECK (length(IDVENDEDOR) <= 4)
);
CREATE VIEW V_TA_VENDEDORES AS
    SELECT IDVENDEDOR, DESCRIPCION, DESCRIPCION AS NOMBRE, EMAIL, COMISION FROM TA_VENDEDORES;
-- The lookup box adds sellers through the view, naming the seller NOMBRE.
CREATE TRIGGER V_TA_VENDEDORES_ins INSTEAD OF INSERT ON V_TA_VENDEDORES
BEGIN
    INSERT INTO TA_VENDEDORES (IDVENDEDOR, DESCRIPCION, EMAIL, COMISION)
    VALUES (NEW.IDVENDEDOR, coalesce(NEW.NOMBRE, NEW.DESCRIPCION), NEW.EMAIL, NEW.COMISION);
END;

-- Sale and purchase conditions: days to the due date and surcharge.
CREATE TABLE TA_CPRA_VTA (
    IDCond_Cpra_Vta  TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    descripcion      TEXT COLLATE TSQL,
    CantidadDias     INTEGER NOT NULL DEFAULT 0,
    porcrecargo      NUMERIC NOT NULL DEFAULT 0,
    HabilitadoPara   TEXT COLLATE TSQL,            -- V sales, C purchases, VC both
    DtoMaximo        NUMERIC,                      -- highest discount allowed, percent
    FechaHora_Grabacion TEXT,                      -- when the row was written
    CONSTRAINT len_IDCond_Cpra_Vta CHECK (length(IDCond_Cpra_Vta) <= 4)
);
CREATE VIEW V_TA_Cpra_Vta AS
    SELECT IDCond_Cpra_Vta, descripcion, CantidadDias, porcrecargo, HabilitadoPara, DtoMaximo, FechaHora_Grabacion
    FROM TA_CPRA_VTA;
CREATE TRIGGER V_TA_Cpra_Vta_ins INSTEAD OF INSERT ON V_TA_Cpra_Vta
BEGIN
    INSERT INTO TA_CPRA_VTA (IDCond_Cpra_Vta, descripcion, CantidadDias, porcrecargo, HabilitadoPara, DtoMaximo,
                             FechaHora_Grabacion)
    VALUES (NEW.IDCond_Cpra_Vta, NEW.descripcion, coalesce(NEW.CantidadDias, 0), coalesce(NEW.porcrecargo, 0),
            NEW.HabilitadoPara, NEW.DtoMaximo, NEW.FechaHora_Grabacion);
END;

-- Motives of sales and purchases, and the tax and account rows of each motive
-- by VAT condition ("   1" to "   8"). Tables under the names the program
-- reads and writes.
CREATE TABLE V_TA_MotivoVta (
    IDMotivoVta  TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL,
    CONSTRAINT len_IDMotivoVta CHECK (length(IDMotivoVta) <= 10)
);
CREATE TABLE V_TA_MotivoCpra (
    IDMotivoCpra TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL,
    CONSTRAINT len_IDMotivoCpra CHECK (length(IDMotivoCpra) <= 10)
);
CREATE TABLE V_TA_Input_Ventas (
    IdMotivoVta TEXT COLLATE TSQL NOT NULL, CondIva TEXT COLLATE TSQL NOT NULL,
    Repuestos TEXT COLLATE TSQL, Servicios TEXT COLLATE TSQL, Otros TEXT COLLATE TSQL,
    V_DFI_CTAVTA TEXT COLLATE TSQL, V_DFI_IMPINT TEXT COLLATE TSQL, V_DFI_PERCIB TEXT COLLATE TSQL,
    V_DFI_PERCIVA TEXT COLLATE TSQL, V_DFI_PERCGAN TEXT COLLATE TSQL, V_DFI_DESCUENTO TEXT COLLATE TSQL,
    C_CFI_CTACPRA TEXT COLLATE TSQL, C_CFI_IMPINT TEXT COLLATE TSQL, C_CFI_PERCIB TEXT COLLATE TSQL,
    C_CFI_PERCIVA TEXT COLLATE TSQL, C_CFI_PERCGAN TEXT COLLATE TSQL, C_CFI_DESCUENTO TEXT COLLATE TSQL,
    PG_DESCUENTO TEXT COLLATE TSQL, PG_RETGAN TEXT COLLATE TSQL, PG_RETIB TEXT COLLATE TSQL,
    PG_RETIVA TEXT COLLATE TSQL, PG_ANTICIPOS TEXT COLLATE TSQL,
    CB_DESCUENTO TEXT COLLATE TSQL, CB_RETGAN TEXT COLLATE TSQL, CB_RETIB TEXT COLLATE TSQL,
    CB_RETIVA TEXT COLLATE TSQL, CB_ANTICIPOS TEXT COLLATE TSQL,
    DFI_IVARI TEXT COLLATE TSQL, DFI_IVARNI TEXT COLLATE TSQL, COSTO_MERCADERIA TEXT COLLATE TSQL,
    V_DFI_IMPITC TEXT COLLATE TSQL,
    PRIMARY KEY (IdMotivoVta, CondIva)
);
CREATE TABLE V_TA_Input_Compras (
    IdMotivoCpra TEXT COLLATE TSQL NOT NULL, CondIva TEXT COLLATE TSQL NOT NULL,
    Repuestos TEXT COLLATE TSQL, Servicios TEXT COLLATE TSQL, Otros TEXT COLLATE TSQL,
    V_DFI_CTAVTA TEXT COLLATE TSQL, V_DFI_IMPINT TEXT COLLATE TSQL, V_DFI_PERCIB TEXT COLLATE TSQL,
    V_DFI_PERCIVA TEXT COLLATE TSQL, V_DFI_PERCGAN TEXT COLLATE TSQL, V_DFI_DESCUENTO TEXT COLLATE TSQL,
    C_CFI_CTACPRA TEXT COLLATE TSQL, C_CFI_IMPINT TEXT COLLATE TSQL, C_CFI_PERCIB TEXT COLLATE TSQL,
    C_CFI_PERCIVA TEXT COLLATE TSQL, C_CFI_PERCGAN TEXT COLLATE TSQL, C_CFI_DESCUENTO TEXT COLLATE TSQL,
    PG_DESCUENTO TEXT COLLATE TSQL, PG_RETGAN TEXT COLLATE TSQL, PG_RETIB TEXT COLLATE TSQL,
    PG_RETIVA TEXT COLLATE TSQL, PG_ANTICIPOS TEXT COLLATE TSQL,
    CB_DESCUENTO TEXT COLLATE TSQL, CB_RETGAN TEXT COLLATE TSQL, CB_RETIB TEXT COLLATE TSQL,
    CB_RETIVA TEXT COLLATE TSQL, CB_ANTICIPOS TEXT COLLATE TSQL,
    CFI_IVARI TEXT COLLATE TSQL, CFI_IVARNI TEXT COLLATE TSQL, C_CFI_IMPITC TEXT COLLATE TSQL,
    CFI_IVARI1 TEXT COLLATE TSQL, CFI_IVARI2 TEXT COLLATE TSQL,
    PRIMARY KEY (IdMotivoCpra, CondIva)
);

-- Maintenance records of an account (codes 25 wide).
CREATE TABLE V_MA_MANTENIMIENTOS (
    CODIGO       TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL,
    CUENTA       TEXT COLLATE TSQL,
    CONSTRAINT len_CODIGO CHECK (length(CODIGO) <= 25)
);

CREATE TABLE TA_UNIDADNEGOCIO (
    codigo        TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    Descripcion   TEXT COLLATE TSQL,
    razon_social  TEXT COLLATE TSQL,
    Cuit          TEXT COLLATE TSQL,
    PDV           TEXT COLLATE TSQL,
    ruta_reporte  TEXT COLLATE TSQL,             -- folder of the unit's voucher forms
    usaefc        INTEGER NOT NULL DEFAULT 0,    -- 1: the unit issues electronic vouchers
    CONSTRAINT len_codigo CHECK (length(codigo) <= 4)
);
CREATE VIEW V_TA_UNIDADNEGOCIO AS
    SELECT codigo, Descripcion, razon_social, Cuit, PDV, ruta_reporte, usaefc FROM TA_UNIDADNEGOCIO;

-- Cash boxes. A table under the name the program writes to: the status bar
-- creates the row of an unknown cash box.
CREATE TABLE V_TA_CAJAS (
    IdCajas       TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    Descripcion   TEXT COLLATE TSQL,
    Restringida   INTEGER NOT NULL DEFAULT 0,
    CONSTRAINT len_IdCajas CHECK (length(IdCajas) <= 4)
);

CREATE TABLE V_TA_DEPOSITO (
    IdDeposito    TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    Descripcion   TEXT COLLATE TSQL,
    Restringido   INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE V_TA_FAMILIAS (
    IdFamilia     TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    Descripcion   TEXT COLLATE TSQL,
    Restringida   INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE MA_ARTICULOS (
    IDARTICULO   TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL,
    IdFamilia    TEXT COLLATE TSQL,
    PRECIO       NUMERIC,
    ALICUOTAIVA  NUMERIC,
    idrubro      TEXT COLLATE TSQL,            -- sector code, stored right-aligned ("   1")
    Pesable      INTEGER NOT NULL DEFAULT 0,
    talledefault TEXT COLLATE TSQL,
    CodigoArtProveedor TEXT COLLATE TSQL,      -- the supplier's own code, printed on voucher lines
    CONSTRAINT len_IDARTICULO CHECK (length(IDARTICULO) <= 20)
);
CREATE VIEW V_MA_ARTICULOS AS
    SELECT IDARTICULO, DESCRIPCION, IdFamilia, PRECIO, ALICUOTAIVA, idrubro, Pesable, talledefault,
           CodigoArtProveedor
    FROM MA_ARTICULOS;

-- Import dispatch records of batches.
CREATE TABLE stk_despachos (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    NroLote       TEXT COLLATE TSQL NOT NULL,
    ControladoPor TEXT COLLATE TSQL,
    Descripcion   TEXT COLLATE TSQL
);

-- Customers and suppliers as the lookups show them.
CREATE VIEW VT_CLIENTES AS
    SELECT c.CODIGO, c.DESCRIPCION, c.CodigoOpcional, c.tipovista,
           a.RAZON_SOCIAL, a.CUIT, a.DOMICILIO, a.LOCALIDAD, a.PROVINCIA, a.ZONA, a.TELEFONO, a.EMAIL,
           a.IdVendedor, a.IDCOND_CPRA_VTA, a.UNEGOCIO, a.LIMITECREDITO, c.Dada_De_Baja, a.FAX
    FROM MA_CUENTAS c LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
    WHERE c.TITULO = 0 AND c.tipovista IN ('CL', 'CM', 'CB');

CREATE VIEW VT_PROVEEDORES AS
    SELECT c.CODIGO, c.DESCRIPCION, c.CodigoOpcional, c.tipovista,
           a.RAZON_SOCIAL, a.CUIT, a.DOMICILIO, a.LOCALIDAD, a.PROVINCIA, a.ZONA, a.TELEFONO, a.EMAIL,
           a.IDCOND_CPRA_VTA, a.UNEGOCIO, a.IdVendedor AS IDVENDEDOR, c.Dada_De_Baja
    FROM MA_CUENTAS c LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
    WHERE c.TITULO = 0 AND c.tipovista IN ('PR', 'PE');

-- Voucher types: whether their numbering may change, the letters they use
-- and, per letter, the last number and the range of numbers.
CREATE TABLE TA_COMPROBANTES (
    CODIGO              TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION         TEXT COLLATE TSQL,
    ModificaNumeracion  TEXT COLLATE TSQL,
    Letras              TEXT COLLATE TSQL,
    A_ULTIMO_NRO  INTEGER,
    A_NRO_DESDE   INTEGER,
    A_NRO_HASTA   INTEGER,
    B_ULTIMO_NRO  INTEGER,
    B_NRO_DESDE   INTEGER,
    B_NRO_HASTA   INTEGER,
    C_ULTIMO_NRO  INTEGER,
    C_NRO_DESDE   INTEGER,
    C_NRO_HASTA   INTEGER,
    X_ULTIMO_NRO  INTEGER,
    X_NRO_DESDE   INTEGER,
    X_NRO_HASTA   INTEGER,
    E_ULTIMO_NRO  INTEGER,
    E_NRO_DESDE   INTEGER,
    E_NRO_HASTA   INTEGER,
    M_ULTIMO_NRO  INTEGER,
    M_NRO_DESDE   INTEGER,
    M_NRO_HASTA   INTEGER,
    R_ULTIMO_NRO  INTEGER,
    R_NRO_DESDE   INTEGER,
    R_NRO_HASTA   INTEGER
);

-- Voucher books: per voucher type and business unit (right-aligned code),
-- each book with its default branch and last number per letter.
CREATE TABLE V_TA_CPTE (
    CODIGO      TEXT COLLATE TSQL NOT NULL,
    UNEGOCIO    TEXT COLLATE TSQL,
    TALONARIO   INTEGER NOT NULL,
    A_SUC_DEFAULT INTEGER,
    A_ULTIMO_NRO  INTEGER,
    B_SUC_DEFAULT INTEGER,
    B_ULTIMO_NRO  INTEGER,
    C_SUC_DEFAULT INTEGER,
    C_ULTIMO_NRO  INTEGER,
    X_SUC_DEFAULT INTEGER,
    X_ULTIMO_NRO  INTEGER,
    E_SUC_DEFAULT INTEGER,
    E_ULTIMO_NRO  INTEGER,
    M_SUC_DEFAULT INTEGER,
    M_ULTIMO_NRO  INTEGER,
    R_SUC_DEFAULT INTEGER,
    R_ULTIMO_NRO  INTEGER,
    SISTEMA       TEXT COLLATE TSQL            -- 'VENTAS' or 'COMPRAS'
);

-- The one row of retention, perception and discount accounts: collections
-- (CB_), payments (PG_) and the tax accounts of both sides (CFI_).
CREATE TABLE TA_CUENTASIVA (
    CB_RETIVA     TEXT COLLATE TSQL,
    CB_RETIB      TEXT COLLATE TSQL,
    CB_RETGAN     TEXT COLLATE TSQL,
    CB_DESCUENTO  TEXT COLLATE TSQL,
    PG_RETIVA     TEXT COLLATE TSQL,
    PG_RETIB      TEXT COLLATE TSQL,
    PG_RETGAN     TEXT COLLATE TSQL,
    PG_DESCUENTO  TEXT COLLATE TSQL,
    CFI_RETPERC   TEXT COLLATE TSQL,
    CFI_RETIBTOS  TEXT COLLATE TSQL,
    CFI_RETIGAN   TEXT COLLATE TSQL
);

-- Banks named by cheque and bank lines.
CREATE TABLE V_TA_BANCOS (
    IDBANCO      TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL
);

-- Fixed assets (numeric codes) and their events, numbered per asset.
CREATE TABLE MA_BIENES (
    CODIGO       INTEGER NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL,
    CUENTA       TEXT COLLATE TSQL,
    FECHA_ALTA   TEXT
);

CREATE TABLE MA_BIENES_novedades (
    ID           INTEGER NOT NULL,
    CODIGO       INTEGER NOT NULL,
    FECHA        TEXT,
    DESCRIPCION  TEXT COLLATE TSQL,
    PRIMARY KEY (CODIGO, ID)
);

-- Exchange rates of the currencies other than the peso, several a day; the
-- latest of a day (highest ID) counts. MONEDA<n> is the rate of currency n.
CREATE TABLE TA_COTIZACION (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    FECHA_HORA  TEXT NOT NULL,
    MONEDA2     NUMERIC,
    MONEDA3     NUMERIC
);

-- The address book: every contact with an address, under the name of the
-- account it speaks for (linked, else its own account) when it has one.
CREATE VIEW vt_e_mail AS
    SELECT COALESCE((SELECT m.DESCRIPCION FROM MA_CONTACTOS_CUENTAS l JOIN MA_CUENTAS m ON m.CODIGO = l.CUENTA
                     WHERE l.IDCONTACTO = c.IdContacto ORDER BY l.CUENTA LIMIT 1),
                    (SELECT m.DESCRIPCION FROM MA_CUENTAS m WHERE m.CODIGO = c.CuentaRel), '') AS razonsocial,
           c.email AS email, c.Nombre_y_Apellido AS Contacto, c.Cargo AS Cargo,
           COALESCE(NULLIF(c.CELULAR, ''), c.Telefono) AS Telefono
    FROM MA_CONTACTOS c
    WHERE c.email IS NOT NULL AND c.email <> '';

-- The contacts of each account, through its links and through the contact's
-- own account.
CREATE VIEW vt_ma_cuentas_contactos AS
    SELECT l.CUENTA AS cuenta, c.Nombre_y_Apellido AS nombre_y_apellido, c.CELULAR AS celular,
           c.Telefono AS telefono
    FROM MA_CONTACTOS_CUENTAS l JOIN MA_CONTACTOS c ON c.IdContacto = l.IDCONTACTO
    UNION
    SELECT c.CuentaRel, c.Nombre_y_Apellido, c.CELULAR, c.Telefono
    FROM MA_CONTACTOS c
    WHERE c.CuentaRel IS NOT NULL AND c.CuentaRel <> '';

-- VAT conditions, by the code that settings and vouchers store.
CREATE TABLE TA_CONDIVA (
    Codigo       TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL
);

-- Documents published for an account on the upload server (quotes among them).
CREATE TABLE MA_CUENTAS_ARCHIVOS_RELACIONADOS (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    CUENTA          TEXT COLLATE TSQL NOT NULL,
    RUTA_ARCHIVO    TEXT COLLATE TSQL,
    OBSERVACIONES   TEXT COLLATE TSQL,
    EsPresupuesto   TEXT COLLATE TSQL,
    NroPresupuesto  TEXT COLLATE TSQL
);
