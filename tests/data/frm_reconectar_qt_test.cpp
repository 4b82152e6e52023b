// The reconnection window on screen: its controls, its buttons, and a series
// that serves its events so that a click reaches it between attempts.
#include "data/qt/frm_reconectar_qt.h"
#include "dbdll_recovery_fixture.h"
#include "qt_application.h"

#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

QApplication &app()
{
    return testsupport::qtApplication();
}

TEST(FrmReconectarQt, LoadsWithItsControlsAndButtonsSetTheFlags)
{
    app();
    data::QtFrmReconectar w;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Intentando reconectar con el servidor\u2026"));
    EXPECT_EQ(w.prgIntentos->minimum(), 0);
    EXPECT_EQ(w.prgIntentos->maximum(), 100);
    EXPECT_EQ(w.prgIntentos->value(), 0);
    EXPECT_EQ(w.CmdReintentar->text(), "Reintentar");
    EXPECT_EQ(w.cmdCancelar->text(), "Cerrar Sistema");
    EXPECT_EQ(w.lblMensaje->font().family(), "Segoe UI");

    EXPECT_EQ(w.execModal(), 0); // shown, not waited for
    EXPECT_TRUE(w.isVisible());
    w.setLblMensaje("Intentando reconectar con el servidor...\r\nAbrirRecordset");
    EXPECT_TRUE(w.lblMensaje->text().endsWith("AbrirRecordset"));
    w.setPrgIntentos(30);
    EXPECT_EQ(w.prgIntentos->value(), 30);

    w.CmdReintentar->click(); // disabled: nothing happens
    EXPECT_FALSE(w.Reintentar);
    w.setCmdReintentarEnabled(true);
    w.CmdReintentar->click();
    EXPECT_TRUE(w.Reintentar);
    w.cmdCancelar->click();
    EXPECT_TRUE(w.Cancelar);

    w.close(); // only the series closes it
    EXPECT_TRUE(w.isVisible());
    w.Unload();
    EXPECT_FALSE(w.isVisible());
}

using dbdlltest::RecoveryTest;

TEST_F(RecoveryTest, TheWindowsButtonWorksWhileTheSeriesRuns)
{
    app();
    data::installQtFrmReconectar();
    openBase(db_);
    takeFolder();
    db_.gCnn.close();
    dialogs_->answer(vb::Yes);
    data::QtFrmReconectar *shown = nullptr;
    dialogs_->answerForm("frmReconectar", [&](ui::ModalForm &f) {
        shown = dynamic_cast<data::QtFrmReconectar *>(&f);
        // Clicked from the event loop, as the user would.
        QTimer::singleShot(0, shown->cmdCancelar, [shown] { shown->cmdCancelar->click(); });
        return f.execModal();
    });
    adodb::Recordset rs;
    EXPECT_THROW(db_.AbrirRecordset("SELECT * FROM T", rs), rt::ProgramEnded);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(pauses_.empty()); // the click came before the first attempt
}

} // namespace
