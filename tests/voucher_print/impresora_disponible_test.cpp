// The printer check before a voucher goes to the printer, against a list of
// installed printers the test gives.
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/ui/scripted_dialogs.h"
#include "voucher_print/impresora_disponible.h"

#include <gtest/gtest.h>

namespace {

using KorvelPrint2::DestinoImpresion;
using ModGlobal::ImpresoraInstalada;

// A printer list that reads the fixture's vector through a pointer on every call and returns a
// copy, so a test can change the vector between checks and the next check sees the new contents.
class Lista : public ModGlobal::ListaImpresoras
{
public:
    explicit Lista(std::vector<ImpresoraInstalada> *impresoras) : impresoras_(impresoras) {}
    std::vector<ImpresoraInstalada> instaladas() const override { return *impresoras_; }

private:
    // Not owned: the vector pointed to must outlive the list.
    std::vector<ImpresoraInstalada> *impresoras_;
};

class ImpresoraTest : public ::testing::Test
{
protected:
    // SetUp installs the fixture's list and keeps the one it replaces. It then sets the shared
    // destination to the printer, with name "previa" and port "previo", so each test can tell
    // whether the check changed them.
    void SetUp() override
    {
        anterior_ = ModGlobal::setImpresoras(std::make_unique<Lista>(&instaladas_));
        destino().Destino = DestinoImpresion::CodigoImpresora();
        destino().SetNombreImpresora("previa");
        destino().PuertoImpresora = "previo";
    }
    // DestinoImpresion::instance() is shared by every test. TearDown puts back the earlier list
    // and returns the destination to the screen, with no name or port.
    void TearDown() override
    {
        ModGlobal::setImpresoras(std::move(anterior_));
        destino().SetNombreImpresora("");
        destino().PuertoImpresora.clear();
        destino().Destino = DestinoImpresion::CodigoPantalla();
    }
    static DestinoImpresion &destino() { return DestinoImpresion::instance(); }

