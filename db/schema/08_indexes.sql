-- Indexes of the large tables, built after the demo data is loaded (one
-- sort per index is far cheaper than keeping them up to date row by row).
-- Text keys compare through the TSQL collation, which costs more than a
-- plain comparison: voucher lookups are served by an index on the number
-- alone (almost unique by itself) rather than on the four key columns.

CREATE UNIQUE INDEX PK_MV_CPTE ON MV_CPTE (IDCOMPROBANTE, TC, IDCOMPLEMENTO);
CREATE UNIQUE INDEX PK_MV_CPTE_ARTICULOS ON MV_CPTE_ARTICULOS (IDCOMPROBANTE, TC, IDCOMPLEMENTO, RENGLON);
CREATE INDEX IX_MV_ASIENTOS_CUENTA ON MV_ASIENTOS (CUENTA, FECHA);
CREATE INDEX IX_MV_ASIENTOS_NUMERO ON MV_ASIENTOS (NUMERO);
CREATE INDEX IX_MV_ASIENTOS_FECHA ON MV_ASIENTOS (FECHA);
CREATE INDEX IX_MV_ASIENTOS_ASIENTO ON MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO]);
CREATE INDEX IX_MV_APLICACION_NUMERO ON MV_APLICACION (NUMERO);
CREATE INDEX IX_MV_APLICACION_ORIGEN ON MV_APLICACION (NUMERO_ORIGEN);
-- The indexes the program's own statements need (the ledger builder, the
-- open-voucher views, the receipt's printout, the opening entries) are the
-- program's, not the suite's: db/own/sqlite.sql.
