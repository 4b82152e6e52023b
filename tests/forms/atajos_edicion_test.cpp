// The desktop's keys that edit a field at once, on each kind of field the
// program has, by real key events through the field's key filter and mask:
// a key the field's mask lets through does to the field what it does to a
// plain line edit; a key the mask drops leaves the field as it was; Alt
// with a key that types or deletes one character is that key typed.
//
// The rows are the usual keys themselves (Ctrl+Backspace, Ctrl+Delete,
// Ctrl+K, Ctrl+U, Shift+Delete, Shift+Insert, Alt+Backspace ...), whether
// this desktop binds them or not, and every key Qt binds here to the
// standard deletes, cut and paste. Each runs from several states of the
// field (caret at the end, inside, a selection).
#include "textos_fixture.h"
#include "waiting.h"

#include "forms/caja_texto_qt.h"
#include "forms/matriz_textos.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <sstream>
#include <vector>

namespace {

enum class Tipo { Texto, Numero, Fecha, Patente };
// What a key does: deletes a word or the line, cuts, pastes, deletes the
// character before the caret, or types a character.
enum class Clase { Borrado, Corte, Pegado, Retroceso, Caracter };
// What the field must then show.
enum class Esperado { ComoPlano, SinCambio, ComoTecla };

struct Atajo
{
    std::string nombre;
    QKeyCombination combinacion;
    Clase clase;
};

std::vector<Atajo> atajos()
{
    std::vector<Atajo> v = {
        {"Ctrl+Backspace", Qt::ControlModifier | Qt::Key_Backspace, Clase::Borrado},
        {"Ctrl+Shift+Backspace", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backspace, Clase::Borrado},
        {"Ctrl+Delete", Qt::ControlModifier | Qt::Key_Delete, Clase::Borrado},
        {"Ctrl+K", Qt::ControlModifier | Qt::Key_K, Clase::Borrado},
        {"Ctrl+U", Qt::ControlModifier | Qt::Key_U, Clase::Borrado},
        {"Shift+Delete", Qt::ShiftModifier | Qt::Key_Delete, Clase::Corte},
        {"Ctrl+X", Qt::ControlModifier | Qt::Key_X, Clase::Corte},
        {"Shift+Insert", Qt::ShiftModifier | Qt::Key_Insert, Clase::Pegado},
        {"Ctrl+V", Qt::ControlModifier | Qt::Key_V, Clase::Pegado},
        {"Alt+Backspace", Qt::AltModifier | Qt::Key_Backspace, Clase::Retroceso},
        {"Shift+Backspace", Qt::ShiftModifier | Qt::Key_Backspace, Clase::Retroceso},
        {"Alt+A", Qt::AltModifier | Qt::Key_A, Clase::Caracter},
        {"Alt+7", Qt::AltModifier | Qt::Key_7, Clase::Caracter},
    };
    const std::pair<QKeySequence::StandardKey, Clase> estandar[] = {
        {QKeySequence::DeleteStartOfWord, Clase::Borrado},
        {QKeySequence::DeleteEndOfWord, Clase::Borrado},
        {QKeySequence::DeleteEndOfLine, Clase::Borrado},
        {QKeySequence::DeleteCompleteLine, Clase::Borrado},
        {QKeySequence::Cut, Clase::Corte},
        {QKeySequence::Paste, Clase::Pegado},
    };
    for (const auto &[clave, clase] : estandar)
        for (const QKeySequence &k : QKeySequence::keyBindings(clave))
            v.push_back({k.toString().toStdString() + " (bound here)", k[0], clase});
    // A key this desktop binds to Undo or Redo (Alt+Backspace on some) is
    // that edit, which the field's own tests hold.
    std::erase_if(v, [](const Atajo &a) {
        const QKeyEvent e(QEvent::KeyPress, a.combinacion.key(), a.combinacion.keyboardModifiers());
        return e.matches(QKeySequence::Undo) || e.matches(QKeySequence::Redo);
    });
    return v;
}

// The field's rule for each kind of key: free text and the plate keep the
// box's edits; a number and a date drop every edit that is not a key they
// type. A date's own cut and paste (the window's date entry) are not the
// mask's and are left to its own tests.
Esperado esperado(Tipo tipo, Clase clase)
{
    if (clase == Clase::Retroceso || clase == Clase::Caracter)
        return Esperado::ComoTecla;
    if (tipo == Tipo::Texto || tipo == Tipo::Patente)
        return Esperado::ComoPlano;
    return Esperado::SinCambio;
}

struct Estado
{
    QString texto;
    int caret;
    int seleccion; // characters selected before the caret
};

struct Clase_
{
    Tipo tipo;
    const char *nombre;
    const char *dataField;
    const char *tag;
    int maxLength;
    std::vector<Estado> estados;
};

const std::vector<Clase_> &campos()
{
    static const std::vector<Clase_> c = {
        {Tipo::Texto,
         "free text",
         "CUENTA_DESDE",
         "MA_CUENTAS",
         15,
         {{"1103 01306", 10, 0}, {"1103 01306", 4, 0}, {"1103 01306", 7, 3}}},
        {Tipo::Numero, "number", "VENDEDOR_DESDE", "v_ta_vendedores", 0, {{"345", 3, 0}, {"345", 1, 0}, {"345", 3, 2}}},
        {Tipo::Fecha,
         "date",
         "FECHA_DESDE",
         "FECHA",
         10,
         {{"31/03/2026", 10, 0}, {"31/03/2026", 4, 0}, {"31/03/2026", 5, 2}}},
        {Tipo::Patente, "plate", "PATENTE", "FMTPATENTE", 7, {{"AB 123", 6, 0}, {"AB 123", 2, 0}}},
    };
    return c;
}

std::string estado(const QLineEdit &c)
{
    std::ostringstream s;
    s << "\"" << c.text().toStdString() << "\" caret " << c.cursorPosition() << " selection \""
      << c.selectedText().toStdString() << "\"";
    return s.str();
}

void poner(QLineEdit &c, const Estado &e)
{
    c.setText(e.texto);
    c.setCursorPosition(e.caret - e.seleccion);
    if (e.seleccion > 0)
        c.cursorForward(true, e.seleccion);
}

// The plain key a class of key is, on the same field.
QKeyCombination teclaSimple(const Atajo &a)
{
    return a.clase == Clase::Retroceso ? QKeyCombination(Qt::Key_Backspace) : QKeyCombination(a.combinacion.key());
}

class AtajosEdicion : public EntornoTextos
{
protected:
    AtajosEdicion()
    {
        ventana_.resize(500, 160);
        campo_ = forms::CargarCajaTexto(matriz_, ventana_, 0);
        gemelo_ = forms::CargarCajaTexto(matriz_, ventana_, 1);
        plano_ = new QLineEdit(&ventana_);
        campo_->setGeometry(10, 10, 200, 24);
        gemelo_->setGeometry(10, 50, 200, 24);
        plano_->setGeometry(10, 90, 200, 24);
        ventana_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana_, testsupport::PatienceMs));
    }

    void tipo(const Clase_ &c)
    {
        for (int i : {0, 1}) {
            forms::CajaTexto &caja = matriz_(i);
            // Before the length: the widget's limit is never below the text it holds.
            caja.setText("");
            caja.setDataField(c.dataField);
            caja.setTag(c.tag);
            caja.setMaxLength(c.maxLength);
        }
        plano_->setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
    }

    void pulsar(QLineEdit &c, QKeyCombination k)
    {
        c.setFocus();
        QTest::keyClick(&c, k.key(), k.keyboardModifiers());
        QApplication::processEvents();
    }

    QWidget ventana_;
    forms::MatrizTextos matriz_;
    QLineEdit *campo_ = nullptr;
    QLineEdit *gemelo_ = nullptr;
    QLineEdit *plano_ = nullptr;
};

