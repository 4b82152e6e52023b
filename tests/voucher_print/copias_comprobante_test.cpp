// The copies of a voucher (files, labels, the screen rule, missing files),
// the formula texts and subreports each kind of voucher prints with, the
// header formulas, the payment footer and the single print.
#include "impresion_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"

namespace voucherprint {
namespace {

using KorvelPrint2::DestinoImpresion;
using Textos = std::vector<std::optional<std::string>>;

Textos soloEncabezado(const std::string &etiqueta)
{
    return {std::nullopt, std::nullopt, std::nullopt, "Encabezado = '" + etiqueta + "'", std::nullopt};
}

class CopiasTest : public ImpresionTest
{
protected:
    void SetUp() override
    {
        ImpresionTest::SetUp();
        id_ = sql().scalar("SELECT MIN(IDCOMPROBANTE) FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE LIKE '%A'").text;
        filasTrabajo("FC", id_, {"ART-1", "ART-2"});
        comprobante_.Comprobante = ModGlobal::ClaveComprobante::Leer("FC", id_);
        comprobante_.ClaveFormulario = "FC";
    }
    // The report files of the copies, as definitions of the program folder.
    void copias(const std::vector<std::string> &archivos)
    {
        for (const std::string &a : archivos)
            definicion(a + ".rpt", a);
        reporteClave("FC-A", archivos);
    }
    std::vector<std::string> archivosImpresos() const
    {
        std::vector<std::string> out;
        for (const Llamada &l : llamadas_)
            out.push_back(l.reporte);
        return out;
    }
    std::string ruta(const std::string &nombre) const { return programa() + nombre + ".rpt"; }
    std::string id_;
};

TEST_F(CopiasTest, FiveCopiesPrintTheFourFilesWithTheirLabels)
{
    copias({"A", "B", "C", "D"});
    ModGlobal::ImpresionComprobante impresion(comprobante_, *run_);
    impresion.DatosEmpresa();
    impresion.FormulasEncabezado();
    impresion.SeleccionPorTipo();
    DestinoImpresion::instance().AsignaFormulas(impresion.Formulas, 0);
    DestinoImpresion::instance().Destino = DestinoImpresion::CodigoImpresora();
    impresion.Impresora = "laser|LPT1";
    impresion.CantCopias = 5;
    impresion.ImprimirCopias();

    EXPECT_EQ(archivosImpresos(), (std::vector<std::string>{ruta("A"), ruta("B"), ruta("C"), ruta("D"), ruta("D")}));
    const char *etiquetas[] = {"ORIGINAL", "DUPLICADO", "TRIPLICADO", "TRIPLICADO", "TRIPLICADO"};
    ASSERT_EQ(llamadas_.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Llamada &l = llamadas_[i];
        EXPECT_EQ(l.formulas, soloEncabezado(etiquetas[i]));
        EXPECT_EQ(l.asignadas, impresion.Formulas);
        EXPECT_EQ(l.seleccion, comprobante_.Seleccion);
        EXPECT_EQ(l.conexion, "DSN=DEMO; UID=sa; PWD=clave");
        EXPECT_EQ(l.destino, 1);
        EXPECT_EQ(l.impresora, "laser");
        EXPECT_EQ(l.subreporte1 + l.subreporte2 + l.subreporte3, "");
    }
    // The engine printed each copy with its label and the company of the
    // assigned list, on the voucher's rows of this workstation.
    const auto docs = renderizados();
    ASSERT_EQ(docs.size(), 5u) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);
    const std::string empresa = sql().scalar("SELECT razon_social FROM TA_UNIDADNEGOCIO WHERE codigo = '   1'").text;
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(columna(docs[i], 1), (std::vector<std::string>{"Cliente", "ART-1", "ART-2"}));
        EXPECT_EQ(columna(docs[i], 2), std::vector<std::string>(3, etiquetas[i]));
        EXPECT_EQ(columna(docs[i], 3), std::vector<std::string>(3, empresa));
    }
    EXPECT_EQ(docs[4].title, "D");
}

