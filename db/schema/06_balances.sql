-- Balances, open vouchers, pending credits and pending delivery notes.
-- Everything here is computed from the ledger (MV_ASIENTOS) and the
-- applications (MV_APLICACION); no view reads a stored balance.
--
-- A voucher of an account is the set of its lines on that account with the
-- same TC, SUCURSAL, NUMERO and LETRA, leaving out summary, opening and
-- closing lines. A customer's voucher amount is its debits minus its credits
-- (an invoice is positive, a receipt negative); a supplier's is its credits
-- minus its debits (an invoice is positive, a payment negative).
-- What settles a voucher: the applications whose origin it is. What a credit
-- voucher has used up: the applications it makes, except the billing of
-- delivery notes (origin 'RM'), which is no use of credit.
-- Differences of amounts go through the dialect's tsql_sub, which subtracts
-- exactly as the server's money does (a plain "-" of two doubles leaves
-- residues such as 1e-12 where the server gives 0); computed texts carry the
-- TSQL collation, which SQLite gives only to plain columns.

-- The vouchers of the customers' accounts (CL, CM, CB: origin 'V') and of
-- the suppliers' (PR, PE: origin 'C'), each grouped from its own accounts'
-- lines only: the other accounts hold most of the ledger. Grouped first, then
-- joined: what settles a voucher and what it has used up are summed per
-- voucher through the applications' indexes, once for each grouped voucher
-- (the views below read them several times).
CREATE VIEW VX_CPTES_MAYOR_V AS
    SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA,
           MIN(FECHA) AS FECHA, MAX(VENCIMIENTO) AS VENCIMIENTO,
           MAX(IdVendedor) AS IDVENDEDOR, MAX(UNEGOCIO) AS UNEGOCIO,
           MAX(DETALLE) AS DETALLE,
           SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END) AS DEBE,
           SUM(CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END) AS HABER,
           (SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
            WHERE a.CUENTA = MV_ASIENTOS.CUENTA AND a.TCO_ORIGEN = MV_ASIENTOS.TC
              AND a.SUCURSAL_ORIGEN = MV_ASIENTOS.SUCURSAL AND a.NUMERO_ORIGEN = MV_ASIENTOS.NUMERO
              AND a.LETRA_ORIGEN = MV_ASIENTOS.LETRA) AS APLICADO_A,
           (SELECT SUM(p.IMPORTE) FROM MV_APLICACION p
            WHERE p.CUENTA = MV_ASIENTOS.CUENTA AND p.TC = MV_ASIENTOS.TC AND p.SUCURSAL = MV_ASIENTOS.SUCURSAL
              AND p.NUMERO = MV_ASIENTOS.NUMERO AND p.LETRA = MV_ASIENTOS.LETRA AND p.TCO_ORIGEN <> 'RM') AS APLICADO_POR
    FROM MV_ASIENTOS
    WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND (EsCierre IS NULL OR EsCierre = 0) AND TC IS NOT NULL
      AND CUENTA IN (SELECT CODIGO FROM MA_CUENTAS WHERE tipovista IN ('CL', 'CM', 'CB'))
    GROUP BY CUENTA, TC, SUCURSAL, NUMERO, LETRA;

CREATE VIEW VX_CPTES_MAYOR_C AS
    SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA,
           MIN(FECHA) AS FECHA, MAX(VENCIMIENTO) AS VENCIMIENTO,
           MAX(IdVendedor) AS IDVENDEDOR, MAX(UNEGOCIO) AS UNEGOCIO,
           MAX(DETALLE) AS DETALLE,
           SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END) AS DEBE,
           SUM(CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END) AS HABER,
           (SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
            WHERE a.CUENTA = MV_ASIENTOS.CUENTA AND a.TCO_ORIGEN = MV_ASIENTOS.TC
              AND a.SUCURSAL_ORIGEN = MV_ASIENTOS.SUCURSAL AND a.NUMERO_ORIGEN = MV_ASIENTOS.NUMERO
              AND a.LETRA_ORIGEN = MV_ASIENTOS.LETRA) AS APLICADO_A,
           (SELECT SUM(p.IMPORTE) FROM MV_APLICACION p
            WHERE p.CUENTA = MV_ASIENTOS.CUENTA AND p.TC = MV_ASIENTOS.TC AND p.SUCURSAL = MV_ASIENTOS.SUCURSAL
              AND p.NUMERO = MV_ASIENTOS.NUMERO AND p.LETRA = MV_ASIENTOS.LETRA AND p.TCO_ORIGEN <> 'RM') AS APLICADO_POR
    FROM MV_ASIENTOS
    WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND (EsCierre IS NULL OR EsCierre = 0) AND TC IS NOT NULL
      AND CUENTA IN (SELECT CODIGO FROM MA_CUENTAS WHERE tipovista IN ('PR', 'PE'))
    GROUP BY CUENTA, TC, SUCURSAL, NUMERO, LETRA;

