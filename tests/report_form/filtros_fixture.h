// The main window loaded over an empty demo database, with the helpers the
// filter-field tests share: a field by its key, the check of one field, a
// field's key-down, the fiscal years 2023 and 2024 and a few accounts; and
// the keys that delete a word or the line at once.
#pragma once

#include "ventana_fixture.h"

#include "forms/caja_texto.h"
#include "lookup_lists/dll_consulta.h"

#include <QKeyCombination>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace filtrostest {

class FiltrosTest : public ventanatest::VentanaTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    forms::CajaTexto &campo(const std::string &clave) { return ventana_->Campo(clave); }
    int indice(const std::string &clave);
    // CampoValida on the field; the message it showed, "" when none.
    std::string valida(const std::string &clave);
    void enter(const std::string &clave);
    // Accounts of the chart: code, optional code, view type (CL customer, PR supplier).
    void cuenta(const std::string &codigo, const std::string &opcional, const std::string &tipovista);
    // Answers the next selection list: `elegir` sees the list and picks a row (or none).
    void responderLista(std::function<void(VentanaConsulta &)> elegir);
    // The list shown last, as it was shown.
    VentanaConsulta lista_;
    int listas_ = 0;
};

// Ctrl+Delete, Ctrl+Backspace, Ctrl+K, Ctrl+U and every key this desktop
// binds to the word and line deletes.
const std::vector<QKeyCombination> &borradosDePalabraOLinea();

// Every key this Qt binds, on this desktop, to a standard key that edits a
// plain line edit's text (found at run time: each binding of every
// QKeySequence::StandardKey is tried on a line edit that has a text, a
// selection, an Undo and a Redo to give), then Ctrl and Alt with every letter.
const std::vector<QKeyCombination> &teclasQueEditan();

// Whether a date field can hold `texto`: empty, or ten characters with the
// slashes 3rd and 6th and a digit or a blank at every other place. Written
// from the date rules, not from the code.
bool esTextoDeLaMascara(const QString &texto);

} // namespace filtrostest
