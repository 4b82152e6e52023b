-- The current-account report's rows as CSV: the workstation's work rows with
-- a date, grouped by account (the account's code and name first), in the
-- report's order, the columns it shows (date, voucher, due date, detail,
-- debit, credit, running balance within the account). @PUESTO@ and @OUT@ are
-- filled in by ledger_table.sh.
.mode csv
.once @OUT@
SELECT a.CUENTA || ' ' || c.DESCRIPCION, a.FECHA,
       a.TC || ' ' || a.SUCURSAL || '-' || a.NUMERO || a.LETRA, a.VENCIMIENTO, a.DETALLE,
       a.[IMPORTE-DEBE], a.[IMPORTE-HABER],
       SUM(IFNULL(a.[IMPORTE-DEBE], 0) - IFNULL(a.[IMPORTE-HABER], 0)) OVER (PARTITION BY a.CUENTA
           ORDER BY a.FECHA, a.TC, a.SUCURSAL, a.NUMERO, a.LETRA, a.VENCIMIENTO ROWS UNBOUNDED PRECEDING)
  FROM AUX_MAYORES a LEFT JOIN MA_CUENTAS c ON c.CODIGO = a.CUENTA
 WHERE a.USUARIO = '@PUESTO@' AND a.FECHA IS NOT NULL
 ORDER BY a.CUENTA, a.FECHA, a.TC, a.SUCURSAL, a.NUMERO, a.LETRA, a.VENCIMIENTO;
