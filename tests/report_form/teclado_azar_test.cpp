// The main window's date and code fields driven at random, as a person
// drives them: clicks where the fields show on the screen, double clicks,
// selections, typing, Backspace, Delete, Tab, Enter, Esc and F5, with the
// real lookup windows answered by a key and the add question by Yes or No.
// After every step:
// - a date field the user has left shows a whole date or nothing;
// - a whole date shown was typed, taken from a calendar, or filled in from
//   one of those (the month's end);
// - no lookup window opened twice, nor one inside another;
// - no master table gained a row without the add question answered Yes.
// A fixed seed; a failure prints the steps that led to it.
#include "filtros_fixture.h"
#include "waiting.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "platform/errors/msgbox_codes.h"

#include "keyboard_table.h"
#include "pasos_al_azar.h"
#include "ventanas_de_consulta.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

namespace filtrostest {
namespace {

using testsupport::clickOnScreen;
using testsupport::doubleClickOnScreen;
using testsupport::key;
using testsupport::KeyboardEvent;
using testsupport::type;

// The fields driven: the fiscal year, both dates, and every code pair; the
// range field (index 13) holds an amount.
const std::vector<int> kCampos = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14};
const std::vector<std::string> kMaestras = {"TA_VENDEDORES", "MA_CUENTAS", "TA_ESTADOS"};
const char *const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

QString nombreCampo(int indice)
{
    return QString("txtfields(%1)").arg(indice);
}

// A date as the user reads it: day, month and year with no blank, in the
// field's order. Anything else that holds a digit is part of a date.
std::optional<QDate> fechaEntera(const QString &texto)
{
    if (texto.contains(' '))
        return std::nullopt;
    // A year below 100 is no date to the program: part of one, refused.
    const QDate d = QDate::fromString(texto, "d/M/yyyy");
    return d.isValid() && d.year() >= 100 ? std::optional<QDate>(d) : std::nullopt;
}

bool sinFecha(const QString &texto)
{
    return texto.trimmed().remove('/').trimmed().isEmpty();
}

class TecladoAlAzar : public FiltrosTest
{
protected:
    void SetUp() override
    {
        FiltrosTest::SetUp();
        usuario("SI");
        principal().exec("INSERT INTO TA_VENDEDORES (IDVENDEDOR, DESCRIPCION) VALUES ('   1', 'Ana Lopez'), "
                         "('   2', 'Andres Paz'), ('   3', 'Bruno Diaz')");
        principal().exec("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ana', 'D010160')");
        cuenta("110301306", "", "CL");
        cuenta("110301001", "", "CL");
        cuenta("110301002", "77", "CL");
    }

    int filas(const std::string &tabla)
    {
        const auto r = principal().rows("SELECT COUNT(*) FROM " + tabla);
        return std::stoi(r.at(0).at(0).value_or("0"));
    }

    // One step: what it does, as the failure will tell it, and its events.
    struct Paso
    {
        std::string que;
        std::vector<KeyboardEvent> eventos;
    };

    Paso elegir(std::mt19937 &azar, std::set<QDate> &permitidas);

