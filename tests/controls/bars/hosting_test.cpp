// Control hosting on Qt: element records, hit-testing to the topmost
// element, and errors of the host's handlers coming back into the bar.
#include "controls/bars/barra_widget.h"

#include "entorno_barras.h"
#include "platform/errors/error.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace bars;

namespace {

// Sends a left press and release at a widget-local point with sendEvent, so the widget's handlers
// have run before this returns.
void clickEn(QWidget &w, QPoint p)
{
    const QPointF local(p);
    const QPointF global = w.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
}

// Converts an element's centre from twips to widget pixels by dividing by twips per pixel,
// truncating toward zero.
QPoint centro(const MotorBarra &b, Arreglo a, int i)
{
    const Elemento &e = b.controles().at(a, i);
    const double t = b.twipsPorPixel();
    return QPoint(static_cast<int>((e.left + e.width / 2) / t), static_cast<int>((e.top + e.height / 2) / t));
}

class Hosting : public ::testing::Test
{
protected:
    void SetUp() override { prueba::asegurarAplicacion(); }
    prueba::Entorno entorno;
};

} // namespace

TEST_F(Hosting, CreatedElementCopiesElementZeroHidden)
{
    ControlesHijos c;
    Elemento cero;
    cero.visible = true;
    cero.backColor = RGB(1, 2, 3);
    cero.foreColor = RGB(4, 5, 6);
    cero.fuente = Fuente{"Arial", 11, true};
    cero.tag = "t";
    c.colocar(Arreglo::LblText, 0, cero);
    // The element created at index 3 takes element 0's colours, font and other fields but is
    // hidden. Indexes in between are not created, a second crear at 3 throws error 360, and at()
    // on a missing index throws.
    c.crear(Arreglo::LblText, 3);
    const Elemento &tres = c.at(Arreglo::LblText, 3);
    EXPECT_FALSE(tres.visible);
    EXPECT_EQ(tres.backColor, RGB(1, 2, 3));
    EXPECT_EQ(tres.foreColor, RGB(4, 5, 6));
    EXPECT_EQ(tres.fuente.nombre, "Arial");
    EXPECT_FLOAT_EQ(tres.fuente.tamano, 11);
    EXPECT_TRUE(tres.fuente.negrita);
    EXPECT_FALSE(c.existe(Arreglo::LblText, 2));
    try {
        c.crear(Arreglo::LblText, 3);
        FAIL() << "created twice";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 360);
    }
    EXPECT_THROW(c.at(Arreglo::LblText, 2), rt::Error);
}

TEST_F(Hosting, BarCreatesTheElementsOfItsSlots)
{
    UtilKorvel u;
    for (Arreglo a : {Arreglo::PicItem, Arreglo::ImgIcon, Arreglo::LblText, Arreglo::LblBadge, Arreglo::LblBar})
        EXPECT_TRUE(u.controles().existe(a, 18));
    EXPECT_FALSE(u.controles().existe(Arreglo::LblText, 19));
    EXPECT_EQ(u.elemento(Arreglo::LblText, 7).foreColor, RGB(218, 218, 218));
    EXPECT_EQ(u.focusPolicy(), Qt::ClickFocus);
}

TEST_F(Hosting, ClickReachesTheEngineForTheTopmostElement)
{
    UtilKorvel u;
    u.setEscala(15.0);
    u.resize(400, 60);
    u.SetHorizontal(true);
    u.AddItem("A", "Uno");
    u.AddItem("B", "Dos");
    std::vector<std::string> clicks;
    // The handler records the key of each clicked item, so the order of the keys shows which
    // element took each click.
    u.click = [&](const std::string &t) { clicks.push_back(t); };

    clickEn(u, centro(u, Arreglo::PicItem, 1));
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));

    // Item 0's caption label laid over item 1 and brought to the front wins.
    Elemento &encima = u.elemento(Arreglo::LblText, 0);
    const Elemento &cara1 = u.elemento(Arreglo::PicItem, 1);
    // Lays item 0's caption exactly over item 1's face. Only after alFrente does the click at the
    // same point report "A".
    encima.mover(cara1.left, cara1.top, cara1.width, cara1.height);
    encima.visible = true;
    u.controles().alFrente(Arreglo::LblText, 0);
    clickEn(u, centro(u, Arreglo::PicItem, 1));
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));

    // Outside every element: nothing.
    clickEn(u, QPoint(395, 55));
    // A point near the bottom-right corner of the 400 × 60 widget lies outside every element, so
    // no key is recorded.
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Hosting, ErrorOfTheHostsHandlerComesBackToTheRaisingCode)
{
    UtilKorvel u;
    u.click = [](const std::string &) { throw rt::Error(5, "del anfitrión"); };
    try {
        // The exception thrown inside the host's handler leaves RaiseClick with its number and
        // description unchanged, and RaiseCheckClick behaves the same.
        u.RaiseClick("X");
        FAIL() << "error lost";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), "del anfitrión");
    }
    u.CheckClick = [](const std::string &, bool) { throw rt::Error(7, "check"); };
    EXPECT_THROW(u.RaiseCheckClick("X", true), rt::Error);
}

TEST_F(Hosting, PropertyChangeNoticeNamesTheProperty)
{
    auto b = prueba::utilKorvel();
    std::vector<std::string> avisos;
    b->propiedadCambiada = [&](const std::string &p) { avisos.push_back(p); };
    b->SetTopBotones(90);
    b->SetGroupGap(5);
    // SetTopBotones(90) sends two notices, TopOffset and then TopBotones, before SetGroupGap's
    // single GroupGap.
    EXPECT_EQ(avisos, (std::vector<std::string>{"TopOffset", "TopBotones", "GroupGap"}));
}
