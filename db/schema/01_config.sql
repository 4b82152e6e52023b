-- Settings, users, menu tasks, form state and the logs the program writes.
-- Text columns compare as the suite's server does (COLLATE TSQL: letter case
-- and trailing blanks ignored); dates are ISO text.

CREATE TABLE TA_CONFIGURACION (
    GRUPO            TEXT COLLATE TSQL NOT NULL DEFAULT 'DATOS',
    CLAVE            TEXT COLLATE TSQL NOT NULL,
    VALOR            TEXT COLLATE TSQL,
    VALORAUX         TEXT COLLATE TSQL,
    PoliticaNegocio  INTEGER NOT NULL DEFAULT 0,
    CONSTRAINT len_CLAVE CHECK (length(CLAVE) <= 100),
    CONSTRAINT len_GRUPO CHECK (length(GRUPO) <= 50)
);
CREATE UNIQUE INDEX IX_TA_CONFIGURACION ON TA_CONFIGURACION (CLAVE, GRUPO);

-- Report files of each document: one name per voucher type and letter, fixed
-- report or workstation ("computer|user|FC-A"); a bare name or a ".rpt" path
-- per copy.
CREATE TABLE TA_REPORTES (
    NOMBRE    TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    Archivo   TEXT COLLATE TSQL,
    Archivo2  TEXT COLLATE TSQL,
    Archivo3  TEXT COLLATE TSQL,
    Archivo4  TEXT COLLATE TSQL
);

CREATE TABLE TA_USUARIOS (
    NOMBRE               TEXT COLLATE TSQL NOT NULL,
    SISTEMA              TEXT COLLATE TSQL NOT NULL DEFAULT 'zo000do',
    Password             TEXT COLLATE TSQL,          -- encoded, never plain
    Administrador        INTEGER NOT NULL DEFAULT 0,
    V_ConsultaHistorica  TEXT COLLATE TSQL DEFAULT 'SI',
    UNegocio             TEXT COLLATE TSQL,
    verproforma          INTEGER DEFAULT 1,
    CLASEPUSA            TEXT COLLATE TSQL,
    NombreCompleto       TEXT COLLATE TSQL,
    Email_Nombre         TEXT COLLATE TSQL,
    email_usuario        TEXT COLLATE TSQL,
    eMail_Server         TEXT COLLATE TSQL,
    email_Password       TEXT COLLATE TSQL,
    email_ServerOtro     TEXT COLLATE TSQL,
    email_de             TEXT COLLATE TSQL,
    IdVendedor           TEXT COLLATE TSQL,          -- a seller's user sees his customers only
    PRIMARY KEY (NOMBRE, SISTEMA),
    CONSTRAINT len_NOMBRE CHECK (length(NOMBRE) <= 50)
);

-- Menu entries of the suite and the entries granted to each user.
CREATE TABLE TA_MENU (
    Clave    TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    Nombre   TEXT COLLATE TSQL,
    Proceso  TEXT COLLATE TSQL,
    CONSTRAINT len_Clave CHECK (length(Clave) <= 20)
);

CREATE TABLE TA_TAREAS (
    USUARIO  TEXT COLLATE TSQL NOT NULL,
    TAREA    TEXT COLLATE TSQL NOT NULL,
    PRIMARY KEY (USUARIO, TAREA)
);

-- One row per login of a program; EGRESO stays NULL until the run ends.
CREATE TABLE CONTROL_ACCESO (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Maquina        TEXT COLLATE TSQL,
    Usuario        TEXT COLLATE TSQL,
    Formulario     TEXT COLLATE TSQL,
    Tarea          TEXT COLLATE TSQL,
    Ingreso        TEXT COLLATE TSQL,
    NombreUsuario  TEXT COLLATE TSQL,
    EGRESO         TEXT COLLATE TSQL
);

-- Voucher audit rows ("A", "M", "B") and failed logins ("ER"). A table, so
-- that the program's inserts through this name work.
CREATE TABLE V_MV_CPTEACCIONES (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    TC             TEXT COLLATE TSQL,
    IdComprobante  TEXT COLLATE TSQL,
    IdComplemento  INTEGER DEFAULT 0,
    Tipo_accion    TEXT COLLATE TSQL,
    FECHAHORA      TEXT COLLATE TSQL,
    Usuario        TEXT COLLATE TSQL,
    PC             TEXT COLLATE TSQL,
    SYSTEMUSER     TEXT COLLATE TSQL,
    Proceso        TEXT COLLATE TSQL,
    ProcesoLote    TEXT COLLATE TSQL,
    Cuenta         TEXT COLLATE TSQL
);