    lookup::BusquedaCodigoQt &caja() { return *ventana_->BusquedaCodigo1; }
};

// The month's last day goes with every date: Enter in the start date fills
// an empty end date with it.
void permitir(std::set<QDate> &permitidas, const QDate &d)
{
    if (!d.isValid())
        return;
    permitidas.insert(d);
    permitidas.insert(QDate(d.year(), d.month(), d.daysInMonth()));
}

TecladoAlAzar::Paso TecladoAlAzar::elegir(std::mt19937 &azar, std::set<QDate> &permitidas)
{
    const bool cajaAbierta = caja().isVisible();
    const bool calendario = cajaAbierta && caja().Calendar->isVisible();
    switch (al(azar, 21)) {
    case 0:
    case 1: {
        const int campo = kCampos.at(static_cast<std::size_t>(al(azar, static_cast<int>(kCampos.size()))));
        return {"click on " + nombreCampo(campo).toStdString(), {clickOnScreen(nombreCampo(campo))}};
    }
    case 2: {
        // The dates are what most of the checks are about.
        const int campo = 1 + al(azar, 2);
        return {"click on " + nombreCampo(campo).toStdString(), {clickOnScreen(nombreCampo(campo))}};
    }
    case 20: {
        // A name to search for or to add, and Enter.
        static const char *const nombres[] = {"Carlos Ruiz", "Bruno", "Marta Gil", "Ana"};
        const QString nombre = nombres[al(azar, 4)];
        return {"type " + nombre.toStdString() + " and Enter", {type(nombre), key(Qt::Key_Return)}};
    }
    case 3: {
        const int campo = kCampos.at(static_cast<std::size_t>(al(azar, static_cast<int>(kCampos.size()))));
        return {"double click on " + nombreCampo(campo).toStdString(), {doubleClickOnScreen(nombreCampo(campo))}};
    }
    case 4: {
        const QString titulo = QString("lblTitulo(%1)").arg(al(azar, 7));
        return {"click on " + titulo.toStdString(), {clickOnScreen(titulo)}};
    }
    case 5:
    case 6: {
        // A whole date, with or without its slashes; some do not exist.
        QDate d(2024 + al(azar, 4), 1 + al(azar, 12), 1);
        d = d.addDays(al(azar, d.daysInMonth()));
        QString texto = d.toString(al(azar, 2) ? "dd/MM/yyyy" : "ddMMyyyy");
        if (al(azar, 8) == 0) {
            static const char *const imposibles[] = {"31022026", "00/13/2026", "01010026"};
            texto = imposibles[al(azar, 3)];
        } else
            permitir(permitidas, d);
        return {"type " + texto.toStdString(), {type(texto, al(azar, 8) ? 0 : 33)}};
    }
    case 7: {
        // Part of a date over the selected field.
        QString digitos;
        for (int i = 1 + al(azar, 6); i > 0; --i)
            digitos += QChar('0' + al(azar, 10));
        return {"Ctrl+A and type " + digitos.toStdString(), {key(Qt::Key_A, Qt::ControlModifier), type(digitos)}};
    }
    case 8: {
        static const char *const codigos[] = {"110301", "7", "bru", "a", "Carlos Ruiz", "2", "110301002"};
        const QString texto = codigos[al(azar, 7)];
        return {"type " + texto.toStdString(), {type(texto)}};
    }
    case 9: {
        const int n = 1 + al(azar, 4);
        std::vector<KeyboardEvent> e;
        for (int i = 0; i < n; ++i)
            e.push_back(key(Qt::Key_Left, Qt::ShiftModifier));
        return {"Shift+Left " + std::to_string(n) + " times", e};
    }
    case 10: {
        static const Qt::Key mueven[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
        static const char *const nombres[] = {"Home", "End", "Left", "Right"};
        const int k = al(azar, 4);
        return {nombres[k], {key(mueven[k])}};
    }
    case 11:
        return {"Backspace", {key(Qt::Key_Backspace)}};
    case 12:
        return {"Delete", {key(Qt::Key_Delete)}};
    case 13:
        return al(azar, 3) ? Paso{"Tab", {key(Qt::Key_Tab)}}
                           : Paso{"Shift+Tab", {key(Qt::Key_Backtab, Qt::ShiftModifier)}};
    case 14:
    case 15:
        return {"Enter", {key(Qt::Key_Return)}};
    case 16:
        // With nothing open, Esc closes the program: only the box's Esc here.
        if (cajaAbierta)
            return {"Esc", {key(Qt::Key_Escape)}};
        return {"Ctrl+A", {key(Qt::Key_A, Qt::ControlModifier)}};
    case 17:
        return {"F5", {key(Qt::Key_F5)}};
    case 18:
        if (calendario) {
            // A day of the calendar shown, clicked or double-clicked.
            std::vector<int> dias;
            for (int i = 0; i < 42; ++i)
                if (caja().OptDia[static_cast<std::size_t>(i)]->isEnabled())
                    dias.push_back(i);
            if (!dias.empty()) {
                const int i = dias.at(static_cast<std::size_t>(al(azar, static_cast<int>(dias.size()))));
                int mes = 0;
                for (int m = 0; m < 12; ++m)
                    if (caja().CmbMes->currentText() == kMeses[m])
                        mes = m + 1;
                permitir(permitidas, QDate(caja().CmbAnio->currentText().toInt(), mes,
                                           caja().OptDia[static_cast<std::size_t>(i)]->text().toInt()));
                const QString dia = QString("OptDia_%1").arg(i);
                return al(azar, 2) ? Paso{"click on " + dia.toStdString(), {clickOnScreen(dia)}}
                                   : Paso{"double click on " + dia.toStdString(), {doubleClickOnScreen(dia)}};
            }
        }
        return {"Down", {key(Qt::Key_Down)}};
    default:
        return {"Up", {key(Qt::Key_Up)}};
    }
}

TEST_F(TecladoAlAzar, DatesAndCodesHoldWhatIsTypedClickedOrChosen)
{
    ConVentanasDeConsulta ventanas;
    const unsigned semilla = 20261213;
    const int pasos = pasosAlAzar(2500);
    std::mt19937 azar(semilla);

    Rp_Trelvox &v = cargar("V");
    campo("FECHA_DESDE").setText("01/03/2026");
    campo("FECHA_HASTA").setText("31/03/2026");
    campo("CUENTA_DESDE").setText("110301306");
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));

    std::set<QDate> permitidas;
    permitir(permitidas, QDate(2026, 3, 1));
    permitir(permitidas, QDate(2026, 3, 31));
    permitir(permitidas, QDate::currentDate()); // the date picker opens on today

