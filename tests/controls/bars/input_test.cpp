// Pointer, click and keyboard: the host's events, hover, focus, and errors of
// the host's handlers.
#include "controls/bars/barra_widget.h"
#include "waiting.h"

#include "entorno_barras.h"
#include "event_count.h"
#include "platform/errors/error.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <random>

using namespace bars;

namespace {

// What the host saw, in order.
struct Registro
{
    // Event texts in the order the host received them: "click:" plus the click text, or "check:"
    // plus the text and :1 or :0 for the new check state.
    std::vector<std::string> eventos;
    // IndiceActivo as read inside each click, showing whether the active item was already set when
    // the host was told.
    std::vector<int> activoAlClick;

    void conectar(MotorBarra &b)
    {
        b.click = [this, &b](const std::string &t) {
            eventos.push_back("click:" + t);
            activoAlClick.push_back(b.IndiceActivo());
        };
        b.CheckClick = [this](const std::string &t, bool c) { eventos.push_back("check:" + t + (c ? ":1" : ":0")); };
    }
};

// Press and release are sent straight to the widget with sendEvent and bypass the window system,
// so Qt never turns two of these into a double click.
void clickEn(QWidget &w, QPoint p)
{
    const QPointF local(p);
    const QPointF global = w.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
}

// The element's centre, converted from twips to widget pixels; this is the point the tests click
// on.
QPoint centro(const MotorBarra &b, Arreglo a, int i)
{
    const Elemento &e = b.controles().at(a, i);
    const double t = b.twipsPorPixel();
    return QPoint(static_cast<int>((e.left + e.width / 2) / t), static_cast<int>((e.top + e.height / 2) / t));
}

class Entrada : public ::testing::Test
{
protected:
    void SetUp() override { prueba::asegurarAplicacion(); }
    // Four plain items, A to D, fill slots 0 to 3, so an item a test adds lands in slot 4.
    std::unique_ptr<MotorBarra> conItems()
    {
        auto b = prueba::utilKorvel();
        b->setTamanoSuperficie(9000, 900);
        for (const char *n : {"A", "B", "C", "D"})
            b->AddItem(n, std::string("Titulo ") + n);
        return b;
    }
    prueba::Entorno entorno;
};

} // namespace

TEST_F(Entrada, CheckableItemRaisesCheckClickThenClick)
{
    auto b = conItems();
    // The click text is the name in capitals, EMAIL, while CheckClick receives the caption,
    // Correo. The check comes first, and item 4 is already active when the click fires.
    b->AddItem("Email", "Correo", "", true);
    Registro r;
    r.conectar(*b);
    b->ProcesarClick(4);
    EXPECT_EQ(r.eventos, (std::vector<std::string>{"check:Correo:1", "click:EMAIL"}));
    EXPECT_EQ(r.activoAlClick, (std::vector<int>{4}));
    EXPECT_TRUE(b->ItemChecked("email"));
    // A second click unchecks the item and again raises check, then click.
    b->ProcesarClick(4);
    EXPECT_EQ(r.eventos.at(2), "check:Correo:0");
    EXPECT_EQ(r.eventos.at(3), "click:EMAIL");
}

TEST_F(Entrada, CheckClickSeesTheNewStateButNotTheNewActiveItem)
{
    auto b = conItems();
    b->AddItem("X", "x", "", true);
    int activoEnCheck = -2;
    bool marcadoEnCheck = false;
    // Inside CheckClick the item is already checked, but the active index still points at A, slot
    // 0. X becomes active only after the handler returns.
    b->CheckClick = [&](const std::string &, bool) {
        activoEnCheck = b->IndiceActivo();
        marcadoEnCheck = b->ItemChecked("X");
    };
    b->SetActive("A");
    b->ProcesarClick(4);
    EXPECT_EQ(activoEnCheck, 0);
    EXPECT_TRUE(marcadoEnCheck);
    EXPECT_EQ(b->IndiceActivo(), 4);
}

