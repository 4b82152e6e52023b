// The working values the voucher print data builder shares with its steps:
// those of the whole run and those of the voucher being built. One value is
// filled by the frame and passed down to each step.
#pragma once

#include "platform/adodb/recordset.h"
#include "services/clave_comprobante.h"

#include <cstdint>
#include <optional>
#include <string>

namespace printdata {

struct ArmadoComprobante
{
    // The whole run.
    std::int16_t FilasTitulo = 3;
    std::string IdTarea;
    bool EntregadoMostrador = false; // "entregado_mostrador" = "SI"
    bool OcultaHorasOT = false;      // "NoMostrarImportesEnOT" = "SI"
    // "RobaIvaProforma" = "SI": read with the other settings of the run, since
    // a voucher of many article lines would otherwise read it once a line.
    bool RobaIvaProforma = false;
    std::string PosicionLogo = "NO";
    // The workstation pair, neither upper-cased nor cut; statements that
    // select, update or delete by it trim it.
    std::string ClaveFila;

    // The voucher being built.
    adodb::Recordset *Comprobante = nullptr; // its row of V_MV_CPTE
    std::string TC;                          // normalised
    std::string CAE;
    bool FCE = false;
    std::string Moneda = "1";
    // Absent when the words could not be formed (the column then stays empty).
    std::optional<std::string> ImporteEnLetras;
    // The voucher's id as its row gives it (trimmed), under TC: the images
    // take its parts, the rows and statements its 13 characters.
    ModGlobal::ClaveComprobante Clave;
    std::string Complemento;
    std::string Condicion; // " WHERE TC = ... AND IDCOMPLEMENTO = n"

    std::string IdComprobante() const;
    std::string ClaveFilaRecortada() const;
    // " WHERE USUARIO = <trimmed key> AND TC = ... AND IDCOMPLEMENTO = n": the
    // voucher's rows of this workstation.
    std::string FilasDelPuesto() const;
};

} // namespace printdata