    std::vector<ImpresoraInstalada> instaladas_;
    // The boxes the check shows are recorded here and answered from what the test queues.
    ui::ScopedScriptedDialogs dialogs_;
    std::unique_ptr<ModGlobal::ListaImpresoras> anterior_;
};

TEST(NombreImpresoraSinRedireccion, DropsOnlyARedirectionTail)
{
    // Only a trailing "(redirected N)" or "(REDIRIGIDO N)" group is dropped, in either letter
    // case, and outer spaces are trimmed. Any other parenthesis stays. In "HP (piso 2) (redirected
    // 5)" only the last group goes.
    const std::pair<const char *, const char *> casos[] = {
        {"Laser 1020 (redirected 2)", "Laser 1020"}, {" Laser 1020 (REDIRIGIDO 3) ", "Laser 1020"},
        {"Laser (copia)", "Laser (copia)"},          {"HP (piso 2) (redirected 5)", "HP (piso 2)"},
        {"  Sin parentesis ", "Sin parentesis"},
    };
    for (const auto &[nombre, esperado] : casos)
        EXPECT_EQ(ModGlobal::NombreImpresoraSinRedireccion(nombre), esperado) << nombre;
}

TEST_F(ImpresoraTest, ExactNamesKeepTheConfiguredTextAndRedirectedOnesGiveTheInstalledPrinter)
{
    struct Caso
    {
        const char *nombre;
        std::vector<ImpresoraInstalada> instaladas;
        const char *configurada, *nombreEsperado, *puertoEsperado;
    };
    // First case: "Laser 1020" is not installed as such, but " Laser 1020 (redirected 5) " matches
    // once its tail is dropped, so the destination takes that installed name and port, trimmed.
    // Second case: the name matches in another letter case, and the trimmed configured name and
    // port are kept. Third case: blank text is the default printer (third field true), leaving
    // name and port empty.
    const Caso casos[] = {
        {"redirected",
         {{"Otra", "LPT2:"}, {" Laser 1020 (redirected 5) ", " TS003 "}},
         "Laser 1020|LPT1:",
         "Laser 1020 (redirected 5)",
         "TS003"},
        {"case aside", {{"Laser 1020", "USB001"}}, " laser 1020 | LPT1: ", "laser 1020", "LPT1:"},
        {"empty text, the default printer", {{"Otra", ""}, {"Laser 1020", "USB001", true}}, "  ", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Lista reads through the pointer, so this assignment is what the check sees.
        instaladas_ = c.instaladas;
        EXPECT_TRUE(ModGlobal::VerificaImpresoraComprobante(c.configurada));
        EXPECT_EQ(destino().NombreImpresora(), c.nombreEsperado);
        EXPECT_EQ(destino().PuertoImpresora, c.puertoEsperado);
        EXPECT_EQ(destino().Destino, DestinoImpresion::CodigoImpresora());
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(ImpresoraTest, AMissingPrinterAsksToRetryShowOnScreenOrNotPrint)
{
    instaladas_ = {{"Laser 1020", "USB001"}};
    const std::string prefijo = "La impresora configurada para este comprobante no esta disponible:\r\nMatricial\r\n";

    // Yes checks again: the printer installed meanwhile passes.
    dialogs_->answer(vb::Yes);
    // Two Yes answers give two retries. Calls 1 and 2 to instaladas() return nothing and call 3
    // returns Matricial. The first check and the first retry fail and each shows a box; the second
    // retry passes. The result is 3 calls and 2 boxes.
    dialogs_->answer(vb::Yes);
    int vueltas = 0;
    class Instalando : public ModGlobal::ListaImpresoras
    {
    public:
        explicit Instalando(int *vueltas) : vueltas_(vueltas) {}
        std::vector<ImpresoraInstalada> instaladas() const override
        {
            if (++*vueltas_ < 3)
                return {};
            return {{"Matricial", "COM1"}};
        }

    private:
        int *vueltas_;
    };
    // This replaces the fixture's list for the retry part only. The fixture's own list is
    // installed again further down, and anterior_ still holds the list from SetUp.
    ModGlobal::setImpresoras(std::make_unique<Instalando>(&vueltas));
    EXPECT_TRUE(ModGlobal::VerificaImpresoraComprobante("Matricial|LPT1:"));
    EXPECT_EQ(vueltas, 3);
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.title, "No se pudo imprimir el comprobante");
    EXPECT_EQ(box.buttons(), vb::YesNoCancel);
    EXPECT_EQ(box.icon(), vb::Exclamation);
    EXPECT_EQ(box.prompt, prefijo +
                              "\r\nDebe reconfigurarse desde Utilidades > Configuracion de impresion de comprobantes "
                              "(lo debe hacer un administrador).\r\n\r\nSi = Reintentar\r\nNo = Ver el comprobante en "
                              "pantalla\r\nCancelar = No imprimir");
    EXPECT_EQ(destino().NombreImpresora(), "Matricial");
    ModGlobal::setImpresoras(std::make_unique<Lista>(&instaladas_));

    // No: the screen, with the printer name and port still set.
    dialogs_->answer(vb::No);
    // No still returns true, but it switches the destination to the screen and keeps the
    // configured name and port.
    EXPECT_TRUE(ModGlobal::VerificaImpresoraComprobante("Matricial|LPT1:"));
    EXPECT_EQ(destino().Destino, DestinoImpresion::CodigoPantalla());
    EXPECT_EQ(destino().NombreImpresora(), "Matricial");
    EXPECT_EQ(destino().PuertoImpresora, "LPT1:");

    // Cancel: nothing is printed and nothing set.
    destino().Destino = DestinoImpresion::CodigoImpresora();
    destino().SetNombreImpresora("previa");
    dialogs_->answer(vb::Cancel);
    EXPECT_FALSE(ModGlobal::VerificaImpresoraComprobante("Matricial|LPT1:"));
    EXPECT_EQ(destino().NombreImpresora(), "previa");

    // An empty text is the default printer: with no printer at all, or with
    // printers but none the default, the box names no printer.
    for (const std::vector<ImpresoraInstalada> &lista :
         {std::vector<ImpresoraInstalada>{}, std::vector<ImpresoraInstalada>{{"Laser 1020", ""}, {"Otra", ""}}}) {
        // The first list is empty; the second has printers but none marked as the default.
        instaladas_ = lista;
        dialogs_->answer(vb::Cancel);
        EXPECT_FALSE(ModGlobal::VerificaImpresoraComprobante("")) << lista.size();
        // rfind with position 0 tests for a prefix. With the default printer missing, the name
        // line between "disponible:\r\n" and "\r\n\r\nDebe" is empty.
        EXPECT_EQ(dialogs_->last().prompt.rfind(
                      "La impresora configurada para este comprobante no esta disponible:\r\n\r\n\r\nDebe", 0),
                  0u);
    }
}

TEST_F(ImpresoraTest, ATextWithoutPortSeparatorIsAnInvalidArgument)
{
    instaladas_ = {{"Laser 1020", ""}};
    try {
        // The text has no '|' between name and port.
        ModGlobal::VerificaImpresoraComprobante("Laser 1020");
        FAIL() << "no error";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 5);
    }
    // The error leaves the destination as SetUp set it.
    EXPECT_EQ(destino().NombreImpresora(), "previa");
}

TEST_F(ImpresoraTest, ThePrinterNameTravelsWithPrinterRunsOnly)
{
    std::vector<std::string> recibidas;
    // setImpresor swaps in a callback that records the printer name of each print run, and returns
    // the earlier callback, which is restored after the runs.
    auto anterior = DestinoImpresion::setImpresor([&](DestinoImpresion::Impresion &p) {
        recibidas.push_back(p.Impresora);
        return KorvelPrint2::Entrega::Hecha;
    });
    destino().LetNombreImpresora("Laser 1020");
    std::string nombre = "FacturaA.rpt", seleccion, conexion, s1, s2, s3;
    std::vector<std::string> orden;
    // One run goes to the printer and one to the screen. Only the printer run carries the name;
    // the screen run passes an empty one.
    for (std::int16_t d : {DestinoImpresion::CodigoImpresora(), DestinoImpresion::CodigoPantalla()}) {
        destino().Destino = d;
        destino().ImprimirReporte(nombre, orden, seleccion, conexion, {}, {}, {}, {}, {}, s1, s2, s3);
    }
    DestinoImpresion::setImpresor(std::move(anterior));
    EXPECT_EQ(recibidas, (std::vector<std::string>{"Laser 1020", ""}));
}

} // namespace