TEST_F(Entrada, ClickTextsOfBothBars)
{
    auto b = conItems();
    b->AddItem("Email", "Correo");
    Registro r;
    r.conectar(*b);
    b->ProcesarClick(4);
    EXPECT_EQ(r.eventos.back(), "click:EMAIL");

    auto rep = prueba::tbarRep();
    rep->LoadDefaultItems();
    Registro rr;
    rr.conectar(*rep);
    // The report toolbar hands over the caption instead: slot 3, COMPARTIR, clicks as "Mensaje",
    // and slot 0 clicks as "Pantalla".
    rep->ProcesarClick(3);
    rep->ProcesarClick(0);
    EXPECT_EQ(rr.eventos, (std::vector<std::string>{"click:Mensaje", "click:Pantalla"}));
}

TEST_F(Entrada, ReportToolbarChecksOnlyPrintAndShare)
{
    auto rep = prueba::tbarRep();
    rep->LoadDefaultItems();
    Registro r;
    r.conectar(*rep);
    // By default the printer raises only a click. After SetImpresoraCheckable(true) it toggles and
    // raises check before click.
    rep->ProcesarClick(1);
    EXPECT_EQ(r.eventos, (std::vector<std::string>{"click:Impresora"}));
    rep->SetImpresoraCheckable(true);
    rep->ProcesarClick(1);
    EXPECT_EQ(r.eventos.at(1), "check:Impresora:1");
    EXPECT_EQ(r.eventos.at(2), "click:Impresora");
    EXPECT_TRUE(rep->ImpresoraChecked());
}

TEST_F(Entrada, ClickOnAnyElementOfAnItemActsOnTheItem)
{
    entorno.crearPng("img_menu/B.png", 8, 8);
    UtilKorvel u;
    u.setEscala(15.0);
    u.resize(500, 60);
    u.SetHorizontal(true);
    u.SetTopOffset(90);
    u.AddItem("A", "Uno");
    u.AddItem("B", "Dos");
    u.SetItemBadge("B", 3);
    ASSERT_TRUE(u.item(1).PngCargado);
    Registro r;
    r.conectar(u);
    // A press on the text, the badge, the icon or the bar strip each routes the click to the item
    // that owns them.
    clickEn(u, centro(u, Arreglo::LblText, 1));
    clickEn(u, centro(u, Arreglo::LblBadge, 1));
    clickEn(u, centro(u, Arreglo::ImgIcon, 1));
    Elemento &barra = u.elemento(Arreglo::LblBar, 1);
    barra.visible = true; // the strip is never shown; made visible to be hit
    // The strip is placed at the item's left with a set width, so its centre gives a point to
    // press.
    barra.left = u.elemento(Arreglo::PicItem, 1).left;
    barra.width = 300;
    clickEn(u, centro(u, Arreglo::LblBar, 1));
    EXPECT_EQ(r.eventos, (std::vector<std::string>(4, "click:B")));
}

TEST_F(Entrada, DisabledItemOrBarRaisesNothing)
{
    auto b = conItems();
    Registro r;
    r.conectar(*b);
    b->SetActive("A");
    b->SetItemEnabled("B", false);
    // A disabled item, a disabled bar and slots outside the items (-1 and 40) are all ignored: no
    // event is raised and A stays active.
    b->ProcesarClick(1);
    b->SetEnabled(false);
    b->ProcesarClick(2);
    b->ProcesarClick(-1);
    b->ProcesarClick(40);
    EXPECT_TRUE(r.eventos.empty());
    EXPECT_EQ(b->IndiceActivo(), 0);
}

TEST_F(Entrada, ClickingTheActiveItemRepaintsOnlyIt)
{
    auto b = conItems();
    b->SetActive("C");
    Registro r;
    r.conectar(*b);
    std::vector<int> refrescados;
    int acomodos = 0;
    b->alRefrescarItem = [&](int i) { refrescados.push_back(i); };
    b->alAcomodar = [&] { ++acomodos; };
    // Clicking the already active C still raises its click but repaints only slot 2. Moving to D
    // then repaints the old item and then the new one, and neither step lays the bar out.
    b->ProcesarClick(2);
    EXPECT_EQ(r.eventos, (std::vector<std::string>{"click:C"}));
    EXPECT_EQ(refrescados, (std::vector<int>{2}));
    refrescados.clear();
    b->ProcesarClick(3);
    EXPECT_EQ(refrescados, (std::vector<int>{2, 3}));
    EXPECT_EQ(acomodos, 0);
}

