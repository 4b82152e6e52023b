// An account code field and a seller field with their lookup box, against
// a model of what the user did: the field holds the text typed (as a plain
// text box edits it), or the row chosen from the box's list. Random steps of
// real keys and clicks on the shown window; after every step the field's
// text, caret and selection, and the box's text while the user types there,
// must be the model's. The fixed seed's failure prints the steps.
//
// The model, beside the plain text box's editing (a typed character
// replaces the selection when the field's limit allows, Backspace and
// Delete take the selection or the character beside the caret, Home, End,
// arrows, Shift+arrows, Ctrl+A, a click places the caret, a double click
// selects the whole code):
// - a paste into the account field inserts its text as typed, as much of it
//   as the limit allows; the seller field, numeric, takes no paste and no
//   Undo (its mask drops their keys). The account field's Undo is a plain
//   text box's, step by step, which this model does not keep: it is checked
//   against a plain text box in edicion_campos_test and edicion_ventana_test,
//   and Ctrl+C (which changes nothing) takes its place here;
// - entering the field by a click or Shift+Tab selects from the start the
//   trimmed text's length plus one; the window going and coming back keeps
//   caret and selection;
// - Down with rows listed, then Enter, writes the first row's code and moves
//   on; Down with none listed moves on;
// - a letter in the seller field, whose codes are numbers, goes on as a
//   search by name in the box: the box takes the field's text and the
//   letter, and what follows is typed there; Enter there writes that text
//   into the field, Down and Enter the first row listed; Tab leaves both and
//   the field keeps its own text.
#include "filtros_fixture.h"
#include "waiting.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "controls/lookup/controles_busqueda.h"

#include "keyboard_table.h"
#include "pasos_al_azar.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

namespace filtrostest {
namespace {

struct Estado : CaretYSeleccion
{
    QString texto;
    bool foco = false;
    bool enCaja = false; // typing in the box's text, after a letter the field refused
    QString textoCaja;
};

// ---- The plain text box -----------------------------------------------------

// A typed character that does not fit the limit is refused; a paste keeps
// what fits of its text.
void insertar(Estado &e, QString s, int limite, bool pegado = false)
{
    const int libre = limite - static_cast<int>(e.texto.size() - (e.hasta() - e.desde()));
    if (pegado && limite > 0)
        s = s.left(std::max(libre, 0));
    const QString nuevo = e.texto.left(e.desde()) + s + e.texto.mid(e.hasta());
    if (limite > 0 && nuevo.size() > limite)
        return;
    const int c = e.desde() + static_cast<int>(s.size());
    e.texto = nuevo;
    e.ponerCaret(c);
}

void borrar(Estado &e, bool haciaAtras)
{
    if (e.caret != e.ancla) {
        insertar(e, "", 0);
        return;
    }
    const int i = haciaAtras ? e.caret - 1 : e.caret;
    if (i < 0 || i >= e.texto.size())
        return;
    e.texto.remove(i, 1);
    e.ponerCaret(i);
}

void entrar(Estado &e)
{
    e.foco = true;
    e.enCaja = false;
    e.ancla = 0;
    e.caret = std::min<int>(e.texto.trimmed().size() + 1, e.texto.size());
}

void salir(Estado &e)
{
    e.foco = e.enCaja = false;
    e.ponerCaret(e.caret);
}

// ---- The real window ----------------------------------------------------------

class CodigoAlAzar : public FiltrosTest
{
protected:
    void SetUp() override
    {
        FiltrosTest::SetUp();
        usuario("SI");
        // No task rights: Enter in the box takes the text, never the add.
        principal().exec("INSERT INTO TA_VENDEDORES (IDVENDEDOR, DESCRIPCION) VALUES ('   1', 'Ana Lopez'), "
                         "('   2', 'Andres Paz'), ('   3', 'Bruno Diaz'), ('  12', 'Bruno Ruiz')");
        cuenta("110301306", "", "CL");
        cuenta("110301001", "", "CL");
        cuenta("110301002", "77", "CL");
    }

    void recorrer(int indice, bool numerico, unsigned semilla);
};

void CodigoAlAzar::recorrer(int indice, bool numerico, unsigned semilla)
{
    const int pasos = pasosAlAzar(2000);
    std::mt19937 azar(semilla);
    Rp_Trelvox &v = cargar("V");
    campo(numerico ? "VENDEDOR_DESDE" : "CUENTA_DESDE").setText(numerico ? "2" : "110301306");
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));

