// The conventions every operation of Lbc_Asiento shares, written once: how a
// query is opened, how texts and numbers enter a statement, how dates are
// read and written, and the error dialog under an operation's name.
#pragma once

#include "platform/adodb/constants.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/variant.h"

#include <string>

class DB_Dll;
class Dll_Funciones;
namespace adodb {
class Recordset;
}

namespace asiento {

DB_Dll &db();
const Dll_Funciones &funciones();

// Opens `sql` on the shared connection; by default as the class reads
// (dynamic, optimistic), so that a walk can step back.
void Abrir(adodb::Recordset &rs, const std::string &sql, adodb::CursorType cursor = adodb::CursorType::Dynamic,
           adodb::LockType lock = adodb::LockType::Optimistic);
// The same through the data-access object's own connection (no connection argument).
void AbrirPropia(adodb::Recordset &rs, const std::string &sql);
// True when the recordset is open and found nothing.
bool Vacio(adodb::Recordset &rs);
// True when the recordset holds a current row.
bool HayFila(adodb::Recordset &rs);

// A text between apostrophes, any apostrophe inside it doubled.
std::string Texto(const std::string &valor);
// The code in the form SQL text uses (voucher types, business units), quoted.
std::string Codigo(const std::string &valor);
// A value that enters a statement without apostrophes: it must be a whole
// number (a number without fraction, or a text of digits with an optional
// sign); anything else raises type mismatch.
std::string Entero(const rt::Variant &valor);

// The numeric reading: the number a text begins with, 0 when none.
double Numero(const rt::Variant &valor);
// The numeric reading as plain decimal text without leading zeros ("0000123" -> "123").
std::string NumeroTexto(const rt::Variant &valor);
bool Igual(const std::string &a, const std::string &b); // ignoring letter case

// A stored or typed date (ISO text from the demo provider, regional text, a date).
rt::DateTime Fecha(const rt::Variant &valor);
std::string FechaTexto(const rt::Variant &valor); // "dd/mm/yyyy"

// A flag as the runtime tests it: Null and Empty are false.
bool Verdadero(const rt::Variant &valor);

// The common error dialog under `rutina`.
rt::StepRunner Dialogo(const std::string &rutina);

} // namespace asiento
