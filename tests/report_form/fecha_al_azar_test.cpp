// A date field against a model of its rules, written here from the rules
// themselves and not from the code: random steps of real keys and clicks on
// the shown window, and after every step the field's text, caret and
// selection must be the model's.
//
// The model (text, caret, selection anchor, focus and the digits typed in a
// row so far in; one step in; the same out):
// - The date mask: the text is fitted to ten characters with slashes at the
//   3rd and 6th; the position is the caret (1 when the caret is at 0),
//   counted from 1. A digit takes the position (a slash's position moves to
//   the next one), and the caret goes one further, or to 0 after the tenth;
//   Backspace blanks the position (a slash's moves back one) and the caret
//   goes one back, or to 0 from the first; any other character changes
//   nothing but the fitting. Every character but a digit or a slash
//   becomes a blank.
// - A selection goes whole: Backspace, Delete or a digit over it blank its
//   digits (the field is empty when no digit is left outside it), and the
//   caret stands where the mask writes its first place.
// - Delete blanks the character after the caret, stepping over a slash.
// - A word or the line deleted at once (Ctrl+Delete, Ctrl+K ... by any key
//   the desktop binds to them) changes nothing.
// - Any other key the desktop binds to an edit, and Ctrl or Alt with a
//   letter: a key bound to Undo or Redo changes nothing; one bound to Delete
//   deletes as Delete, to Cut cuts a selection as Delete deletes it, to
//   Paste pastes as above; Backspace with Shift or Alt is Backspace; any
//   other leaves the text as it was (where it leaves the caret or the focus
//   is Qt's, and the model takes it from the field; the focus gone, it is a
//   leaving).
// - Eight digits typed in a row are that date, caret at 0; a slash between
//   them keeps the row; any other key, a click, the focus or the window
//   going or coming starts a new row. The row ends with its eighth digit.
// - A paste is a whole date (day/month/year with one kind of separator,
//   year first, or eight digits) written as dd/mm/yyyy with the caret at 0,
//   or nothing changes. Undo is off.
// - A double click selects the day, the month or the year under the pointer.
// - Entering by a click or Shift+Tab selects from the start the trimmed
//   text's length plus one; the window going and coming back keeps caret and
//   selection. Leaving with part of a date or a day that does not exist (or
//   the last day the calendar holds) brings the focus back with the text so
//   selected; leaving only blanks and slashes empties the field.
// The fixed seed's failure prints the steps that led to it.
#include "filtros_fixture.h"
#include "waiting.h"

#include "keyboard_table.h"
#include "pasos_al_azar.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>

namespace filtrostest {
namespace {

constexpr int kLargo = 10;

// ---- The model ------------------------------------------------------------

struct Estado : CaretYSeleccion
{
    QString texto;
    bool foco = false;
    QString fila; // digits typed in a row so far
};

bool esBarra(int posicion)
{
    return posicion == 3 || posicion == 6;
}

QString ajustado(const QString &t)
{
    return t.leftJustified(kLargo, ' ', true);
}

// The mask's fitting and clean-up around one key: `escribir` works on the
// ten characters (indexes from 1) and the position, which it may move.
template <class Paso> void mascara(Estado &e, Paso &&escribir)
{
    QString t = ajustado(e.texto);
    int p = e.desde() == 0 ? 1 : e.desde();
    t[2] = t[5] = '/';
    escribir(t, p);
    for (int i = 0; i < kLargo; ++i)
        if (!esBarra(i + 1) && !t[i].isDigit())
            t[i] = ' ';
    e.texto = t;
    e.ponerCaret(p);
}

void digitoEnMascara(Estado &e, QChar d)
{
    mascara(e, [&](QString &t, int &p) {
        p = p == 3 ? 4 : p == 6 ? 7 : p;
        t[p - 1] = d;
        p = p < kLargo ? p + 1 : 0;
    });
}

// True when there was a selection to delete.
bool borrarSeleccion(Estado &e)
{
    if (!e.haySeleccion())
        return false;
    const int desde = e.desde(), hasta = e.hasta();
    bool quedan = false;
    for (int i = 0; i < e.texto.size(); ++i)
        quedan = quedan || ((i < desde || i >= hasta) && e.texto[i].isDigit());
    e.fila.clear();
    if (!quedan) {
        e.texto.clear();
        e.ponerCaret(0);
        return true;
    }
    QString t = ajustado(e.texto);
    for (int i = desde; i < hasta; ++i)
        if (!esBarra(i + 1))
            t[i] = ' ';
    e.texto = t;
    e.ponerCaret(desde + 1);
    return true;
}

void tipear(Estado &e, QChar c)
{
    if (c.isDigit()) {
        if (borrarSeleccion(e))
            e.fila.clear();
        digitoEnMascara(e, c);
        e.fila += c;
        if (e.fila.size() == 8) {
            e.texto = e.fila.left(2) + "/" + e.fila.mid(2, 2) + "/" + e.fila.mid(4);
            e.ponerCaret(0);
            e.fila.clear();
        }
        return;
    }
    if (c != '/')
        e.fila.clear();
    mascara(e, [](QString &, int &) {});
}

void retroceso(Estado &e)
{
    e.fila.clear();
    if (borrarSeleccion(e))
        return;
    mascara(e, [](QString &t, int &p) {
        p = p == 3 ? 2 : p == 6 ? 5 : p;
        t[p - 1] = ' ';
        p = p > 1 ? p - 1 : 0;
    });
}

void suprimir(Estado &e)
{
    e.fila.clear();
    if (borrarSeleccion(e))
        return;
    int i = e.caret;
    if (esBarra(i + 1))
        ++i;
    if (i >= e.texto.size())
        return;
    e.texto[i] = ' ';
    e.ponerCaret(i + 1);
}

std::optional<QString> fechaPegada(const QString &pegado)
{
    const QString t = pegado.trimmed();
    static const QRegularExpression diaPrimero(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4})$)");
    static const QRegularExpression anioPrimero(R"(^(\d{4})([/.-])(\d{1,2})\2(\d{1,2})$)");
    static const QRegularExpression ocho(R"(^(\d{2})(\d{2})(\d{4})$)");
    QDate d;
    if (const auto m = diaPrimero.match(t); m.hasMatch())
        d = QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
    else if (const auto m2 = anioPrimero.match(t); m2.hasMatch())
        d = QDate(m2.captured(1).toInt(), m2.captured(3).toInt(), m2.captured(4).toInt());
    else if (const auto m3 = ocho.match(t); m3.hasMatch())
        d = QDate(m3.captured(3).toInt(), m3.captured(2).toInt(), m3.captured(1).toInt());
    if (!d.isValid() || d.year() < 100)
        return std::nullopt;
    return d.toString("dd/MM/yyyy");
}

