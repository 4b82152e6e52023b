#include "forms/caja_texto.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace forms {

namespace {

int largo(const std::string &texto)
{
    return static_cast<int>(rt::Len(texto));
}

// The property error of the runtime for a negative length or position.
[[noreturn]] void valorInvalido()
{
    throw rt::Error(380, "Invalid property value");
}

} // namespace

void CajaTextoModelo::setText(const std::string &texto)
{
    texto_ = texto;
    selStart_ = 0;
    selLength_ = 0;
}

void CajaTextoModelo::setMaxLength(int largo)
{
    if (largo < 0)
        valorInvalido();
    maxLength_ = largo;
}

void CajaTextoModelo::setSelStart(int posicion)
{
    if (posicion < 0)
        valorInvalido();
    selStart_ = std::min(posicion, largo(texto_));
    selLength_ = 0;
}

void CajaTextoModelo::setSelLength(int largoSel)
{
    if (largoSel < 0)
        valorInvalido();
    selLength_ = std::min(largoSel, largo(texto_) - selStart_);
}

void AplicarTecla(CajaTexto &caja, int keyAscii)
{
    const std::string texto = caja.Text();
    const int inicio = caja.SelStart();
    const int seleccion = caja.SelLength();
    const std::string antes = rt::Left(texto, inicio);
    const std::string despues = rt::Mid(texto, inicio + seleccion + 1);

    if (keyAscii == 8) {
        if (seleccion > 0) {
            caja.setText(antes + despues);
            caja.setSelStart(inicio);
        } else if (inicio > 0) {
            caja.setText(rt::Left(texto, inicio - 1) + despues);
            caja.setSelStart(inicio - 1);
        }
        return;
    }
    if (keyAscii < 32)
        return;
    const int largoNuevo = largo(texto) - seleccion + 1;
    if (caja.MaxLength() > 0 && largoNuevo > caja.MaxLength())
        return;
    caja.setText(antes + rt::Chr(keyAscii) + despues);
    caja.setSelStart(inicio + 1);
}

} // namespace forms