-- Every voucher of a customer's account with what settles it.
-- SALDO: for a debit voucher what is still owed, for a credit voucher the
-- credit still unused (negative).
CREATE VIEW VX_CPTES_CTACTE_V AS
    SELECT v.CUENTA, v.FECHA, v.TC, v.SUCURSAL, v.NUMERO, v.LETRA,
           (v.SUCURSAL || v.NUMERO || v.LETRA) COLLATE TSQL AS IDCOMPROBANTE,
           c.tipovista, c.DESCRIPCION, 'V' COLLATE TSQL AS ORIGEN,
           tsql_sub(v.DEBE, v.HABER) AS IMPORTE,
           tsql_sub(IFNULL(v.APLICADO_A, 0), IFNULL(v.APLICADO_POR, 0)) AS PAGO,
           v.VENCIMIENTO, v.IDVENDEDOR, v.UNEGOCIO, v.DETALLE
    FROM VX_CPTES_MAYOR_V v JOIN MA_CUENTAS c ON c.CODIGO = v.CUENTA;

-- The same for a supplier's account, whose voucher amount is its credits
-- less its debits.
CREATE VIEW VX_CPTES_CTACTE_C AS
    SELECT v.CUENTA, v.FECHA, v.TC, v.SUCURSAL, v.NUMERO, v.LETRA,
           (v.SUCURSAL || v.NUMERO || v.LETRA) COLLATE TSQL AS IDCOMPROBANTE,
           c.tipovista, c.DESCRIPCION, 'C' COLLATE TSQL AS ORIGEN,
           tsql_sub(v.HABER, v.DEBE) AS IMPORTE,
           tsql_sub(IFNULL(v.APLICADO_A, 0), IFNULL(v.APLICADO_POR, 0)) AS PAGO,
           v.VENCIMIENTO, v.IDVENDEDOR, v.UNEGOCIO, v.DETALLE
    FROM VX_CPTES_MAYOR_C v JOIN MA_CUENTAS c ON c.CODIGO = v.CUENTA;

-- Every voucher of a customer or supplier account.
CREATE VIEW VX_CPTES_CTACTE AS
    SELECT * FROM VX_CPTES_CTACTE_V
    UNION ALL
    SELECT * FROM VX_CPTES_CTACTE_C;

-- Open vouchers per business unit: every voucher whose amount is not wholly
-- settled (debit vouchers owed, credit vouchers not used up).
CREATE VIEW VE_CPTES_SALDOS_UNEG AS
    SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, PAGO,
           tsql_sub(IMPORTE, PAGO) AS SALDO, VENCIMIENTO AS Vencimiento, IDVENDEDOR, UNEGOCIO, DESCRIPCION
    FROM VX_CPTES_CTACTE_V
    WHERE ABS(IMPORTE - PAGO) >= 0.005;

CREATE VIEW VE_CPTES_SALDOS AS
    SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, PAGO, SALDO, Vencimiento, IDVENDEDOR
    FROM VE_CPTES_SALDOS_UNEG;

-- The customers' open vouchers with the account's data, for the debt reports.
CREATE VIEW VE_CPTES_SALDOS_VENTASV AS
    SELECT s.CUENTA, s.FECHA, s.TC, s.SUCURSAL, s.NUMERO, s.LETRA, s.IDCOMPROBANTE, s.IMPORTE, s.PAGO, s.SALDO,
           s.Vencimiento, s.IDVENDEDOR, s.UNEGOCIO, s.DESCRIPCION,
           a.ZONA, a.PROVINCIA, a.IDCOND_CPRA_VTA, a.TELEFONO
    FROM VE_CPTES_SALDOS_UNEG s LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = s.CUENTA;

-- Customers' debit vouchers still owed (one row each).
CREATE VIEW VE_CPTES_IMPAGOS AS
    SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, PAGO, SALDO, Vencimiento, IDVENDEDOR,
           UNEGOCIO
    FROM VE_CPTES_SALDOS_UNEG
    WHERE IMPORTE > 0 AND SALDO > 0;