void pegar(Estado &e, const QString &texto)
{
    e.fila.clear();
    if (const auto fecha = fechaPegada(texto)) {
        e.texto = *fecha;
        e.ponerCaret(0);
    }
}

// Entering the field as a click or Shift+Tab does.
void entrar(Estado &e)
{
    e.foco = true;
    e.fila.clear();
    const int n = std::min<int>(e.texto.trimmed().size() + 1, e.texto.size());
    e.ancla = 0;
    e.caret = std::max(n, 0);
}

// The focus going elsewhere in the window: the field keeps a whole date
// (never the calendar's last day), empties bare blanks and slashes, and
// takes the focus back, selected, from anything else.
void salir(Estado &e)
{
    e.fila.clear();
    if (e.texto.trimmed().remove('/').trimmed().isEmpty()) {
        e.foco = false;
        if (!e.texto.isEmpty()) {
            e.texto.clear();
            e.ponerCaret(0);
        }
        return;
    }
    const QDate d = QDate::fromString(e.texto, "dd/MM/yyyy");
    if (d.isValid() && d.year() >= 100 && d != QDate(9999, 12, 31) && !e.texto.contains(' ')) {
        e.foco = false;
        e.ponerCaret(e.caret); // leaving drops the selection
        return;
    }
    entrar(e);
}

// A click on the field at boundary k: entering selects; inside, the caret.
void clic(Estado &e, int k)
{
    e.fila.clear();
    if (!e.foco)
        entrar(e);
    else
        e.ponerCaret(k);
}

void dobleClic(Estado &e, int k)
{
    clic(e, k);
    if (e.texto.size() != kLargo)
        return;
    const int desde = k <= 2 ? 0 : k <= 5 ? 3 : 6;
    e.ancla = desde;
    e.caret = desde + (desde == 6 ? 4 : 2);
}

// ---- The real field ---------------------------------------------------------

const char *const kCampo = "txtfields(2)";
const char *const kSiguiente = "txtfields(5)"; // Tab from the end date, a click away

class FechaAlAzar : public FiltrosTest
{
protected:
    void SetUp() override
    {
        FiltrosTest::SetUp();
        usuario("SI"); // the calendar opens as the date is typed
    }
};

QString pegable(std::mt19937 &azar)
{
    static const char *const textos[] = {"31/05/2026", "2026-05-31", "1/2/2027",     "15.08.2026", "30-06-2026",
                                         "31022026",   "29022024",   "12:00",        "-1/01/2026", "01/01/-2026",
                                         "abc",        "3105",       " 07/07/2026 ", "2026/13/01", "01/01/0099",
                                         "31/12/9999", "2026-5-3",   "05/31/2026",   "1/2/26",     ""};
    return textos[al(azar, static_cast<int>(std::size(textos)))];
}