namespace {
// One keyboard case. preparar runs after the shared setup so that each case changes only what it
// names.
struct CasoTecla
{
    const char *nombre;
    std::int16_t tecla;
    std::function<void(MotorBarra &)> preparar;
    const char *esperado; // nullptr: nothing raised
};
} // namespace

TEST_F(Entrada, FunctionKeys)
{
    const auto nada = [](MotorBarra &) {};
    // Codes are the classic ones given by each case's name. Esc falls back from CANCELAR to CERRAR
    // when CANCELAR is hidden or disabled. A disabled item blocks its key while a disabled bar
    // does not. PLANILLA is hidden in the standard set, so F6 raises nothing.
    const CasoTecla casos[] = {
        {"Esc", 27, nada, "CANCELAR"},
        {"Esc, CANCELAR hidden", 27, [](MotorBarra &b) { b.SetItemVisible("CANCELAR", false); }, "CERRAR"},
        {"Esc, CANCELAR disabled", 27, [](MotorBarra &b) { b.SetItemEnabled("CANCELAR", false); }, "CERRAR"},
        {"Esc, neither", 27,
         [](MotorBarra &b) {
             b.SetItemEnabled("CANCELAR", false);
             b.SetItemVisible("CERRAR", false);
         },
         nullptr},
        {"F2", 113, nada, "GRABAR"},
        {"F3", 114, nada, "NUEVO"},
        {"F4", 115, nada, "REPORTE"},
        {"F5", 116, nada, "CONSULTAR"},
        {"F5, CONSULTAR disabled", 116, [](MotorBarra &b) { b.SetItemEnabled("CONSULTAR", false); }, nullptr},
        {"F5, bar disabled", 116, [](MotorBarra &b) { b.SetEnabled(false); }, "CONSULTAR"},
        {"F6, PLANILLA hidden", 117, nada, nullptr},
        {"F10", 121, nada, "BORRAR"},
        {"F1", 112, nada, nullptr},
        {"F7", 118, nada, nullptr},
        {"F8", 119, nada, nullptr},
        {"F9", 120, nada, nullptr},
        {"F11", 122, nada, nullptr},
        {"F12", 123, nada, nullptr},
        {"Enter", 13, nada, nullptr},
        {"letter", 65, nada, nullptr},
    };
    for (const CasoTecla &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto b = prueba::utilKorvel();
        b->LoadDefaultItems();
        // NUEVO is made checkable so that the last check can show that a key raises only the click
        // and never toggles the item.
        b->SetItemCheckable("NUEVO", true);
        b->SetActive("BORRAR");
        b->CambiarHover(2);
        c.preparar(*b);
        // Active and hover are set up before and read back after the key, which must leave both
        // unchanged.
        const int activo = b->IndiceActivo();
        const int hover = b->IndiceHover();
        Registro r;
        r.conectar(*b);
        const std::int16_t tecla = c.tecla;
        b->KeyAnalisis(tecla);
        if (c.esperado)
            EXPECT_EQ(r.eventos, (std::vector<std::string>{std::string("click:") + c.esperado}));
        else
            EXPECT_TRUE(r.eventos.empty());
        // The key code passed in comes back unchanged.
        EXPECT_EQ(tecla, c.tecla);
        EXPECT_EQ(b->IndiceActivo(), activo);
        EXPECT_EQ(b->IndiceHover(), hover);
        EXPECT_FALSE(b->ItemChecked("NUEVO"));
    }
}

TEST_F(Entrada, QtKeysMapToClassicCodes)
{
    EXPECT_EQ(codigoTeclaClasico(Qt::Key_Escape), 27);
    EXPECT_EQ(codigoTeclaClasico(Qt::Key_F2), 113);
    EXPECT_EQ(codigoTeclaClasico(Qt::Key_F5), 116);
    EXPECT_EQ(codigoTeclaClasico(Qt::Key_F10), 121);
    EXPECT_EQ(codigoTeclaClasico(Qt::Key_Return), 13);
    EXPECT_EQ(codigoTeclaClasico(Qt::Key_A), 65);
    // A key with no classic code, such as Shift, maps to 0.
    EXPECT_EQ(codigoTeclaClasico(Qt::Key_Shift), 0);
}

