/*
 * Holds the shared helpers of the filter-field tests. Before each test, SetUp clears the shared
 * lookup state and the global period, then scripts OK for both spellings of the notice title. The
 * field helpers find a field's position through Dll_Texto::ClsID, run CampoValida or a key-down on
 * it, and read the box it added. Other helpers insert accounts and script the selection list. Two
 * key lists are each built once, on their first call, by probing a plain QLineEdit, and the
 * date-mask check needs no window.
 */
#include "filtros_fixture.h"

#include "forms/dll_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "services/settings.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMetaEnum>

#include <algorithm>

namespace filtrostest {

void FiltrosTest::SetUp()
{
    VentanaTest::SetUp();
    // Cleared here and again in TearDown, so a list answered in one test cannot carry into the
    // next.
    Dll_Consulta::shared() = {};
    // Tests that fail a check expect the period to stay at this 0.
    ModGlobal::gPeriodo = 0;
    // The notices of the checks and the templates only have an OK button.
    dialogs_->alwaysAnswerFor("Aviso al operador...", vb::OK);
    dialogs_->alwaysAnswerFor("Aviso al Operador", vb::OK);
}

void FiltrosTest::TearDown()
{
    Dll_Consulta::shared() = {};
    VentanaTest::TearDown();
}

int FiltrosTest::indice(const std::string &clave)
{
    // Position of the field among ventana_->txtfields; tests take position + 1 as the matching
    // "to" field.
    return Dll_Texto::shared().ClsID(clave, ventana_->txtfields);
}

std::string FiltrosTest::valida(const std::string &clave)
{
    // Only the box count before the call is compared. When CampoValida shows several boxes, only
    // the last prompt is returned; when it shows none, the result is "".
    const std::size_t antes = cajas().size();
    const int i = indice(clave);
    ventana_->CampoValida(i, ventana_->txtfields(i));
    return cajas().size() > antes ? cajas().back().prompt : std::string();
}

void FiltrosTest::enter(const std::string &clave)
{
    int tecla = 13;
    ventana_->txtfields_KeyDown(indice(clave), tecla, 0);
}

void FiltrosTest::cuenta(const std::string &codigo, const std::string &opcional, const std::string &tipovista)
{
    // An empty optional code is stored as NULL, not as ''. The description is built from the code,
    // so cuenta("1101", "CAJA", "CL") gives "Cuenta 1101".
    principal().exec("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, tipovista) VALUES ('" + codigo +
                     "', " + (opcional.empty() ? std::string("NULL") : "'" + opcional + "'") + ", 'Cuenta " + codigo +
                     "', '" + tipovista + "')");
}

void FiltrosTest::responderLista(std::function<void(VentanaConsulta &)> elegir)
{
    // The callback lets `elegir` pick first and copies the list only after that, so lista_ holds
    // the pick. It returns 1 only when a row was chosen (Elegida >= 0).
    dialogs_->answerForm("frmConsulta", [this, elegir](ui::ModalForm &f) {
        auto &lista = dynamic_cast<VentanaConsulta &>(f);
        elegir(lista);
        lista_ = lista;
        ++listas_;
        return lista.Elegida >= 0 ? 1 : 0;
    });
}

const std::vector<QKeyCombination> &borradosDePalabraOLinea()
{
    static const std::vector<QKeyCombination> teclas = [] {
        // Four fixed chords are listed first. Then the first chord of every platform binding for
        // the four word and line deletes is appended, without removing duplicates.
        std::vector<QKeyCombination> v = {Qt::ControlModifier | Qt::Key_Delete, Qt::ControlModifier | Qt::Key_Backspace,
                                          Qt::ControlModifier | Qt::Key_K, Qt::ControlModifier | Qt::Key_U};
        for (QKeySequence::StandardKey clave : {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                                                QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
            for (const QKeySequence &k : QKeySequence::keyBindings(clave))
                v.push_back(k[0]);
        return v;
    }();
    return teclas;
}

namespace {

// Whether `tecla` changes a plain line edit's text in any of a few states.
bool editaUnaLineaComun(QKeyCombination tecla)
{
    // The clipboard holds text, so a paste binding also changes the line.
    QApplication::clipboard()->setText("7");
    // Five states: 0 has an insert to undo, 1 has a redo after the undo, 2 selects two characters
    // from index 3, 3 puts the caret at the start and 4 at the end. Inserting "9" at 5 turns
    // "31/03/2026" into "31/039/2026".
    for (int estado = 0; estado < 5; ++estado) {
        QLineEdit linea;
        linea.setText("31/03/2026");
        linea.setCursorPosition(5);
        linea.insert("9"); // something to undo
        if (estado == 1)
            linea.undo(); // something to redo
        else if (estado == 2)
            linea.setSelection(3, 2);
        else if (estado == 3)
            linea.setCursorPosition(0);
        else if (estado == 4)
            linea.end(false);
        // Only a KeyPress is sent; a key counts as soon as any one state's text differs.
        const QString antes = linea.text();
        QKeyEvent baja(QEvent::KeyPress, tecla.key(), tecla.keyboardModifiers());
        QApplication::sendEvent(&linea, &baja);
        if (linea.text() != antes)
            return true;
    }
    return false;
}

} // namespace

const std::vector<QKeyCombination> &teclasQueEditan()
{
    static const std::vector<QKeyCombination> teclas = [] {
        std::vector<QKeyCombination> v;
        // A linear search keeps each chord once, in first-found order.
        const auto agregar = [&v](QKeyCombination k) {
            if (std::find(v.begin(), v.end(), k) == v.end())
                v.push_back(k);
        };
        const QMetaEnum claves = QMetaEnum::fromType<QKeySequence::StandardKey>();
        // Every StandardKey enumerator is walked through QMetaEnum. Only single-chord bindings are
        // probed, because only k[0] is sent.
        for (int i = 0; i < claves.keyCount(); ++i)
            for (const QKeySequence &k : QKeySequence::keyBindings(QKeySequence::StandardKey(claves.value(i))))
                if (k.count() == 1 && editaUnaLineaComun(k[0]))
                    agregar(k[0]);
        // Ctrl and Alt with each letter are added whether or not they edit.
        for (int letra = Qt::Key_A; letra <= Qt::Key_Z; ++letra)
            for (Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::AltModifier})
                agregar(QKeyCombination(m, Qt::Key(letra)));
        return v;
    }();
    return teclas;
}

bool esTextoDeLaMascara(const QString &texto)
{
    // An empty field fits the mask.
    if (texto.isEmpty())
        return true;
    if (texto.size() != 10)
        return false;
    for (int i = 0; i < 10; ++i) {
        const QChar c = texto[i];
        // Indices 2 and 5 must be '/'; every other index takes a digit or a blank. So "31/02/2024"
        // fits, but "2024-01-01" fails at index 2.
        if (i == 2 || i == 5 ? c != '/' : !(c == ' ' || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace filtrostest
