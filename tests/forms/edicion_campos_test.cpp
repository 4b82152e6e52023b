// The edits of the program's text fields as a person makes them: real keys
// and the context menu on line edits loaded as the forms load them (the key
// filter and the masks), each checked against a plain line edit given the
// same keys, except those the field's mask drops.
//
// - A free-text field ("Cuenta": a tag naming a table, a length) keeps the
//   box's Undo, Redo, Cut and Paste, and its Undo goes back over the typing
//   step by step as the plain box's does, whatever the filter applied.
// - A numeric field (length 0) drops Undo, Redo, Cut and Paste, by key and
//   in the menu: its mask drops their codes (26, 25, 24, 22). The typing it
//   lets through is the plain box's.
// Rows first, then random steps (fixed seeds; a failure prints the steps).
#include "textos_fixture.h"
#include "waiting.h"

#include "forms/caja_texto_qt.h"
#include "forms/matriz_textos.h"

#include "keyboard_table.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

namespace {

enum class Tipo { Texto, Numero };

// The plain box's limit for a field of that kind: its length, or none.
constexpr int kLargoCuenta = 15;

// What a person does; `aPlano` says whether the plain box gets it too, and
// `enPlano`, when set, what it gets instead (the keys a mask let through).
struct Paso
{
    std::string que;
    std::function<void(QLineEdit &)> hacer;
    bool aPlano = true;
    std::function<void(QLineEdit &)> enPlano = {};
};

using testsupport::chooseInContextMenu;
using testsupport::MenuChoice;

struct Fila
{
    std::string nombre;
    std::vector<Paso> pasos;
    QString texto; // what the field then shows
};

// A field loaded as a form loads its elements, and the plain box beside it.
class EdicionCampos : public EntornoTextos
{
protected:
    EdicionCampos()
    {
        ventana_.resize(400, 120);
        campo_ = forms::CargarCajaTexto(matriz_, ventana_, 0);
        campo_->setGeometry(10, 10, 200, 24);
        plano_ = new QLineEdit(&ventana_);
        plano_->setGeometry(10, 50, 200, 24);
        // Qt drops the selection of a line edit without the focus when its
        // window becomes active again, as it does after a context menu on a
        // busy machine; the field has the focus and keeps its own. The plain
        // box stands for the field's editing, so it never hears of it.
        plano_->installEventFilter(&sinActivacion_);
        ventana_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana_, testsupport::PatienceMs));
        campo_->setFocus();
    }

    void tipo(Tipo t)
    {
        tipo_ = t;
        forms::CajaTexto &c = matriz_(0);
        c.setDataField(t == Tipo::Texto ? "CUENTA_DESDE" : "VENDEDOR_DESDE");
        c.setTag(t == Tipo::Texto ? "MA_CUENTAS" : "v_ta_vendedores");
        c.setMaxLength(t == Tipo::Texto ? kLargoCuenta : 0);
        c.setText("");
        plano_->setMaxLength(t == Tipo::Texto ? kLargoCuenta : 32767);
        plano_->setText("");
    }

    // The same step on both boxes (the plain one only when `aPlano`), then
    // what each shows; "" when they agree.
    std::string paso(const Paso &p)
    {
        p.hacer(*campo_);
        const QString portapapelesCampo = QApplication::clipboard()->text();
        if (p.enPlano)
            p.enPlano(*plano_);
        else if (p.aPlano)
            p.hacer(*plano_);
        QApplication::processEvents();
        std::ostringstream diferencia;
        auto estado = [](const QLineEdit &c) {
            std::ostringstream s;
            s << "\"" << c.text().toStdString() << "\" caret " << c.cursorPosition() << " selection \""
              << c.selectedText().toStdString() << "\" from " << c.selectionStart()
              << (c.isUndoAvailable() ? ", undo" : "") << (c.isRedoAvailable() ? ", redo" : "");
            return s.str();
        };
        if (estado(*campo_) != estado(*plano_))
            diferencia << "the field shows " << estado(*campo_) << "; the plain box " << estado(*plano_);
        else if (p.aPlano && QApplication::clipboard()->text() != portapapelesCampo)
            diferencia << "the field left \"" << portapapelesCampo.toStdString()
                       << "\" on the clipboard, the plain box \"" << QApplication::clipboard()->text().toStdString()
                       << "\"";
        return diferencia.str();
    }

    // ---- Steps.
    // A character that would take the text past the field's length is
    // refused; a plain box takes it when an Undo or Redo has already left
    // the text longer than its length (Qt inserts it then), so it is given
    // only what fits.
    static Paso teclas(const QString &texto, bool aPlano = true)
    {
        return {"type \"" + texto.toStdString() + "\"", [texto](QLineEdit &c) { QTest::keyClicks(&c, texto); }, aPlano,
                [texto, aPlano](QLineEdit &c) {
                    for (const QChar ch : texto)
                        if (aPlano && c.text().size() - c.selectedText().size() < c.maxLength())
                            QTest::keyClick(&c, ch.toLatin1());
                }};
    }
    static Paso tecla(const std::string &nombre, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier,
                      bool aPlano = true)
    {
        return {nombre, [k, m](QLineEdit &c) { QTest::keyClick(&c, k, m); }, aPlano};
    }
    // The clipboard holds `texto` as each box meets the paste.
    static Paso pegar(const std::string &como, const QString &texto, std::function<void(QLineEdit &)> pegado,
                      bool aPlano)
    {
        return {"paste \"" + texto.toStdString() + "\" by " + como,
                [texto, pegado](QLineEdit &c) {
                    QApplication::clipboard()->setText(texto);
                    pegado(c);
                },
                aPlano};
    }
    // A menu entry; the field must offer it exactly when `ofrece`, and the
    // plain box is asked only then, with the same outcome expected.
    Paso menu(const std::string &nombre, const char *accion, bool ofrece)
    {
        return {"menu " + nombre,
                [this, accion, ofrece, nombre](QLineEdit &c) {
                    const MenuChoice m = chooseInContextMenu(c, accion);
                    if (&c == campo_) {
                        menuCampo_ = m;
                        if ((m != MenuChoice::Missing) != ofrece)
                            ADD_FAILURE() << "the field's menu " << (ofrece ? "lacks " : "offers ") << nombre;
                    } else if (m != menuCampo_) {
                        ADD_FAILURE() << "the menu's " << nombre << " is " << static_cast<int>(menuCampo_)
                                      << " in the field, " << static_cast<int>(m) << " in the plain box";
                    }
                },
                ofrece};
    }

    // Each row on an empty field of kind `t`, both boxes agreeing after every step.
    void correr(Tipo t, const std::vector<Fila> &filas)
    {
        for (const Fila &f : filas) {
            SCOPED_TRACE(f.nombre);
            tipo(t);
            for (const Paso &p : f.pasos)
                ASSERT_EQ(paso(p), "") << "after " << p.que;
            EXPECT_EQ(campo_->text(), f.texto);
        }
    }

    bool guarda() const { return tipo_ == Tipo::Texto; }
    Paso deshacer() { return tecla("Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, guarda()); }
    Paso rehacer() { return tecla("Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, guarda()); }
    // Ctrl+Y redoes on every desktop: the plain box gets the Redo its desktop
    // surely binds (X11's binds no Ctrl+Y).
    Paso rehacerY()
    {
        Paso p = tecla("Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, guarda());
        if (guarda())
            p.enPlano = [](QLineEdit &c) { QTest::keyClick(&c, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); };
        return p;
    }

    struct SinActivacion : QObject
    {
        bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::WindowActivate; }
    } sinActivacion_;
    QWidget ventana_;
    forms::MatrizTextos matriz_;
    QLineEdit *campo_ = nullptr;
    QLineEdit *plano_ = nullptr;
    Tipo tipo_ = Tipo::Texto;
    MenuChoice menuCampo_ = MenuChoice::Missing;
};

// ---- Rows -------------------------------------------------------------------

TEST_F(EdicionCampos, UndoAndRedoInAFreeTextFieldGoOverTypingPastesDeletionsAndMendsAsThePlainBox)
{
    tipo(Tipo::Texto);
    const std::vector<Fila> filas = {
        {"1103 typed, Ctrl+Z", {teclas("1103"), deshacer()}, ""},
        {"1103 typed, Ctrl+Z, Ctrl+Shift+Z", {teclas("1103"), deshacer(), rehacer()}, "1103"},
        {"1103 typed, Ctrl+Z, Ctrl+Y", {teclas("1103"), deshacer(), rehacerY()}, "1103"},
        {"1103 typed, Ctrl+Z, then the menu's Redo",
         {teclas("1103"), deshacer(), menu("Redo", "edit-redo", true)},
         "1103"},
        {"1103 typed, then the menu's Undo", {teclas("1103"), menu("Undo", "edit-undo", true)}, ""},
        {"a paste after typing goes back alone",
         {teclas("1103"),
          pegar(
              "Ctrl+V", "01", [](QLineEdit &c) { QTest::keyClick(&c, Qt::Key_V, Qt::ControlModifier); }, true),
          deshacer()},
         "1103"},
        {"a paste by the menu, then its Undo",
         {teclas("11"),
          pegar(
              "the menu", "0301", [](QLineEdit &c) { chooseInContextMenu(c, "edit-paste"); }, true),
          menu("Undo", "edit-undo", true)},
         "11"},
        {"a deletion goes back alone",
         {teclas("110301"), tecla("Backspace", Qt::Key_Backspace), tecla("Backspace", Qt::Key_Backspace), deshacer()},
         "110301"},
        {"Delete at the start, then Ctrl+Z",
         {teclas("110301"), tecla("Home", Qt::Key_Home), tecla("Delete", Qt::Key_Delete), deshacer()},
         "110301"},
        {"a mend: one digit selected and typed over, then Ctrl+Z",
         {teclas("110301"), tecla("Home", Qt::Key_Home), tecla("Right", Qt::Key_Right),
          tecla("Shift+Right", Qt::Key_Right, Qt::ShiftModifier), teclas("9"), deshacer()},
         "110301"},
        {"the mend again with Ctrl+Y",
         {teclas("110301"), tecla("Home", Qt::Key_Home), tecla("Right", Qt::Key_Right),
          tecla("Shift+Right", Qt::Key_Right, Qt::ShiftModifier), teclas("9"), deshacer(), rehacerY()},
         "190301"},
        {"a cut by Ctrl+X and its Undo",
         {teclas("110301"), tecla("Shift+Home", Qt::Key_Home, Qt::ShiftModifier),
          tecla("Ctrl+X", Qt::Key_X, Qt::ControlModifier), deshacer()},
         "110301"},
    };
    correr(Tipo::Texto, filas);
}

TEST_F(EdicionCampos, ANumericFieldDropsPasteCutUndoAndRedoByKeyAndByMenu)
{
    auto porCtrlV = [](QLineEdit &c) { QTest::keyClick(&c, Qt::Key_V, Qt::ControlModifier); };
    auto porShiftInsert = [](QLineEdit &c) { QTest::keyClick(&c, Qt::Key_Insert, Qt::ShiftModifier); };
    tipo(Tipo::Numero);
    const std::vector<Fila> filas = {
        {"1103 typed, Ctrl+Z", {teclas("1103"), deshacer()}, "1103"},
        {"1103 typed, the menu's Undo", {teclas("1103"), menu("Undo", "edit-undo", false)}, "1103"},
        {"a paste by Ctrl+V", {teclas("12"), pegar("Ctrl+V", "abc", porCtrlV, false)}, "12"},
        {"a paste by Shift+Insert", {teclas("12"), pegar("Shift+Insert", "99", porShiftInsert, false)}, "12"},
        {"a paste by the menu", {teclas("12"), menu("Paste", "edit-paste", false)}, "12"},
        {"a cut by Ctrl+X",
         {teclas("1234"), tecla("Shift+Home", Qt::Key_Home, Qt::ShiftModifier),
          tecla("Ctrl+X", Qt::Key_X, Qt::ControlModifier, false)},
         "1234"},
        {"a cut by the menu",
         {teclas("1234"), tecla("Shift+Home", Qt::Key_Home, Qt::ShiftModifier), menu("Cut", "edit-cut", false)},
         "1234"},
        {"copy and delete stay",
         {teclas("1234"), tecla("Shift+Home", Qt::Key_Home, Qt::ShiftModifier), menu("Copy", "edit-copy", true),
          menu("Delete", "edit-delete", true), teclas("7")},
         "7"},
        {"letters are dropped, digits and the minus typed",
         {Paso{"type \"1a-2\"", [](QLineEdit &c) { QTest::keyClicks(&c, "1a-2"); }, true,
               [](QLineEdit &c) { QTest::keyClicks(&c, "1-2"); }},
          tecla("Home", Qt::Key_Home)},
         "1-2"},
    };
    correr(Tipo::Numero, filas);
}

// ---- Random steps -----------------------------------------------------------

class EdicionAlAzar : public EdicionCampos
{
protected:
    Paso alAzar(std::mt19937 &azar)
    {
        auto al = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(azar); };
        const bool texto = tipo_ == Tipo::Texto;
        const QString digitos = "0123456789-";
        switch (al(16)) {
        case 0:
        case 1:
        case 2: {
            QString s;
            for (int i = 0, n = 1 + al(4); i < n; ++i)
                s += digitos.at(al(static_cast<int>(digitos.size())));
            return teclas(s);
        }
        case 3:
            // A letter: free text types it, the numeric mask drops it.
            return teclas(QString(QChar('a' + al(26))), texto);
        case 4:
            return tecla("Backspace", Qt::Key_Backspace);
        case 5:
            return tecla("Delete", Qt::Key_Delete);
        case 6: {
            static const Qt::Key mueven[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
            static const char *const nombres[] = {"Home", "End", "Left", "Right"};
            const int i = al(4);
            const bool shift = al(2) == 0;
            return tecla(std::string(shift ? "Shift+" : "") + nombres[i], mueven[i],
                         shift ? Qt::ShiftModifier : Qt::NoModifier);
        }
        case 7:
            return tecla("Ctrl+A", Qt::Key_A, Qt::ControlModifier);
        case 8:
        case 9: {
            const QString pegado = QString::number(al(2) ? 110301 : 3).repeated(1 + al(3)) + (al(3) ? "" : "x");
            switch (al(3)) {
            case 0:
                return pegar(
                    "Ctrl+V", pegado, [](QLineEdit &c) { QTest::keyClick(&c, Qt::Key_V, Qt::ControlModifier); }, texto);
            case 1:
                return pegar(
                    "Shift+Insert", pegado,
                    [](QLineEdit &c) { QTest::keyClick(&c, Qt::Key_Insert, Qt::ShiftModifier); }, texto);
            default: {
                Paso p = menu("Paste", "edit-paste", texto);
                p.que = "paste \"" + pegado.toStdString() + "\" by the menu";
                auto elegir = p.hacer;
                p.hacer = [pegado, elegir](QLineEdit &c) {
                    QApplication::clipboard()->setText(pegado);
                    elegir(c);
                };
                return p;
            }
            }
        }
        case 10:
            return al(2) ? tecla("Ctrl+X", Qt::Key_X, Qt::ControlModifier, texto) : menu("Cut", "edit-cut", texto);
        case 11:
            return tecla("Ctrl+C", Qt::Key_C, Qt::ControlModifier);
        case 12:
        case 13:
            return al(2) ? deshacer() : menu("Undo", "edit-undo", texto);
        default:
            switch (al(3)) {
            case 0:
                return rehacer();
            case 1:
                return rehacerY();
            default:
                return menu("Redo", "edit-redo", texto);
            }
        }
    }

    void recorrer(Tipo t, unsigned semilla, int pasos)
    {
        tipo(t);
        std::mt19937 azar(semilla);
        std::vector<std::string> hechos;
        for (int i = 0; i < pasos; ++i) {
            const Paso p = alAzar(azar);
            hechos.push_back(p.que + (p.aPlano ? "" : " (dropped: not given to the plain box)"));
            const std::string diferencia = paso(p);
            if (!diferencia.empty() || ::testing::Test::HasFailure()) {
                std::ostringstream s;
                s << (t == Tipo::Texto ? "free text" : "numeric") << " field, seed " << semilla << ", " << hechos.size()
                  << " steps:";
                for (std::size_t k = 0; k < hechos.size(); ++k)
                    s << "\n  " << k + 1 << ". " << hechos[k];
                ADD_FAILURE() << diferencia << "\n" << s.str();
                return;
            }
        }
        std::cout << (t == Tipo::Texto ? "free text" : "numeric") << ": " << pasos << " steps, \""
                  << campo_->text().toStdString() << "\" at the end\n";
    }

    static int pasos()
    {
        const char *pedidos = std::getenv("TRELVOX_TECLADO_PASOS");
        return pedidos ? std::atoi(pedidos) : 300;
    }
};

TEST_F(EdicionAlAzar, AFreeTextFieldEditsAsThePlainBox)
{
    recorrer(Tipo::Texto, 1110201, pasos());
}

TEST_F(EdicionAlAzar, ANumericFieldEditsAsThePlainBoxGivenWhatItsMaskLetsThrough)
{
    recorrer(Tipo::Numero, 1110202, pasos());
}

} // namespace
