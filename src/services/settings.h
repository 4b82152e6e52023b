// ModGlobal's settings values: filled once by the settings load at start and
// read everywhere after it. Tests set them directly.
//
// The shared module serves several programs of the suite, so several of these
// values are loaded although no code of this program reads them; they stay so
// that the load keeps its shape.
#pragma once

#include "platform/runtime/currency.h"

#include <cstdint>
#include <string>

namespace ModGlobal {

// "CantidadDecimales": the decimals of amounts when a caller asks for the
// configured count; a text, as the settings store keeps it (" " when absent).
extern std::string gCantidadDecimales;

extern bool gMostrarStockEnConsultas;
extern std::string gTituloClientes;
extern std::string gTituloProveedores;
extern std::string gArchivoTareas; // the program folder + "KVDOCTareas.kvx"
extern bool gExigeClaveConsultaLike;
extern bool gUsaConsultaLike;
// Also copied to the login values, where the restricted-view rule reads it.
extern bool gSSConfidencialidad;
extern bool gUsaMultilesMonedas;
extern bool gUsaFacturaProforma; // the setting, then the user's own row
extern bool gUsaCCosto;
extern bool gUsaStockUdKg;
extern std::string gUNegocio; // the user's business unit, "   1" when none
extern std::string gClasePUsa;
extern std::string gUnidadMedidaM3;
extern std::string gUnidadMedidaBL;
extern std::string gUnidadMedidaKG;
extern std::int16_t gPeriodo; // the current fiscal year
extern bool gRazonSocialPorUneg;
extern bool gValidaCodigoBarra;
extern bool gCfgCargada;
// Colours of the focused input field (red + 256 green + 65536 blue).
extern std::int32_t gCFondo;
extern std::int32_t gCLetra;
extern bool gModuloOrdenDeTrabajo;
extern bool gVModificaCPrecio;
extern bool gCModificaCPrecio;
extern bool gMaderera;
extern std::string gMadTiras;
extern std::string gMadP2;
extern std::string gMadML;
extern std::string gMadM2;
extern std::string gMadHojas;
extern std::string gMadMLP2;
extern std::string gMadM2P2;
extern std::string gMadMLM2;
extern std::string gCuentaCtroDist;
extern rt::Currency gMaxDto;
extern rt::Currency gMaxDtoProforma;
extern bool gPideClaveStockNeg;
extern bool gPideClaveMarkUpBase;
extern bool gPideClaveLimiteCredito;
extern bool gSSBloqueoActivo;
extern bool gUtilizarFechaDia; // the server date falls back to "FECHAOPERHASTA"
extern bool gAsignacionAutomaticaDeLoteING;
extern bool gAsignacionAutomaticaDeLoteINGOP;
// The company's VAT condition: the text of the business unit's data and its number.
extern std::string gCondIvaEmpresaTexto;
extern std::int16_t gCondIvaEmpresa;
extern std::string gTopDefault;

} // namespace ModGlobal
