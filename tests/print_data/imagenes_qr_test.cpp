// The voucher's row of images: the QR code read back with a real decoder,
// the tax agency's image by date, the logo byte for byte.
#include "print_fixture.h"

#include "print_data/py_qr.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace printtest {
namespace {

namespace fs = std::filesystem;

const std::string Factura = "000500000007A";

std::string bytesDeHex(const std::string &hex)
{
    return QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
}

class ImagenesQRTest : public PrintDataTest
{
protected:
    void SetUp() override
    {
        PrintDataTest::SetUp();
        temporal_ = folder_ + "/tmp";
        fs::create_directories(temporal_);
        setenv("TEMP", temporal_.c_str(), 1);
        escribe(folder_ + "/afip.png", afip_);
        escribe(folder_ + "/Arca.PNG", arca_);
        cfg("CUIT", "30-12345678-9");
        cfg("cfgFechaInicioeFacARCA", "01/12/2024");
        comprobante("FC", Factura);
        sql().exec("UPDATE MV_CPTE SET FECHA = '2026-03-10', DOCUMENTONUMERO = '20-111 222/3' WHERE IDCOMPROBANTE = '" +
                   Factura +
                   "';"
                   "INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE) VALUES ('FC', '" +
                   Factura + "', '74123456789012')");
    }
    void TearDown() override
    {
        unsetenv("TEMP");
        PrintDataTest::TearDown();
    }
    static void escribe(const std::string &archivo, const std::string &bytes)
    {
        std::ofstream(archivo, std::ios::binary) << bytes;
    }
    void construye() { genera(unComprobante("FC", Factura)); }
    std::string bytes(const std::string &columna)
    {
        const demotest::Cell c = sql().scalar("SELECT CASE WHEN " + columna + " IS NULL THEN NULL ELSE hex(" + columna +
                                              ") END FROM AUX_MV_CPTEQR WHERE IDCOMPROBANTE = '" + Factura + "'");
        return c.null ? "<null>" : bytesDeHex(c.text);
    }
    std::string texto(const std::string &columna)
    {
        return sql().scalar("SELECT " + columna + " FROM AUX_MV_CPTEQR WHERE IDCOMPROBANTE = '" + Factura + "'").text;
    }
    // What a QR reader finds in the stored image.
    std::string leeQR()
    {
        const std::string png = folder_ + "/leido.png";
        escribe(png, bytes("QR_AFIP"));
        std::string out;
        FILE *p = popen(("zbarimg --raw -q '" + png + "' 2>/dev/null").c_str(), "r");
        if (!p)
            return out;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        pclose(p);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
    // The JSON object behind the address of a read code.
    std::string jsonDe(const std::string &leido)
    {
        const std::string prefijo = "https://www.afip.gob.ar/fe/qr/?p=";
        EXPECT_EQ(leido.rfind(prefijo, 0), 0u) << leido;
        return QByteArray::fromBase64(QByteArray::fromStdString(leido.substr(prefijo.size()))).toStdString();
    }

    std::string temporal_;
    const std::string afip_ = std::string("\x89PNG\r\n\x1a\n", 8) + "afip" + std::string(1, '\0') + "imagen";
    const std::string arca_ = std::string("\x89PNG\r\n\x1a\n", 8) + "arca";
};

TEST_F(ImagenesQRTest, OneRowPerVoucherWithADecodableCode)
{
    construye();
    construye();
    EXPECT_EQ(sql().scalar("SELECT COUNT(*) FROM AUX_MV_CPTEQR WHERE IDCOMPROBANTE = '" + Factura + "'").number, 1);
    EXPECT_EQ(texto("Usuario"), "PC-CAJA1|OPERADOR");
    EXPECT_EQ(texto("TC"), "FC");
    EXPECT_EQ(jsonDe(leeQR()),
              "{\"ver\":1,\"fecha\":\"2026-03-10\",\"cuit\":30123456789,\"ptoVta\":5,\"tipoCmp\":0,\"nroCmp\":7,"
              "\"importe\":1210.00,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":0,\"nroDocRec\":201112223,"
              "\"tipoCodAut\":\"A\",\"codAut\":74123456789012}");
    EXPECT_EQ(bytes("IMG_AFIP"), arca_);
    // The image file was only a step on the way.
    EXPECT_TRUE(fs::is_empty(temporal_));
}

TEST_F(ImagenesQRTest, AgencyImageBySwitchDateAndTheDefaultStoredWhenEmpty)
{
    const struct
    {
        const char *fecha;
        bool arca;
    } casos[] = {{"2024-12-01", true}, {"2024-11-30", false}};
    for (const auto &c : casos) {
        sql().exec(std::string("UPDATE MV_CPTE SET FECHA = '") + c.fecha + "' WHERE IDCOMPROBANTE = '" + Factura + "'");
        construye();
        EXPECT_EQ(bytes("IMG_AFIP"), c.arca ? arca_ : afip_) << c.fecha;
    }
    sql().exec("UPDATE TA_CONFIGURACION SET VALOR = '' WHERE CLAVE = 'cfgFechaInicioeFacARCA'");
    construye();
    EXPECT_EQ(sql().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'cfgFechaInicioeFacARCA'").text,
              "01/12/2024");
}

TEST_F(ImagenesQRTest, ForeignCurrencyTakesTheDaysLatestQuote)
{
    sql().exec("UPDATE MV_CPTE SET Moneda = '2' WHERE IDCOMPROBANTE = '" + Factura +
               "';"
               "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2026-03-10 09:00:00', 1000), "
               "('2026-03-10 17:45:00', 1062.25), ('2026-03-11 09:00:00', 2000)");
    construye();
    std::string json = jsonDe(leeQR());
    EXPECT_NE(json.find("\"moneda\":\"DOL\",\"ctz\":1062.250000,"), std::string::npos) << json;

    sql().exec("DELETE FROM TA_COTIZACION");
    construye();
    json = jsonDe(leeQR());
    EXPECT_NE(json.find("\"moneda\":\"DOL\",\"ctz\":1,"), std::string::npos) << json;
}

TEST_F(ImagenesQRTest, LogoByteForByteOnlyWhereItIsShown)
{
    // No logo file: no logo, whatever the settings say.
    cfg("PrintLogo_FC_NC_ND", "SI");
    cfg("RutaImagenes", folder_ + "/");
    construye();
    EXPECT_EQ(texto("muestra_logo"), "NO");
    EXPECT_EQ(bytes("LOGO_EMPRESA"), "<null>");

    std::string logo;
    for (int i = 0; i < 2500; ++i)
        logo += static_cast<char>((i * 37) % 256);
    escribe(folder_ + "/logo.jpg", logo);
    construye();
    EXPECT_EQ(texto("muestra_logo"), "CE");
    EXPECT_EQ(bytes("LOGO_EMPRESA"), logo);

    cfg("FORMULARIOS_LOGO_IZQUIERDA", "SI");
    construye();
    EXPECT_EQ(texto("muestra_logo"), "IZ");

    cfg("PrintLogo_FC_NC_ND", "NO");
    construye();
    EXPECT_EQ(texto("muestra_logo"), "NO");
    EXPECT_EQ(bytes("LOGO_EMPRESA"), "<null>");
}

TEST_F(ImagenesQRTest, CodeThatCannotBeDrawnStillWritesTheRowAndTheLogo)
{
    cfg("PrintLogo_FC_NC_ND", "SI");
    cfg("RutaImagenes", folder_ + "/");
    escribe(folder_ + "/logo.jpg", "logo");
    setenv("TEMP", (folder_ + "/no-existe").c_str(), 1);
    construye();
    EXPECT_EQ(bytes("QR_AFIP"), "");
    EXPECT_EQ(bytes("IMG_AFIP"), "");
    EXPECT_EQ(bytes("LOGO_EMPRESA"), "logo");
    EXPECT_EQ(texto("muestra_logo"), "CE");
}

TEST(PyQRContenido, NumbersStringsAndFixedDigits)
{
    std::array<rt::Variant, 13> v = {std::int32_t(1),
                                     "2026-01-02",
                                     "",
                                     std::int32_t(2),
                                     std::int32_t(0),
                                     std::int32_t(3),
                                     "000000000000005",
                                     "PES",
                                     "0000000000001062250000",
                                     std::int16_t(0),
                                     "00123",
                                     "A",
                                     ""};
    const std::string texto = printdata::PyQR::Contenido(v);
    const std::string prefijo = "https://www.afip.gob.ar/fe/qr/?p=";
    ASSERT_EQ(texto.rfind(prefijo, 0), 0u);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(texto.substr(prefijo.size()))).toStdString(),
              "{\"ver\":1,\"fecha\":\"2026-01-02\",\"cuit\":0,\"ptoVta\":2,\"tipoCmp\":0,\"nroCmp\":3,"
              "\"importe\":0.05,\"moneda\":\"PES\",\"ctz\":1062.250000,\"tipoDocRec\":0,\"nroDocRec\":123,"
              "\"tipoCodAut\":\"A\",\"codAut\":0}");
}

} // namespace
} // namespace printtest