-- Customers' credit vouchers with credit left to apply; SALDO is positive.
CREATE VIEW VE_CPTES_CREDITOS_PENDIENTES_SINREMITOS AS
    SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, -IMPORTE AS IMPORTE, -PAGO AS APLICADO,
           tsql_sub(PAGO, IMPORTE) AS SALDO, VENCIMIENTO AS Vencimiento, IDVENDEDOR, UNEGOCIO
    FROM VX_CPTES_CTACTE_V
    WHERE IMPORTE < 0 AND PAGO - IMPORTE >= 0.005;

CREATE VIEW CO_CPTES_SALDOS_UNEG AS
    SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, PAGO,
           tsql_sub(IMPORTE, PAGO) AS SALDO, VENCIMIENTO AS Vencimiento, IDVENDEDOR, UNEGOCIO, DESCRIPCION
    FROM VX_CPTES_CTACTE_C
    WHERE ABS(IMPORTE - PAGO) >= 0.005;

CREATE VIEW CO_CPTES_SALDOS AS
    SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, PAGO, SALDO, Vencimiento, UNEGOCIO
    FROM CO_CPTES_SALDOS_UNEG;

-- Suppliers' debit vouchers (payments, credit notes) with credit left.
CREATE VIEW CO_CPTES_CREDITOS_PENDIENTES AS
    SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, -IMPORTE AS IMPORTE, -PAGO AS APLICADO,
           tsql_sub(PAGO, IMPORTE) AS SALDO, VENCIMIENTO AS Vencimiento, IDVENDEDOR, UNEGOCIO
    FROM VX_CPTES_CTACTE_C
    WHERE IMPORTE < 0 AND PAGO - IMPORTE >= 0.005;

-- Balance of every account that has lines: debits minus credits of every
-- line except summary lines (opening and closing lines count).
CREATE VIEW VE_SALDOSCTA AS
    SELECT s.CUENTA, c.DESCRIPCION, c.tipovista, a.UNEGOCIO, a.IdVendedor, s.DEBE, s.HABER, s.SALDO
    FROM (SELECT m.CUENTA,
                 SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE 0 END) AS DEBE,
                 SUM(CASE WHEN m.[DEBE-HABER] = 'H' THEN m.IMPORTE ELSE 0 END) AS HABER,
                 SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE -m.IMPORTE END) AS SALDO
          FROM MV_ASIENTOS m
          WHERE m.ESRESUMEN = 0
          GROUP BY m.CUENTA) s
    LEFT JOIN MA_CUENTAS c ON c.CODIGO = s.CUENTA
    LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = s.CUENTA;

-- The same per business unit of the lines.
CREATE VIEW VE_SALDOSCTA_UNEG AS
    SELECT s.CUENTA, s.UNEGOCIO, c.DESCRIPCION, c.tipovista, s.DEBE, s.HABER, s.SALDO
    FROM (SELECT m.CUENTA, m.UNEGOCIO,
                 SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE 0 END) AS DEBE,
                 SUM(CASE WHEN m.[DEBE-HABER] = 'H' THEN m.IMPORTE ELSE 0 END) AS HABER,
                 SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE -m.IMPORTE END) AS SALDO
          FROM MV_ASIENTOS m
          WHERE m.ESRESUMEN = 0
          GROUP BY m.CUENTA, m.UNEGOCIO) s
    LEFT JOIN MA_CUENTAS c ON c.CODIGO = s.CUENTA;

-- Balances without proforma vouchers, per account and business unit of the
-- lines. Opening and closing lines carry whole balances, proformas included,
-- so they count as the statements of one unit count them (VE_APERTURACTA_UNEG:
-- an opening by what it adds beyond the closing it re-opens, nothing when it
-- puts back the same amount, its whole sum when it re-opens none; a closing
-- never re-opened by its amount). The ledger's other lines are grouped first,
-- as in VE_SALDOSCTA; what the opening and closing entries count joins them
-- afterwards (a few rows).
CREATE VIEW VX_SALDOS_SPROFORMA AS
    SELECT CUENTA, UNEGOCIO, SUM(DEBE) AS DEBE, SUM(HABER) AS HABER, SUM(SALDO) AS SALDO
    FROM (SELECT m.CUENTA, m.UNEGOCIO,
                 SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE 0 END) AS DEBE,
                 SUM(CASE WHEN m.[DEBE-HABER] = 'H' THEN m.IMPORTE ELSE 0 END) AS HABER,
                 SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE -m.IMPORTE END) AS SALDO
          FROM MV_ASIENTOS m
          WHERE m.ESRESUMEN = 0 AND m.ES_SALDO_APERTURA = 0 AND (m.EsCierre IS NULL OR m.EsCierre = 0)
            AND m.TC NOT IN ('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')
          GROUP BY m.CUENTA, m.UNEGOCIO
          UNION ALL
          SELECT m.CUENTA, m.UNEGOCIO, CASE WHEN o.[DEBE-HABER] = 'D' THEN o.IMPORTE ELSE 0 END,
                 CASE WHEN o.[DEBE-HABER] = 'H' THEN o.IMPORTE ELSE 0 END, o.SALDO
          FROM VE_APERTURACTA_UNEG o JOIN MV_ASIENTOS m ON m.ID = o.ID
          WHERE o.INCLUIDA = 1)
    GROUP BY CUENTA, UNEGOCIO;

