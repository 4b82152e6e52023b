/*
 * Tests RT_Crystal2::ImprimirReporte through the report control held by the frm_RT_Crystal2
 * instance, checking what it sets on the control, which boxes it shows and how many times it
 * renders. The Driver fixture installs HookedDialogs as the dialog service in SetUp and puts the
 * previous service back in TearDown. It unloads the form in both, so no control state carries from
 * one test to the next. Each test sets the fixture's argument fields and then calls imprimir,
 * which passes them all in one call. HookedDialogs can run an action while a box shows, before its
 * scripted answer is returned; the retry cases use this to mend the fault at the second box.
 */
#include "case_name.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/exporters.h"
#include "platform/report/rendered_document.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/program_folder.h"
#include "report_form/crystal_valores.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rt_crystal2.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using report::test::Workspace;

// Scripted answers, with a hook that runs when a box shows (to mend what the
// box complains about before answering Retry).
class HookedDialogs : public ui::ScriptedDialogs
{
public:
    // Runs before the scripted answer is taken, so whatever it changes is in place when the driver
    // acts on that answer. When it is empty, only the answers apply.
    std::function<void()> onBox;
    int msgBox(const std::string &prompt, int style, const std::string &title) override
    {
        // An empty std::function would throw bad_function_call if called, so it is checked first.
        if (onBox)
            onBox();
        return ui::ScriptedDialogs::msgBox(prompt, style, title);
    }
};

class Driver : public ::testing::Test
{
protected:
    Workspace ws;
    report::test::ScopedOutputDoubles outputs;
    // Not owning: the dialog service owns the object after setDialogs, and it lives until TearDown
    // swaps the previous service back.
    HookedDialogs *boxes = nullptr;
    std::unique_ptr<ui::DialogService> previous;

    std::string nombre = "RP_PRUEBA";
    std::vector<std::string> orden{"-{mv_asientos.Tc}"};
    std::string seleccion = "{MV_ASIENTOS.FECHA} <= Date(2024,01,31)";
    // The driver cuts this text into server, user and password; PartesDeConexion below shows how.
    std::string conexion = Workspace::connectionText();
    std::string sub1, sub2, sub3, sub4, sub5, titulo;
    // Formula slots 0 to 4. An empty text and a reset Variant differ: a reset slot keeps the
    // control's previous text (SubreportsAndSlots).
    RT_Crystal2::Formula f0 = rt::Variant("empresa = 'Comercial Andina SRL'"), f1 = rt::Variant("NOMBREREP = 'Mayor'"),
                         f2 = rt::Variant("Parametros = 'Enero'"), f3 = rt::Variant(""), f4 = rt::Variant("");
    rt::Variant destino = std::int32_t(0);
    // Only -1 sends the run through the mail hook; MailModeOnlyForTrue shows that 1 does not.
    int porMail = 0;

    void SetUp() override
    {
        auto d = std::make_unique<HookedDialogs>();
        // The raw pointer is taken before the move, because after it d is empty.
        boxes = d.get();
        previous = ui::setDialogs(std::move(d));
        // Unloading first means the control starts fresh and not with settings left by an earlier
        // test.
        frm_RT_Crystal2::unload();
        ws.write("RP_PRUEBA.rpt", report::test::LedgerDefinition);
        // A fixed print date keeps the rendered document the same from run to run.
        ctl().setPrintDate("01/02/2024");
    }
    void TearDown() override
    {
        ui::setDialogs(std::move(previous));
        frm_RT_Crystal2::unload();
        // Clears the mail hook set by the mail tests, so later tests take the plain path.
        RT_Crystal2::setSalidaPorMail(nullptr);
    }

    // The control is read through instance() on each call and never cached, since SetUp and
    // TearDown unload the form.
    static report::ReportControl &ctl() { return frm_RT_Crystal2::instance().CrystalReport1; }

    void imprimir()
    {
        RT_Crystal2::ImprimirReporte(nombre, orden, seleccion, conexion, f0, f1, f2, f3, f4, sub1, sub2, sub3, sub4,
                                     destino, false, porMail, titulo, sub5);
    }
};