TEST_F(CopiasTest, TheScreenShowsARepeatedFileOnce)
{
    struct Caso
    {
        std::vector<std::string> archivos;
        std::vector<std::string> impresos;
    };
    const Caso casos[] = {
        {{"A"}, {"A"}},
        {{"A", "B", "C"}, {"A", "B", "C"}},
        {{"A", "A", "B"}, {"A", "B"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.archivos.size());
        llamadas_.clear();
        copias(c.archivos);
        comprobante_.Seleccion.clear();
        ModGlobal::ImpresionComprobante impresion(comprobante_, *run_);
        impresion.SeleccionPorTipo();
        impresion.CantCopias = 3;
        impresion.ImprimirCopias();
        std::vector<std::string> esperados;
        for (const std::string &a : c.impresos)
            esperados.push_back(ruta(a));
        EXPECT_EQ(archivosImpresos(), esperados);
    }
    EXPECT_EQ(report::test::RecordingPreview::shown().size(), 6u);
}

TEST_F(CopiasTest, AMissingFileIsReportedAndItsCopySkipped)
{
    copias({"A", "B", "C"});
    ModGlobal::ImpresionComprobante impresion(comprobante_, *run_);
    impresion.SeleccionPorTipo();
    std::remove(ruta("B").c_str());
    dialogs_->answer(vb::OK);
    impresion.CantCopias = 3;
    impresion.ImprimirCopias();

    EXPECT_EQ(archivosImpresos(), (std::vector<std::string>{ruta("A"), ruta("C")}));
    EXPECT_EQ(llamadas_.at(1).formulas, soloEncabezado("TRIPLICADO"));
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, "No se encuentra el Formulario " + ruta("B"));
    EXPECT_EQ(dialogs_->last().title, "Atencion");
    EXPECT_EQ(dialogs_->last().style, vb::Information);
}

TEST_F(CopiasTest, EachKindOfVoucherPrintsWithItsFormulasAndSubreports)
{
    motor_ = false;
    const std::string archivo = definicion("Uno.rpt");
    cfg("Nombre", "Empresa Demo");
    struct Caso
    {
        const char *nombre, *tc, *clave;
        bool electronico, unaVez;
        std::string reporte;
        Textos formulas;
        std::vector<std::string> subreportes;
        const char *opgSubreporte = "NO";
    };
    const Textos ninguna(5);
    const std::vector<std::string> vacios{"", "", ""};
    const std::vector<std::string> compras{"RP_CPTESER", "", "RP_CpteObs"};
    const Textos electronico{"NombreEmpresa='Trelvox SA'", "Localidad='Ingresos Brutos: 901-2'",
                             "Direccion='Inicio de Actividades: 01/02/2003'", "Encabezado='Calle 1'",
                             "CodigoPostal='ORIGINAL' "};
    const Textos t3{"Empresa='Empresa Demo'", "Direccion = 'x'", " Localidad= 'y'", "CodigoPostal= 'z'",
                    "Telefono= 'Telefono:1'"};
    const Caso casos[] = {
        {"purchase delivery note", "RMC", "RMC", false, false, archivo, ninguna, compras},
        {"purchase credit note in the copies", "NCCP", "NCCP", false, false, archivo, ninguna, compras},
        {"purchase credit note printed once", "NCCP", "NCCP", false, true, archivo, ninguna, vacios},
        {"certificate", "OPG", "RETSUSS", false, false, "RETSUSS", ninguna, vacios},
        {"certificate printed once", "OPG", "RETSUSS", false, true, archivo, ninguna, vacios},
        {"payment order", "OPG", "OPG", false, false, archivo, ninguna, vacios},
        {"payment order with subreport", "PG", "PG", false, false, archivo, ninguna, {"OPGSR", "", ""}, "si"},
        {"electronic invoice", "FC", "FC", true, false, archivo, electronico, vacios},
        {"electronic invoice printed once",
         "FC",
         "FC",
         true,
         true,
         archivo,
         {electronico[0], electronico[1], electronico[2], electronico[3], "CodigoPostal=''"},
         vacios},
        {"production order", "OP", "OP", false, false, archivo, ninguna, {"opSub", "", ""}},
        {"third-party work", "T3", "T3", false, false, archivo, t3, vacios},
        {"third-party work printed once", "T3", "T3", false, true, archivo, t3, vacios},
        {"invoice printed once", "FC", "FC", false, true, archivo, ninguna, vacios},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        llamadas_.clear();
        cfg("ImpresionPagosConSubReporte", c.opgSubreporte);
        ModGlobal::ComprobanteImpresion p;
        p.Comprobante = ModGlobal::ClaveComprobante::Leer(c.tc, id_);
        p.ClaveFormulario = c.clave;
        p.FormularioElegido = c.unaVez ? archivo : "";
        ModGlobal::ImpresionComprobante impresion(p, *run_);
        impresion.Copias.fill(archivo);
        impresion.CantCopias = 1;
        impresion.EsElectronico = c.electronico;
        impresion.RazonSocial = "Trelvox SA";
        impresion.IngresosBrutos = "901-2";
        impresion.InicioActividades = "01/02/2003";
        impresion.Direccion = "Calle 1";
        impresion.TextosEmpresa = {"Direccion = 'x'", " Localidad= 'y'", "CodigoPostal= 'z'", "Telefono= 'Telefono:1'"};
        if (c.unaVez)
            impresion.ImprimirUnaVez();
        else
            impresion.ImprimirCopias();
        ASSERT_EQ(llamadas_.size(), 1u);
        const Llamada &l = llamadas_[0];
        EXPECT_EQ(l.reporte, c.reporte);
        EXPECT_EQ(l.formulas, c.formulas);
        EXPECT_EQ((std::vector<std::string>{l.subreporte1, l.subreporte2, l.subreporte3}), c.subreportes);
    }
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

TEST_F(CopiasTest, TheSinglePrintChecksTheChosenFileOnly)
{
    motor_ = false;
    comprobante_.FormularioElegido = programa() + "Elegido.rpt";
    ModGlobal::ImpresionComprobante impresion(comprobante_, *run_);
    dialogs_->answer(vb::OK);
    impresion.ImprimirUnaVez();
    EXPECT_TRUE(llamadas_.empty());
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, "No se encuentra el Formulario " + programa() + "Elegido.rpt");
}