    std::vector<std::string> hechos;
    // What the run met, printed at its end: a run that never met a window,
    // a refusal or an add would prove little.
    int ventanasAbiertas = 0, rechazos = 0, altas = 0;
    std::map<std::string, int> antes;
    for (const std::string &t : kMaestras)
        antes[t] = filas(t);

    for (int paso = 0; paso < pasos && !v.ProgramaTerminado(); ++paso) {
        Paso p = elegir(azar, permitidas);
        ventanas->abiertas = ventanas->unaDentroDeOtra = 0;
        ventanas->tecla = al(azar, 3) ? Qt::Key_Return : Qt::Key_Escape;
        const int alta = al(azar, 2) ? vb::Yes : vb::No;
        ventanas->alwaysAnswerFor("Aviso al operador", alta);
        const std::size_t cajasAntes = ventanas->shown().size();
        // A few digits typed into a date mend it where the caret stands: the
        // date they make was typed. Eight must be a date typed whole; digits
        // past the eighth mend the date the first eight made.
        int digitos = 0;
        for (const KeyboardEvent &e : p.eventos)
            if (e.kind == KeyboardEvent::Kind::Type)
                for (const QChar c : e.text)
                    digitos += c.isDigit();
        const QWidget *focoAntes = QApplication::focusWidget();
        const bool enmienda =
            digitos > 0 && digitos != 8 && focoAntes &&
            (focoAntes == testsupport::findWidget(v, nombreCampo(1)) ||
             focoAntes == testsupport::findWidget(v, nombreCampo(2)) || caja().isAncestorOf(focoAntes));
        hechos.push_back(p.que + (ventanas->tecla == Qt::Key_Escape ? " (a window: Esc" : " (a window: Enter") +
                         (alta == vb::Yes ? ", add: Yes)" : ", add: No)"));
        const bool abiertaAntes = !caja().isHidden();
        testsupport::play(v, p.eventos);

        std::string falla;
        if (ventanas->abiertas > 1 || ventanas->unaDentroDeOtra > 0)
            falla = "a lookup window opened " + std::to_string(ventanas->abiertas) + " times";
        const QWidget *foco = QApplication::focusWidget();
        const bool enLaCaja = foco && (foco == &caja() || caja().isAncestorOf(foco));
        for (int i : {1, 2}) {
            const auto *fecha = static_cast<QLineEdit *>(testsupport::findWidget(v, nombreCampo(i)));
            const QString texto = fecha->text();
            const std::optional<QDate> d = fechaEntera(texto);
            if (d && enmienda)
                permitir(permitidas, *d);
            if (d && !permitidas.count(*d))
                falla =
                    "date field " + std::to_string(i) + " shows " + texto.toStdString() + ", never typed nor chosen";
            if (!d && !sinFecha(texto) && foco != fecha && !enLaCaja)
                falla = "date field " + std::to_string(i) + " was left holding " + texto.toStdString();
        }
        // A click goes where the user clicks: the open box lies over no field.
        if (!caja().isHidden())
            for (const QWidget *w : v.findChildren<QWidget *>())
                if ((qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)) && w->isVisibleTo(&v) &&
                    !caja().isAncestorOf(w) &&
                    QRect(w->mapTo(&v, QPoint(0, 0)), w->size()).intersects(caja().geometry()))
                    falla = "the lookup box lies over " + w->objectName().toStdString() + "(" +
                            w->property("Index").toString().toStdString() + ")";
        // The screen shows, where the box stands or stood, what the window holds.
        QApplication::processEvents();
        const QRect lugar = caja().geometry();
        if ((abiertaAntes || !caja().isHidden()) &&
            v.screen()->grabWindow(v.winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(lugar) !=
                v.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(lugar))
            falla = "the screen shows what the window no longer holds where the lookup box stands";
        bool dijoQueSi = false;
        for (std::size_t i = cajasAntes; i < ventanas->shown().size(); ++i) {
            const ui::ShownBox &b = ventanas->shown()[i];
            dijoQueSi = dijoQueSi || (b.prompt.find("Desea dar de alta") != std::string::npos && b.answer == vb::Yes);
            rechazos += b.prompt == "La fecha ingresada no es correcta!!";
        }
        ventanasAbiertas += ventanas->abiertas;
        for (const std::string &t : kMaestras) {
            const int ahora = filas(t);
            if (ahora > antes[t] && !dijoQueSi)
                falla = t + " gained a row without the add question answered Yes";
            altas += ahora - antes[t];
            antes[t] = ahora;
        }
        if (!falla.empty()) {
            ADD_FAILURE() << falla << "\n" << historia("", semilla, hechos);
            break;
        }
    }
    v.hide();
    std::cout << hechos.size() << " steps; lookup windows opened: " << ventanasAbiertas
              << "; dates refused: " << rechazos << "; rows added: " << altas << "\n";
}

} // namespace
} // namespace filtrostest