TEST_F(Driver, LoadsTheControlAndRuns)
{
    imprimir();
    EXPECT_EQ(ctl().ArchivoReporte(), ws.programFolder() + "/RP_PRUEBA.rpt");
    EXPECT_EQ(ctl().ServidorLogon(), "demo");
    EXPECT_EQ(ctl().UsuarioLogon(), "sa");
    EXPECT_EQ(ctl().OrdenCampos(0), "-{mv_asientos.Tc}");
    EXPECT_TRUE(ctl().OpcionesVentana(124));
    EXPECT_TRUE(ctl().OpcionesVentana(125));
    EXPECT_FALSE(ctl().OpcionesVentana(115));
    EXPECT_EQ(ctl().EstadoVentana(), 2);
    EXPECT_EQ(ctl().renderCount(), 1);
    ASSERT_EQ(report::test::RecordingPreview::shown().size(), 1u);
    EXPECT_EQ(report::test::RecordingPreview::shown()[0].document.title, "Mayor");
    EXPECT_TRUE(boxes->shown().empty());

    // The request's closing call after the driver returns does nothing.
    ctl().LlamadaFinal();
    // The closing call must not render again, so the count stays at the single render from
    // imprimir.
    EXPECT_EQ(ctl().renderCount(), 1);
}

TEST_F(Driver, ReportPathFromProgramFolder)
{
    platform::setProgramFolder(ws.programFolder() + "/"); // a final separator is not doubled
    ws.write("RP_CTACTE2.rpt", report::test::LedgerDefinition);
    nombre = "RP_CTACTE2";
    imprimir();
    EXPECT_EQ(ctl().ArchivoReporte(), ws.programFolder() + "/RP_CTACTE2.rpt");

    // A name that is already a full path is used as it stands, not joined to the program folder.
    nombre = ws.programFolder() + "/RP_CTACTE2.rpt";
    imprimir();
    EXPECT_EQ(ctl().ArchivoReporte(), nombre);
    EXPECT_EQ(ctl().renderCount(), 2);
}

TEST(PartesDeConexion, CutsTheDocumentedForm)
{
    struct Caso
    {
        std::string texto, servidor, usuario, clave;
    };
    // Keys are matched without regard to case, and the password keeps its semicolons and spaces:
    // "PWD=a;b" gives "a;b", and an empty UID gives an empty user.
    for (const Caso &c : {Caso{"DSN=demo; UID=sa; PWD=a;b", "demo", "sa", "a;b"},
                          Caso{"dsn=Ventas; uid=operador; pwd=", "Ventas", "operador", ""},
                          Caso{"DSN=x; UID=; PWD=p w", "x", "", "p w"}}) {
        RT_Crystal2::PartesConexion p = RT_Crystal2::PartesDeConexion(c.texto);
        EXPECT_EQ(p.servidor, c.servidor) << c.texto;
        EXPECT_EQ(p.usuario, c.usuario) << c.texto;
        EXPECT_EQ(p.clave, c.clave) << c.texto;
    }
}

TEST_F(Driver, SubreportsAndSlots)
{
    ctl().setFormulasReporte(4, "Corte = 'S'");
    f4.reset(); // left out: slot 4 keeps the last run's text
    // A subreport entry splits at its bar into name and selection: this one sets the date filter
    // on RP_RM only, and the main selection is unchanged.
    sub1 = "RP_RM|{V_REMITOSPENDIENTES.FECHA} <= Date(2024,03,31)";
    sub2 = "RP_A|B";
    sub3 = "   ";
    imprimir();
    EXPECT_EQ(ctl().FormulasReporte(4), "Corte = 'S'");
    EXPECT_EQ(ctl().FormulasReporte(0), "empresa = 'Comercial Andina SRL'");
    EXPECT_EQ(ctl().SubreporteActivo(), "");
    EXPECT_EQ(ctl().FormulaSeleccion(), seleccion);
    ctl().setSubreporteActivo("RP_RM");
    EXPECT_EQ(ctl().FormulaSeleccion(), "{V_REMITOSPENDIENTES.FECHA} <= Date(2024,03,31)");
    EXPECT_EQ(ctl().ServidorLogon(), "demo");
    ctl().setSubreporteActivo("RP_A|B");
    EXPECT_EQ(ctl().ServidorLogon(), "demo");
    EXPECT_EQ(ctl().FormulaSeleccion(), "");
    ctl().setSubreporteActivo("");
    // Settings for subreports the definition does not list are ignored by the run.
    EXPECT_EQ(ctl().renderCount(), 1);
}

