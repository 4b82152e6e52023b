// "Impresora" through the real report driver on a real desktop (openbox), on
// a central print server that asks a user and password for its list of
// printers and for its jobs: the program's password window opens in front
// with the keys, the operator types the user over the one offered, Tab, the
// password and Return after a pause, and the report prints as that user (as
// `lp -U` prints it), with no box.
#include "acciones_fixture.h"

#include "forms/dll_display.h"
#include "forms/en_el_escritorio.h"
#include "platform/report/print_password.h"
#include "platform/report/qt/password_window.h"
#include "platform/report/qt/print_services.h"
#include "platform/ui/notice_display.h"

#include "on_the_desktop.h"
#include "print_server.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using testsupport::DesktopScript;
using testsupport::RealDesktop;

class ImpresoraConClaveEnElEscritorio
    : public testsupport::WithPasswordPrintServer<formstest::EnElEscritorio<accionestest::AccionesConDriver>>
{
protected:
    void SetUp() override
    {
        server.protectList();
        WithPasswordPrintServer::SetUp();
        if (!ready() || !listo() || HasFatalFailure())
            return;
        ASSERT_TRUE(server.addQueue("PDF") && server.setPolicy("PDF", "password") && server.setDefault("PDF"));
        ::setenv("CUPS_SERVER", server.tcpAddress().c_str(), 1);
        cupsSetServer(nullptr);
        report::forgetPrintPasswords();
        anterior_ = report::setPrintService(std::make_unique<report::QtPrintService>());
        // The program's windows (its dialog service among them, set up as
        // `main` does): the password window is the program's own.
        report::installPrintPasswordWindow();
    }
    void alTerminar() override
    {
        report::setPantallaClave(nullptr);
        report::forgetPrintPasswords();
        if (anterior_)
            report::setPrintService(std::move(anterior_));
        ventana_.reset();
    }

private:
    std::unique_ptr<report::PrintService> anterior_;
};

TEST_F(ImpresoraConClaveEnElEscritorio, TheOperatorTypesThePasswordAndTheReportPrintsAsThatUser)
{
    Rp_Trelvox &v = ventana(0);
    v.show();
    std::unique_ptr<ui::NoticeDisplay> grabado = ui::setNoticeDisplay(std::make_unique<Dll_Display>());
    bool impreso = false;
    DesktopScript guion;
    guion.thenActive("the main window", v);
    guion.then(
        "the main window, active", [&] { return RealDesktop::active(&v); },
        [&] {
            // As the operator's click: the script goes on while the report prints.
            QTimer::singleShot(0, &v, [&] {
                v.TBarRep1_click("Impresora");
                impreso = true;
            });
        });
    testsupport::answerPasswordAfter(guion, std::chrono::milliseconds(1500), "cajero", "secreto");
    guion.then(
        "the report printed", [&] { return impreso; }, [] {});
    guion.start();
    guion.waitToEnd();
    ui::setNoticeDisplay(std::move(grabado));

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
    // No box: one would have stood in the way of the report's end.
    EXPECT_EQ(server.jobs("PDF"), 1);
    // The first job of the server's: owned by the user typed, as `lp -U cajero` has it.
    EXPECT_EQ(server.jobAttribute(1, "job-originating-user-name"), "cajero");
}

} // namespace