TEST_F(CopiasTest, HeaderFormulasByKindOfVoucher)
{
    cfg("CALLE", "Av. Mayo");
    cfg("NUMERO", " 742");
    cfg("CPOSTAL", "1084 ");
    cfg("LOCALIDAD", "CABA");
    cfg("PROVINCIA", "Buenos Aires");
    cfg("TELEFONO", " 4444-5555 ");
    const std::string empresa = sql().scalar("SELECT razon_social FROM TA_UNIDADNEGOCIO WHERE codigo = '   1'").text;
    const std::string cuit = sql().scalar("SELECT Cuit FROM TA_UNIDADNEGOCIO WHERE codigo = '   1'").text;
    const std::string direccion = "Av. Mayo 742 (1084) CABA - Buenos Aires Tel:4444-5555";
    const std::vector<std::string> comunes{"NombreEmpresa = '" + empresa + "'", "Direccion = '" + direccion + "'",
                                           "Localidad= 'CABA'", "CodigoPostal= '1084 '",
                                           "Telefono= 'Telefono:4444-5555'"};
    auto mas = [](std::vector<std::string> a, const std::vector<std::string> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> fiscales{"Condicion IVA= 'IVA:Responsable Inscripto'", "CUIT= 'CUIT:" + cuit + "'"};
    struct Caso
    {
        const char *tc, *clave;
        bool stock;
        std::vector<std::string> formulas;
    };
    const Caso casos[] = {
        {"FC", "FC", false, mas(mas(comunes, fiscales), {"PieDePagina = 'x'", ""})},
        {"RMC", "RMC", false, mas(comunes, {"PieDePagina = 'x'", ""})},
        {"T3", "T3", false, mas(comunes, {"PieDePagina = 'x'", ""})},
        {"IR", "IR", false, {"PieDePagina = 'x'", ""}},
        {"STK5", "STK5", true, {""}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tc);
        ModGlobal::ComprobanteImpresion p;
        p.Comprobante = ModGlobal::ClaveComprobante::Leer(c.tc, id_);
        p.ClaveFormulario = c.clave;
        p.FormulasAdicionales = {"PieDePagina = 'x'"};
        ModGlobal::ImpresionComprobante impresion(p, *run_);
        impresion.EsStock = c.stock;
        impresion.DatosEmpresa();
        impresion.FormulasEncabezado();
        EXPECT_EQ(impresion.Formulas, c.formulas);
        EXPECT_EQ(impresion.Direccion, direccion);
        EXPECT_EQ(impresion.TextosEmpresa[1], c.stock ? "" : " Localidad= 'CABA'");
    }

    // A missing setting stands as its single blank; the telephone is trimmed to nothing.
    sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('LOCALIDAD', 'TELEFONO')");
    ModGlobal::ImpresionComprobante impresion(comprobante_, *run_);
    impresion.DatosEmpresa();
    impresion.FormulasEncabezado();
    EXPECT_EQ(impresion.Formulas.at(2), "Localidad= ' '");
    EXPECT_EQ(impresion.Formulas.at(4), "Telefono= 'Telefono:'");
}

class PieTest : public CopiasTest
{
protected:
    // A cash collection of `importe` applied to the invoice 0077 `numero` A.
    void pagoEnEfectivo(const std::string &numero, const std::string &importe)
    {
        sql().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES ('99000" + numero.substr(4) +
                   "', 'Caja', 'EF')");
        sql().exec("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                   "NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA, IMPORTE) VALUES ('CBCT', '0077', '" +
                   numero + "', 'X', 'FC', '0077', '" + numero + "', 'A', '110301001', 1)");
        sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, "
                   "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE) VALUES (2026, 3, 9000, 1, "
                   "'2026-03-02', 'CBCT', '0077', '" +
                   numero + "', 'X', '99000" + numero.substr(4) + "', 'D', " + importe + ")");
    }
};

