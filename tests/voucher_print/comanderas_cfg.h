// "Comanderas.cfg" fixtures written byte by byte: one 910-byte record per
// printer, every field blank-filled to its stored width.
#pragma once

#include <string>

namespace comandertest {

struct Comandera
{
    std::string puesto = "Pc-Caja1|operador";
    std::string nombre = "Parrilla";
    std::string puerto = "COM3 ";
    std::string imprimeTitulo = "N", titulo;
    std::string imprimeDireccion = "N", direccion;
    std::string imprimeComprobante = "N", imprimeCliente = "N";
    std::string imprimePie = "N", pie;
    std::string detalleEnDosLineas = "N";
};

// The record's 910 bytes (texts given in UTF-8 are stored in Windows-1252).
std::string registro(const Comandera &c);
// Writes `bytes` as "Comanderas.cfg" in `folder`.
void escribe(const std::string &folder, const std::string &bytes);

} // namespace comandertest
