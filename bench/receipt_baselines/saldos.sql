-- The balances a receipt prints, read bare: for each voucher the receipt
-- @TC@ @ID@ applies (its applications grouped by account and voucher), the
-- voucher's date and amount from its header and what is still pending of it
-- on that account: its lines' debits less credits (summary, opening and
-- closing lines left out), less what applications settled, plus what the
-- voucher itself applied (delivery notes excepted). Written into a table
-- "bare", as the program writes its rows into the work table.
CREATE TABLE bare AS
SELECT a.CUENTA, a.TCO_ORIGEN, a.SUCURSAL_ORIGEN || a.NUMERO_ORIGEN || a.LETRA_ORIGEN AS VOUCHER,
       SUM(a.IMPORTE) AS APLICADO, c.FECHA, c.IMPORTE,
       tsql_sub(tsql_sub(
           (SELECT SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE 0 END) FROM MV_ASIENTOS m
            WHERE m.CUENTA = a.CUENTA AND m.TC = a.TCO_ORIGEN AND m.SUCURSAL = a.SUCURSAL_ORIGEN
              AND m.NUMERO = a.NUMERO_ORIGEN AND m.LETRA = a.LETRA_ORIGEN AND m.ESRESUMEN = 0
              AND m.ES_SALDO_APERTURA = 0 AND (m.EsCierre IS NULL OR m.EsCierre = 0)),
           (SELECT SUM(CASE WHEN m.[DEBE-HABER] = 'H' THEN m.IMPORTE ELSE 0 END) FROM MV_ASIENTOS m
            WHERE m.CUENTA = a.CUENTA AND m.TC = a.TCO_ORIGEN AND m.SUCURSAL = a.SUCURSAL_ORIGEN
              AND m.NUMERO = a.NUMERO_ORIGEN AND m.LETRA = a.LETRA_ORIGEN AND m.ESRESUMEN = 0
              AND m.ES_SALDO_APERTURA = 0 AND (m.EsCierre IS NULL OR m.EsCierre = 0))),
           tsql_sub(IFNULL((SELECT SUM(x.IMPORTE) FROM MV_APLICACION x
                            WHERE x.CUENTA = a.CUENTA AND x.TCO_ORIGEN = a.TCO_ORIGEN
                              AND x.SUCURSAL_ORIGEN = a.SUCURSAL_ORIGEN AND x.NUMERO_ORIGEN = a.NUMERO_ORIGEN
                              AND x.LETRA_ORIGEN = a.LETRA_ORIGEN), 0),
                    IFNULL((SELECT SUM(p.IMPORTE) FROM MV_APLICACION p
                            WHERE p.CUENTA = a.CUENTA AND p.TC = a.TCO_ORIGEN AND p.SUCURSAL = a.SUCURSAL_ORIGEN
                              AND p.NUMERO = a.NUMERO_ORIGEN AND p.LETRA = a.LETRA_ORIGEN
                              AND p.TCO_ORIGEN <> 'RM'), 0))) AS SALDO
FROM MV_APLICACION a
LEFT JOIN MV_CPTE c ON c.TC = a.TCO_ORIGEN AND c.IDCOMPROBANTE = a.SUCURSAL_ORIGEN || a.NUMERO_ORIGEN || a.LETRA_ORIGEN
WHERE a.TC_PRINT = '@TC@' AND a.IDCOMPROBANTE_PRINT = '@ID@'
GROUP BY a.CUENTA, a.TCO_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN
ORDER BY a.TCO_ORIGEN, VOUCHER;