TEST_F(Driver, EmptyProgramFolderStopsBeforeTheControl)
{
    // A blank program folder stops the run with one box before the control is touched, so no file
    // is set and nothing renders.
    platform::setProgramFolder("  ");
    boxes->answer(vb::OK);
    imprimir();
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->last().prompt, "Se debe informar la Variable pPathSistema$ del Control DLL_Print");
    EXPECT_EQ(boxes->last().title, "Aviso al operador");
    EXPECT_EQ(boxes->last().style, vb::Critical | vb::OKOnly);
    EXPECT_EQ(ctl().ArchivoReporte(), "");
    EXPECT_EQ(ctl().renderCount(), 0);
}

struct Falla
{
    const char *nombre;
    std::string reporte;
    std::string seleccion;
    std::string formula3;
    std::int32_t numero;
};

void PrintTo(const Falla &c, std::ostream *os)
{
    // Names each case in test output by its nombre field rather than by dumping the struct.
    testsupport::printCase(c.nombre, os);
}

class DriverFailure : public Driver, public ::testing::WithParamInterface<Falla>
{
};

TEST_P(DriverFailure, BoxOffersRetryThatRendersAgain)
{
    const Falla &f = GetParam();
    nombre = f.reporte;
    seleccion = f.seleccion;
    f3 = rt::Variant(f.formula3);
    // First box: Retry, with the fault left as it is; second box: mend it and Retry; the third run renders.
    int shown = 0;
    // Counts boxes. Nothing changes at the first box, so the retried run fails again; at the
    // second, the definition is written and both formulas are cleared.
    boxes->onBox = [&] {
        if (++shown == 2) {
            ws.write(nombre + ".rpt", report::test::LedgerDefinition);
            ctl().setFormulaSeleccion("");
            ctl().setFormulasReporte(3, "");
        }
    };
    // Two Retries are queued. The first retried run fails again and the second renders, so two
    // boxes are shown and there is one render.
    boxes->answer(vb::Retry).answer(vb::Retry);
    imprimir();
    ASSERT_EQ(boxes->shown().size(), 2u);
    const ui::ShownBox &box = boxes->shown()[0];
    std::string start = "Ha ocurrido el siguiente error: " + std::to_string(f.numero) + " ";
    EXPECT_EQ(box.prompt.substr(0, start.size()), start);
    // 13 is the length of " ContErr% = 0", so this checks that the prompt ends with it.
    EXPECT_EQ(box.prompt.substr(box.prompt.size() - 13), " ContErr% = 0");
    EXPECT_EQ(box.title, "Aviso al operador");
    EXPECT_EQ(box.style, vb::Critical | vb::AbortRetryIgnore);
    EXPECT_EQ(ctl().renderCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DriverFailure,
    ::testing::Values(Falla{"missing_definition", "RP_NUEVO", "", "", 20520},
                      Falla{"unknown_field", "RP_PRUEBA", "{MV_ASIENTOS.NO_EXISTE} = 'X'", "", 20507},
                      Falla{"malformed_formula", "RP_PRUEBA", "", "CuentaNombre = {MA_CUENTAS.CODIGO} +", 20500}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(Driver, AbortEndsTheCallAndKeepsThePasswordOutOfTheBox)
{
    // The password contains semicolons. After Abort, the box text must not show it, nothing
    // renders and ClaveLogon is left empty.
    conexion = "DSN=no_existe_en_ningun_lado; UID=sa; PWD=Clave;Muy;Secreta";
    boxes->answer(vb::Abort);
    imprimir();
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->last().prompt.find("Clave;Muy;Secreta"), std::string::npos) << boxes->last().prompt;
    EXPECT_EQ(ctl().renderCount(), 0);
    EXPECT_EQ(ctl().property("ClaveLogon").toString(), "");
}

TEST_F(Driver, MailModeOnlyForTrue)
{
    int hooked = 0;
    RT_Crystal2::setSalidaPorMail([&](RT_Crystal2::EnvioPorMail &envio) {
        ++hooked;
        envio.EjecutarReporte();
    });
    porMail = 1;
    imprimir();
    EXPECT_EQ(hooked, 0);
    porMail = -1;
    imprimir();
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(ctl().renderCount(), 2);
}

TEST_F(Driver, FileDestinationThroughTheRelay)
{
    report::test::ensureGuiApplication();
    std::string archivo = ws.programFolder() + "/E-MAILS/101530.RPT";
    std::filesystem::create_directories(ws.programFolder() + "/E-MAILS");
    destino = std::int32_t(2);
    porMail = -1;
    bool existed = false;
    RT_Crystal2::setSalidaPorMail([&](RT_Crystal2::EnvioPorMail &envio) {
        // The misspelt name produces the one error 438 box, answered OK, and the hook goes on with
        // the correct name.
        RT_Crystal2::CrystalAsignarValor("PrintFileNme", rt::Variant(archivo)); // misspelt: shown, goes on
        RT_Crystal2::CrystalAsignarValor("PrintFileName", rt::Variant(archivo));
        RT_Crystal2::CrystalAsignarValor("PrintFileType", rt::Variant(std::int32_t(7)));
        // True only if the run reports success and the .RPT file exists afterwards.
        existed = envio.EjecutarReporte() && std::filesystem::is_regular_file(archivo);
    });
    boxes->answer(vb::OK);
    imprimir();
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->last().prompt.rfind("Se ha producido el siguiente Error: 438 ", 0), 0u);
    EXPECT_EQ(boxes->last().title, "Aviso al operador!!!");
    EXPECT_EQ(boxes->last().style, vb::Critical | vb::OKOnly);
    EXPECT_TRUE(existed);
    EXPECT_EQ(report_form::CrysLeerValores("PrintFileType").toLong(), 7);

    std::string pdf = ws.programFolder() + "/E-MAILS/101530.PDF";
    // Converting to PDF lets the test read the first page's text and check the formula values in
    // it.
    report::convertSavedReport(archivo, pdf, report::exportcode::Pdf);
    auto pages = report::test::pdfPageTexts(pdf);
    ASSERT_FALSE(pages.empty());
    for (const char *t : {"Comercial Andina SRL", "Mayor", "Enero", "Página 1 de"})
        EXPECT_NE(pages[0].find(t), std::string::npos) << t;
}

TEST_F(Driver, OtrasFormulasFollowsDesde)
{
    // Starting at 5, the two texts fill slots 5 and 6, and slot 7 stays empty.
    RT_Crystal2::OtrasFormulas({"RM = '1'", "RMC = '0'"}, 5); // an array of bounds 3 to 4 writes the same slots
    EXPECT_EQ(ctl().FormulasReporte(5), "RM = '1'");
    EXPECT_EQ(ctl().FormulasReporte(6), "RMC = '0'");
    EXPECT_EQ(ctl().FormulasReporte(7), "");

    boxes->answer(vb::OK);
    // Starting at 32766, the second text lands in 32767. Going further shows one box titled
    // OtrasFormulas.
    RT_Crystal2::OtrasFormulas({"A = 1", "B = 2", "C = 3"}, 32766);
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->last().title, "Aviso al operador - OtrasFormulas");
    EXPECT_EQ(boxes->last().style, vb::Critical | vb::OKOnly);
    EXPECT_EQ(ctl().FormulasReporte(32767), "B = 2");
}

TEST_F(Driver, MainFormRelays)
{
    report_form::CrystalAsignarValores("PrintFileType", rt::Variant(std::int32_t(31)));
    // The key is looked up without regard to case.
    EXPECT_EQ(report_form::CrysLeerValores("printfiletype").toLong(), 31);
    boxes->answer(vb::OK);
    // An unknown key returns an empty Variant and shows one box.
    rt::Variant v = report_form::CrysLeerValores("NoExiste");
    EXPECT_TRUE(v.isEmpty());
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->last().title, "Aviso al operador!!!");
}

} // namespace