    const QString nombre = QString("txtfields(%1)").arg(indice);
    auto *campoQt = static_cast<QLineEdit *>(testsupport::findWidget(v, nombre));
    QWidget *siguiente = testsupport::findWidget(v, QString("txtfields(%1)").arg(indice + 1));
    lookup::BusquedaCodigoQt &caja = *v.BusquedaCodigo1;
    ASSERT_TRUE(campoQt && siguiente);
    const int limite = numerico ? 0 : 15;
    // The user starts in the next field: the focus the window gave is no step of his.
    QPoint punto;
    QWidget *arriba = testsupport::widgetOnTop(*siguiente, punto);
    QTest::mouseClick(arriba, Qt::LeftButton, Qt::NoModifier, punto);
    Estado modelo;
    modelo.texto = campoQt->text();

    std::vector<std::string> hechos;
    const auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    // The first row the box lists, as the user reads its code; "" for none.
    const auto primeraFila = [&]() -> QString {
        lookup::ListaBusqueda &lista = caja.Caja().Controles().LstBusqueda();
        if (caja.isHidden() || lista.ListCount() == 0)
            return {};
        return QString::fromStdString(lista.List(0)).trimmed().right(15).trimmed();
    };
    // A click just after a double click at the same place is a triple click:
    // clicks keep away from the last double click's place.
    std::optional<int> ultimoDoble;
    const auto lejos = [&](int k) {
        return !ultimoDoble ||
               std::abs(puntoDelCaret(*campoQt, k).x() - *ultimoDoble) > QApplication::startDragDistance() + 1;
    };
    int elegidas = 0, enLaCaja = 0;

