// The fixed texts of a request's first phases: base tables, defaults, cut
// texts, messages and the selection fragments that follow the filter
// conditions. The fragments are appended as they stand, blanks and the
// varying letter case of table names included: the report files were
// written against exactly these texts.
#pragma once

namespace report_form::textos {

// Base tables. The fragments and field names are built from these spellings.
inline constexpr const char *TablaAsientos = "mv_asientos";
inline constexpr const char *TablaSaldosVentas = "ve_cptes_saldos_ventasv";
// The conditions over the work table at the end spell this table in lower case, as
// {aux_mayores.tipovista}.
inline constexpr const char *TablaTrabajo = "Aux_Mayores";

// Defaults of the account and date bounds.
inline constexpr const char *CfgTituloClientes = "TituloClientes";
inline constexpr const char *CfgTituloProveedores = "TituloProveedores";
inline constexpr const char *GrupoDatos = "DATOS";
inline constexpr const char *FechaDesdeDefecto = "01/01/1980";
inline constexpr const char *TablaEjercicios = "MV_EJERCICIOS";
inline constexpr const char *ColumnaFechaHasta = "FECHA HASTA";
inline constexpr const char *ColumnaPeriodo = "PERIODO";
inline constexpr const char *DigitoCompletar = "9";
// Appended both to the title and to the report name of kind TipoCobranzasDetalle when the detail
// box is ticked, so "RP_CobPag" becomes "RP_CobPag_Detallado".
inline constexpr const char *SufijoDetallado = "_Detallado";

// Cut texts (formula slot 4).
inline constexpr const char *CorteSinCorte = "Corte = '0'";
// Both cut texts compare Corte with a quoted value: '-1' with the cut, '0' without. A kind whose
// BorraCorte is set drops this text from slot 4.
inline constexpr const char *CorteConCorte = "Corte = '-1'";

// Field keys.
inline constexpr const char *CampoPeriodo = "PERIODO";
inline constexpr const char *CampoFechaDesde = "FECHA_DESDE";
inline constexpr const char *CampoFechaHasta = "FECHA_HASTA";
inline constexpr const char *CampoCuentaDesde = "CUENTA_DESDE";
inline constexpr const char *CampoCuentaHasta = "CUENTA_HASTA";
inline constexpr const char *CampoVendedorDesde = "VENDEDOR_DESDE";
// Written with a lower-case ending, unlike its pair VENDEDOR_DESDE; it is kept as it stands.
inline constexpr const char *CampoVendedorHasta = "VENDEDOR_Hasta";
inline constexpr const char *CampoSucursalCuenta = "SUCURSALCUENTA";
inline constexpr const char *CampoCpraVtaDesde = "CPRAVTA_DESDE";
inline constexpr const char *CampoCpraVtaHasta = "CPRAVTA_HASTA";
inline constexpr const char *CampoPciaDesde = "PCIA_DESDE";
inline constexpr const char *CampoPciaHasta = "PCIA_HASTA";
inline constexpr const char *CampoZonaDesde = "ZONA_DESDE";
inline constexpr const char *CampoZonaHasta = "ZONA_HASTA";
// Lower case here, while the field check upper-cases the key before it compares with "RANGO", so
// this spelling still matches there.
inline constexpr const char *CampoRango = "rango";

// Messages and questions.
inline constexpr const char *MsgCentroCosto = "Para ver los saldos por centro de costo no debe filtrar por fechas";
inline constexpr const char *TituloAvisoOperador = "Aviso al operador";
inline constexpr const char *PreguntaProforma = "Incluir los comprobantes proforma...?";
inline constexpr const char *TituloAtencion = "Atención";
inline constexpr const char *TituloAvisoCondicion = "Aviso al Operador!";
inline constexpr const char *MsgVendedorCuentaCorriente =
    "PARA UTILIZAR FILTROS POR VENDEDOR, DEBE UTILIZAR LA OPCION CUENTA CORRIENTE RESUMIDO, ANALITICO O DETALLE "
    "DEUDA!!!";
inline constexpr const char *MsgVendedorSaldos =
    "PARA UTILIZAR FILTROS POR VENDEDOR, DEBE UTILIZAR LA OPCION SALDOS POR VENDEDOR!!!";
inline constexpr const char *RutinaError = "CmdAceptar";

// The filter records over the ledger: field name pieces.
inline constexpr const char *CampoFecha = ".FECHA";
// Each piece starts with a dot so that a table spelling joins it into a field name: "mv_asientos"
// + ".FECHA" gives "mv_asientos.FECHA".
inline constexpr const char *CampoFechaSubdiario = ".FECHASUBDIARIO";
inline constexpr const char *CampoCuenta = ".CUENTA";
inline constexpr const char *CampoSucursal = ".SucursalCuenta";
inline constexpr const char *CampoIdVendedor = ".IdVendedor";
// These four carry the opening brace and the table but no closing brace, which is left to the text
// appended after them. MV_ASIENTOS_1 is the same alias that AtrasosCobranzas tests.
inline constexpr const char *VendedorAtrasos = "{MV_ASIENTOS_1.IdVendedor";
inline constexpr const char *CondicionVentaLibro = "{v_mv_cpte.IDCOND_CPRA_VTA";
inline constexpr const char *ProvinciaLibro = "{ma_cuentasadic.PROVINCIA";
inline constexpr const char *ZonaLibro = "{ma_cuentasadic.ZONA";

// The filter records over the work table.
inline constexpr const char *CampoZona = ".ZONA";
inline constexpr const char *CampoProvincia = ".PROVINCIA";
inline constexpr const char *CampoCondicionVenta = ".IDCOND_CPRA_VTA";
// Zone and province come whole, closing brace included. The sale-condition text below ends without
// one.
inline constexpr const char *ZonaAdicional = "{MA_CUENTASADIC.ZONA}";
inline constexpr const char *ProvinciaAdicional = "{MA_CUENTASADIC.PROVINCIA}";
inline constexpr const char *CondicionVentaAdicional = "{MA_CUENTASADIC.IDCOND_CPRA_VTA";

// Joints.
inline constexpr const char *Y = " AND ";
// Both joints carry a blank on each side, so pieces can be appended without adding spaces.
inline constexpr const char *YMinuscula = " and ";

// Fixed conditions over the ledger, purchases mode.
inline constexpr const char *ComprasSinProforma =
    " ({MV_ASIENTOS.TC} <> 'FPC' AND {MV_ASIENTOS.TC} <> 'NCCP' AND {MV_ASIENTOS.TC} <> 'PGFP') ";
// Wider than LibroCompras. Besides rows whose LIVA_TIPO is 'COMPRAS', it takes rows with no
// LIVA_TIPO whose TC is 'FPC' or 'NCCP' and whose SECUENCIA is 1.
inline constexpr const char *LibroComprasConProforma =
    " ((ISNULL({MV_ASIENTOS.LIVA_TIPO}) AND (({MV_ASIENTOS.TC} = 'FPC' OR {MV_ASIENTOS.TC} = 'NCCP'  ) AND "
    "{MV_ASIENTOS.SECUENCIA} = 1)) OR ({MV_ASIENTOS.LIVA_TIPO} = 'COMPRAS'))";
// Purchases are matched on the single spelling 'COMPRAS'. The table name's mixed case is kept as
// it stands.
inline constexpr const char *LibroCompras = " ({mV_ASIENTOS.LIVA_TIPO} = 'COMPRAS')";
// Proveedores with the further condition that the entry's tc is 'NCPE'.
inline constexpr const char *ProveedoresNCPE =
    " ({ma_cuentas.tipovista} = 'PR' OR {ma_cuentas.tipovista} = 'PE') AND ({mv_asientos.tc}='NCPE')";
inline constexpr const char *Proveedores = " ({ma_cuentas.tipovista} = 'PR' OR {ma_cuentas.tipovista} = 'PE')";

// Fixed conditions over the ledger, sales mode.
inline constexpr const char *VentasSinProforma =
    " ({MV_ASIENTOS.TC} <> 'FP' AND {MV_ASIENTOS.TC} <> 'NCFP' AND {MV_ASIENTOS.TC} <> 'CBFP') ";
// Unlike its purchases counterpart, the book condition accepts both 'Ventas' and 'VENTAS' as
// LIVA_TIPO.
inline constexpr const char *LibroVentasConProforma =
    " ((ISNULL({MV_ASIENTOS.LIVA_TIPO}) AND (({MV_ASIENTOS.TC} = 'FP' or {MV_ASIENTOS.TC} = 'NCFP' ) AND "
    "{MV_ASIENTOS.SECUENCIA} = 1)) OR ({MV_ASIENTOS.LIVA_TIPO} = 'Ventas' OR {MV_ASIENTOS.LIVA_TIPO} = 'VENTAS'))";
inline constexpr const char *LibroVentas =
    " ({mV_ASIENTOS.LIVA_TIPO} = 'Ventas' OR {mV_ASIENTOS.LIVA_TIPO} = 'VENTAS')";
// Requires SECUENCIA=1 on both MV_ASIENTOS and MV_ASIENTOS_1, and ends with a blank like the texts
// that exclude the proforma entries.
inline constexpr const char *AtrasosCobranzas =
    " ({MV_APLICACION.TC}='CB' or {MV_APLICACION.TC}='CBCT' or {MV_APLICACION.TC}='CBFP') AND "
    "({MV_APLICACION.TCO_ORIGEN}='FC' OR {MV_APLICACION.TCO_ORIGEN}='FP' OR {MV_APLICACION.TCO_ORIGEN}='TK' OR "
    "{MV_APLICACION.TCO_ORIGEN}='TKFC' OR {MV_APLICACION.TCO_ORIGEN}='ND' OR {MV_APLICACION.TCO_ORIGEN}='NDFP') AND "
    "{MV_ASIENTOS.SECUENCIA}=1 AND {MV_ASIENTOS_1.SECUENCIA}=1 ";
// Three tipovista values mark customers, against two for suppliers.
inline constexpr const char *Clientes =
    " ({ma_cuentas.tipovista} = 'CL' OR {ma_cuentas.tipovista} = 'CM' OR {ma_cuentas.tipovista} = 'CB' )";

// Conditions over the work table.
inline constexpr const char *VendedorDesdePieza = ".IdVendedor} >= ";
// The table name and its opening brace go before these pieces and the bound after them:
// "{Aux_Mayores" + ".IdVendedor} >= " + value.
inline constexpr const char *VendedorHastaPieza = ".IdVendedor} <= ";
// The same tipovista values as Proveedores, read from the work table instead of ma_cuentas.
inline constexpr const char *VistaProveedoresTrabajo =
    " ({aux_mayores.tipovista} = 'PR' OR {aux_mayores.tipovista} = 'PE' )";
// The same tipovista values as Clientes, read from the work table instead of ma_cuentas.
inline constexpr const char *VistaClientesTrabajo =
    " ({aux_mayores.tipovista} = 'CL' OR {aux_mayores.tipovista} = 'CM' OR {aux_mayores.tipovista} = 'CB' )";

} // namespace report_form::textos