TEST_F(AtajosEdicion, EveryEditKeyGoesThroughTheFieldsMaskAsATypedKeyDoes)
{
    const std::vector<Atajo> filas = atajos();
    int probadas = 0;
    for (const Clase_ &c : campos()) {
        tipo(c);
        for (const Atajo &a : filas) {
            const Esperado e = esperado(c.tipo, a.clase);
            if (c.tipo == Tipo::Fecha && (a.clase == Clase::Corte || a.clase == Clase::Pegado))
                continue;
            for (const Estado &inicio : c.estados) {
                QApplication::clipboard()->setText("77");
                poner(*campo_, inicio);
                pulsar(*campo_, a.combinacion);
                const std::string obtenido = estado(*campo_);

                QApplication::clipboard()->setText("77");
                std::string debido;
                switch (e) {
                case Esperado::ComoPlano:
                    poner(*plano_, inicio);
                    pulsar(*plano_, a.combinacion);
                    debido = estado(*plano_);
                    break;
                case Esperado::SinCambio:
                    poner(*plano_, inicio);
                    debido = estado(*plano_);
                    break;
                case Esperado::ComoTecla:
                    poner(*gemelo_, inicio);
                    pulsar(*gemelo_, teclaSimple(a));
                    debido = estado(*gemelo_);
                    break;
                }
                EXPECT_EQ(obtenido, debido)
                    << a.nombre << " on a " << c.nombre << " field showing " << inicio.texto.toStdString()
                    << " with the caret at " << inicio.caret << " and " << inicio.seleccion << " selected";
                ++probadas;
            }
        }
    }
    EXPECT_GT(probadas, 0);
}

// The reports the operator met: a seller and a date emptied or cut short by
// the desktop's word and line deletes.
TEST_F(AtajosEdicion, ASellerAndADateKeepTheirTextUnderWordAndLineDeletes)
{
    struct Fila
    {
        const Clase_ *campo;
        Estado inicio;
        QKeyCombination tecla;
    };
    const Clase_ &numero = campos()[1];
    const Clase_ &fecha = campos()[2];
    const Fila filas[] = {
        {&numero, {"345", 3, 0}, Qt::ControlModifier | Qt::Key_Backspace},
        {&numero, {"345", 0, 0}, Qt::ControlModifier | Qt::Key_K},
        {&numero, {"345", 3, 0}, Qt::ControlModifier | Qt::Key_U},
        {&numero, {"345", 0, 0}, Qt::ControlModifier | Qt::Key_Delete},
        {&fecha, {"31/03/2026", 10, 0}, Qt::ControlModifier | Qt::Key_Backspace},
        {&fecha, {"31/03/2026", 6, 0}, Qt::ControlModifier | Qt::Key_K},
        {&fecha, {"31/03/2026", 10, 0}, Qt::ControlModifier | Qt::Key_U},
        {&fecha, {"31/03/2026", 0, 0}, Qt::ControlModifier | Qt::Key_Delete},
    };
    for (const Fila &f : filas) {
        tipo(*f.campo);
        poner(*campo_, f.inicio);
        pulsar(*campo_, f.tecla);
        EXPECT_EQ(campo_->text(), f.inicio.texto)
            << QKeySequence(f.tecla).toString().toStdString() << " on a " << f.campo->nombre << " field";
    }
}

} // namespace
