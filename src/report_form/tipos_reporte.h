// The eighteen report kinds of the main window: captions of each mode, the
// report name each kind's option carries, and what a request takes from the
// kind (builder kind, report title, whether the cut text is dropped).
#pragma once

#include <array>
#include <cstdint>

namespace report_form {

struct TipoReporte
{
    const char *CaptionVentas;
    const char *CaptionCompras;
    const char *Tag;
    std::int16_t TipoBuilder; // 0: the kind sets none
    const char *Titulo;       // nullptr: the option's caption at the time of the request
    bool BorraCorte;
};

extern const std::array<TipoReporte, 18> TiposReporte;

// The kind whose caption, followed by "_Detallado" when `ChkDetalle` is
// ticked, is its report title; its report name takes the same ending.
constexpr int TipoCobranzasDetalle = 10;

} // namespace report_form
