// The printer destination against a private print server: "Impresora" on the
// main window and the preview's "Imprimir..." each hand one job to the print
// system, of the pages and copies chosen, whose pages come out as the PDF
// export's; a queue that refuses the job, one that holds it, a server that
// dies while it takes the job, and printers of which none is the default, as
// the operator meets them. A job the server took whose answer was cut or
// slow (a relay before the server does it): counted where its number came,
// else told as not known whether it prints, and sent again only once the
// operator knows it may come out twice.
#include "acciones_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/print_password.h"
#include "platform/report/print_system.h"
#include "platform/report/qt/preview_service.h"
#include "platform/report/qt/preview_window.h"
#include "platform/report/qt/print_services.h"
#include "platform/report/rendered_document.h"
#include "platform/ui/qt/traducciones_qt.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rp_trelvox.h"

#include "notice_operator.h"
#include "print_dialog_steps.h"
#include "print_relay.h"
#include "print_server.h"

#include <QApplication>
#include <QToolButton>

#include <cups/cups.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Paginas = std::vector<std::string>;

report::PreviewWindow *vistaPrevia()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = dynamic_cast<report::PreviewWindow *>(w); v && v->isVisible())
            return v;
    return nullptr;
}

using testsupport::DialogSeen;
using testsupport::OperatorSteps;
using testsupport::PrintChoice;

// "Imprimir..." in the preview, once it is up.
OperatorSteps::Step pulsaImprimir()
{
    return [] {
        report::PreviewWindow *w = vistaPrevia();
        if (!w)
            return false;
        QMetaObject::invokeMethod(w->findChild<QToolButton *>(QStringLiteral("imprimir")), "click",
                                  Qt::QueuedConnection);
        return true;
    };
}

class ImpresoraReporte : public testsupport::WithPrintServer<accionestest::AccionesConDriver>
{
protected:
    void SetUp() override
    {
        WithPrintServer::SetUp();
        if (!ready())
            return;
        // As the program starts: Qt's own texts (the print dialog's) in Spanish.
        ASSERT_TRUE(ui::installSpanishTranslations());
        anterior_ = report::setPrintService(std::make_unique<report::QtPrintService>());
    }
    void TearDown() override
    {
        if (ready())
            report::setPrintService(std::move(anterior_));
        WithPrintServer::TearDown();
    }

    // The pages of the last run as the PDF export has them.
    Paginas exportadas()
    {
        const report::RenderedDocument *doc = frm_RT_Crystal2::instance().CrystalReport1.lastDocument();
        EXPECT_NE(doc, nullptr);
        const std::string pdf = carpeta() + "/exportado.pdf";
        report::writePdf(*doc, pdf);
        return testsupport::pdftotextPages(pdf);
    }
    // The pages the queue printed of its last job.
    Paginas impresas(const std::string &cola)
    {
        EXPECT_TRUE(server.waitPrinted(cola)) << server.error();
        return testsupport::pdftotextPages(server.output(cola));
    }
    static Paginas de(const Paginas &todas, std::initializer_list<int> numeros)
    {
        Paginas out;
        for (int n : numeros)
            out.push_back(todas.at(std::size_t(n - 1)));
        return out;
    }

    // "Pantalla", and in the preview "Imprimir..." with the choice `e`.
    DialogSeen imprimeDesdeLaVista(Rp_Trelvox &v, const PrintChoice &e)
    {
        auto anterior = report::setPreviewService(std::make_unique<report::QtPreviewService>());
        DialogSeen vista;
        OperatorSteps operador({pulsaImprimir(), testsupport::chooseInPrintDialog(e, vista), [] {
                                    report::PreviewWindow *w = vistaPrevia();
                                    if (!w || testsupport::visibleWindow("QPrintDialog"))
                                        return false;
                                    w->close();
                                    return true;
                                }});
        v.TBarRep1_click("Pantalla");
        EXPECT_TRUE(operador.done());
        report::setPreviewService(std::move(anterior));
        return vista;
    }

private:
    std::unique_ptr<report::PrintService> anterior_;
};

