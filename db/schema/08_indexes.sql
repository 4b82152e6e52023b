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
-- The balance kinds sum each account's cheques still to fall due, received
-- or given, of a unit or all: this index, led by the account, answers those
-- sums without touching the table (kind 4 over the demo: 0.03-0.05 s of
-- scattered reads became 0.007 s).
CREATE INDEX IX_MV_CHEQUES_CUENTA ON MV_CHEQUES (CUENTAORIGEN, TIPO, VENCIMIENTO, IMPORTE, UNEGOCIO);
-- On a large ledger a number repeats across voucher types and points of sale
-- (thousands of lines share "00000001"): the ledger builder's per-row voucher
-- lookups (detail from the ledger, the delivery-note origin of a sale) need
-- the whole voucher key. The rest covers a voucher's balance on an account
-- (the receipt's balance view: its lines' sides and amounts, without the
-- summary, opening and closing lines) from the index alone, about four page
-- reads less per voucher. Statements that take a voucher's lines in the order
-- they were entered say so (ORDER BY ID): this index hands them back by account.
CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE
    ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, [DEBE-HABER], IMPORTE);
CREATE INDEX IX_MV_APLICACION_COMPROBANTE ON MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA);
-- The ledger builder's balances sum the lines of each account up to a date:
-- this index answers them without touching the table. The date comes second
-- so that a sum bounded by date is covered too (the planner otherwise takes
-- the account-and-date index and reads every line's row).
CREATE INDEX IX_MV_ASIENTOS_SALDOS ON MV_ASIENTOS (CUENTA, FECHA, [DEBE-HABER], ESRESUMEN, IMPORTE);
-- The open-voucher views sum, per voucher of a customer or supplier, what
-- settles it (the applications whose origin it is) and what it has used up
-- (the applications it makes): both sums read these indexes alone.
CREATE INDEX IX_MV_APLICACION_ORIGEN_CUENTA
    ON MV_APLICACION (CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE);
CREATE INDEX IX_MV_APLICACION_CUENTA
    ON MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, IMPORTE);
-- The same views group the customers' and the suppliers' ledger lines per
-- voucher: in this index's order, with every column they read, the grouping
-- needs neither a sort nor the table.
CREATE INDEX IX_MV_ASIENTOS_CPTES
    ON MV_ASIENTOS (CUENTA, TC, SUCURSAL, NUMERO, LETRA, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, [DEBE-HABER], IMPORTE,
                    FECHA, VENCIMIENTO, IdVendedor, UNEGOCIO, DETALLE);
-- A receipt's printout lists the applications printed on it (by the
-- receipt's type and id): without this index each printout read every
-- application.
CREATE INDEX IX_MV_APLICACION_PRINT ON MV_APLICACION (IDCOMPROBANTE_PRINT, TC_PRINT);
-- The opening and closing lines alone (a few per account and year), with
-- every column VE_APERTURACTA reads of them: what an opening line adds is
-- worked out from its own account's opening and closing lines, which without
-- this index meant reading every line of the account.
CREATE INDEX IX_MV_ASIENTOS_APERTURAS
    ON MV_ASIENTOS (CUENTA, FECHA, EsCierre, ES_SALDO_APERTURA, ESRESUMEN, [DEBE-HABER], IMPORTE)
    WHERE ES_SALDO_APERTURA = 1 OR EsCierre = 1;
