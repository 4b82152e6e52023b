/*
 * Defines the shared settings values with their starting state: strings empty, flags false,
 * numbers zero and the two currency limits default-constructed. The settings load replaces these
 * values, and every reader in the program sees the same single copy.
 */
#include "services/settings.h"

namespace ModGlobal {

// Until the load runs this is empty, which FmtMoneda reads as a count of 0 and so takes the
// regional currency decimals.
std::string gCantidadDecimales;

bool gMostrarStockEnConsultas = false;
std::string gTituloClientes;
std::string gTituloProveedores;
std::string gArchivoTareas;
bool gExigeClaveConsultaLike = false;
bool gUsaConsultaLike = false;
bool gSSConfidencialidad = false;
bool gUsaMultilesMonedas = false;
bool gUsaFacturaProforma = false;
bool gUsaCCosto = false;
bool gUsaStockUdKg = false;
std::string gUNegocio;
std::string gClasePUsa;
std::string gUnidadMedidaM3;
std::string gUnidadMedidaBL;
std::string gUnidadMedidaKG;
// Stays 0 until the load sets the current fiscal year.
std::int16_t gPeriodo = 0;
bool gRazonSocialPorUneg = false;
bool gValidaCodigoBarra = false;
bool gCfgCargada = false;
// Both colours start at 0, which in the red + 256 green + 65536 blue encoding is black.
std::int32_t gCFondo = 0;
std::int32_t gCLetra = 0;
bool gModuloOrdenDeTrabajo = false;
bool gVModificaCPrecio = false;
bool gCModificaCPrecio = false;
bool gMaderera = false;
std::string gMadTiras;
std::string gMadP2;
std::string gMadML;
std::string gMadM2;
std::string gMadHojas;
std::string gMadMLP2;
std::string gMadM2P2;
std::string gMadMLM2;
std::string gCuentaCtroDist;
rt::Currency gMaxDto;
rt::Currency gMaxDtoProforma;
bool gPideClaveStockNeg = false;
bool gPideClaveMarkUpBase = false;
bool gPideClaveLimiteCredito = false;
bool gSSBloqueoActivo = false;
bool gUtilizarFechaDia = false;
bool gAsignacionAutomaticaDeLoteING = false;
bool gAsignacionAutomaticaDeLoteINGOP = false;
std::string gCondIvaEmpresaTexto;
std::int16_t gCondIvaEmpresa = 0;
std::string gTopDefault;

} // namespace ModGlobal