-- Statements the database refused.
CREATE TABLE AUX_ERR (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    Proceso      TEXT COLLATE TSQL,
    fecha        TEXT COLLATE TSQL,
    Error        INTEGER,
    Descripcion  TEXT COLLATE TSQL,
    sql          TEXT COLLATE TSQL,
    PC           TEXT COLLATE TSQL,
    Usuario      TEXT COLLATE TSQL
);

-- Last values of each form per user, and named templates (USUARIO empty).
CREATE TABLE TA_CONFIG_FORM (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    FORMULARIO  TEXT COLLATE TSQL,
    USUARIO     TEXT COLLATE TSQL,
    TIPOOBJETO  TEXT COLLATE TSQL,
    NOMBRE      TEXT COLLATE TSQL,
    PROPIEDAD   TEXT COLLATE TSQL,
    DATAFIELD   TEXT COLLATE TSQL,
    VALOR       TEXT COLLATE TSQL
);
CREATE INDEX IX_TA_CONFIG_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO);

CREATE TABLE TA_MONEDAS (
    CODIGO       TEXT COLLATE TSQL NOT NULL PRIMARY KEY,
    DESCRIPCION  TEXT COLLATE TSQL,
    SIMBOLO      TEXT COLLATE TSQL,
    COTIZACION   NUMERIC,
    CONSTRAINT len_CODIGO CHECK (length(CODIGO) <= 4)
);

-- Account ranges printed by the copy books.
CREATE TABLE TA_TITCOPIADORES (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    DESCRIPCION  TEXT COLLATE TSQL,
    Desde        TEXT COLLATE TSQL,
    Hasta        TEXT COLLATE TSQL
);

-- Automatic-mail definitions of the send window: which voucher kinds are
-- mailed by themselves (codigoactivador holds their codes), from whom, with
-- what subject and message, and whether they leave without confirmation.
CREATE TABLE v_ma_email (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    codigoactivador  TEXT COLLATE TSQL,
    baja             INTEGER NOT NULL DEFAULT 0,
    SinConfirmacion  INTEGER,
    De               TEXT COLLATE TSQL,
    Para             TEXT COLLATE TSQL,
    Asunto           TEXT COLLATE TSQL,
    mensaje          TEXT COLLATE TSQL
);

-- The sending log of the send window: one row per sending (e-mail or
-- WhatsApp). A table under the name the program writes through.
CREATE TABLE v_ma_emailmov (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    De               TEXT COLLATE TSQL,
    Para             TEXT COLLATE TSQL,
    Asunto           TEXT COLLATE TSQL,
    mensaje          TEXT COLLATE TSQL,
    Adjunto          TEXT COLLATE TSQL,
    CodigoActivador  TEXT COLLATE TSQL,
    FechaHora        TEXT,
    Usuario          TEXT COLLATE TSQL,
    TC               TEXT COLLATE TSQL,
    idcomprobante    TEXT COLLATE TSQL,
    status           TEXT COLLATE TSQL,
    Cuenta           TEXT COLLATE TSQL,
    CuentaEmail      TEXT COLLATE TSQL,
    Tipo             TEXT COLLATE TSQL,
    uidl             TEXT COLLATE TSQL,
    contestadopor    TEXT COLLATE TSQL
);

-- How vouchers of a type and letter print at a workstation ("computer|user";
-- NULL: every workstation). Copies and lines are texts that start with the number.
CREATE TABLE TA_CONFIG_IMP_CPTE (
    TC              TEXT COLLATE TSQL NOT NULL,
    LETRA           TEXT COLLATE TSQL NOT NULL,
    USUARIO         TEXT COLLATE TSQL,
    impresora       TEXT COLLATE TSQL,          -- "printer|port"
    CantCopias      TEXT COLLATE TSQL,
    CantLineas      TEXT COLLATE TSQL,
    DestinoDefault  TEXT COLLATE TSQL           -- "Pantalla", "Impresora", "E-M@ail", "Comandera ...", ...
);
