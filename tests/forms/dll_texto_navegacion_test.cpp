// Finding a field by its column and moving the focus with Enter and the
// arrow keys, on real fields of an offscreen window.
#include "textos_fixture.h"

#include "forms/caja_texto_qt.h"
#include "forms/dll_texto.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/utility/dll_funciones.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <vector>

namespace {

// Fields sit at indexes 0, 2, 3 and 5, so the lookups must step over the gaps at 1 and 4.
class BuscarCampo : public EntornoTextos
{
protected:
    BuscarCampo()
    {
        txtfields.Agregar(0).setDataField("Codigo");
        txtfields.Agregar(2).setDataField("nombre");
        // The leading blank keeps "Fecha" from matching index 3, so the lookup goes on to index 5;
        // this shows that names are not trimmed.
        txtfields.Agregar(3).setDataField(" Fecha");
        txtfields.Agregar(5).setDataField("Fecha");
    }
    forms::MatrizTextos txtfields;
};

TEST_F(BuscarCampo, DaElIndiceSinMirarMayusculasYSaltandoHuecos)
{
    Dll_Texto &t = Dll_Texto::shared();
    // Matching ignores case: "NOMBRE" finds the field whose name is "nombre".
    EXPECT_EQ(t.ClsID("NOMBRE", txtfields), 2);
    EXPECT_EQ(t.ClsID("codigo", txtfields), 0);
    // No trimming: " Fecha" is not "Fecha".
    EXPECT_EQ(t.ClsID("Fecha", txtfields), 5);
    EXPECT_TRUE(dialogos_->shown().empty());
}

TEST_F(BuscarCampo, UnCampoQueNoEstaAvisaAlProgramadorYDaCero)
{
    // Exactly one answer is queued, for the single warning box expected.
    dialogos_->answer(vb::OK);
    EXPECT_EQ(Dll_Texto::shared().ClsID("X", txtfields), 0);
    ASSERT_EQ(dialogos_->shown().size(), 1u);
    const ui::ShownBox &caja = dialogos_->last();
    EXPECT_EQ(caja.prompt, "ERROR NO CODIFICADO, Campo Buscado: X");
    EXPECT_EQ(caja.title, "AVISO AL PROGRAMADOR");
    EXPECT_EQ(caja.icon(), vb::Critical);
}

TEST_F(BuscarCampo, SinMostrarErrorNoAvisa)
{
    // A box would raise UnexpectedDialog: no answer is queued.
    EXPECT_EQ(Dll_Texto::shared().ClsID("X", txtfields, rt::Variant(false)), 0);
    // A false Variant and the string "False" both silence the warning, and an empty array also
    // gives 0.
    EXPECT_EQ(Dll_Texto::shared().ClsID("X", txtfields, rt::Variant("False")), 0);
    forms::MatrizTextos vacia;
    EXPECT_EQ(Dll_Texto::shared().ClsID("Codigo", vacia, rt::Variant(false)), 0);
}

// Three fields of one control array are loaded into a real window, with the focus on the middle
// one.
class Navegacion : public EntornoTextos
{
protected:
    Navegacion()
    {
        for (int i = 0; i < 3; ++i)
            campos[i] = forms::CargarCajaTexto(txtfields, ventana, i);
        ventana.show();
        ventana.activateWindow();
        campos[1]->setFocus();
        // The focus only settles once queued events run, and the first check depends on it.
        QCoreApplication::processEvents();
    }

    QWidget *foco() const { return QApplication::focusWidget(); }

    QWidget ventana;
    forms::MatrizTextos txtfields;
    QLineEdit *campos[3] = {};
};

TEST_F(Navegacion, ClsKeyDownMueveElFocoCuandoTerminaElEvento)
{
    ASSERT_EQ(foco(), campos[1]);
    struct Caso
    {
        int keyCode;
        int destino;
    } casos[] = {{13, 2}, {40, 2}, {38, 0}, {37, 1}, {39, 1}, {65, 1}};
    for (const Caso &c : casos) {
        // Each case starts from the middle field again, since the case before may have moved the
        // focus.
        campos[1]->setFocus();
        QCoreApplication::processEvents();
        Dll_Texto::shared().ClsKeyDown(c.keyCode);
        // Nothing moves while the key is still being handled.
        EXPECT_EQ(foco(), campos[1]) << c.keyCode;
        QCoreApplication::processEvents();
        EXPECT_EQ(foco(), campos[c.destino]) << c.keyCode;
    }
    // A key code that is no number is ignored, as every error there.
    campos[1]->setFocus();
    EXPECT_NO_THROW(Dll_Texto::shared().ClsKeyDown(rt::Variant("abc")));
    QCoreApplication::processEvents();
    EXPECT_EQ(foco(), campos[1]);
}

TEST_F(Navegacion, LasTeclasDelCampoLleganComoKeyDownYKeyPress)
{
    campos[1]->setProperty("MaxLength", 20);
    forms::CajaTextoQt(*campos[1]).setText("hola");
    // Enter moves the focus on and leaves the text as it was, because the mask never lets it reach
    // the box.
    enviarTecla(*campos[1], '\r');
    QCoreApplication::processEvents();
    EXPECT_EQ(foco(), campos[2]);
    EXPECT_EQ(campos[1]->text().toStdString(), "hola");

    // The filter's handlers can be the host form's own.
    auto *filtro = forms::FiltroTeclasTexto::De(*campos[2]);
    ASSERT_NE(filtro, nullptr);
    std::vector<int> vistos;
    // KeyDown gets the key code (65 for 'a') and KeyPress gets the character, pushed negated so
    // the two can be told apart.
    filtro->KeyDown = [&](int &keyCode, int) { vistos.push_back(keyCode); };
    filtro->KeyPress = [&](forms::CajaTexto &, int &keyAscii) {
        vistos.push_back(-keyAscii);
        // Changing keyAscii in the handler changes what the box inserts: 'a' becomes 'b'.
        keyAscii = keyAscii == 'a' ? 'b' : keyAscii;
    };
    enviarTecla(*campos[2], 'a');
    EXPECT_EQ(vistos, (std::vector<int>{65, -'a'}));
    EXPECT_EQ(campos[2]->text().toStdString(), "b");
}

TEST_F(Navegacion, LosCamposSonElementosDeUnaMatrizDeControles)
{
    const Dll_Funciones funciones;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(funciones.EsMatrizControl(campos[i]));
        EXPECT_EQ(campos[i]->objectName(), "txtfields");
        EXPECT_EQ(campos[i]->property("Index").toInt(), i);
    }
    // A widget that is gone reads as a gap.
    delete campos[2];
    EXPECT_THROW(txtfields(2).Text(), rt::Error);
    dialogos_->answer(vb::OK);
    EXPECT_EQ(Dll_Texto::shared().ClsID("nada", txtfields), 0);
}

TEST_F(Navegacion, FlechasArribaYAbajoPorElFiltro)
{
    // Arrow keys sent straight to the widget go through the key filter and move the focus as
    // ClsKeyDown does, once events are processed.
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(campos[1], &abajo);
    QCoreApplication::processEvents();
    EXPECT_EQ(foco(), campos[2]);

    QKeyEvent arriba(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(campos[2], &arriba);
    QCoreApplication::processEvents();
    EXPECT_EQ(foco(), campos[1]);
}

} // namespace
