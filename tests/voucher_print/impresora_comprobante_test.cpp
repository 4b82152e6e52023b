// A voucher printed against a private print server, through the real report
// driver, engine and printer service: to a named queue, one that refuses
// jobs, a paused one, a name that is no queue and the default where there
// is none. The voucher counts as printed (`ValorFormato` 30) only when the
// print system took the job, or the operator had it shown on the screen.
// A queue named in another letter case (non-ASCII letters too) takes the
// voucher; a configured name holding "|" is never cut to another queue's;
// a print server that has stopped answering shows the notice, then the box;
// one that dies while it takes the voucher is told in words of its own, with
// no box sending the operator to reconfigure a printer that is there. A
// voucher the server took whose answer was cut or slow (a relay before the
// server does it) is marked printed where the job's number came, else left
// unmarked with a box saying that it is not known whether it prints, and
// sent again only once the operator knows it may come out twice.
#include "impresion_fixture.h"
#include "notice_operator.h"
#include "print_relay.h"
#include "print_server.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/print_password.h"
#include "platform/report/print_system.h"
#include "platform/report/qt/print_services.h"
#include "report_form/frm_rt_crystal2.h"
#include "voucher_print/impresora_disponible.h"
#include "voucher_print/imprimir_comprobante.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cups/cups.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>

namespace voucherprint {
namespace {

using KorvelPrint2::DestinoImpresion;

// The lines of each page, in order of their text: the voucher's form is
// landscape and the print system turns it onto the sheet, which changes the
// order pdftotext reads it in, not its lines.
std::vector<std::vector<std::string>> lineasPorPagina(const std::vector<std::string> &paginas)
{
    std::vector<std::vector<std::string>> out;
    for (const std::string &pagina : paginas) {
        std::vector<std::string> lineas;
        std::stringstream texto(pagina);
        for (std::string linea; std::getline(texto, linea);)
            if (!linea.empty())
                lineas.push_back(linea);
        std::sort(lineas.begin(), lineas.end());
        out.push_back(lineas);
    }
    return out;
}

class ImpresoraComprobante : public testsupport::WithPrintServer<ImprimirTest>
{
protected:
    void SetUp() override
    {
        prepara();
        if (IsSkipped())
            return;
        WithPrintServer::SetUp();
        if (!ready())
            return;
        // The print system's own printers and printing, in place of the fixture's.
        ModGlobal::setImpresoras(nullptr);
        report::setPrintService(std::make_unique<report::QtPrintService>());
    }
    // The server's own settings, before it starts.
    virtual void prepara() {}

