// A build's error box on a real desktop (an X server of its own with
// openbox): the box that says a statement failed opens while the build's
// notice still stands on the screen, and the window manager must keep the box
// above that notice, where the operator can read and answer it with a key.
// Once answered, the build ends and the focus is back on the button that
// started it.
#include "ledger_fixture.h"
#include "waiting.h"

#include "forms/dll_display.h"
#include "forms/lbf_ctrl_display.h"
#include "platform/ui/notice_display.h"

#include "forms/en_el_escritorio.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::DesktopScript;
using testsupport::RealDesktop;

using CajaEnElEscritorio = formstest::EnElEscritorio<ledgertest::LedgerTest>;

TEST_F(CajaEnElEscritorio, TheBoxOfAFailedStatementStandsAboveTheBuildsNotice)
{
    // After the notice opened, the first work row of the workstation is refused.
    fallaInsercion("AUX_MAYORES");
    ledger::PedidoMayores p = ledgertest::nuevoPedido();
    p.Tipo = static_cast<ledger::TipoMayores>(4);
    p.CuentaDesde = "110301001";
    p.CuentaHasta = "110301020";

    // The window the build starts from, its button pressed with the mouse.
    QWidget ventana;
    ventana.setWindowTitle("Reportes de Ventas");
    auto *capa = new QVBoxLayout(&ventana);
    auto *boton = new QPushButton("Pantalla", &ventana);
    capa->addWidget(boton);
    ventana.resize(400, 200);
    ledger::ResultadoMayores resultado;
    bool construida = false;
    QObject::connect(boton, &QPushButton::clicked, [&] {
        resultado = ledgertest::genera(p);
        construida = true;
    });
    ventana.show();

    DesktopScript guion;
    guion.thenActive("the window", ventana);
    guion.then(
        "the button on the screen", [] { return true; }, [&] { RealDesktop::click(*boton); });
    guion.then(
        "the box of the failed statement, active",
        [&] {
            auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            return caja && RealDesktop::active(caja);
        },
        [&] {
            auto &caja = *qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            const Lbf_CtrlDisplay *aviso = dynamic_cast<Dll_Display &>(ui::noticeDisplay()).ventana();
            ASSERT_NE(aviso, nullptr);
            EXPECT_TRUE(aviso->isVisible());
            EXPECT_EQ(caja.windowTitle().toStdString(), "Aviso al operador");
            EXPECT_EQ(RealDesktop::transientFor(RealDesktop::id(caja)), RealDesktop::id(*aviso));
            EXPECT_GT(RealDesktop::level(RealDesktop::id(caja)), RealDesktop::level(RealDesktop::id(*aviso)));
            EXPECT_GT(RealDesktop::level(RealDesktop::id(*aviso)), RealDesktop::level(RealDesktop::id(ventana)));
            RealDesktop::key("Return");
        });
    guion.then(
        "the build over and the window active again, its button with the focus",
        [&] { return construida && RealDesktop::active(&ventana) && boton->hasFocus(); }, [] {});
    guion.start();
    guion.waitToEnd();

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
    EXPECT_TRUE(resultado.HuboError);
    EXPECT_EQ(dynamic_cast<Dll_Display &>(ui::noticeDisplay()).ventana(), nullptr);
}

} // namespace
