/*
 * CajaTextoModelo keeps the text, caret and selection in plain fields and clamps both to the
 * text's length. Teclear and BorrarAtras edit only through the virtual properties, so any box gets
 * the same typing rules. AplicarTecla turns a key code into one of these two calls.
 */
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
    // The selection is cut at the text's end. For example, with "abcd" and a caret at 3,
    // setSelLength(5) gives min(5, 1) = 1.
    selLength_ = std::min(largoSel, largo(texto_) - selStart_);
}

void CajaTexto::Teclear(const std::string &texto)
{
    const std::string actual = Text();
    const int inicio = SelStart();
    // Left and Mid count from 1. For example, with "abcd", a caret at 1 and a selection of 2,
    // typing "X" gives "a" + "X" + Mid(4) = "aXd", and the caret ends at 2.
    setText(rt::Left(actual, inicio) + texto + rt::Mid(actual, inicio + SelLength() + 1));
    // setText put the caret back at 0, so the caret is set after it.
    setSelStart(inicio + largo(texto));
}

void CajaTexto::BorrarAtras()
{
    const std::string texto = Text();
    const int inicio = SelStart();
    const int seleccion = SelLength();
    if (seleccion > 0) {
        setText(rt::Left(texto, inicio) + rt::Mid(texto, inicio + seleccion + 1));
        setSelStart(inicio);
    } else if (inicio > 0) {
        setText(rt::Left(texto, inicio - 1) + rt::Mid(texto, inicio + 1));
        setSelStart(inicio - 1);
    }
}

void AplicarTecla(CajaTexto &caja, int keyAscii)
{
    if (keyAscii == 8) {
        caja.BorrarAtras();
        return;
    }
    if (keyAscii < 32)
        return;
    // This is the length after the character replaces the selection, so a full box with text
    // selected still accepts a key.
    const int largoNuevo = largo(caja.Text()) - caja.SelLength() + 1;
    if (caja.MaxLength() > 0 && largoNuevo > caja.MaxLength())
        return;
    caja.Teclear(rt::Chr(keyAscii));
}

} // namespace forms
