-- The restricted views read in place of seven tables for users who are not
-- administrators: the same columns, without the rows marked confidential
-- (accounts, and the ledger lines on them) or restricted (cash boxes,
-- depots, families).

CREATE VIEW SS_MA_CUENTAS AS
    SELECT * FROM MA_CUENTAS WHERE Confidencial = 0;

CREATE VIEW SS_MV_ASIENTOS AS
    SELECT m.* FROM MV_ASIENTOS m
    WHERE NOT EXISTS (SELECT 1 FROM MA_CUENTAS c WHERE c.CODIGO = m.CUENTA AND c.Confidencial <> 0);

CREATE VIEW SS_V_TA_CAJAS AS
    SELECT * FROM V_TA_CAJAS WHERE Restringida = 0;

CREATE VIEW SS_V_TA_DEPOSITO AS
    SELECT * FROM V_TA_DEPOSITO WHERE Restringido = 0;

CREATE VIEW SS_V_TA_FAMILIAS AS
    SELECT * FROM V_TA_FAMILIAS WHERE Restringida = 0;

CREATE VIEW SS_AC_CUENTASDIARIO AS
    SELECT * FROM AC_CUENTASDIARIO WHERE Confidencial = 0;

CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS
    SELECT * FROM AC_CUENTASDIARIO_CCOSTO WHERE Confidencial = 0;
