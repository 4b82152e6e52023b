-- Kind 2 of the whole customers' range written where the program writes it:
-- the baseline's own workstation's rows of the last run are deleted from the
-- work table (another workstation's rows beside them, as for the program),
-- then the rows of movimientos.sql go in under that workstation, the
-- per-account rows of its open range included, each with its balance before
-- the period. An opening line is a row by what it adds beyond the closing it
-- re-opens (VE_APERTURACTA), and not at all when it puts back the same amount.
DELETE FROM AUX_MAYORES WHERE USUARIO = 'BENCH|BARE';
INSERT INTO AUX_MAYORES (USUARIO, CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [IMPORTE-DEBE], [IMPORTE-HABER],
                         SALDO_PARCIAL, IdVendedor, VENCIMIENTO, DETALLE, SALDO_ACTUAL, SALDO_ANTERIOR)
SELECT 'BENCH|BARE', m.CUENTA, m.FECHA, m.TC, m.SUCURSAL, m.NUMERO, m.LETRA,
       CASE WHEN COALESCE(o.[DEBE-HABER], m.[DEBE-HABER]) = 'D' THEN COALESCE(o.IMPORTE, m.IMPORTE) END,
       CASE WHEN COALESCE(o.[DEBE-HABER], m.[DEBE-HABER]) = 'H' THEN COALESCE(o.IMPORTE, m.IMPORTE) END,
       CASE WHEN COALESCE(o.[DEBE-HABER], m.[DEBE-HABER]) = 'D' THEN COALESCE(o.IMPORTE, m.IMPORTE)
            ELSE -COALESCE(o.IMPORTE, m.IMPORTE) END,
       m.IdVendedor, m.VENCIMIENTO,
       COALESCE(CASE WHEN m.[DEBE-HABER] = 'D' THEN
                    (SELECT a.TCO_ORIGEN || a.IDCOMPROBANTE_ORIGEN FROM MV_APLICACION a
                     WHERE a.TCO_ORIGEN = 'RM' AND a.TC = m.TC AND a.SUCURSAL = m.SUCURSAL AND a.NUMERO = m.NUMERO
                       AND a.LETRA = m.LETRA LIMIT 1) END, m.DETALLE),
       s.SALDO, IFNULL(b.SALDO, 0)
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
INSERT INTO AUX_MAYORES (USUARIO, CUENTA, SALDO_ACTUAL)
SELECT 'BENCH|BARE', CUENTA, SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END)
FROM MV_ASIENTOS
WHERE ESRESUMEN = 0 AND CUENTA >= '@DESDE@' AND CUENTA <= '@HASTA@'
GROUP BY CUENTA;
