// What a person types into a date field, around the date mask
// (Dll_Texto::ClsDatosOk with the tag "FECHA"). The mask overwrites the
// digit at the caret and steps over the slashes; past the last digit it
// starts again at the first. On its own it lost what was typed one step
// beside the plain path:
//
// - Selected text goes as a whole. Backspace or Delete over a selection
//   blanks its digits, and a selection that holds every digit of the date
//   leaves the field empty. A digit typed over a selection takes its place
//   the same way: one digit typed over a selected date never leaves another
//   whole date behind ("0" over "31/03/2026" was "01/03/2026").
// - Eight digits typed in a row are a date, wherever the caret stood (a
//   second click leaves it inside the date): the field shows them as one.
//   Fewer digits are written by the mask from the caret, so that one digit
//   can still be mended where the user clicked. Slashes typed between the
//   digits do not break the row; any other key, a click, the focus going or
//   coming (the host calls NuevaFila for those) or the text or caret changed
//   by anything else does. The row ends with its eighth digit: a ninth
//   starts a new one at the caret the date left, never a date made of the
//   last eight.
// - Delete blanks the digit after the caret, never a slash.
// - A date the program wrote in a shorter form ("15/3/2026", a day taken
//   from the calendar) is written as dd/mm/yyyy before the mask counts
//   positions in it.
// - Enter on part of a date leaves it as it stands: the host refuses it
//   with the field's own message. The mask emptied it without a word.
#pragma once

#include <functional>
#include <string>

namespace forms {

class CajaTexto;

class EntradaFecha
{
public:
    // The mask: rewrites the box and the KeyPress code, as ClsDatosOk does.
    using Mascara = std::function<void(CajaTexto &, int &)>;
    explicit EntradaFecha(Mascara mascara);

    // A KeyPress of the field (its code by reference; 0 when the key is spent).
    void Tecla(CajaTexto &caja, int &keyAscii);
    // The Delete key, which types no character.
    void Suprimir(CajaTexto &caja);
    // A text pasted into the field: a whole date in day/month/year order
    // ("31/5/2026", "31-05-2026", "31.05.2026"), year first ("2026-05-31")
    // or as eight digits is written as dd/mm/yyyy with the caret at 0, as a
    // date typed whole; anything else leaves the field as it was (false).
    bool Pegar(CajaTexto &caja, const std::string &texto);
    // A row of digits ends here: a key that is no digit, a click, the focus.
    void NuevaFila();

private:
    bool continuaFila(const CajaTexto &caja) const;
    void tipear(CajaTexto &caja, int &keyAscii);

    Mascara mascara_;
    // The digits typed in a row, and where the mask left the box after the
    // last of them: a box found otherwise had its caret placed anew.
    std::string digitos_;
    std::string textoDejado_;
    int caretDejado_ = -1;
};

} // namespace forms
