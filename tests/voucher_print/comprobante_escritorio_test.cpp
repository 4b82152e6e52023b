// An invoice printed through the real voucher printing on a real desktop
// (openbox), on a queue of a central print server that asks a user and
// password for its jobs: the program's password window opens in front with
// the keys, the operator types the user over the one offered, Tab, the
// password and Return after a pause, and the voucher prints as that user (as
// `lp -U` prints it), marked printed, with no box and no other window asking.
#include "impresion_fixture.h"

#include "forms/dll_display.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/print_password.h"
#include "platform/report/qt/password_window.h"
#include "platform/report/qt/print_services.h"
#include "platform/ui/notice_display.h"
#include "voucher_print/impresora_disponible.h"
#include "voucher_print/imprimir_comprobante.h"

#include "on_the_desktop.h"
#include "print_server.h"

#include <QTimer>
#include <QWidget>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace voucherprint {
namespace {

using KorvelPrint2::DestinoImpresion;
using testsupport::DesktopScript;
using testsupport::RealDesktop;

class ComprobanteConClaveEnElEscritorio
    : public testsupport::WithPasswordPrintServer<testsupport::OnTheDesktop<ImprimirTest>>
{
protected:
    void SetUp() override
    {
        WithPasswordPrintServer::SetUp();
        if (!ready() || HasFatalFailure())
            return;
        ASSERT_TRUE(server.addQueue("Caja") && server.setPolicy("Caja", "password"));
        ModGlobal::setImpresoras(nullptr);
        report::setPrintService(std::make_unique<report::QtPrintService>());
        ::setenv("CUPS_SERVER", server.tcpAddress().c_str(), 1);
        cupsSetServer(nullptr);
        report::forgetPrintPasswords();
        report::installPrintPasswordWindow();
        // The test's dialog service answers every box; the password window
        // is the program's own, on the desktop.
        dialogs_->answerForm("frmClaveImpresion", [](ui::ModalForm &ventana) { return ventana.execModal(); });
    }
    void TearDown() override
    {
        if (ready()) {
            report::setPantallaClave(nullptr);
            report::forgetPrintPasswords();
        }
        WithPasswordPrintServer::TearDown();
    }
};

TEST_F(ComprobanteConClaveEnElEscritorio, TheOperatorTypesThePasswordAndTheVoucherPrintsAsThatUser)
{
    sql().exec("DELETE FROM TA_CONFIG_IMP_CPTE");
    configuracion("NULL", "Caja|", "1", "Impresora");
    DestinoImpresion::instance().ValorFormato = 7;
    QWidget principal;
    principal.setWindowTitle(QStringLiteral("Principal"));
    principal.resize(500, 300);
    principal.show();
    std::unique_ptr<ui::NoticeDisplay> anterior = ui::setNoticeDisplay(std::make_unique<Dll_Display>());
    bool impreso = false;
    DesktopScript guion;
    guion.thenActive("the operator's window", principal);
    guion.then(
        "the operator's window, active", [&] { return RealDesktop::active(&principal); },
        [&] {
            // As the operator's click: the script goes on while the voucher prints.
            QTimer::singleShot(0, &principal, [&] {
                ModGlobal::ComprobanteImpresion comprobante = factura();
                ModGlobal::ImprimirComprobante(comprobante);
                impreso = true;
            });
        });
    testsupport::answerPasswordAfter(guion, std::chrono::milliseconds(1500), "cajero", "secreto");
    guion.then(
        "the voucher printed", [&] { return impreso; }, [] {});
    guion.start();
    guion.waitToEnd();
    ui::setNoticeDisplay(std::move(anterior));

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
    // The password window alone, once: no box, no second question.
    ASSERT_EQ(dialogs_->shown().size(), 1u) << dialogs_->last().prompt;
    EXPECT_EQ(DestinoImpresion::instance().ValorFormato, 30);
    EXPECT_EQ(server.jobs("Caja"), 1);
    // The first job of the server's: owned by the user typed, as `lp -U cajero` has it.
    EXPECT_EQ(server.jobAttribute(1, "job-originating-user-name"), "cajero");
}

} // namespace
} // namespace voucherprint