TEST_F(ImpresoraReporte, AStatementPrintsWholeByImpresoraAndAsChosenThroughThePreviewsDialog)
{
    ASSERT_TRUE(server.addQueue("PDF") && server.setDefault("PDF"));
    Rp_Trelvox &v = ventana(0);
    v.TBarRep1_click("Impresora");
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().prompt;
    const Paginas paginas = exportadas();
    ASSERT_GE(paginas.size(), 3u);
    // One job, every page, each as the PDF shows it.
    EXPECT_EQ(impresas("PDF"), paginas);
    EXPECT_EQ(server.completedJobs("PDF"), 1);

    // The dialog opens on the report's pages, in Spanish; pages 2 to 3, two copies one after the other.
    const int ultima = int(paginas.size());
    const DialogSeen vista = imprimeDesdeLaVista(v, {.from = 2, .to = 3, .copies = 2});
    EXPECT_EQ(vista.title, QStringLiteral("Imprimir"));
    EXPECT_EQ(vista.from, 1);
    EXPECT_EQ(vista.to, ultima);
    EXPECT_EQ(vista.maximum, ultima);
    EXPECT_EQ(vista.rangeLabel, QStringLiteral("Páginas desde"));
    EXPECT_EQ(vista.copiesLabel, QStringLiteral("Copias:"));
    EXPECT_EQ(impresas("PDF"), de(paginas, {2, 3, 2, 3}));

    // A list of pages, two copies of each page together.
    imprimeDesdeLaVista(v, {.list = QStringLiteral("1,3"), .copies = 2, .collate = false});
    EXPECT_EQ(impresas("PDF"), de(paginas, {1, 1, 3, 3}));
    EXPECT_EQ(server.completedJobs("PDF"), 3);
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().prompt;
}

TEST_F(ImpresoraReporte, ARefusedJobIsToldAndAHeldOneIsTaken)
{
    ASSERT_TRUE(server.addQueue("Rechaza") && server.setDefault("Rechaza") && server.reject("Rechaza", "Sin papel"));
    Rp_Trelvox &v = ventana(0);
    dialogs->answer(vb::Abort);
    v.TBarRep1_click("Impresora");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    const std::string inicio = "Ha ocurrido el siguiente error: 20530 No se pudo imprimir el reporte en Rechaza: ";
    EXPECT_EQ(dialogs->last().prompt.rfind(inicio, 0), 0u) << dialogs->last().prompt;
    EXPECT_GT(dialogs->last().prompt.size(), inicio.size() + 13);
    EXPECT_EQ(dialogs->last().style, vb::Critical | vb::AbortRetryIgnore);

    // The same through the preview's dialog: the preview's own box.
    dialogs->clearShown();
    dialogs->answer(vb::OK);
    imprimeDesdeLaVista(v, {});
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().prompt.rfind("20530 No se pudo imprimir el reporte en Rechaza: ", 0), 0u)
        << dialogs->last().prompt;
    EXPECT_EQ(server.jobs("Rechaza"), 0);
    EXPECT_FALSE(fs::exists(server.output("Rechaza")));

    // A paused queue takes the job and holds it: no box.
    ASSERT_TRUE(server.addQueue("Pausada") && server.setDefault("Pausada") && server.pause("Pausada"));
    dialogs->clearShown();
    v.TBarRep1_click("Impresora");
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().prompt;
    EXPECT_EQ(server.pendingJobs("Pausada"), 1);
    EXPECT_FALSE(fs::exists(server.output("Pausada")));
}

TEST_F(ImpresoraReporte, AServerThatDiesWhileItTakesTheJobIsToldInWordsOfItsOwn)
{
    ASSERT_TRUE(server.addQueue("PDF") && server.setDefault("PDF"));
    // The server is killed while it takes the job's document.
    ASSERT_TRUE(server.stallNextDocument());
    Rp_Trelvox &v = ventana(0);
    dialogs->answer(vb::Abort);
    bool muerto = false;
    std::thread mata([&] { muerto = server.killWhenStalled(); });
    v.TBarRep1_click("Impresora");
    mata.join();
    ASSERT_TRUE(muerto) << server.error();
    ASSERT_EQ(server.diedOf(), SIGKILL);
    ASSERT_EQ(dialogs->shown().size(), 1u);
    // Never the library's word for the errno it found, 0 ("Success").
    EXPECT_EQ(dialogs->last().prompt,
              "Ha ocurrido el siguiente error: 20530 No se pudo imprimir el reporte en PDF: el servidor de impresión "
              "cortó la comunicación sin confirmar que tomó el trabajo; no se cuenta como impreso ContErr% = 0");
    EXPECT_EQ(dialogs->last().style, vb::Critical | vb::AbortRetryIgnore);
    EXPECT_FALSE(frm_RT_Crystal2::instance().CrystalReport1.lastDelivered());

    // Running again, the server has no job to print late.
    ASSERT_TRUE(server.restart()) << server.error();
    EXPECT_EQ(server.jobs("PDF"), 0);
    EXPECT_FALSE(fs::exists(server.output("PDF")));
}