    for (int paso = 0; paso < pasos; ++paso) {
        std::string que;
        const int k = caretAlAzar(azar, *campoQt);
        if (!modelo.foco) {
            if (al(azar, 2) && lejos(k)) {
                que = clicEnElCampo(*campoQt, k, false);
            } else {
                que = "Shift+Tab back";
                tecla(Qt::Key_Backtab, Qt::ShiftModifier);
            }
            entrar(modelo);
        } else if (modelo.enCaja) {
            switch (al(azar, 8)) {
            case 0:
            case 1:
            case 2: {
                const char c = "abinruz 1"[al(azar, 9)];
                que = std::string("type '") + c + "' in the box";
                QTest::keyClick(QApplication::focusWidget(), c);
                modelo.textoCaja += QChar(c);
                break;
            }
            case 3:
                que = "Backspace in the box";
                tecla(Qt::Key_Backspace);
                modelo.textoCaja.chop(1);
                break;
            case 4: {
                const QString fila = primeraFila();
                if (fila.isEmpty()) {
                    que = "Tab from the box";
                    tecla(Qt::Key_Tab);
                    salir(modelo);
                    break;
                }
                que = "Down and Enter in the box: " + fila.toStdString();
                tecla(Qt::Key_Down);
                tecla(Qt::Key_Return);
                modelo.texto = fila;
                salir(modelo);
                ++elegidas;
                break;
            }
            case 5:
                que = "Enter in the box";
                tecla(Qt::Key_Return);
                modelo.texto = modelo.textoCaja.trimmed();
                salir(modelo);
                break;
            case 6:
                que = "Tab from the box";
                tecla(Qt::Key_Tab);
                salir(modelo);
                break;
            default:
                if (!lejos(k)) {
                    que = "Tab from the box";
                    tecla(Qt::Key_Tab);
                    salir(modelo);
                    break;
                }
                que = "back on the field: " + clicEnElCampo(*campoQt, k, false);
                entrar(modelo);
            }
        } else {
            switch (al(azar, 22)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4: {
                const QChar d('0' + al(azar, 10));
                que = std::string("type ") + d.toLatin1();
                QTest::keyClick(campoQt, d.toLatin1());
                insertar(modelo, d, limite);
                break;
            }
            case 5: {
                const char c = "abnr"[al(azar, 4)];
                que = std::string("type ") + c;
                QTest::keyClick(campoQt, c);
                if (numerico) {
                    modelo.enCaja = true;
                    modelo.textoCaja = modelo.texto + QChar(c);
                    ++enLaCaja;
                } else {
                    insertar(modelo, QChar(c), limite);
                }
                break;
            }
            case 6:
            case 7: {
                static const Qt::Key mueven[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
                static const char *const nombres[] = {"Home", "End", "Left", "Right"};
                const int i = al(azar, 4);
                const bool shift = i >= 2 && al(azar, 3) == 0;
                que = std::string(shift ? "Shift+" : "") + nombres[i];
                tecla(mueven[i], shift ? Qt::ShiftModifier : Qt::NoModifier);
                modelo.mover(mueven[i], shift, static_cast<int>(modelo.texto.size()));
                break;
            }
            case 8:
                if (!lejos(k)) {
                    que = "End";
                    tecla(Qt::Key_End);
                    modelo.ponerCaret(static_cast<int>(modelo.texto.size()));
                    break;
                }
                que = clicEnElCampo(*campoQt, k, false);
                modelo.ponerCaret(k);
                break;
            case 9:
                if (!lejos(k)) {
                    que = "Home";
                    tecla(Qt::Key_Home);
                    modelo.ponerCaret(0);
                    break;
                }
                que = clicEnElCampo(*campoQt, k, true);
                ultimoDoble = puntoDelCaret(*campoQt, k).x();
                modelo.ancla = 0;
                modelo.caret = static_cast<int>(modelo.texto.size());
                break;
            case 10:
                que = "Ctrl+A";
                tecla(Qt::Key_A, Qt::ControlModifier);
                modelo.ancla = 0;
                modelo.caret = static_cast<int>(modelo.texto.size());
                break;
            case 11:
            case 12:
                que = "Backspace";
                tecla(Qt::Key_Backspace);
                borrar(modelo, true);
                break;
            case 13:
                que = "Delete";
                tecla(Qt::Key_Delete);
                borrar(modelo, false);
                break;
            case 14: {
                const QString texto = QString::number(al(azar, 2) ? 110301 : 3).repeated(1 + al(azar, 2));
                que = "paste " + texto.toStdString();
                testsupport::play(v, {testsupport::paste(texto)});
                if (!numerico)
                    insertar(modelo, texto, limite, true);
                break;
            }
            case 15:
                if (numerico) {
                    que = "Ctrl+Z";
                    tecla(Qt::Key_Z, Qt::ControlModifier);
                } else {
                    que = "Ctrl+C";
                    tecla(Qt::Key_C, Qt::ControlModifier);
                }
                break;
            case 16:
                que = "Tab";
                tecla(Qt::Key_Tab);
                salir(modelo);
                break;
            case 17: {
                que = "click on the next field";
                arriba = testsupport::widgetOnTop(*siguiente, punto);
                QTest::mouseClick(arriba, Qt::LeftButton, Qt::NoModifier, punto);
                salir(modelo);
                break;
            }
            case 18:
            case 19: {
                const QString fila = primeraFila();
                que = "Down and Enter" +
                      (fila.isEmpty() ? std::string(" with no row listed") : ": " + fila.toStdString());
                tecla(Qt::Key_Down);
                if (!fila.isEmpty()) {
                    tecla(Qt::Key_Return);
                    modelo.texto = fila;
                    ++elegidas;
                }
                salir(modelo);
                break;
            }
            default:
                que = "another window, then this one again";
                testsupport::play(v, {testsupport::otherWindow()});
            }
        }
        hechos.push_back(que);
        QApplication::processEvents();
        QApplication::processEvents();

        const bool foco = QApplication::focusWidget() == campoQt;
        const bool focoEnCaja = caja.TxtBusqueda->hasFocus();
        const int caret = campoQt->cursorPosition();
        const int desde = campoQt->hasSelectedText() ? campoQt->selectionStart() : caret;
        const int hasta = campoQt->hasSelectedText() ? campoQt->selectionEnd() : caret;
        std::ostringstream falla;
        const bool focoBien = modelo.enCaja ? focoEnCaja : foco == modelo.foco;
        if (campoQt->text() != modelo.texto || !focoBien ||
            (modelo.foco && !modelo.enCaja &&
             (caret != modelo.caret || desde != modelo.desde() || hasta != modelo.hasta())))
            falla << "the field shows \"" << campoQt->text().toStdString() << "\" caret " << caret << " selection ["
                  << desde << "," << hasta << ")"
                  << (foco         ? ""
                      : focoEnCaja ? " with the box's text focused"
                                   : " without the focus")
                  << "; the user made \"" << modelo.texto.toStdString() << "\" caret " << modelo.caret << " selection ["
                  << modelo.desde() << "," << modelo.hasta() << ")"
                  << (modelo.enCaja ? " typing in the box"
                      : modelo.foco ? ""
                                    : " without the focus");
        else if (modelo.enCaja && caja.TxtBusqueda->text() != modelo.textoCaja)
            falla << "the box shows \"" << caja.TxtBusqueda->text().toStdString() << "\"; the user typed \""
                  << modelo.textoCaja.toStdString() << "\" there";
        if (!falla.str().empty()) {
            ADD_FAILURE() << falla.str() << "\n" << historia(nombre.toStdString(), semilla, hechos);
            break;
        }
    }
    v.hide();
    std::cout << nombre.toStdString() << ": " << hechos.size() << " steps; rows chosen: " << elegidas
              << "; searches by name in the box: " << enLaCaja << "\n";
}

TEST_F(CodigoAlAzar, AnAccountCodeIsWhatWasTypedOrTheRowChosen)
{
    recorrer(3, false, 20261215);
}

TEST_F(CodigoAlAzar, ASellerIsWhatWasTypedOrTheRowChosen)
{
    recorrer(5, true, 20261216);
}

} // namespace
} // namespace filtrostest
