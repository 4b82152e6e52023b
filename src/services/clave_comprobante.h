// A voucher's id as the suite stores it in IDCOMPROBANTE: the point of sale
// (characters 1 to 4), the number (5 to 12) and the letter (13), with the
// voucher's kind beside it. An id is read into this value once, where it
// enters a routine; statements take its parts through DB_Dll::SQLValue and
// pages its text, so the 4+8+1 layout is cut here and nowhere else.
#pragma once

#include <string>

namespace ModGlobal {

class ClaveComprobante
{
public:
    ClaveComprobante() = default;

    // Reads `id` as it was entered, without trimming. An id is never
    // refused: a short one leaves the parts it lacks short or empty, blanks
    // and non-digits stay where they are, so a statement over such parts finds
    // no voucher, as it always did. A cash closing's number or any id of
    // another length keeps its whole text for the statements that compare it.
    static ClaveComprobante Leer(std::string TC, std::string id);
    // From parts kept apart (a ledger row's SUCURSAL, NUMERO and LETRA, or a
    // routine's separate parameters), as they are: the id's text is the three
    // joined, whatever their lengths.
    static ClaveComprobante DePartes(std::string TC, std::string Sucursal, std::string Numero, std::string Letra);

    // The same id under another kind: a payment's retention certificates are
    // printed as the payment's voucher with the certificate's own document.
    ClaveComprobante ConTC(std::string TC) const;

    const std::string &TC() const { return tc_; }
    const std::string &Sucursal() const { return sucursal_; }
    const std::string &Numero() const { return numero_; }
    const std::string &Letra() const { return letra_; }
    // The id as entered: point of sale, number and letter together when it
    // has 13 characters.
    const std::string &Texto() const { return texto_; }
    // The point of sale, number and letter joined: the id as a column of
    // 13 characters holds it. An id read whole loses what follows its 13th
    // character; one made from parts is its text.
    std::string TextoDePartes() const { return sucursal_ + numero_ + letra_; }
    // The id's last character: the letter of a whole id. The delivery-note
    // form and the amount columns of some rows go by it.
    std::string UltimoCaracter() const;

private:
    std::string tc_, sucursal_, numero_, letra_, texto_;
};

} // namespace ModGlobal