TEST_F(ImpresoraReporte, WithPrintersButNoDefaultTheOperatorChoosesOne)
{
    Rp_Trelvox &v = ventana(0);
    // No queue at all: the box says so, with nothing to retry.
    dialogs->answer(vb::OK);
    v.TBarRep1_click("Impresora");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().prompt.rfind("No hay ninguna impresora instalada en este equipo", 0), 0u);

    for (const char *cola : {"A", "B", "C"})
        ASSERT_TRUE(server.addQueue(cola));
    dialogs->clearShown();
    dialogs->answer(vb::OK);
    DialogSeen vista;
    {
        OperatorSteps operador({testsupport::chooseInPrintDialog({.printer = QStringLiteral("B")}, vista)});
        v.TBarRep1_click("Impresora");
        EXPECT_TRUE(operador.done());
    }
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().prompt, "Ninguna de las impresoras instaladas en este equipo es la predeterminada.\r\n"
                                      "Elija en cuál imprimir el reporte.");
    EXPECT_EQ(dialogs->last().style, vb::Information | vb::OKOnly);
    EXPECT_EQ(impresas("B"), exportadas());
    EXPECT_EQ(vista.to, int(exportadas().size()));

    // Cancelled: nothing printed, and nothing more to say.
    dialogs->clearShown();
    dialogs->answer(vb::OK);
    {
        OperatorSteps operador({testsupport::chooseInPrintDialog({.cancel = true}, vista)});
        v.TBarRep1_click("Impresora");
        EXPECT_TRUE(operador.done());
    }
    EXPECT_EQ(dialogs->shown().size(), 1u);
    for (const char *cola : {"A", "B", "C"})
        EXPECT_EQ(server.jobs(cola), std::string(cola) == "B" ? 1 : 0) << cola;
}

// "Impresora" on a central server that gives its list of printers only for
// a user and password: Cancel in the password window is told as that, in
// the driver's box, once, never as a workstation without printers, and
// nothing is printed; the password given, the report prints.
class ImpresoraListaConClave : public ImpresoraReporte
{
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::PrintServer::missingPasswords(); !why.empty())
            GTEST_SKIP() << "No print server that checks passwords: " << why;
        server.listenOnTcp();
        server.acceptUsers({{"cajero", "secreto"}});
        server.protectList();
        ImpresoraReporte::SetUp();
        if (!ready() || HasFatalFailure())
            return;
        ASSERT_TRUE(server.addQueue("PDF") && server.setDefault("PDF"));
        central_ = std::getenv("CUPS_SERVER");
        ::setenv("CUPS_SERVER", server.tcpAddress().c_str(), 1);
        cupsSetServer(nullptr);
        report::forgetPrintPasswords();
    }
    void TearDown() override
    {
        if (central_) {
            ::setenv("CUPS_SERVER", central_->c_str(), 1);
            cupsSetServer(nullptr);
        }
        report::forgetPrintPasswords();
        ImpresoraReporte::TearDown();
    }
    // The password window answered: the user and password, or Cancel.
    void ventanaDeClave(bool acepta)
    {
        dialogs->answerForm("frmClaveImpresion", [this, acepta](ui::ModalForm &form) {
            auto &ventana = dynamic_cast<report::VentanaClaveImpresion &>(form);
            ++ventanas;
            ventana.Usuario = "cajero";
            ventana.Clave = "secreto";
            ventana.Aceptar = acepta;
            return acepta ? 1 : 0;
        });
    }
    int ventanas = 0;

private:
    std::optional<std::string> central_;
};

TEST_F(ImpresoraListaConClave, CancelOnTheListsPasswordIsToldAsSuchAndNothingPrints)
{
    Rp_Trelvox &v = ventana(0);
    ventanaDeClave(false);
    dialogs->answer(vb::Abort);
    v.TBarRep1_click("Impresora");
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(dialogs->last().prompt,
              "Ha ocurrido el siguiente error: 20530 No se pudo saber qué impresoras hay: el servidor de impresión "
              "pide usuario y contraseña para dar la lista de sus impresoras y no se dieron; no se imprimió nada "
              "ContErr% = 0");
    EXPECT_EQ(server.jobs("PDF"), 0);

    dialogs->clearShown();
    ventanaDeClave(true);
    v.TBarRep1_click("Impresora");
    EXPECT_EQ(ventanas, 2);
    ASSERT_EQ(dialogs->shown().size(), 1u) << dialogs->last().prompt; // the password window alone
    EXPECT_EQ(server.jobs("PDF"), 1);
}