    // The invoice printed with the configured printer text `impresora`
    // ("name|port"), the boxes answered `respuestas` in turn, from
    // `ValorFormato` 7 and nothing on the screen.
    void imprimeFactura(const std::string &impresora, const std::vector<int> &respuestas)
    {
        sql().exec("DELETE FROM TA_CONFIG_IMP_CPTE");
        configuracion("NULL", impresora, "1", "Impresora");
        dialogs_->clearShown();
        for (int r : respuestas)
            dialogs_->answer(r);
        report::test::RecordingPreview::shown().clear();
        DestinoImpresion::instance().ValorFormato = 7;
        ModGlobal::ComprobanteImpresion comprobante = factura();
        ModGlobal::ImprimirComprobante(comprobante);
    }
    // The boxes shown, each beginning with its text of `cajas`; printed
    // (`ValorFormato` 30) or not; the vouchers shown on the screen.
    void esperaResultado(const std::vector<std::string> &cajas, bool impreso, std::size_t enPantalla)
    {
        ASSERT_EQ(dialogs_->shown().size(), cajas.size()) << dialogs_->last().prompt;
        for (std::size_t i = 0; i < cajas.size(); ++i)
            EXPECT_EQ(dialogs_->shown()[i].prompt.rfind(cajas[i], 0), 0u) << dialogs_->shown()[i].prompt;
        EXPECT_EQ(DestinoImpresion::instance().ValorFormato, impreso ? 30 : 7);
        EXPECT_EQ(report::test::RecordingPreview::shown().size(), enPantalla);
    }
};

TEST_F(ImpresoraComprobante, CountsAsPrintedOnlyWhatThePrintSystemTook)
{
    ASSERT_TRUE(server.addQueue("Laser") && server.addQueue("Rechaza") && server.addQueue("Pausada") &&
                server.reject("Rechaza", "Sin papel") && server.pause("Pausada"));
    const std::string refusal = "Ha ocurrido el siguiente error: 20530 No se pudo imprimir el reporte en Rechaza: ";
    const std::string missing = "La impresora configurada para este comprobante no esta disponible:\r\n";
    // A queue the print system lists: nothing to reconfigure.
    const std::string refusing = "La impresora configurada para este comprobante no tomó el trabajo:\r\nRechaza\r\n"
                                 "\r\nLa impresora está instalada en este equipo";
    struct Caso
    {
        const char *nombre;
        const char *impresora; // the configured "printer|port"
        std::vector<int> respuestas;
        std::vector<std::string> cajas; // the start of each box's text
        bool impreso;                   // ValorFormato 30
        std::size_t enPantalla;
        const char *cola; // the queue that took the job
        int pendientes;   // of them, held there
    };
    const Caso casos[] = {
        {"named, in another letter case", "laser|", {}, {}, true, 0, "Laser", 0},
        {"refused, not printed", "Rechaza|", {vb::Abort, vb::Cancel}, {refusal, refusing}, false, 0, "", 0},
        {"refused, retried and then shown on the screen",
         "Rechaza|",
         {vb::Ignore, vb::Yes, vb::Abort, vb::No},
         {refusal, refusing, refusal, refusing},
         true,
         1,
         "",
         0},
        {"paused: taken and held", "Pausada|", {}, {}, true, 0, "Pausada", 1},
        {"no such queue", "Falta|", {vb::Cancel}, {missing + "Falta"}, false, 0, "", 0},
        {"the default, where none is", "", {vb::Cancel}, {missing + "\r\n"}, false, 0, "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::filesystem::remove(server.output("Laser"));
        const int antes = c.cola[0] ? server.jobs(c.cola) : 0;
        imprimeFactura(c.impresora, c.respuestas);
        esperaResultado(c.cajas, c.impreso, c.enPantalla);
        EXPECT_EQ(server.jobs("Rechaza"), 0);
        if (c.cola[0]) {
            EXPECT_EQ(server.jobs(c.cola), antes + 1);
            // A queue at work prints it; a paused one holds it.
            if (c.pendientes == 0) {
                EXPECT_TRUE(server.waitPrinted(c.cola)) << server.error();
            }
            EXPECT_EQ(server.pendingJobs(c.cola), c.pendientes);
        }
    }
}

TEST_F(ImpresoraComprobante, TheNamedQueuePrintsTheVouchersPages)
{
    ASSERT_TRUE(server.addQueue("Laser"));
    configuracion("NULL", "Laser|", "1", "Impresora");
    ModGlobal::ComprobanteImpresion comprobante = factura();
    ModGlobal::ImprimirComprobante(comprobante);
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
    EXPECT_EQ(DestinoImpresion::instance().ValorFormato, 30);
    ASSERT_TRUE(server.waitPrinted("Laser")) << server.error();

    const report::RenderedDocument *doc = frm_RT_Crystal2::instance().CrystalReport1.lastDocument();
    ASSERT_NE(doc, nullptr);
    const std::string pdf = folder_ + "/comprobante.pdf";
    report::writePdf(*doc, pdf);
    const std::vector<std::string> paginas = testsupport::pdftotextPages(pdf);
    ASSERT_FALSE(paginas.empty());
    EXPECT_NE(paginas[0].find("ORIGINAL"), std::string::npos) << paginas[0];
    EXPECT_EQ(lineasPorPagina(testsupport::pdftotextPages(server.output("Laser"))), lineasPorPagina(paginas));
}

// A voucher configured for an instance ("Laser/dos", copies=2 by lpoptions)
// finds it installed and is printed there with its copies, as
// `lp -d Laser/dos` prints; one for a queue under the print system's stock
// "authenticated" policy prints, nothing asked (the socket's credentials).
TEST_F(ImpresoraComprobante, AnInstanceAndAnAuthenticatedQueueTakeTheVoucherAsLpDoes)
{
    ASSERT_TRUE(server.addQueue("Laser") && server.addQueue("Firmada") && server.setPolicy("Firmada", "authenticated"));
    ASSERT_TRUE(server.run({"lpoptions", "-p", "Laser/dos", "-o", "copies=2"}));
    // The last job of the queue in the server's list ("Laser-3 root ...").
    auto lastJob = [&](const std::string &cola) {
        int last = 0;
        std::stringstream lista(server.run({"lpstat", "-W", "all", "-o"}).value_or(""));
        for (std::string linea; std::getline(lista, linea);)
            if (linea.rfind(cola + "-", 0) == 0)
                last = std::max(last, std::atoi(linea.c_str() + cola.size() + 1));
        return last;
    };
    std::ofstream(folder_ + "/nada.txt") << "nada\n";
    ASSERT_TRUE(server.run({"lp", "-d", "Laser/dos", folder_ + "/nada.txt"})) << "lp did not print on the instance";
    ASSERT_TRUE(server.run({"lp", "-d", "Firmada", folder_ + "/nada.txt"})) << "lp did not print on Firmada";
    const std::string copiasLp = server.jobAttribute(lastJob("Laser"), "copies");
    ASSERT_EQ(copiasLp, "2");
    for (const auto &[impresora, cola, copias] :
         {std::tuple<std::string, std::string, std::string>{"Laser/dos|", "Laser", copiasLp},
          {"Firmada|", "Firmada", "1"}}) {
        SCOPED_TRACE(impresora);
        const int antes = server.jobs(cola);
        imprimeFactura(impresora, {});
        esperaResultado({}, true, 0);
        EXPECT_EQ(server.jobs(cola), antes + 1);
        EXPECT_EQ(server.jobAttribute(lastJob(cola), "copies"), copias);
    }
}

// A voucher configured for a class under a <Location> of its own that wants
// a user and password, on a central server over the network: the password
// is asked in the program's window, as `lp -d oficinas` asks it; Cancel
// there prints nothing and the voucher is not marked printed (lp without
// the password is refused alike); given, the class takes the voucher as
// that user.
class ClaseConClave : public ImpresoraComprobante
{
protected:
    void prepara() override
    {
        if (const std::string why = testsupport::PrintServer::missingPasswords(); !why.empty())
            GTEST_SKIP() << "No print server that checks passwords: " << why;
        server.listenOnTcp();
        server.acceptUsers({{"cajero", "secreto"}});
        server.configure("<Location /classes/oficinas>\n  AuthType Basic\n  Require valid-user\n  Order allow,deny\n"
                         "  Allow all\n</Location>\n");
    }
    void TearDown() override
    {
        if (central_) {
            ::setenv("CUPS_SERVER", central_->c_str(), 1);
            cupsSetServer(nullptr);
        }
        report::forgetPrintPasswords();
        ImpresoraComprobante::TearDown();
    }
    // Jobs from here on go to the server over the network.
    void sobreLaRed()
    {
        central_ = std::getenv("CUPS_SERVER");
        ::setenv("CUPS_SERVER", server.tcpAddress().c_str(), 1);
        cupsSetServer(nullptr);
    }

private:
    std::optional<std::string> central_;
};

TEST_F(ClaseConClave, AClassWithAPasswordOfItsOwnTakesTheVoucherOnlyWithIt)
{
    ASSERT_TRUE(server.addQueue("Uno") && server.addQueue("Dos") && server.addClass("oficinas", {"Uno", "Dos"}));
    report::forgetPrintPasswords();
    sobreLaRed();
    std::ofstream(folder_ + "/nada.txt") << "nada\n";
    EXPECT_FALSE(server.run({"lp", "-d", "oficinas", folder_ + "/nada.txt"})) << "lp printed without the password";
    EXPECT_EQ(server.jobs("oficinas"), 0);

    int ventanas = 0;
    auto ventana = [&](bool acepta) {
        dialogs_->answerForm("frmClaveImpresion", [&ventanas, acepta](ui::ModalForm &form) {
            auto &clave = dynamic_cast<report::VentanaClaveImpresion &>(form);
            ++ventanas;
            clave.Usuario = "cajero";
            clave.Clave = "secreto";
            clave.Aceptar = acepta;
            return acepta ? 1 : 0;
        });
    };
    ventana(false);
    imprimeFactura("oficinas|", {vb::Abort, vb::Cancel});
    // The password window, the driver's box saying why, the printer's box.
    ASSERT_EQ(dialogs_->shown().size(), 3u) << dialogs_->last().prompt;
    EXPECT_EQ(dialogs_->shown()[1].prompt, "Ha ocurrido el siguiente error: 20530 No se pudo imprimir el reporte en "
                                           "oficinas: no se dio la contraseña que pide el servidor de impresión; no se "
                                           "imprimió ContErr% = 0");
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(DestinoImpresion::instance().ValorFormato, 7);
    EXPECT_EQ(server.jobs("oficinas"), 0);

    ventana(true);
    imprimeFactura("oficinas|", {});
    EXPECT_EQ(dialogs_->shown().size(), 1u) << dialogs_->last().prompt; // the password window alone
    EXPECT_EQ(DestinoImpresion::instance().ValorFormato, 30);
    EXPECT_EQ(ventanas, 2);
    EXPECT_EQ(server.jobs("oficinas"), 1);
}

TEST_F(ImpresoraComprobante, AQueueInAnyLetterCaseTakesTheVoucherAndANameWithABarIsNeverCut)
{
    ASSERT_TRUE(server.addQueue("h7ñ") && server.addQueue("Caja") && server.addQueue("Caja|2"));
    const std::string ilegible = "La impresora configurada para este comprobante no se puede leer entera:\r\n";
    struct Caso
    {
        const char *impresora; // the configured "printer|port"
        std::vector<int> respuestas;
        std::vector<std::string> cajas; // the start of each box's text
        bool impreso;                   // ValorFormato 30
        std::size_t enPantalla;
        const char *cola; // the queue that took the job
    };
    const Caso casos[] = {
        {"H7Ñ|", {}, {}, true, 0, "h7ñ"},
        {"h7Ñ|LPT1:", {}, {}, true, 0, "h7ñ"},
        {"Caja|2|", {vb::Cancel}, {ilegible + "Caja|2|"}, false, 0, ""},
        {"Caja|2|LPT1:", {vb::OK}, {ilegible + "Caja|2|LPT1:"}, true, 1, ""},
    };
    std::map<std::string, int> trabajos;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.impresora);
        imprimeFactura(c.impresora, c.respuestas);
        esperaResultado(c.cajas, c.impreso, c.enPantalla);
        if (c.cola[0])
            ++trabajos[c.cola];
        // The job on the queue the name stands for, and on no other.
        for (const char *cola : {"h7ñ", "Caja", "Caja|2"})
            EXPECT_EQ(server.jobs(cola), trabajos[cola]) << cola;
    }
}

TEST_F(ImpresoraComprobante, AStoppedPrintServerShowsTheNoticeThenTheBoxAndNothingCountsAsPrinted)
{
    ASSERT_TRUE(server.addQueue("Laser"));
    const std::string sinRespuesta = "El servidor de impresión no responde: no se puede imprimir el comprobante en la "
                                     "impresora configurada:\r\nLaser\r\n";
    ASSERT_TRUE(server.freeze());
    struct Caso
    {
        const char *nombre;
        bool cancela;                // the operator presses the notice's "Cancelar"
        std::vector<int> respuestas; // to the boxes, one per wait
        bool impreso;                // ValorFormato 30 (the voucher shown on the screen)
        std::size_t enPantalla;
    };
    const Caso casos[] = {
        {"the operator stops waiting, then does not print", true, {vb::Cancel}, false, 0},
        {"silent past the limit, retried, then shown on the screen", false, {vb::Yes, vb::No}, true, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const report::PrintServerWait antes =
            report::setPrintServerWait({std::chrono::milliseconds(0), c.cancela ? std::chrono::milliseconds(60000)
                                                                                : std::chrono::milliseconds(1500)});
        testsupport::ScopedNoticeOperator operador;
        operador->cancels = c.cancela;
        std::vector<std::size_t> cajasAlAbrir; // boxes shown by the time each notice opened
        operador->onOpen = [&] { cajasAlAbrir.push_back(dialogs_->shown().size()); };
        imprimeFactura("Laser|", c.respuestas);
        report::setPrintServerWait(antes);

        // Each wait: the notice first, then its box.
        std::vector<std::size_t> esperado;
        for (std::size_t i = 0; i < c.respuestas.size(); ++i)
            esperado.push_back(i);
        EXPECT_EQ(cajasAlAbrir, esperado);
        esperaResultado(std::vector<std::string>(c.respuestas.size(), sinRespuesta), c.impreso, c.enPantalla);
        for (const auto &caja : dialogs_->shown())
            EXPECT_EQ(caja.style, vb::YesNoCancel | vb::Exclamation);
        EXPECT_FALSE(operador->isOpen());
    }
    ASSERT_TRUE(server.thaw());
    EXPECT_EQ(server.jobs("Laser"), 0);
}

TEST_F(ImpresoraComprobante, AServerThatDiesWhileItTakesTheVoucherIsNoRefusalOfThePrinter)
{
    ASSERT_TRUE(server.addQueue("Laser"));
    // The server is killed while it takes the voucher's document.
    ASSERT_TRUE(server.stallNextDocument());
    bool muerto = false;
    std::thread mata([&] { muerto = server.killWhenStalled(); });
    imprimeFactura("Laser|", {vb::Abort});
    mata.join();
    ASSERT_TRUE(muerto) << server.error();
    ASSERT_EQ(server.diedOf(), SIGKILL);
    // The voucher's whole job went out (the connection holds all of it)
    // before the server died: whether the server had taken it the program
    // cannot know, and says so in the driver's box. No box sends the
    // operator to reconfigure a printer that is there, and the voucher is
    // not marked printed.
    esperaResultado({testsupport::notKnownBox("Laser")}, false, 0);
    ASSERT_TRUE(server.restart()) << server.error();
    EXPECT_EQ(server.jobs("Laser"), 0);
    EXPECT_FALSE(std::filesystem::exists(server.output("Laser")));
}

TEST_F(ImpresoraComprobante, AVoucherTheServerTookIsMarkedPrintedWhereItsNumberCame)
{
    ASSERT_TRUE(server.addQueue("Laser"));
    testsupport::PrintRelay relay(server.socket());
    ASSERT_TRUE(relay.start()) << relay.error();
    // The slow answer's stretches last longer than this silence.
    const report::PrintServerWait antes =
        report::setPrintServerWait({std::chrono::milliseconds(1000), std::chrono::seconds(3)});
    int trabajos = 0;
    for (const testsupport::DriverCase &c : testsupport::driverCases("Laser")) {
        SCOPED_TRACE(c.name);
        relay.shapeNextAnswer(c.delivery);
        imprimeFactura("Laser|", c.answers);
        // No box about the printer, which is no cause of it.
        ASSERT_NO_FATAL_FAILURE(esperaResultado(c.boxes, c.counted, 0));
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(dialogs_->shown()[i].prompt, c.boxes[i]);
        trabajos += c.jobs;
        EXPECT_EQ(server.jobs("Laser"), trabajos);
    }
    report::setPrintServerWait(antes);
    EXPECT_TRUE(server.waitPrinted("Laser")) << server.error();
}

// Cut points at random over the answer (seed 1341): the voucher is marked
// printed exactly when the answer's "job-id" came whole.
TEST_F(ImpresoraComprobante, RandomCutsMarkTheVoucherExactlyWhenItsNumberCameWhole)
{
    ASSERT_TRUE(server.addQueue("Laser"));
    testsupport::PrintRelay relay(server.socket());
    ASSERT_TRUE(relay.start()) << relay.error();
    std::mt19937 azar(1341);
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        std::size_t corte = 0;
        relay.shapeNextAnswer([&](const std::string &a) {
            const std::size_t fin = testsupport::jobIdEnd(a);
            corte = fin == std::string::npos ? 0 : std::uniform_int_distribution<std::size_t>(fin - 6, fin + 2)(azar);
            return testsupport::AnswerDelivery{.cutAt = corte};
        });
        imprimeFactura("Laser|", {vb::Abort});
        const std::vector<std::string> respuestas = relay.shapedAnswers();
        ASSERT_EQ(respuestas.size(), std::size_t(vuelta + 1)) << "the server did not answer the job";
        const std::size_t fin = testsupport::jobIdEnd(respuestas.back());
        ASSERT_NE(fin, std::string::npos);
        const bool marcado = corte >= fin;
        SCOPED_TRACE("round " + std::to_string(vuelta) + ": cut after " + std::to_string(corte) +
                     " bytes, the job's number ending at " + std::to_string(fin));
        const std::vector<std::string> cajas =
            marcado ? std::vector<std::string>{} : std::vector<std::string>{testsupport::notKnownBox("Laser")};
        esperaResultado(cajas, marcado, 0);
    }
    EXPECT_EQ(server.jobs("Laser"), 8);
}

} // namespace
} // namespace voucherprint
