// FmtMoneda: an amount as money text, with a chosen count of decimals, optional
// thousands symbols and an optional fixed width.
#pragma once

#include <string>

namespace ModGlobal {

// Special counts of decimals.
namespace decimales {
constexpr int SinCambio = -3;    // the amount text unchanged
constexpr int Configurados = -1; // gCantidadDecimales
constexpr int Regionales = 0;    // the regional settings' currency decimals
constexpr int Ninguno = -2;      // no decimals, no decimal symbol
} // namespace decimales

// `ancho` > 0 right-aligns the text in that many characters; above 25 it is
// set to 25, in the caller's variable too. An amount that does not read as a
// number raises 13 (except with SinCambio).
std::string FmtMoneda(const std::string &importe, int cantidadDecimales, bool separadorMiles, int &ancho);
std::string FmtMoneda(const std::string &importe, int cantidadDecimales, bool separadorMiles = false,
                      const int &ancho = 0);

} // namespace ModGlobal