TEST_F(Entrada, HoverRepaintsTheTwoItemsConcerned)
{
    auto b = conItems();
    std::vector<int> refrescados;
    b->alRefrescarItem = [&](int i) { refrescados.push_back(i); };
    // The first hover's repaints are cleared so that only the move is checked. Moving from 2 to 3
    // repaints both items, and a repeat on 3 repaints nothing. PunteroSobreSuperficie clears the
    // hover, and a disabled item takes none.
    b->PunteroSobreElemento(2);
    refrescados.clear();
    b->PunteroSobreElemento(3);
    EXPECT_EQ(refrescados, (std::vector<int>{2, 3}));
    refrescados.clear();
    b->PunteroSobreElemento(3);
    EXPECT_TRUE(refrescados.empty());
    b->PunteroSobreSuperficie();
    EXPECT_EQ(b->IndiceHover(), -1);
    b->SetItemEnabled("B", false);
    b->PunteroSobreElemento(1);
    EXPECT_EQ(b->IndiceHover(), -1);
}

TEST_F(Entrada, DisabledBarKeepsNoHover)
{
    auto b = conItems();
    b->PunteroSobreElemento(1);
    ASSERT_EQ(b->IndiceHover(), 1);
    // Disabling the bar drops the hover at once, and later pointer moves cannot set a new one.
    b->SetEnabled(false);
    EXPECT_EQ(b->IndiceHover(), -1);
    b->PunteroSobreElemento(2);
    EXPECT_EQ(b->IndiceHover(), -1);
}

TEST_F(Entrada, LossOfFocusClearsHoverAndActiveAndLaysOutOnce)
{
    UtilKorvel u;
    u.setEscala(15.0);
    u.resize(500, 60);
    u.AddItem("A", "a");
    u.AddItem("B", "b");
    u.SetActive("A");
    u.CambiarHover(1);
    int acomodos = 0;
    u.alAcomodar = [&] { ++acomodos; };
    QFocusEvent salida(QEvent::FocusOut, Qt::OtherFocusReason);
    // FocusOut, sent directly to the widget, clears both the active and the hover index with a
    // single layout.
    QApplication::sendEvent(&u, &salida);
    EXPECT_EQ(u.IndiceActivo(), -1);
    EXPECT_EQ(u.IndiceHover(), -1);
    EXPECT_EQ(acomodos, 1);
}

TEST_F(Entrada, ThrowingClickHandlerLeavesTheBarWorking)
{
    UtilKorvel u;
    u.setEscala(15.0);
    u.resize(500, 60);
    u.SetHorizontal(true);
    u.AddItem("A", "a");
    u.AddItem("B", "b");
    int llamadas = 0;
    u.click = [&](const std::string &) {
        ++llamadas;
        throw rt::Error(9, "falla del anfitrión");
    };
    // The rt::Error leaves the host's handler during a real mouse click. The bar still counts the
    // click, makes item 1 active and handles the next click as usual.
    clickEn(u, centro(u, Arreglo::PicItem, 1));
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(u.IndiceActivo(), 1);
    clickEn(u, centro(u, Arreglo::PicItem, 0));
    EXPECT_EQ(llamadas, 2);
    EXPECT_EQ(u.IndiceActivo(), 0);
}

TEST_F(Entrada, ThrowingCheckClickHandlerEndsTheClick)
{
    UtilKorvel u;
    u.setEscala(15.0);
    u.resize(500, 60);
    u.SetHorizontal(true);
    u.AddItem("A", "a", "", true);
    int clicks = 0;
    u.click = [&](const std::string &) { ++clicks; };
    // A throw from CheckClick ends the click after the toggle: the item stays checked, click is
    // never raised and no item becomes active.
    u.CheckClick = [](const std::string &, bool) { throw rt::Error(5, "no"); };
    clickEn(u, centro(u, Arreglo::PicItem, 0));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(u.ItemChecked("A"));
    EXPECT_EQ(u.IndiceActivo(), -1);
}

