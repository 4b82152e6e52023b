-- Kind 2 on the bare database: the debit and credit rows of the range with
-- the delivery note of each sale, the balance of each account and its balance
-- before the period, in one statement, then one row per account with its balance,
-- as the program adds them: with the range open and no line after the end date,
-- every account of the range that has lines, with the balance of all of them;
-- otherwise every posting account of the chart in the range, with its balance up
-- to the end date (0 without lines). @DESDE@ and @HASTA@ are the account bounds.
-- An opening line is a row by what it adds beyond the closing it re-opens
-- (VE_APERTURACTA), and not at all when it puts back the same amount.
DROP TABLE IF EXISTS bare;
CREATE TABLE bare AS
SELECT m.CUENTA, m.FECHA, m.TC, m.SUCURSAL, m.NUMERO, m.LETRA,
       CASE WHEN COALESCE(o.[DEBE-HABER], m.[DEBE-HABER]) = 'D' THEN COALESCE(o.IMPORTE, m.IMPORTE) END AS DEBE,
       CASE WHEN COALESCE(o.[DEBE-HABER], m.[DEBE-HABER]) = 'H' THEN COALESCE(o.IMPORTE, m.IMPORTE) END AS HABER,
       CASE WHEN COALESCE(o.[DEBE-HABER], m.[DEBE-HABER]) = 'D' THEN COALESCE(o.IMPORTE, m.IMPORTE)
            ELSE -COALESCE(o.IMPORTE, m.IMPORTE) END AS SALDO_PARCIAL,
       m.IdVendedor, m.VENCIMIENTO,
       COALESCE(CASE WHEN m.[DEBE-HABER] = 'D' THEN
                    (SELECT a.TCO_ORIGEN || a.IDCOMPROBANTE_ORIGEN FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = 'RM' AND a.TC = m.TC AND a.SUCURSAL = m.SUCURSAL AND a.NUMERO = m.NUMERO
                       AND a.LETRA = m.LETRA LIMIT 1) END, m.DETALLE) AS DETALLE,
       s.SALDO, IFNULL(b.SALDO, 0) AS SALDO_ANTERIOR
FROM MV_ASIENTOS m
JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA
LEFT JOIN VE_APERTURACTA o ON o.ID = m.ID
JOIN (SELECT CUENTA, SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) AS SALDO
      FROM MV_ASIENTOS WHERE ESRESUMEN = 0 AND FECHA <= '2026-12-31' AND CUENTA >= '@DESDE@' AND CUENTA <= '@HASTA@'
      GROUP BY CUENTA) s ON s.CUENTA = m.CUENTA
LEFT JOIN (SELECT p.CUENTA,
                  SUM(CASE WHEN COALESCE(q.[DEBE-HABER], p.[DEBE-HABER]) = 'D' THEN COALESCE(q.IMPORTE, p.IMPORTE)
                       ELSE -COALESCE(q.IMPORTE, p.IMPORTE) END) AS SALDO
           FROM MV_ASIENTOS p LEFT JOIN VE_APERTURACTA q ON q.ID = p.ID
           WHERE p.ESRESUMEN = 0 AND (p.EsCierre IS NULL OR p.EsCierre = 0) AND p.FECHA < '2024-01-01'
             AND p.CUENTA >= '@DESDE@' AND p.CUENTA <= '@HASTA@'
             AND (p.ES_SALDO_APERTURA = 0 OR q.INCLUIDA = 1)
           GROUP BY p.CUENTA) b ON b.CUENTA = m.CUENTA
WHERE m.ESRESUMEN = 0 AND (m.EsCierre IS NULL OR m.EsCierre = 0)
  AND (m.ES_SALDO_APERTURA = 0 OR o.INCLUIDA = 1)
  AND m.FECHA BETWEEN '2024-01-01' AND '2026-12-31' AND m.CUENTA >= '@DESDE@' AND m.CUENTA <= '@HASTA@'
  AND COALESCE(o.[DEBE-HABER], m.[DEBE-HABER]) IN ('D', 'H');
INSERT INTO bare (CUENTA, SALDO)
SELECT CUENTA, SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END)
FROM MV_ASIENTOS
WHERE ESRESUMEN = 0 AND CUENTA >= '@DESDE@' AND CUENTA <= '@HASTA@'
  AND '@HASTA@' = '999999999999999' AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS WHERE FECHA > '2026-12-31')
GROUP BY CUENTA;
INSERT INTO bare (CUENTA, SALDO)
SELECT c.CODIGO, IFNULL(s.SALDO, 0)
FROM MA_CUENTAS c
LEFT JOIN (SELECT CUENTA, SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) AS SALDO
           FROM MV_ASIENTOS WHERE ESRESUMEN = 0 AND FECHA <= '2026-12-31' AND CUENTA >= '@DESDE@'
             AND CUENTA <= '@HASTA@'
           GROUP BY CUENTA) s ON s.CUENTA = c.CODIGO
WHERE c.TITULO = 0 AND c.CODIGO >= '@DESDE@' AND c.CODIGO <= '@HASTA@'
  AND NOT ('@HASTA@' = '999999999999999' AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS WHERE FECHA > '2026-12-31'));
