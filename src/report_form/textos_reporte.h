// The fixed texts of a request's later phases: report-file variants, the
// date, workstation, balance and zero-amount conditions, the formula texts,
// the business-unit and delivery-note blocks, the procedure parameters and
// the subreports. Appended as they stand, blanks and letter case included.
#pragma once

namespace report_form::textos {

// The report files of the table of report files (tabla_archivos_reporte).
inline constexpr const char *RpCtaCteSaldos02br = "RP_CtaCteSaldos02br";
// Each of these names the `Archivo` of a row of `ArchivosReporte`. `SubreportesMailDe` finds a row
// by its file with letter case aside, so names here that differ only in case would count as one
// file there.
inline constexpr const char *RpCtaCteSaldos02b = "RP_CtaCteSaldos02b";
inline constexpr const char *RpCtaCteSaldos02bSP = "RP_CtaCteSaldos02b_SP";
inline constexpr const char *RpCtaCteSaldos02bUNEG = "RP_CtaCteSaldos02b_UNEG";
inline constexpr const char *RpCtaCteSaldos02bSPUNEG = "RP_CtaCteSaldos02b_SPUNEG";
inline constexpr const char *RpCtaCteSaldos02a = "RP_CtaCteSaldos02a";
inline constexpr const char *RpCtaCteSaldos02bcc = "RP_CtaCteSaldos02bcc";
inline constexpr const char *RpCtaCteSaldos02bccSP = "RP_CtaCteSaldos02bcc_SP";
inline constexpr const char *RpCtaCteSaldos02brSP = "RP_CtaCteSaldos02br_SP";
inline constexpr const char *RpCtaCte2 = "RP_CTACTE2";
inline constexpr const char *RpCtaCte = "RP_CTACTE";
inline constexpr const char *RpCtaCte2a = "RP_CTACTE2a";
inline constexpr const char *RpCtaCte2ac = "RP_CTACTE2ac";
inline constexpr const char *RpCtaCte2aS = "RP_CTACTE2aS";
inline constexpr const char *RpCtaCte2S = "RP_CTACTE2S";
inline constexpr const char *RpCtaCte2UNEG = "RP_CTACTE2UNEG";
inline constexpr const char *RpCtaCte2UNEGS = "RP_CTACTE2UNEGS";
inline constexpr const char *RpCtaCteDet = "RP_CTACTEDET";
inline constexpr const char *RpTrelvox2Ven = "RP_Trelvox2_Ven";
inline constexpr const char *RpCompras2 = "RP_COMPRAS2";
inline constexpr const char *RpComprasResumen2 = "RP_COMPRASRESUMEN2";
inline constexpr const char *RpCobPagVen = "Rp_CobPag_Ven";
// Ends in "KV", the mark of an account statement over the further database's accounts
// (`TipoReporte::EstadoKV`). For such a kind `TablaTrabajo` does not rebuild the workstation's
// rows before the copy.
inline constexpr const char *RpAnaliticoCtaCtecKV = "RP_AnaliticoCtaCtecKV";
inline constexpr const char *RpCtaCteResumidoKVUNEG = "RP_CtaCteResumidoKV_UNEG";

// Balance statement variants.
inline constexpr const char *CampoCuentaAsientos = "mv_asientos.CUENTA";
// Written as `table.field` without braces, unlike the selection texts below, so they can be
// exchanged inside a selection as plain names.
inline constexpr const char *CampoCodigoCuentas = "MA_CUENTAS.CODIGO";
inline constexpr const char *CampoVendedorAsientos = "mv_asientos.IdVendedor";
inline constexpr const char *CampoVendedorAdicional = "ma_cuentasadic.IdVendedor";
// Opens with " AND (" and closes with ") ", so it only follows a condition already written. It
// drops six voucher kinds over the ledger, the same six as `ExclusionPiezas`.
inline constexpr const char *SaldosSinProforma =
    " AND ({MV_ASIENTOS.TC}<>'FP' AND {MV_ASIENTOS.TC}<>'NCFP' AND {MV_ASIENTOS.TC}<>'CBFP' AND "
    "{MV_ASIENTOS.TC}<>'FPC' AND {MV_ASIENTOS.TC}<>'NCCP' AND {MV_ASIENTOS.TC}<>'PGFP') ";
// Compared with the log-in's mode. When they match, the VAT book reports are the purchases files
// (`OpcionesArchivo::LibroCompras`).
inline constexpr const char *ModoComprasTexto = "C";

// Date range of the account statements.
inline constexpr const char *RangoFechaAbre = " ({";
// Joined with the table twice: `RangoFechaAbre` + T + `RangoFechaDesde` + date + `RangoFechaY` + T
// + `RangoFechaHasta` + date + `RangoFechaCierra`. For T = aux_mayores this gives "
// ({aux_mayores.fecha} >= d1 and  {aux_mayores.fecha} <= d2)", with the double blank kept.
inline constexpr const char *RangoFechaDesde = ".fecha} >= ";
inline constexpr const char *RangoFechaY = " and  {";
inline constexpr const char *RangoFechaHasta = ".fecha} <= ";
inline constexpr const char *RangoFechaCierra = ")";

// Workstation rows.
inline constexpr const char *PuestoPrimero = " trimleft(trimright({aux_mayores.usuario})) = ";
inline constexpr const char *PuestoSiguiente = " AND trimleft(trimright({aux_mayores.usuario})) = ";

// Balance range.
inline constexpr const char *MsgRangoConFechas =
    "Si utiliza filtros por Fecha, no se puede ignorar los saldos en el rango indicado.";
// The three balance forms carry no AND of their own and are each closed by `RangoCierra`.
// `SaldoActual` with a limit of 100 gives " (ABS({Aux_Mayores.SALDO_ACTUAL}) > 100) ". `TablaBase`
// puts the base table between `RangoSaldoAbre` and `RangoSaldoCampo`.
inline constexpr const char *RangoSaldoVista = " (ABS({ve_saldoscta.SALDO}) > ";
inline constexpr const char *RangoSaldoAbre = " (ABS({";
inline constexpr const char *RangoSaldoCampo = ".SALDO}) > ";
inline constexpr const char *RangoSaldoActual = " (ABS({Aux_Mayores.SALDO_ACTUAL}) > ";
inline constexpr const char *RangoCierra = ") ";

// The proforma exclusion on a table T: " and ({T.TC}<>'PGFP' and ... ".
inline constexpr const char *ExclusionAbre = " and ({";
// Every piece but the last ends by opening the next field, so the table is written once before
// each of the six pieces. A `CambioSeleccion::ExcluyeProforma` with a null table uses the base
// table.
inline constexpr const char *ExclusionPiezas[] = {".TC}<>'PGFP' and {", ".TC}<>'FP' and {",   ".TC}<>'CBFP' and {",
                                                  ".TC}<>'FPC' and {",  ".TC}<>'NCFP' and {", ".TC}<>'NCCP') "};

// Zero amounts.
inline constexpr const char *CeroLibroIva = " AND {MV_ASIENTOS.LIVA_TOTAL} <> 0";
// Tests the sum of four columns, not each one. A row with debit 100, credit -100 and both balances
// zero sums to 0 and is dropped like an all-zero row.
inline constexpr const char *CeroTrabajo =
    " AND ( {Aux_Mayores.Importe-Debe} + {Aux_Mayores.Importe-Haber} + {Aux_Mayores.Saldo_Anterior}  +  "
    "{Aux_Mayores.Saldo_Actual}) <> 0";

// Formula texts.
inline constexpr const char *TituloAbre = "NOMBREREP= '";
// The apostrophe these leave open is closed by `Apostrofo` after the value.
inline constexpr const char *FiltroFechaDesde = "Parametros = ' Fecha Desde: ";
inline constexpr const char *FiltroHasta = " Hasta: ";
inline constexpr const char *FiltroCuentaDesde = " Cuenta Desde: ";
inline constexpr const char *FiltroVendedor = " Vdor:";
inline constexpr const char *FiltroGuion = "-";
inline constexpr const char *FiltroRemitos = " (Incluye Remitos)";
inline constexpr const char *Apostrofo = "'";
inline constexpr const char *EmpresaAbre = "empresa = '";

// Record order of kind 0 (pieces around the base table) and of the balance kinds.
inline constexpr const char *OrdenFecha = ".Fecha}";
inline constexpr const char *OrdenFechaHora = ".FechaHora_Grabacion}";
inline constexpr const char *OrdenTc = ".Tc}";
inline constexpr const char *OrdenSucursal = ".Sucursal}";
inline constexpr const char *OrdenNumero = ".Numero}";
inline constexpr const char *OrdenLetra = ".Letra}";
inline constexpr const char *OrdenVencimiento = ".Vencimiento}";
inline constexpr const char *OrdenAsc = "+{";
inline constexpr const char *OrdenDesc = "-{";
// `OrdenTipo::PorCuenta`: ChkOrden chooses whether the description or the code leads.
inline constexpr const char *OrdenDescripcion = "+{MA_CUENTAS.DESCRIPCION}";
inline constexpr const char *OrdenCodigo = "+{MA_CUENTAS.CODIGO}";

// The formula list.
inline constexpr const char *NombreResumidoDescripcion =
    "CuentaNombre = {AUX_MAYORES.DESCRIPCION}+{AUX_MAYORES.CUENTA}";
inline constexpr const char *NombreAnaliticoDescripcion =
    "CuentaNombre = {ma_cuentas.DESCRIPCION}+{AUX_MAYORES.CUENTA}";
inline constexpr const char *NombreDescripcion = "CuentaNombre = {MA_CUENTAS.DESCRIPCION}+{ma_cuentas.CODIGO}";
inline constexpr const char *NombreResumidoCodigo = "CuentaNombre = {AUX_MAYORES.CUENTA}+{AUX_MAYORES.DESCRIPCION}";
inline constexpr const char *NombreAnaliticoCodigo = "CuentaNombre = {AUX_MAYORES.CUENTA}+{ma_cuentas.DESCRIPCION}";
inline constexpr const char *NombreCodigo = "CuentaNombre = {ma_cuentas.CODIGO}+{MA_CUENTAS.DESCRIPCION}";
// One of the two goes into the formula list, by the zero-amount option.
inline constexpr const char *OcultaAnulado1 = "OcultaAnulado = 1";
inline constexpr const char *OcultaAnulado0 = "OcultaAnulado = 0";
inline constexpr const char *RMC = "RMC = '";
inline constexpr const char *RM = "RM = '";
inline constexpr const char *PrimerVenc = "primervenc=";
inline constexpr const char *SegundoVenc = "segundovenc=";
inline constexpr const char *TercerVenc = "tercervenc=";
// Pieces of the setting names that hold the due-day limits read for `primervenc`, `segundovenc`
// and `tercervenc`.
inline constexpr const char *CfgVencimiento = "RP_VTAS_Deuda_";
inline constexpr const char *CfgVencimientoNumero = "_Venc_";
inline constexpr const char *NombreDeudaAbre = "CuentaNombre = {";
inline constexpr const char *NombreDeudaVendedor = ".IdVendedor}+{";
inline constexpr const char *NombreDeudaCuenta = ".CUENTA}+{MA_CUENTAS.DESCRIPCION}";
// A whole formula text. `SaldoIgnorar` instead takes the range's value appended.
inline constexpr const char *SaldoIgnorarTodo = "SaldoIgnorar = -99999999";
inline constexpr const char *SaldoIgnorar = "SaldoIgnorar = ";
inline constexpr const char *DetalleCPTE = "DetalleCPTE = '";
inline constexpr const char *Resumenes = "Resumenes = '";

// Summary at the foot.
inline constexpr const char *ResumenPieAbre =
    "UPDATE AUX_MAYORES SET Adicional1 = (SELECT count(Cuenta) FROM VE_CPTES_IMPAGOS WHERE VE_CPTES_IMPAGOS.CUENTA = "
    "AUX_MAYORES.CUENTA AND AUX_MAYORES.USUARIO =";
inline constexpr const char *ResumenPieWhere = ") WHERE AUX_MAYORES.USUARIO =";

// Pending credit notes (purchases).
inline constexpr const char *NCPETrabajo = " AND {AUX_MAYORES.TC}<>'NCPE' ";
inline constexpr const char *NCPEAsientos = " AND {MV_ASIENTOS.TC}<>'NCPE' ";
inline constexpr const char *NCPEAnalitico = " AND {Aux_Mayores.TC}<>'NCPE' ";
inline constexpr const char *NCPEConciliadasTrabajo =
    " AND NOT ({AUX_MAYORES.TC}='NCPE' and {AUX_MAYORES.CONCILIADO}=1) ";
// Over the ledger the reconciled mark is compared with true; over the work table it is compared
// with 1.
inline constexpr const char *NCPEConciliadasAsientos =
    " AND NOT ({MV_ASIENTOS.TC}='NCPE' and {MV_ASIENTOS.CONCILIADO}=true) ";

// Delivery-note block.
inline constexpr const char *SubRemitos = "RP_RM";
// The purchases or the sales pending delivery notes, by the window's mode. The dates go between
// `RemitosDesde`, `RemitosY` and `RemitosHasta`.
inline constexpr const char *RemitosCompras = "C_REMITOSPENDIENTES";
inline constexpr const char *RemitosVentas = "V_REMITOSPENDIENTES";
inline constexpr const char *RemitosDesde = ".FECHA}>= ";
inline constexpr const char *RemitosY = " AND {";
inline constexpr const char *RemitosHasta = ".FECHA} <= ";
inline constexpr const char *EntradaCtaCte2 = "RP_CtaCte2.RPT";
inline constexpr const char *CampoFechaDesdeRemitos = "Fecha_Desde";
inline constexpr const char *CampoFechaHastaRemitos = "Fecha_Hasta";

// Business-unit block.
inline constexpr const char *UnidadTrabajoPrimera = " AND ({AUX_MAYORES.UNEGOCIO} = ";
inline constexpr const char *UnidadAsientosPrimera = " AND ({MV_ASIENTOS.UNEGOCIO} = ";
inline constexpr const char *UnidadTrabajoOtra = " OR {AUX_MAYORES.UNEGOCIO} = ";
inline constexpr const char *UnidadAsientosOtra = " OR {MV_ASIENTOS.UNEGOCIO} = ";
inline constexpr const char *UnidadCierraCodigo = " ";
inline constexpr const char *UnidadCierra = ") ";

// Procedure parameters of the summarised statement.
inline constexpr const char *ParamCuentaDesde = "@CUENTAD;";
inline constexpr const char *ParamCuentaHasta = "@CUENTAH;";
inline constexpr const char *ParamFechaDesde = "@FECHAD;";
inline constexpr const char *ParamFechaHasta = "@FECHAH;";
inline constexpr const char *ParamVendedorDesde = "@VENDEDORD;";
inline constexpr const char *ParamVendedorHasta = "@VENDEDORH;";
inline constexpr const char *ParamFin = ";TRUE";
inline constexpr const char *VendedorHastaDefecto = "ZZZZ";
inline constexpr const char *VendedorCompras = "CPRA";
inline constexpr const char *CampoCuentaDesdeParam = "Cuenta_Desde";
inline constexpr const char *CampoCuentaHastaParam = "Cuenta_hasta";

// Subreports and the changes of the driver table.
inline constexpr const char *SubMediosPago = "RP_MPAGOS";
inline constexpr const char *SubInsumos = "RP_CPTEINS";
inline constexpr const char *SubServicios = "RP_CPTESER";
inline constexpr const char *SubObservaciones = "RP_CPTEOBS";
inline constexpr const char *SubCarteras = "CHCARTERAS";
inline constexpr const char *SubRemitosCompras = "RP_RMC";
inline constexpr const char *SubFacturas = "Facturas";
inline constexpr const char *SubMediosPagoDetalle = "MediosPago";
// The text `SalidaArchivo::RemitosSlot3` puts in an empty slot 3 when ChkTipo(0) is ticked.
inline constexpr const char *SlotRemitos = "RM='1'";
// The balance view of `FormaRango::Vista`. The variant without proformas serves when they were not
// asked for.
inline constexpr const char *VistaSaldos = "ve_saldoscta";
inline constexpr const char *VistaSaldosSinProforma = "ve_saldoscta_sproforma";
inline constexpr const char *UnidadAsientos = "{MV_ASIENTOS.UNEGOCIO}";
inline constexpr const char *UnidadSaldos = "{VE_SALDOSCTA.UNEGOCIO}";
// Joined, the two keep a voucher when any of its three withholding amounts is present and above
// zero. Each AND binds before the ORs around it.
inline constexpr const char *Retenciones1 = " and ( ";
inline constexpr const char *Retenciones2 =
    "NOT ISNULL({V_MV_Cpte.RETGAN_Importe}) AND {V_MV_Cpte.RETGAN_Importe} > 0 or NOT "
    "ISNULL({V_MV_Cpte.RETIBR_Importe}) AND {V_MV_Cpte.RETIBR_Importe} >0 or NOT ISNULL({V_MV_Cpte.RETIVA_Importe}) "
    "AND {V_MV_Cpte.RETIVA_Importe} > 0)";
// The purchases form leaves out the same kinds as `ExclusionPiezas`. The sales form below leaves
// out only FP, CBFP and NCFP.
inline constexpr const char *ResumidoSinProformaCompras =
    " and ({Aux_Mayores.TC}<>'PGFP' and {Aux_Mayores.TC}<>'FP' and {Aux_Mayores.TC}<>'FPC' and "
    "{Aux_Mayores.TC}<>'CBFP' and {Aux_Mayores.TC}<>'FP' and {Aux_Mayores.TC}<>'NCFP' and {Aux_Mayores.TC}<>'NCCP') ";
inline constexpr const char *ResumidoSinProformaVentas =
    " and ({Aux_Mayores.TC}<>'FP' and {Aux_Mayores.TC}<>'CBFP' and {Aux_Mayores.TC}<>'FP' and "
    "{Aux_Mayores.TC}<>'NCFP') ";

// Window switches of the report control.
inline constexpr int OpcionAgrupar = 125;
inline constexpr int OpcionArbol = 126;
// The switch `SalidaArchivo::Totales` sets.
inline constexpr int OpcionTotales = 116;
inline constexpr int ValorFormatoFinal = 25;

} // namespace report_form::textos