// A stand-in for a host form whose key handler calls KeyAnalisis and reports
// what comes back.
TEST_F(Entrada, KeyAnalisisHandsTheErrorBackToTheHostsKeyHandler)
{
    auto b = prueba::utilKorvel();
    b->LoadDefaultItems();
    bool fallar = true;
    std::vector<std::string> recibidos;
    b->click = [&](const std::string &t) {
        recibidos.push_back(t);
        if (fallar)
            throw rt::Error(3021, "Sin registro actual");
    };
    std::vector<std::string> informados;
    // Unlike the mouse path, KeyAnalisis lets the rt::Error from click reach its caller, so the
    // number and description arrive intact.
    auto manejadorTeclas = [&](std::int16_t tecla) {
        try {
            b->KeyAnalisis(tecla);
        } catch (const rt::Error &e) {
            informados.push_back(std::to_string(e.number()) + " " + e.description());
        }
    };
    manejadorTeclas(27);
    EXPECT_EQ(informados, (std::vector<std::string>{"3021 Sin registro actual"}));
    fallar = false;
    // After the failure the bar still answers keys: F5 raises CONSULTAR and nothing more is
    // reported.
    manejadorTeclas(116);
    EXPECT_EQ(recibidos, (std::vector<std::string>{"CANCELAR", "CONSULTAR"}));
    EXPECT_EQ(informados.size(), 1u);
}

namespace {

// Clicks and double clicks as the window system hands them to the bar: Qt
// makes the double click itself from two presses in quick succession at one
// place, and the test counts the double clicks the bar received, so that a
// case that never met one cannot pass.
enum class Gesto { Clic, Doble };

class DobleClic : public Entrada
{
protected:
    // A real window is shown and exposed because QTest gestures on its window handle pass through
    // the window system, which makes the double clicks. The slots are A at 0, checkable Email at 1
    // and B at 2.
    void SetUp() override
    {
        Entrada::SetUp();
        barra_ = std::make_unique<UtilKorvel>();
        barra_->setEscala(15.0);
        barra_->resize(600, 60);
        barra_->SetHorizontal(true);
        barra_->AddItem("A", "Uno");
        barra_->AddItem("Email", "Correo", "", true);
        barra_->AddItem("B", "Dos");
        r_.conectar(*barra_);
        // Counts the MouseButtonDblClick events that reach the bar, to prove that each Doble
        // gesture really produced one.
        dobles_ = std::make_unique<testsupport::EventCount>(*barra_, QEvent::MouseButtonDblClick);
        barra_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(barra_.get(), testsupport::PatienceMs));
    }