TEST_F(FechaAlAzar, TheDateFieldEditsAsItsRulesSay)
{
    const unsigned semilla = 20261214;
    const int pasos = pasosAlAzar(3000);
    std::mt19937 azar(semilla);

    Rp_Trelvox &v = cargar("V");
    campo("FECHA_DESDE").setText("01/03/2026");
    campo("FECHA_HASTA").setText("31/03/2026");
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
    auto *campoQt = static_cast<QLineEdit *>(testsupport::findWidget(v, kCampo));
    auto *siguiente = testsupport::findWidget(v, kSiguiente);
    ASSERT_TRUE(campoQt && siguiente);
    Estado modelo;
    modelo.texto = campoQt->text();

    std::vector<std::string> hechos;
    const auto teclaReal = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    int enteros = 0, rechazos = 0;

    for (int paso = 0; paso < pasos; ++paso) {
        std::string que;
        if (!modelo.foco) {
            // Back into the field: a click, a double click, or Shift+Tab.
            const int k = caretAlAzar(azar, *campoQt);
            switch (al(azar, 3)) {
            case 0:
                que = clicEnElCampo(*campoQt, k, false);
                clic(modelo, k);
                break;
            case 1:
                que = clicEnElCampo(*campoQt, k, true);
                dobleClic(modelo, k);
                break;
            default:
                que = "Shift+Tab back";
                teclaReal(Qt::Key_Backtab, Qt::ShiftModifier);
                entrar(modelo);
            }
        } else {
            const int k = caretAlAzar(azar, *campoQt);
            switch (al(azar, 26)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5: {
                const QChar d('0' + al(azar, 10));
                que = std::string("type ") + d.toLatin1();
                QTest::keyClick(campoQt, d.toLatin1());
                tipear(modelo, d);
                break;
            }
            case 6: {
                // A whole date typed, with or without slashes, some that do not exist.
                QDate d(2020 + al(azar, 8), 1 + al(azar, 12), 1);
                d = d.addDays(al(azar, d.daysInMonth()));
                QString texto = d.toString(al(azar, 2) ? "ddMMyyyy" : "dd/MM/yyyy");
                if (al(azar, 6) == 0)
                    texto = al(azar, 2) ? "31022026" : "01010099";
                que = "type " + texto.toStdString();
                for (const QChar c : texto) {
                    QTest::keyClick(campoQt, c.toLatin1());
                    tipear(modelo, c);
                }
                break;
            }
            case 7: {
                const char c = "ax /-"[al(azar, 5)];
                que = std::string("type '") + c + "'";
                QTest::keyClick(campoQt, c);
                tipear(modelo, c);
                break;
            }
            case 8:
            case 9: {
                static const Qt::Key mueven[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
                static const char *const nombres[] = {"Home", "End", "Left", "Right"};
                const int i = al(azar, 4);
                const bool shift = i >= 2 && al(azar, 3) == 0;
                que = std::string(shift ? "Shift+" : "") + nombres[i];
                teclaReal(mueven[i], shift ? Qt::ShiftModifier : Qt::NoModifier);
                modelo.fila.clear();
                modelo.mover(mueven[i], shift, static_cast<int>(modelo.texto.size()));
                break;
            }
            case 10:
                que = clicEnElCampo(*campoQt, k, false);
                clic(modelo, k);
                break;
            case 11:
                que = clicEnElCampo(*campoQt, k, true);
                dobleClic(modelo, k);
                break;
            case 12:
                que = "Ctrl+A";
                teclaReal(Qt::Key_A, Qt::ControlModifier);
                modelo.fila.clear();
                modelo.ancla = 0;
                modelo.caret = static_cast<int>(modelo.texto.size());
                break;
            case 13:
            case 14:
                que = "Backspace";
                teclaReal(Qt::Key_Backspace);
                retroceso(modelo);
                break;
            case 15:
                que = "Delete";
                teclaReal(Qt::Key_Delete);
                suprimir(modelo);
                break;
            case 16: {
                const QString texto = pegable(azar);
                que = "paste \"" + texto.toStdString() + "\"";
                testsupport::play(v, {testsupport::paste(texto)});
                pegar(modelo, texto);
                break;
            }
            case 17:
                que = "Ctrl+Z";
                teclaReal(Qt::Key_Z, Qt::ControlModifier);
                modelo.fila.clear();
                break;
            case 18:
                que = "Tab";
                teclaReal(Qt::Key_Tab);
                salir(modelo);
                break;
            case 19: {
                que = "click on the next field";
                QPoint punto;
                QWidget *arriba = testsupport::widgetOnTop(*siguiente, punto);
                QTest::mouseClick(arriba, Qt::LeftButton, Qt::NoModifier, punto);
                salir(modelo);
                break;
            }
            case 20: {
                // A word or the line deleted at once, by the keys the mask
                // drops: nothing changes, but a row of digits ends.
                const std::vector<QKeyCombination> &borran = borradosDePalabraOLinea();
                const QKeyCombination t = borran[static_cast<std::size_t>(al(azar, static_cast<int>(borran.size())))];
                que = QKeySequence(t).toString().toStdString();
                teclaReal(t.key(), t.keyboardModifiers());
                modelo.fila.clear();
                break;
            }
            case 21: {
                // Any key the desktop binds to an edit, Ctrl or Alt with a letter.
                const std::vector<QKeyCombination> &editan = teclasQueEditan();
                const QKeyCombination t = editan[static_cast<std::size_t>(al(azar, static_cast<int>(editan.size())))];
                que = QKeySequence(t).toString().toStdString();
                teclaReal(t.key(), t.keyboardModifiers());
                QApplication::processEvents();
                modelo.fila.clear();
                const auto ligada = [&t](QKeySequence::StandardKey clave) {
                    return QKeySequence::keyBindings(clave).contains(QKeySequence(t));
                };
                if (ligada(QKeySequence::Undo) || ligada(QKeySequence::Redo)) {
                    // Undo is off (Alt+Backspace is Undo where the desktop binds it so).
                } else if (ligada(QKeySequence::Delete)) {
                    suprimir(modelo);
                } else if (ligada(QKeySequence::Cut)) {
                    if (modelo.haySeleccion())
                        suprimir(modelo);
                } else if (ligada(QKeySequence::Paste)) {
                    pegar(modelo, QApplication::clipboard()->text());
                } else if (t.key() == Qt::Key_Backspace && !(t.keyboardModifiers() & Qt::ControlModifier)) {
                    retroceso(modelo);
                } else if (QApplication::focusWidget() != campoQt) {
                    // A window's key (a button's letter) took the focus away.
                    salir(modelo);
                    if (modelo.foco) {
                        modelo.caret = campoQt->cursorPosition();
                        modelo.ancla = campoQt->hasSelectedText() && campoQt->selectionStart() == modelo.caret
                                           ? campoQt->selectionEnd()
                                       : campoQt->hasSelectedText() ? campoQt->selectionStart()
                                                                    : modelo.caret;
                    }
                } else {
                    if ((t.keyboardModifiers() & Qt::AltModifier) && t.key() >= Qt::Key_A && t.key() <= Qt::Key_Z)
                        tipear(modelo, QChar(t.key()).toLower()); // typed as the letter, which the mask drops
                    modelo.caret = campoQt->cursorPosition();
                    modelo.ancla = !campoQt->hasSelectedText()                 ? modelo.caret
                                   : campoQt->selectionStart() == modelo.caret ? campoQt->selectionEnd()
                                                                               : campoQt->selectionStart();
                }
                break;
            }
            default: {
                que = "another window, then this one again";
                testsupport::play(v, {testsupport::otherWindow()});
                modelo.fila.clear();
            }
            }
        }
        hechos.push_back(que);
        QApplication::processEvents();
        QApplication::processEvents();

        const bool foco = QApplication::focusWidget() == campoQt;
        const int caret = campoQt->cursorPosition();
        const int desde = campoQt->hasSelectedText() ? campoQt->selectionStart() : caret;
        const int hasta = campoQt->hasSelectedText() ? campoQt->selectionEnd() : caret;
        std::ostringstream falla;
        if (campoQt->text() != modelo.texto || foco != modelo.foco ||
            (modelo.foco && (caret != modelo.caret || desde != modelo.desde() || hasta != modelo.hasta())))
            falla << "the field shows \"" << campoQt->text().toStdString() << "\" caret " << caret << " selection ["
                  << desde << "," << hasta << ")" << (foco ? "" : " without the focus") << "; the rules give \""
                  << modelo.texto.toStdString() << "\" caret " << modelo.caret << " selection [" << modelo.desde()
                  << "," << modelo.hasta() << ")" << (modelo.foco ? "" : " without the focus");
        if (!falla.str().empty()) {
            ADD_FAILURE() << falla.str() << "\n" << historia("", semilla, hechos);
            break;
        }
        enteros += QDate::fromString(modelo.texto, "dd/MM/yyyy").isValid();
        rechazos += que.find("Tab") != std::string::npos && modelo.foco;
    }
    v.hide();
    std::cout << hechos.size() << " steps; whole dates after a step: " << enteros
              << "; refused on leaving: " << rechazos << "\n";
}

} // namespace
} // namespace filtrostest