-- The balance without proformas of each account.
CREATE VIEW VE_SALDOSCTA_SPROFORMA AS
    SELECT s.CUENTA, c.DESCRIPCION, c.tipovista, a.UNEGOCIO, a.IdVendedor, s.DEBE, s.HABER, s.SALDO
    FROM (SELECT CUENTA, SUM(DEBE) AS DEBE, SUM(HABER) AS HABER, SUM(SALDO) AS SALDO
          FROM VX_SALDOS_SPROFORMA GROUP BY CUENTA) s
    LEFT JOIN MA_CUENTAS c ON c.CODIGO = s.CUENTA
    LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = s.CUENTA;

-- The same per business unit of the lines.
CREATE VIEW VE_SALDOSCTA_UNEG_SPROFORMA AS
    SELECT s.CUENTA, s.UNEGOCIO, c.DESCRIPCION, c.tipovista, s.DEBE, s.HABER, s.SALDO
    FROM VX_SALDOS_SPROFORMA s
    LEFT JOIN MA_CUENTAS c ON c.CODIGO = s.CUENTA;

-- Delivery notes not yet billed: no invoice applies them (origin 'RM') for
-- their whole amount.
CREATE VIEW VX_REMITOSPENDIENTES AS
    SELECT r.ORIGEN, r.CUENTA AS Cuenta, r.FECHA AS Fecha, r.TC, r.IDCOMPROBANTE AS idcomprobante,
           r.NETOGRAVADO AS NetoGravado, r.IMPORTEIVA AS ImporteIVA, r.IMPORTEIVAREC AS ImporteIVAREC,
           r.LIVA_IMPIVA2 AS Liva_ImpIva2, r.LIVA_IMPIVA3 AS Liva_ImpIva3, r.LIVA_IMPIVA4 AS Liva_ImpIva4,
           r.IMPORTE AS Importe, IFNULL(f.FACTURADO, 0) AS Facturado,
           r.IDVENDEDOR AS IdVendedor, r.UNEGOCIO, r.VENCIMIENTO AS Vencimiento, c.DESCRIPCION
    FROM MV_CPTE r
    LEFT JOIN MA_CUENTAS c ON c.CODIGO = r.CUENTA
    LEFT JOIN (SELECT CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS FACTURADO
               FROM MV_APLICACION WHERE TCO_ORIGEN = 'RM'
               GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN) f
           ON f.CUENTA = r.CUENTA AND f.IDCOMPROBANTE_ORIGEN = r.IDCOMPROBANTE
    WHERE r.TC = 'RM' AND r.ANULADO = 0 AND r.IMPORTE - IFNULL(f.FACTURADO, 0) >= 0.005;

CREATE VIEW V_REMITOSPENDIENTES AS
    SELECT Cuenta, Fecha, TC, idcomprobante, NetoGravado, ImporteIVA, ImporteIVAREC, Liva_ImpIva2, Liva_ImpIva3,
           Liva_ImpIva4, Importe, Facturado, IdVendedor, UNEGOCIO, Vencimiento, DESCRIPCION
    FROM VX_REMITOSPENDIENTES WHERE ORIGEN = 'V';

CREATE VIEW V_REMITOSPENDIENTES2 AS
    SELECT * FROM V_REMITOSPENDIENTES;

CREATE VIEW C_RemitosPendientes AS
    SELECT Cuenta, Fecha, TC, idcomprobante, NetoGravado, ImporteIVA, ImporteIVAREC, Liva_ImpIva2, Liva_ImpIva3,
           Liva_ImpIva4, Importe, Facturado, IdVendedor, UNEGOCIO, Vencimiento, DESCRIPCION
    FROM VX_REMITOSPENDIENTES WHERE ORIGEN = 'C';

