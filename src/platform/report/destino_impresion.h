// KorvelPrint2.DestinoImpresion: the program-wide print-destination object.
// It holds the destination of the next report and turns the request's range
// filters into a selection formula.
#pragma once

#include "platform/runtime/variant.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace KorvelPrint2 {

// One range filter of a report request.
struct CondicionFiltro
{
    std::string Desde;
    std::string Hasta;
    std::string Campo;          // "{table.field}"
    std::int16_t TipoDato = 0;  // 129 text, 4 number, 7 date
    std::int16_t Indicador = 0; // True (-1): a text upper bound takes every code that begins with it
    std::int32_t Reservado = 0;
};

class DestinoImpresion
{
public:
    static DestinoImpresion &instance();

    std::int16_t Destino = 0;
    std::int16_t ValorFormato = 0;
    std::array<bool, 4> Habilitaciones{};

    static constexpr std::int16_t CodigoPantalla() { return 0; }
    static constexpr std::int16_t CodigoImpresora() { return 1; }
    static constexpr std::int16_t CodigoCorreo() { return 2; }

    // Builds `Formula` from the records, in record order, joined with " AND ".
    // A record without a field or with both bounds blank adds nothing. On a
    // bound that is no number (type 4) or no date (type 7), `Mensaje` names
    // the field and `Formula` is left empty.
    void ArmaCondicion(std::vector<CondicionFiltro> &Condiciones, std::string &Formula, rt::Variant &Mensaje) const;
};

} // namespace KorvelPrint2
