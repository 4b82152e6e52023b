// The kitchen printers of the workstations: "Comanderas.cfg" in the program
// folder, one fixed record of 910 bytes per printer, written by a separate
// tool and only read here.
#pragma once

#include <string>

namespace ModGlobal {

// The fields in file order, each the stored text (Windows-1252 read as UTF-8)
// at its full stored width, blanks and NULs included.
struct TipoRegistroComandera
{
    std::string Puesto;             // 254: computer name "|" user name
    std::string NombreComandera;    // 150
    std::string PuertoSerie;        // 5: "COM" and the port number
    std::string Reservado1;         // 2
    std::string ImprimeTitulo;      // 1
    std::string Titulo;             // 150
    std::string ImprimeDireccion;   // 1
    std::string Direccion;          // 150
    std::string ImprimeComprobante; // 1
    std::string ImprimeCliente;     // 1
    std::string ImprimePie;         // 1
    std::string Pie;                // 150
    std::string Reservado2;         // 1
    std::string Reservado3;         // 20
    std::string Reservado4;         // 20
    std::string DetalleEnDosLineas; // 1
    std::string Reservado5;         // 2
};

constexpr int LargoRegistroComandera = 910;

// The record read last by BuscarComandera.
extern TipoRegistroComandera RegistroComandera;

// Looks for the record of this workstation named `nombre` (the first one
// with a printer name when `nombre` is empty). Sets `encontrada` to true on
// a match and leaves it alone otherwise; every failure counts as no match.
// A missing file is created empty.
void BuscarComandera(bool &encontrada, const std::string &nombre);

// The record in the 910 bytes of `bytes` starting at `inicio`.
TipoRegistroComandera LeeRegistroComandera(const std::string &bytes, std::size_t inicio);

} // namespace ModGlobal
