// Module ast: the accounting routines the report request form and the
// accounting-entry rules share. The fiscal year of a date, the digit width
// and end position of each level of the account code (read from the
// settings at every request), the display text of a voucher number, and the
// printing of one accounting entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rt {
class DateTime;
class Variant;
} // namespace rt

namespace ast {

// The levels of an account code, as indices of gDigitos and gPosiciones.
enum Nivel : std::size_t { Capitulo, SubCapitulo, Rubro, SubRubro, Cuenta, SubCuenta, Total };

// Zero until first loaded; every load overwrites them level by level.
extern std::array<std::int16_t, 7> gDigitos;    // the width of each level; Total: their sum
extern std::array<std::int16_t, 7> gPosiciones; // where each level ends; Total: the last end

// The voucher book of the voucher type chosen last by the accounting-entry
// rules (Lbc_Asiento::DatosComprobante); 0 when it found none.
extern std::int16_t gTalonario;

// The PERIODO of the first fiscal year (in PERIODO order) whose range holds
// the date, both limits included; -1 when none does. Errors go to the
// data-access object's dialog under "Fecha_Ejercicio".
std::int32_t Fecha_Ejercicio(const rt::DateTime &Fecha);

// Read the settings "Digitos_Capitulo" ... "Digitos_SubCuenta". A width is
// the number the text starts with, rounded half to even; a missing setting
// is 0. A value outside 16 bits raises the overflow error, with the levels
// before it already loaded.
void CargaDigitosCuenta();
void CargaPosicionesCuenta();

// "0001-00000123A": the point of sale and the number as the numbers their
// texts start with, in four and eight digits (more when longer), and the
// letter in one column.
std::string FormatoNroComprobante(const std::string &Sucursal, const std::string &Numero, const std::string &Letra);

// Prints one entry of MV_ASIENTOS, or shows it on screen, through the
// print-destination object. Periodo 0 selects the voucher's lines of every
// entry. Errors of the printing or the settings go to the caller.
void ImprimeAsiento(const std::string &TC, const std::string &Sucursal, const std::string &Numero,
                    const std::string &Letra, const std::string &MesOperativo, const std::string &NumeroAsiento,
                    const rt::Variant &Periodo, bool CentroCosto, bool Pantalla, bool Angosto);

} // namespace ast