-- What is still pending of each origin voucher, per account, as the receipt
-- printout shows it beside the applied amount: the rows of VX_CPTES_CTACTE,
-- built another way. The receipt reads it once per applied voucher, by the
-- voucher's key; a grouping would be evaluated whole before that filter
-- (SQLite carries a filter into a grouping only on columns of the binary
-- collation), so one line of each voucher and account stands for the voucher
-- (the first: no earlier line of the same voucher and account), and its sums
-- are looked up through the covering indexes, its debits less its credits in
-- one look-up (a supplier's amount is the negation). The first-line test
-- names the account through the chart's row, so that it runs after the chart
-- has ruled out the voucher's other lines (sales, taxes) rather than once for
-- each of them. The chart's kinds are compared one by one: a list of five
-- constants after IN is built into a temporary index at every execution,
-- which for a receipt's one-voucher reads cost more than the reads
-- themselves. Filtered by the voucher,
-- the view reads that voucher's lines and applications alone; read whole, it
-- is slower than the grouping, and the reports read the grouped views.
CREATE VIEW VE_SALDOAPLICACION AS
    SELECT CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE, PAGO,
           IMPORTE - PAGO AS SALDO
    FROM (SELECT CUENTA, TC AS TCO_ORIGEN, SUCURSAL AS SUCURSAL_ORIGEN, NUMERO AS NUMERO_ORIGEN,
                 LETRA AS LETRA_ORIGEN, (SUCURSAL || NUMERO || LETRA) COLLATE TSQL AS IDCOMPROBANTE_ORIGEN,
                 CASE WHEN tipovista IN ('PR', 'PE') THEN -DEBE_HABER ELSE DEBE_HABER END
                     AS IMPORTE,
                 tsql_sub(IFNULL(APLICADO_A, 0), IFNULL(APLICADO_POR, 0)) AS PAGO
          FROM (SELECT m.CUENTA, m.TC, m.SUCURSAL, m.NUMERO, m.LETRA, c.tipovista,
                       (SELECT tsql_sub(SUM(CASE WHEN x.[DEBE-HABER] = 'D' THEN x.IMPORTE ELSE 0 END),
                                        SUM(CASE WHEN x.[DEBE-HABER] = 'H' THEN x.IMPORTE ELSE 0 END))
                        FROM MV_ASIENTOS x
                        WHERE x.CUENTA = m.CUENTA AND x.TC = m.TC AND x.SUCURSAL = m.SUCURSAL
                          AND x.NUMERO = m.NUMERO AND x.LETRA = m.LETRA AND x.ESRESUMEN = 0
                          AND x.ES_SALDO_APERTURA = 0 AND (x.EsCierre IS NULL OR x.EsCierre = 0)) AS DEBE_HABER,
                       (SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
                        WHERE a.CUENTA = m.CUENTA AND a.TCO_ORIGEN = m.TC AND a.SUCURSAL_ORIGEN = m.SUCURSAL
                          AND a.NUMERO_ORIGEN = m.NUMERO AND a.LETRA_ORIGEN = m.LETRA) AS APLICADO_A,
                       (SELECT SUM(p.IMPORTE) FROM MV_APLICACION p
                        WHERE p.CUENTA = m.CUENTA AND p.TC = m.TC AND p.SUCURSAL = m.SUCURSAL
                          AND p.NUMERO = m.NUMERO AND p.LETRA = m.LETRA AND p.TCO_ORIGEN <> 'RM') AS APLICADO_POR
                FROM MV_ASIENTOS m JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA
                WHERE m.ESRESUMEN = 0 AND m.ES_SALDO_APERTURA = 0 AND (m.EsCierre IS NULL OR m.EsCierre = 0)
                  AND m.TC IS NOT NULL
                  AND (c.tipovista = 'CL' OR c.tipovista = 'CM' OR c.tipovista = 'CB' OR c.tipovista = 'PR'
                       OR c.tipovista = 'PE')
                  AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS e
                                  WHERE e.CUENTA = c.CODIGO AND e.TC = m.TC AND e.SUCURSAL = m.SUCURSAL
                                    AND e.NUMERO = m.NUMERO AND e.LETRA = m.LETRA AND e.ESRESUMEN = 0
                                    AND e.ES_SALDO_APERTURA = 0 AND (e.EsCierre IS NULL OR e.EsCierre = 0)
                                    AND e.ID < m.ID)));
