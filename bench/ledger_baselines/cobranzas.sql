-- Kind 7 on the bare database: the receipt lines of the range with, for each
-- receipt, the average over its applications of the days from the paid
-- voucher's due date to the receipt's own lines.
DROP TABLE IF EXISTS bare;
CREATE TABLE bare AS
WITH r AS (SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, IdVendedor, VENCIMIENTO, DETALLE, UNEGOCIO
           FROM MV_ASIENTOS
           WHERE (TC = 'CB' OR TC = 'CBCT' OR TC = 'CBFP') AND [DEBE-HABER] = 'H'
             AND FECHA BETWEEN '2024-01-01' AND '2026-12-31' AND CUENTA >= '@DESDE@' AND CUENTA <= '@HASTA@'),
     v AS (SELECT DISTINCT TC, SUCURSAL, NUMERO, LETRA FROM r),
     ap AS (SELECT v.TC, v.SUCURSAL, v.NUMERO, v.LETRA,
                   (SELECT o.VENCIMIENTO FROM MV_ASIENTOS o
                    WHERE o.TC = a.TCO_ORIGEN AND o.SUCURSAL = a.SUCURSAL_ORIGEN AND o.NUMERO = a.NUMERO_ORIGEN
                      AND o.LETRA = a.LETRA_ORIGEN AND o.CUENTA = a.CUENTA LIMIT 1) AS VTO
            FROM v JOIN MV_APLICACION a ON a.TC = v.TC AND a.SUCURSAL = v.SUCURSAL AND a.NUMERO = v.NUMERO
                                        AND a.LETRA = v.LETRA),
     d AS (SELECT ap.TC, ap.SUCURSAL, ap.NUMERO, ap.LETRA,
                  (SELECT AVG(julianday(COALESCE(l.VENCIMIENTO, l.FECHA)) - julianday(ap.VTO)) FROM MV_ASIENTOS l
                   WHERE l.TC = ap.TC AND l.SUCURSAL = ap.SUCURSAL AND l.NUMERO = ap.NUMERO
                     AND l.LETRA = ap.LETRA) AS DIAS
           FROM ap WHERE ap.VTO IS NOT NULL),
     p AS (SELECT TC, SUCURSAL, NUMERO, LETRA, ROUND(AVG(DIAS)) AS PROMEDIO, group_concat(ROUND(DIAS, 1), ' | ') AS LISTA
           FROM d GROUP BY TC, SUCURSAL, NUMERO, LETRA)
SELECT r.*, IFNULL(p.PROMEDIO, 0) AS Adicional6, IFNULL(p.LISTA, '') AS LISTA
FROM r LEFT JOIN p ON p.TC = r.TC AND p.SUCURSAL = r.SUCURSAL AND p.NUMERO = r.NUMERO AND p.LETRA = r.LETRA;
