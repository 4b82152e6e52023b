// The posting accounts the demo vouchers use, and the title accounts under
// which customers and suppliers are opened. Codes follow the level widths of
// the demo settings (1, 1, 2, 2, 3): a posting account has nine digits.
#pragma once

namespace demodb::chart {

inline constexpr const char *TituloClientes = "110301";
inline constexpr const char *TituloProveedores = "210101";

inline constexpr const char *Caja = "110101001";
inline constexpr const char *CajaMostrador = "110101002";
inline constexpr const char *Banco = "110102001";
inline constexpr const char *ChequesCartera = "110103001";
inline constexpr const char *IvaCredito = "110201001";
inline constexpr const char *RetIvaSufrida = "110201002";
inline constexpr const char *RetGananciasSufrida = "110201003";
inline constexpr const char *RetIibbSufrida = "110201004";
inline constexpr const char *DeudoresResumen = "110399001";
inline constexpr const char *IvaDebito = "210201001";
inline constexpr const char *PercepcionIibb = "210201002";
inline constexpr const char *RetGananciasDepositar = "210202001";
inline constexpr const char *RetIibbDepositar = "210202002";
inline constexpr const char *RetIvaDepositar = "210202003";
inline constexpr const char *ChequesDiferidos = "210301001";
inline constexpr const char *CierreApertura = "310201002";
inline constexpr const char *Ventas = "410101001";
inline constexpr const char *VentasProforma = "410101002";
inline constexpr const char *Devoluciones = "410101003";
inline constexpr const char *Compras = "510101001";
inline constexpr const char *ComprasProforma = "510101002";
inline constexpr const char *GastosGenerales = "510201001";
inline constexpr const char *Sueldos = "510201002";    // confidential
inline constexpr const char *Honorarios = "510201003"; // confidential

} // namespace demodb::chart