TEST_F(PieTest, ThePaymentFooterOfAnInvoicePaidOnTheSpot)
{
    pagoEnEfectivo("00000001", "100");
    pagoEnEfectivo("00000002", "100.5");
    const std::string blancos22(22, ' ');
    struct Caso
    {
        const char *tc, *numero, *leyenda;
        std::optional<std::string> pie;
    };
    const Caso casos[] = {
        {"FC", "00000001", "", "PieDePagina = 'Su pago: Caja 100      '"},
        {"FC", "00000002", "", "PieDePagina = 'Su pago: Caja 100,5      '"},
        {"FC", "00000001", " L ", "PieDePagina = 'Su pago: Caja 100      " + blancos22 + "-> (L)'"},
        {"FC", "00000009", "L", "PieDePagina = '       L'"},
        {"FC", "00000009", "", "PieDePagina = '       '"},
        {"NC", "00000001", "L", std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.numero) + " [" + c.leyenda + "]");
        cfg("LEYENDACOMPROBANTES", c.leyenda);
        ModGlobal::ComprobanteImpresion p;
        p.Comprobante = ModGlobal::ClaveComprobante::Leer(c.tc, "0077" + std::string(c.numero) + "A");
        ModGlobal::ImpresionComprobante impresion(p, *run_);
        impresion.AgregaFormula("Otra = '1'");
        impresion.PieDePagina();
        std::vector<std::string> esperadas{"Otra = '1'"};
        if (c.pie)
            esperadas.push_back(*c.pie);
        esperadas.emplace_back();
        EXPECT_EQ(impresion.Formulas, esperadas);
    }
}

// The assigned list applies before each print's own texts, which win where
// both name a formula; a longer list assigned before leaves nothing behind.
TEST_F(CopiasTest, TheAssignedListAndThePrintsOwnTexts)
{
    copias({"A"});
    ModGlobal::ImpresionComprobante impresion(comprobante_, *run_);
    impresion.SeleccionPorTipo();
    impresion.CantCopias = 1;
    std::vector<std::string> larga(12, "Otra = '1'");
    larga.back() = "Encabezado = 'VIEJO'";
    DestinoImpresion::instance().AsignaFormulas(larga, 0);
    impresion.ImprimirCopias();
    DestinoImpresion::instance().AsignaFormulas({"Encabezado = 'LISTA'", "NombreEmpresa = 'Lista SA'", ""}, 0);
    impresion.ImprimirCopias();

    const auto docs = renderizados();
    ASSERT_EQ(docs.size(), 2u) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);
    EXPECT_EQ(columna(docs[0], 2).at(0), "ORIGINAL");
    EXPECT_EQ(columna(docs[1], 2).at(0), "ORIGINAL");
    EXPECT_EQ(columna(docs[1], 3).at(0), "Lista SA");
}

} // namespace
} // namespace voucherprint