    void hacer(Gesto g, int slot)
    {
        const QPoint p = centro(*barra_, Arreglo::PicItem, slot);
        if (g == Gesto::Clic)
            QTest::mouseClick(barra_->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
        else
            QTest::mouseDClick(barra_->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
        // Pending events are processed so that the bar's handlers have run before the test reads
        // the record.
        QApplication::processEvents();
    }

    std::unique_ptr<UtilKorvel> barra_;
    Registro r_;
    std::unique_ptr<testsupport::EventCount> dobles_;
};

} // namespace

// The second press of a double click raises nothing: a checkable item
// toggles once, a plain one clicks once, as for one click.
TEST_F(DobleClic, ADoubleClickOnAnItemIsOneClick)
{
    struct Caso
    {
        const char *que;
        std::vector<std::pair<Gesto, int>> gestos;
        std::vector<std::string> eventos;
        bool marcado; // "Email" afterwards
    };
    const Caso casos[] = {
        {"a double click on a plain item", {{Gesto::Doble, 0}}, {"click:A"}, false},
        {"a double click on a checkable item", {{Gesto::Doble, 1}}, {"check:Correo:1", "click:EMAIL"}, true},
        {"two double clicks on a checkable item",
         {{Gesto::Doble, 1}, {Gesto::Doble, 1}},
         {"check:Correo:1", "click:EMAIL", "check:Correo:0", "click:EMAIL"},
         false},
        {"a click, then a double click on a checkable item",
         {{Gesto::Clic, 1}, {Gesto::Doble, 1}},
         {"check:Correo:1", "click:EMAIL", "check:Correo:0", "click:EMAIL"},
         false},
        {"two clicks on a plain item", {{Gesto::Clic, 2}, {Gesto::Clic, 2}}, {"click:B", "click:B"}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        // The bar is shared by all cases, so the check state, the record and the counter are reset
        // each time. The active item is not reset; instead each case checks that it ends on the
        // last gesture's slot.
        barra_->SetItemChecked("Email", false);
        r_.eventos.clear();
        dobles_->reset();
        int doblesPedidos = 0;
        for (const auto &[gesto, slot] : c.gestos) {
            hacer(gesto, slot);
            // Each Doble gesture must yield exactly one double-click event.
            doblesPedidos += gesto == Gesto::Doble;
        }
        EXPECT_EQ(dobles_->count(), doblesPedidos);
        EXPECT_EQ(r_.eventos, c.eventos);
        EXPECT_EQ(barra_->ItemChecked("Email"), c.marcado);
        EXPECT_EQ(barra_->IndiceActivo(), c.gestos.back().second);
    }
}

// Clicks and double clicks at random over a plain and a checkable item
// against a model of the bar's rule: every gesture is one click.
TEST_F(DobleClic, RandomClicksAndDoubleClicksAgainstAModel)
{
    // A fixed seed makes a failing sequence reproducible, and each failure message prints the
    // seed.
    const unsigned semilla = 61056;
    std::mt19937 azar(semilla);
    bool marcado = false;
    std::vector<std::string> esperados, hechos;
    for (int paso = 0; paso < 80; ++paso) {
        const Gesto g = azar() % 2 ? Gesto::Doble : Gesto::Clic;
        const int slot = static_cast<int>(azar() % 3);
        hechos.push_back(std::string(g == Gesto::Doble ? "double click" : "click") + " on slot " +
                         std::to_string(slot));
        hacer(g, slot);
        // The model is that every gesture, single or double, gives one click. On slot 1 a check
        // carrying the toggled state comes first.
        if (slot == 1) {
            marcado = !marcado;
            esperados.push_back(std::string("check:Correo:") + (marcado ? "1" : "0"));
        }
        esperados.push_back(slot == 0 ? "click:A" : slot == 1 ? "click:EMAIL" : "click:B");
        // ASSERT stops at the first divergence, so the printed list ends with the gesture that
        // broke the model.
        ASSERT_EQ(r_.eventos, esperados) << "seed " << semilla << " after: " << ::testing::PrintToString(hechos);
        ASSERT_EQ(barra_->ItemChecked("Email"), marcado) << "seed " << semilla;
    }
}

// Qt times a double click from the first press alone. A click whose handler
// opened a window of its own (a preview, closed again at once) leaves the
// bar's window inactive meanwhile: the press that follows is a click of its own.
TEST_F(DobleClic, APressAfterAClickThatOpenedAWindowIsAClick)
{
    bool abrir = true;
    // The first click opens, activates and hides a window of its own, then waits until the bar is
    // active again. abrir makes this happen only once.
    barra_->click = [&](const std::string &t) {
        r_.eventos.push_back("click:" + t);
        if (!abrir)
            return;
        abrir = false;
        QWidget vista;
        vista.resize(200, 100);
        vista.show();
        vista.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&vista, testsupport::PatienceMs));
        vista.hide();
        barra_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(barra_.get(), testsupport::PatienceMs));
    };
    barra_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(barra_.get(), testsupport::PatienceMs));
    // Qt still delivers one double click, yet both presses raise click:A, whereas in
    // ADoubleClickOnAnItemIsOneClick a double click gave a single click.
    hacer(Gesto::Doble, 0);
    EXPECT_EQ(dobles_->count(), 1);
    EXPECT_FALSE(abrir);
    EXPECT_EQ(r_.eventos, (std::vector<std::string>{"click:A", "click:A"}));
}
