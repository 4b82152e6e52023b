-- The statistics database "KV_ESTADISTICAS": its own configuration table,
-- laid out as the main one ("TimeOut", the file-transfer customer code).

CREATE TABLE TA_CONFIGURACION (
    GRUPO            TEXT COLLATE TSQL NOT NULL DEFAULT 'DATOS',
    CLAVE            TEXT COLLATE TSQL NOT NULL,
    VALOR            TEXT COLLATE TSQL,
    VALORAUX         TEXT COLLATE TSQL,
    PoliticaNegocio  INTEGER NOT NULL DEFAULT 0,
    CONSTRAINT len_CLAVE CHECK (length(CLAVE) <= 100)
);
CREATE UNIQUE INDEX IX_TA_CONFIGURACION ON TA_CONFIGURACION (CLAVE, GRUPO);
