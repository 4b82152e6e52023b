#include "forms/entrada_fecha.h"

#include "forms/caja_texto.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/variant.h"
#include "services/estado_fecha.h"

#include <algorithm>

namespace forms {

namespace {

constexpr int kLargo = 10;
constexpr int kEnter = 13;
constexpr int kRetroceso = 8;

bool esDigito(int codigo)
{
    return codigo >= '0' && codigo <= '9';
}

// Positions count from 1, as the mask counts them.
bool esBarra(int posicion)
{
    return posicion == 3 || posicion == 6;
}

// Positions below are characters; a date field holds none but ASCII unless
// something was pasted into it, which is left to the mask as it stands.
bool soloAscii(const std::string &texto)
{
    return std::all_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void aDiezPosiciones(CajaTexto &caja)
{
    const std::string texto = caja.Text();
    if (texto.size() == kLargo || ModGlobal::EstadoDeFecha(texto) != ModGlobal::EstadoFecha::Entera)
        return;
    const int inicio = caja.SelStart();
    const int largo = static_cast<int>(texto.size());
    const bool todo = inicio == 0 && caja.SelLength() >= largo;
    caja.setText(rt::formatDate(rt::CDate(rt::Variant(texto)), "dd/mm/yyyy"));
    // A caret at the end stays at the end.
    caja.setSelStart(inicio >= largo ? kLargo : std::min(inicio, kLargo));
    if (todo)
        caja.setSelLength(kLargo);
}

// The selection deleted as a whole: the field is empty when no digit is
// left outside it, otherwise the digits in it are blanked. The caret then
// stands where the mask writes the first of them.
bool borrarSeleccion(CajaTexto &caja)
{
    const int largo = caja.SelLength();
    std::string t = caja.Text();
    if (largo <= 0 || !soloAscii(t))
        return false;
    const int desde = caja.SelStart();
    const int hasta = desde + largo;
    bool quedan = false;
    for (int i = 0; i < static_cast<int>(t.size()); ++i)
        quedan = quedan || ((i < desde || i >= hasta) && esDigito(t[static_cast<std::size_t>(i)]));
    if (!quedan) {
        caja.setText("");
        return true;
    }
    if (t.size() < kLargo)
        t.resize(kLargo, ' ');
    for (int i = desde; i < hasta && i < static_cast<int>(t.size()); ++i)
        if (!esBarra(i + 1))
            t[static_cast<std::size_t>(i)] = ' ';
    caja.setText(t);
    caja.setSelStart(desde + 1);
    return true;
}

} // namespace

EntradaFecha::EntradaFecha(Mascara mascara) : mascara_(std::move(mascara)) {}

bool EntradaFecha::continuaFila(const CajaTexto &caja) const
{
    return caja.SelLength() == 0 && caja.SelStart() == caretDejado_ && caja.Text() == textoDejado_;
}

void EntradaFecha::Tecla(CajaTexto &caja, int &keyAscii)
{
    aDiezPosiciones(caja);
    if (keyAscii == kEnter) {
        caretDejado_ = -1;
        if (ModGlobal::EstadoDeFecha(caja.Text()) == ModGlobal::EstadoFecha::Parcial)
            keyAscii = 0;
        else
            mascara_(caja, keyAscii);
        return;
    }
    if ((esDigito(keyAscii) || keyAscii == kRetroceso) && borrarSeleccion(caja)) {
        caretDejado_ = -1;
        if (keyAscii == kRetroceso) {
            keyAscii = 0;
            return;
        }
    }
    tipear(caja, keyAscii);
    textoDejado_ = caja.Text();
    caretDejado_ = caja.SelStart();
}

void EntradaFecha::tipear(CajaTexto &caja, int &keyAscii)
{
    const int tecla = keyAscii;
    if (!continuaFila(caja) || (!esDigito(tecla) && tecla != '/'))
        digitos_.clear();
    mascara_(caja, keyAscii);
    if (!esDigito(tecla))
        return;
    digitos_.push_back(static_cast<char>(tecla));
    if (digitos_.size() < 8)
        return;
    // Eight digits in a row: the date typed, laid out as the mask lays out
    // a date typed from the start, which leaves the caret at 0.
    const std::string &d = digitos_;
    const std::size_t n = d.size();
    caja.setText(d.substr(n - 8, 2) + "/" + d.substr(n - 6, 2) + "/" + d.substr(n - 4, 4));
    caja.setSelStart(0);
}

void EntradaFecha::Suprimir(CajaTexto &caja)
{
    caretDejado_ = -1;
    aDiezPosiciones(caja);
    if (borrarSeleccion(caja))
        return;
    std::string t = caja.Text();
    int i = caja.SelStart(); // the character after the caret
    if (esBarra(i + 1))
        ++i;
    if (!soloAscii(t) || i >= static_cast<int>(t.size()))
        return;
    t[static_cast<std::size_t>(i)] = ' ';
    caja.setText(t);
    // The next digit typed goes where the deleted one was.
    caja.setSelStart(i + 1);
}

} // namespace forms
