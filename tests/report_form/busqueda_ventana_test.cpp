// The lookup box over the main window's filter fields: where typing opens
// it, what refreshes it, what a choice writes, what hides it, and the
// placing module on its own.
#include "filtros_fixture.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "data/login_values.h"
#include "forms/twips.h"
#include "platform/runtime/strings.h"
#include "report_form/rt_busqueda_codigo.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace filtrostest {
namespace {

// A key typed in a field: pressed and released, as the window receives it.
void teclear(QWidget *campo, int key, const QString &texto = {})
{
    QKeyEvent baja(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(campo, &baja);
    QKeyEvent sube(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(campo, &sube);
}

// Typed at the end of the field's text.
void escribir(QLineEdit *campo, const QString &texto)
{
    for (QChar c : texto) {
        campo->setCursorPosition(static_cast<int>(campo->text().size()));
        teclear(campo, c.toUpper().unicode(), QString(c));
    }
}

class BusquedaVentana : public FiltrosTest
{
protected:
    void SetUp() override
    {
        FiltrosTest::SetUp();
        principal().exec("INSERT INTO TA_VENDEDORES (IDVENDEDOR, DESCRIPCION) VALUES ('   1', 'Ana Lopez'), "
                         "('   2', 'Andres Paz'), ('   3', 'Bruno Diaz')");
    }
    lookup::BusquedaCodigoQt &caja() { return *ventana_->BusquedaCodigo1; }
    // The box's own visibility: the window itself is not on the screen.
    bool visible() { return !caja().isHidden(); }
    // On `campo`'s row (the lookup's own top, 20 twips above the field),
    // just right of the field's frame: where the box stands when it would
    // hide other fields over the field itself.
    QPoint alLadoDe(const QLineEdit *campo)
    {
        const QWidget *marco = campo->parentWidget();
        return {marco->mapTo(ventana_.get(), QPoint(marco->width() + 2, 0)).x(),
                campo->mapTo(ventana_.get(), QPoint(0, 0)).y() - 1};
    }
    // The window's fields the open box lies over, but the one it serves.
    std::vector<std::string> camposTapados(const QLineEdit *propio)
    {
        std::vector<std::string> r;
        for (const QWidget *w : ventana_->findChildren<QWidget *>())
            if (w != propio && (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)) &&
                w->isVisibleTo(ventana_.get()) && !caja().isAncestorOf(w) &&
                QRect(w->mapTo(ventana_.get(), QPoint(0, 0)), w->size()).intersects(caja().geometry()))
                r.push_back(w->objectName().toStdString() + "(" + w->property("Index").toString().toStdString() + ")");
        return r;
    }
    std::vector<std::string> descripciones()
    {
        std::vector<std::string> r;
        lookup::ListaBusqueda &l = caja().Caja().Controles().LstBusqueda();
        for (int i = 0; i < l.ListCount(); ++i)
            r.push_back(l.Descripcion(i));
        return r;
    }
};

TEST_F(BusquedaVentana, ALetterInTheSellerFieldOpensTheBoxUnderItAndMoreLettersOnlyRefresh)
{
    Rp_Trelvox &v = cargar("V");
    QLineEdit *vendedor = v.CampoQt("VENDEDOR_DESDE");
    ASSERT_EQ(vendedor->pos(), forms::RectTwips(1110, 660, 0, 0).topLeft());
    ASSERT_EQ(vendedor->width(), forms::Px(1455));
    // The seller's code takes digits only: the letter opens the box all the same.
    escribir(vendedor, "a");
    ASSERT_TRUE(visible());
    // Ten times the field's height: the form's fields are 240 twips high.
    EXPECT_EQ(caja().size(), forms::RectTwips(1110, 2140, 3900, 10 * vendedor->height() * 15).size());
    // Over the seller it would hide the fields below: it stands on the
    // seller's row (the lookup's own top), beside the frame.
    EXPECT_EQ(caja().y(), forms::RectTwips(1110, 2140, 0, 0).y());
    EXPECT_EQ(caja().pos(), alLadoDe(vendedor));
    EXPECT_EQ(camposTapados(vendedor), std::vector<std::string>{});
    EXPECT_EQ(vendedor->text(), "");

    // Moved away by hand: further keys refresh the list where it stands.
    caja().move(0, 0);
    escribir(vendedor, "2");
    EXPECT_EQ(caja().pos(), QPoint(0, 0));
    EXPECT_EQ(descripciones(), (std::vector<std::string>{"Andres Paz"}));
    EXPECT_EQ(vendedor->text(), "2");
    EXPECT_EQ(caja().Caja().CodigoAnt, "") << "the key-down keeps the text before the key";

    // F5 places it again.
    teclear(vendedor, Qt::Key_F5);
    EXPECT_EQ(caja().pos(), alLadoDe(vendedor));
}

TEST_F(BusquedaVentana, ArrowsEnterAndTabNeverOpenItNorDoTheExplicitLookupFields)
{
    Rp_Trelvox &v = cargar("V");
    for (int tecla : {40, 38, 13, 9, 27, 16}) {
        int codigo = tecla;
        v.txtfields_KeyUp(indice("VENDEDOR_DESDE"), codigo, 0);
        EXPECT_FALSE(visible()) << tecla;
    }
    for (const char *clave : {"zona_DESDE", "zona_HASTA", "SucursalCuenta"}) {
        escribir(v.CampoQt(clave), "n");
        EXPECT_FALSE(visible()) << clave;
    }
    int f5 = 116;
    v.txtfields_KeyUp(indice("VENDEDOR_DESDE"), f5, 0);
    EXPECT_TRUE(visible());
}

TEST_F(BusquedaVentana, ADigitInADateFieldOpensTheCalendarBoxAndTheFieldKeepsIt)
{
    Rp_Trelvox &v = cargar("V");
    v.show();
    QLineEdit *fecha = v.CampoQt("FECHA_DESDE");
    fecha->setText("");
    escribir(fecha, "0");
    ASSERT_TRUE(visible());
    EXPECT_FALSE(caja().Calendar->isHidden());
    EXPECT_TRUE(caja().LstBusqueda->isHidden());
    EXPECT_EQ(rt::Trim(fecha->text().toStdString()).substr(0, 1), "0");
    // The box lays itself out around its calendar, from the host's date width.
    EXPECT_EQ(caja().width(), caja().Calendar->width());
    EXPECT_EQ(caja().pos(), alLadoDe(fecha));
    EXPECT_EQ(camposTapados(fecha), std::vector<std::string>{});
    v.hide();
}

TEST_F(BusquedaVentana, ChoosingAnAccountWritesItCopiesItAndHidesTheBox)
{
    cuenta("1101", "", "CL");
    cuenta("1102", "", "CL");
    Rp_Trelvox &v = cargar("V");
    v.IndiceCampo = indice("CUENTA_DESDE");
    campo("CUENTA_HASTA").setText("");
    escribir(v.CampoQt("CUENTA_DESDE"), "1102");
    ASSERT_TRUE(visible());
    lookup::ListaBusqueda &lista = caja().Caja().Controles().LstBusqueda();
    ASSERT_EQ(lista.ListCount(), 1);
    lista.setListIndex(0);
    caja().Caja().LstBusqueda_DblClick();
    EXPECT_EQ(campo("CUENTA_DESDE").Text(), "1102");
    EXPECT_EQ(campo("CUENTA_HASTA").Text(), "1102");
    EXPECT_FALSE(visible());
}

TEST_F(BusquedaVentana, LeavingTheBoxHidesItMovingInsideItDoesNot)
{
    Rp_Trelvox &v = cargar("V");
    v.show();
    QApplication::setActiveWindow(&v);
    QLineEdit *vendedor = v.CampoQt("VENDEDOR_DESDE");
    vendedor->setFocus();
    escribir(vendedor, "a");
    ASSERT_TRUE(visible());
    caja().TxtBusqueda->setFocus();
    caja().LstBusqueda->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(caja().isVisible()) << "from the box's text to its list is still inside";
    v.CampoQt("CUENTA_DESDE")->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(caja().isVisible());
    v.hide();
}

TEST_F(BusquedaVentana, TheLoggedInUsersRightsDecideTheAddImage)
{
    principal().exec("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('jefe', 'D010160')");
    Rp_Trelvox &v = cargar("V");
    for (const auto &[usuario, alta] : {std::pair<const char *, bool>{"jefe ", true}, {"cajero", false}}) {
        data::loginValues().gUsuarioLogeado = usuario;
        caja().hide();
        escribir(v.CampoQt("VENDEDOR_DESDE"), "a");
        EXPECT_EQ(caja().Caja().Usuario, rt::Trim(usuario));
        EXPECT_EQ(!caja().imgMas->isHidden(), alta) << usuario;
    }
}

// The module over a box and a field of its own: the host's width rule and
// the Tag it hands over.
class CajaAnotada : public Rt_BusquedaCodigo::Caja
{
public:
    void setBuscar(const std::string &t) override { buscar = t; }
    std::string CodigoAnt() const override { return codigoAnt; }
    void setCodigoAnt(const std::string &t) override { codigoAnt = t; }
    void setCodigoNoConfirmado(const std::string &) override {}
    void setSelStartInicial(int) override {}
    std::string Tabla() const override { return tabla; }
    void setTabla(const std::string &t) override { tabla = t; }
    bool BusquedaDisponible(std::string &t) override
    {
        pedidas.push_back(t);
        return true;
    }
    void Busqueda() override { ++busquedas; }
    bool Visible() const override { return visible; }
    void setVisible(bool v) override { visible = v; }
    void Move(int l, int t) override { lugar = {l, t}; }
    void setWidth(int w) override { ancho = w; }
    void setHeight(int h) override { alto = h; }

    std::string buscar, codigoAnt, tabla;
    std::vector<std::string> pedidas;
    int busquedas = 0;
    bool visible = false;
    std::pair<int, int> lugar;
    int ancho = 0, alto = 0;
};

class CampoAnotado : public Rt_BusquedaCodigo::Campo
{
public:
    forms::CajaTexto &Texto() override { return texto; }
    int Left() const override { return 300; }
    int Top() const override { return 600; }
    int Width() const override { return ancho; }
    int Height() const override { return 285; }
    bool EnFormulario(int &l, int &t) const override
    {
        l = 1300;
        t = 2600;
        return true;
    }
    forms::CajaTextoModelo texto;
    int ancho = 1455;
};

TEST(MostrarBusquedaCodigo, WidthsPlacesAndTheVoucherTagSwap)
{
    struct Caso
    {
        const char *tag;
        int anchoCampo;
        const char *modo;
        int ancho;
        std::pair<int, int> lugar;
    };
    const Caso casos[] = {
        {"FECHA", 1200, "0", 2295, {1300, 2580}},
        {"V_TA_VENDEDORES", 1455, "0", 3900, {1300, 2580}},
        {"V_TA_VENDEDORES", 4500, "1", 4500, {300, 580}},
        {"MA_CUENTAS", 1455, "x", 3900, {0, 0}},
    };
    for (const Caso &c : casos) {
        CajaAnotada caja;
        CampoAnotado campo;
        campo.ancho = c.anchoCampo;
        campo.texto.setTag(c.tag);
        campo.texto.setText("12");
        Rt_BusquedaCodigo::MostrarBusquedaCodigo(caja, campo, '1', c.modo);
        EXPECT_TRUE(caja.visible) << c.tag;
        EXPECT_EQ(caja.ancho, c.ancho) << c.tag;
        EXPECT_EQ(caja.alto, 2850) << c.tag;
        EXPECT_EQ(caja.lugar, c.lugar) << c.tag << " " << c.modo;
        EXPECT_EQ(caja.tabla, c.tag);
        EXPECT_EQ(caja.buscar, "12");
    }

    CajaAnotada caja;
    CampoAnotado campo;
    campo.texto.setTag("vt_ta_cpte");
    Rt_BusquedaCodigo::MostrarBusquedaCodigo(caja, campo, 'A', "0");
    EXPECT_EQ(caja.pedidas, (std::vector<std::string>{"V_TA_Cpte"}));
    EXPECT_EQ(campo.texto.Tag(), "vt_ta_cpte") << "the field gets its own Tag back";

    CajaAnotada fis;
    campo.texto.setTag("FIS_TA_PAISES");
    Rt_BusquedaCodigo::MostrarBusquedaCodigo(fis, campo, 'A', "0");
    EXPECT_EQ(fis.tabla, "TA_PAISES");
}

} // namespace
} // namespace filtrostest