TEST_F(ImpresoraReporte, AStoppedPrintServerShowsTheNoticeThenSaysItDoesNotAnswer)
{
    ASSERT_TRUE(server.addQueue("PDF") && server.setDefault("PDF"));
    Rp_Trelvox &v = ventana(0);
    ASSERT_TRUE(server.freeze());
    testsupport::ScopedNoticeOperator operador;
    operador->cancels = true;
    std::vector<std::size_t> cajasAlAbrir; // boxes shown by the time the print notice opened
    operador->onOpen = [&] {
        if (operador->title() == "Impresión")
            cajasAlAbrir.push_back(dialogs->shown().size());
    };
    dialogs->answer(vb::Abort);
    v.TBarRep1_click("Impresora");
    ASSERT_EQ(cajasAlAbrir, std::vector<std::size_t>{0u});
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(
        dialogs->last().prompt.rfind("Ha ocurrido el siguiente error: 20532 El servidor de impresión no respondía "
                                     "y se dejó de esperarlo: ",
                                     0),
        0u)
        << dialogs->last().prompt;
    EXPECT_EQ(dialogs->last().prompt.find("No hay ninguna impresora"), std::string::npos);
    EXPECT_FALSE(operador->isOpen());

    // The preview's "Imprimir...": told before Qt's dialog, which would ask
    // the server for its printers without a bound.
    cajasAlAbrir.clear();
    dialogs->clearShown();
    dialogs->answer(vb::OK);
    auto anterior = report::setPreviewService(std::make_unique<report::QtPreviewService>());
    OperatorSteps vista({pulsaImprimir(), [&] {
                             report::PreviewWindow *w = vistaPrevia();
                             if (!w || dialogs->shown().empty())
                                 return false;
                             w->close();
                             return true;
                         }});
    v.TBarRep1_click("Pantalla");
    report::setPreviewService(std::move(anterior));
    EXPECT_TRUE(vista.done());
    EXPECT_EQ(cajasAlAbrir, std::vector<std::size_t>{0u});
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().prompt.rfind("20532 El servidor de impresión no respondía y se dejó de esperarlo: ", 0),
              0u)
        << dialogs->last().prompt;
    EXPECT_EQ(testsupport::visibleWindow("QPrintDialog"), nullptr);
    ASSERT_TRUE(server.thaw());
    EXPECT_EQ(server.jobs("PDF"), 0);
    EXPECT_FALSE(fs::exists(server.output("PDF")));
}

TEST_F(ImpresoraReporte, AJobTheServerTookIsToldAsItsAnswerSaysAndSentAgainOnlyOnceTheOperatorKnows)
{
    ASSERT_TRUE(server.addQueue("PDF") && server.setDefault("PDF"));
    testsupport::PrintRelay relay(server.socket());
    ASSERT_TRUE(relay.start()) << relay.error();
    // The slow answer's stretches last longer than this silence.
    const report::PrintServerWait antes =
        report::setPrintServerWait({std::chrono::milliseconds(1000), std::chrono::seconds(3)});
    Rp_Trelvox &v = ventana(0);
    int trabajos = 0;
    for (const testsupport::DriverCase &c : testsupport::driverCases("PDF")) {
        SCOPED_TRACE(c.name);
        dialogs->clearShown();
        for (int r : c.answers)
            dialogs->answer(r);
        relay.shapeNextAnswer(c.delivery);
        v.TBarRep1_click("Impresora");
        ASSERT_EQ(dialogs->shown().size(), c.boxes.size()) << dialogs->last().prompt;
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(dialogs->shown()[i].prompt, c.boxes[i]);
            // The question after Retry, the driver's box otherwise.
            EXPECT_EQ(dialogs->shown()[i].style,
                      i % 2 == 1 ? vb::Question | vb::YesNo | vb::DefaultButton2 : vb::Critical | vb::AbortRetryIgnore);
        }
        EXPECT_EQ(frm_RT_Crystal2::instance().CrystalReport1.lastDelivered(), c.counted);
        // The server printed what it took, twice where it was sent again.
        trabajos += c.jobs;
        EXPECT_EQ(server.jobs("PDF"), trabajos);
    }
    report::setPrintServerWait(antes);
    EXPECT_TRUE(server.waitPrinted("PDF")) << server.error();

    // The preview's "Imprimir...": its own box says the same.
    dialogs->clearShown();
    dialogs->answer(vb::OK);
    relay.shapeNextAnswer(testsupport::cutAfterTheHeaders);
    imprimeDesdeLaVista(v, {});
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().prompt, "20532 " + testsupport::notKnownText("PDF"));
    EXPECT_EQ(server.jobs("PDF"), trabajos + 1);
}

} // namespace
