// The eighteen arguments of one ledger build, held by reference so that the
// build's steps read and write the caller's own variables.
#pragma once

#include <cstdint>
#include <string>

namespace rt {
class Variant;
}

namespace ledger {

struct ParametrosMayores
{
    std::string &FechaDesde;      // as typed, dd/mm/yyyy
    std::string &FechaHasta;
    std::string &CuentaDesde;
    std::string &CuentaHasta;
    std::string &CondicionCuenta; // the text after the column name "cuenta"
    std::int16_t &Tipo;           // the builder kind
    bool &ConRemitos;
    bool &ConDetalleArticulos;
    bool &ConDetalleCobranzas;
    std::string &Origen;          // "VENTAS" or "COMPRAS", any capitals
    bool &MostrarAvance;
    std::string &VendedorDesde;
    std::string &VendedorHasta;
    std::int16_t &IncluirProforma;
    bool &HuboError;
    bool &PorVencimiento;
    rt::Variant &CalculaAtrasos;
    std::string &UnidadNegocio;
};

} // namespace ledger
