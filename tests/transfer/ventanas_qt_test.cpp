// The transfer windows offscreen: loaded by their first use with their
// texts, shown on top without the focus, and gone after the closing slide.
#include "platform/ui/scripted_dialogs.h"
#include "qt_application.h"
#include "transfer/frm_msg.h"
#include "transfer/frm_notificacion_recepcioon.h"
#include "transfer/swftpc_programa.h"
#include "transfer/ventanas_transferencia_qt.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// The first write to any control loads the notification window with its default title and texts
// but leaves it hidden; only the touched label changes.
TEST(VentanasTransferencia, TouchingAControlLoadsTheWindowUnshown)
{
    testsupport::qtApplication();
    int cedidos = 0;
    // The callback counts the yields the windows make while sliding.
    VentanasTransferenciaQt ventanas([&] { ++cedidos; });
    ventanas.LblProgreso("1,00 de 2,00 MB");
    // Asserted before instancia() is called, so the load is seen to come from the label write
    // alone.
    ASSERT_TRUE(FrmNotificacionRecepcioon::cargada());
    auto &notificacion = FrmNotificacionRecepcioon::instancia();
    EXPECT_FALSE(notificacion.isVisible());
    EXPECT_EQ(notificacion.windowTitle().toStdString(), "Recepcionando...");
    EXPECT_EQ(notificacion.LblTitulo->text().toStdString(), "Recepcionando información de Puntos de Venta");
    EXPECT_EQ(notificacion.LblInfo->text().toStdString(), "...");
    EXPECT_EQ(notificacion.LblProgreso->text().toStdString(), "1,00 de 2,00 MB");
    EXPECT_TRUE(notificacion.windowFlags().testFlag(Qt::Tool));

    ventanas.PbMax(510);
    ventanas.PbValue(255);
    EXPECT_EQ(notificacion.pb->maximum(), 510);
    EXPECT_EQ(notificacion.pb->value(), 255);

    // The message window is a second form: its own label loads it, its other lines stay at "...",
    // and it stays hidden too.
    ventanas.FrmMsgLblArchivo("550 No such file or directory.");
    ASSERT_TRUE(FrmMsg::cargada());
    EXPECT_FALSE(FrmMsg::instancia().isVisible());
    EXPECT_EQ(FrmMsg::instancia().windowTitle().toStdString(), "Transferencia de archivos");
    EXPECT_EQ(FrmMsg::instancia().lblArchivo->text().toStdString(), "550 No such file or directory.");
    EXPECT_EQ(FrmMsg::instancia().lbllinea1->text().toStdString(), "...");
}

TEST(VentanasTransferencia, ShownOnTopWithoutFocusThenSlidAwayAndGone)
{
    testsupport::qtApplication();
    int cedidos = 0;
    VentanasTransferenciaQt ventanas([&] { ++cedidos; });
    ventanas.Caption("||FTP Subiendo||");
    // A cerrar of 0 shows the window at 220 of 255 opacity, about 0.863, on top and without taking
    // the focus.
    ventanas.UbicarNotificacion(0, 220, 5, 6375, 2190);
    auto &notificacion = FrmNotificacionRecepcioon::instancia();
    EXPECT_TRUE(notificacion.isVisible());
    EXPECT_EQ(notificacion.windowTitle().toStdString(), "||FTP Subiendo||");
    EXPECT_TRUE(notificacion.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(notificacion.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(notificacion.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(notificacion.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_NE(QApplication::activeWindow(), &notificacion);
    EXPECT_NEAR(notificacion.windowOpacity(), 220.0 / 255.0, 0.005);
    EXPECT_EQ(cedidos, 0); // 2190 twips high: it does not grow

    // A cerrar of 1 runs the closing slide, yielding once each round, and unloads the window at
    // its end.
    ventanas.UbicarNotificacion(1, 220, 5, 6375, 2190);
    EXPECT_FALSE(FrmNotificacionRecepcioon::cargada());
    EXPECT_GT(cedidos, 200); // one yield per round of the slide
}

} // namespace

namespace {

TEST(VentanasTransferencia, TheProgramsBlankJobAsksForTheManualWindow)
{
    testsupport::qtApplication();
    // Dialogs are scripted and recorded rather than shown, so the manual FTP form appears only in
    // the recorded list.
    ui::ScopedScriptedDialogs dialogos;
    bool estado = false;
    std::string carpeta = "/tmp/";
    // An empty job opens the manual window and still leaves estado true.
    SWFTPc::EjecutarFTP("", estado, carpeta);
    EXPECT_TRUE(estado);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].kind, "ModelessForm");
    EXPECT_EQ(dialogos->shown()[0].title, "frmMainFTP");
}

} // namespace
