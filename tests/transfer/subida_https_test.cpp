// The send window's HTTPS upload against the local HTTPS test server: the
// multipart body byte for byte, the query and headers, the answers that
// count as failures, and a server that is not trusted.
#include "https_test_server.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/runtime_fixture.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/program_folder.h"
#include "sending/envio_https.h"
#include "sending/frm_enviar.h"
#include "test_server.h"
#include "transfer/subida_https.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <regex>

namespace {

namespace fs = std::filesystem;

const std::string Guiones(27, '-');

TEST(LimiteMultipart, HyphensAndTheMillisecondsSinceMidnightInHex)
{
    const std::pair<float, const char *> casos[] = {
        {0.0f, "0"},
        {1.5f, "5DC"},
        {3723.5f, "38D0EC"},
        {43200.0f, "2932E00"},
    };
    for (const auto &[timer, hex] : casos)
        EXPECT_EQ(FrmEnviarHTTPS::LimiteMultipart(timer), Guiones + hex) << timer;
}

TEST(CuerpoMultipart, HeadFileBytesAndClosingInTheWesternCodePage)
{
    const std::string archivo("%PDF\0\r\n\xff", 8);
    const std::string esperado =
        "--" + Guiones + "AB\r\n" + "Content-Disposition: form-data; name=\"archivo\"; filename=\"a\xf1o.pdf\"\r\n" +
        "Content-Type: application/octet-stream\r\n\r\n" + archivo + "\r\n--" + Guiones + "AB--\r\n";
    EXPECT_EQ(FrmEnviarHTTPS::CuerpoMultipart(Guiones + "AB", "año.pdf", archivo), esperado);

    // A quote or a line break of a local name cannot end the value or add a header line.
    const std::string cuerpo = FrmEnviarHTTPS::CuerpoMultipart(Guiones + "AB", "a\"b\r\nX: y.pdf", "z");
    EXPECT_NE(cuerpo.find("; filename=\"a%22b%0D%0AX: y.pdf\"\r\n"), std::string::npos) << cuerpo;
}

class SubidaHttpsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        raiz = testsupport::makeTemporaryFolder("https-raiz-");
        servidor = std::make_unique<testsupport::HttpsTestServer>();
        ASSERT_TRUE(servidor->start(raiz)) << servidor->error();
    }
    static void TearDownTestSuite()
    {
        servidor.reset();
        std::error_code ignorado;
        fs::remove_all(raiz, ignorado);
    }
    void SetUp() override
    {
        local = testsupport::makeTemporaryFolder("https-local-");
        for (const auto &e : fs::directory_iterator(servidor->posts()))
            fs::remove(e.path());
    }
    void TearDown() override
    {
        std::error_code ignorado;
        fs::remove_all(local, ignorado);
    }

    std::string escribir(const std::string &nombre, const std::string &datos)
    {
        const std::string ruta = local + "/" + nombre;
        std::ofstream(ruta, std::ios::binary) << datos;
        return ruta;
    }
    static int recibidos()
    {
        int n = 0;
        for ([[maybe_unused]] const auto &e : fs::directory_iterator(servidor->posts()))
            ++n;
        return n / 2;
    }
    static std::string recibido(int n, const char *parte)
    {
        return testsupport::readWholeFile(servidor->posts() + "/" + std::to_string(n) + parte);
    }

    static std::string raiz;
    static std::unique_ptr<testsupport::HttpsTestServer> servidor;
    std::string local;
    ui::ScopedScriptedDialogs dialogos;
};

std::string SubidaHttpsTest::raiz;
std::unique_ptr<testsupport::HttpsTestServer> SubidaHttpsTest::servidor;

TEST_F(SubidaHttpsTest, PostsTheMultipartBodyWithItsHeadersAndTheEncodedFolder)
{
    const std::string datos("linea 1\r\n\0\x80\xff fin", 16);
    const std::string archivo = escribir("Informe Final.pdf", datos);
    EXPECT_TRUE(FrmEnviarHTTPS::SubirArchivoHTTPS(servidor->url() + "/subir", archivo, "Clientes/C 1/año",
                                                  servidor->certificate()));
    EXPECT_TRUE(dialogos->shown().empty());
    ASSERT_EQ(recibidos(), 1);

    const std::string cabecera = recibido(1, ".head");
    EXPECT_EQ(cabecera.substr(0, cabecera.find("\r\n")), "POST /subir?ruta_destino=Clientes%2FC+1%2Faño HTTP/1.1");
    std::smatch limite;
    ASSERT_TRUE(std::regex_search(cabecera, limite,
                                  std::regex("\r\nContent-Type: multipart/form-data; boundary=(-{27}[0-9A-F]+)\r\n")))
        << cabecera;
    EXPECT_NE(cabecera.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << cabecera;
    EXPECT_EQ(recibido(1, ".body"), FrmEnviarHTTPS::CuerpoMultipart(limite[1], "Informe Final.pdf", datos));
}

TEST_F(SubidaHttpsTest, OnlyA200IsSuccess)
{
    const std::string archivo = escribir("a.txt", "abc");
    struct Caso
    {
        const char *ruta;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"/estado/201/Creado%20a%20medias", "Error en la subida: 201 - Creado a medias"},
        {"/estado/204", "Error en la subida: 204 - "},
        {"/estado/500/Sin%20lugar", "Error en la subida: 500 - Sin lugar"},
    };
    for (const Caso &caso : casos) {
        dialogos->answer(vb::OK);
        EXPECT_FALSE(
            FrmEnviarHTTPS::SubirArchivoHTTPS(servidor->url() + caso.ruta, archivo, "x", servidor->certificate()))
            << caso.ruta;
        EXPECT_EQ(dialogos->last().prompt, caso.mensaje);
        EXPECT_EQ(dialogos->last().title, "Error");
        EXPECT_EQ(dialogos->last().style, vb::OKOnly + vb::Critical);
    }
    EXPECT_EQ(recibidos(), 3);
}

TEST_F(SubidaHttpsTest, AMissingOrEmptyFileSendsNothing)
{
    const std::string falta = local + "/no-esta.pdf";
    dialogos->answer(vb::OK).answer(vb::OK);
    EXPECT_FALSE(FrmEnviarHTTPS::SubirArchivoHTTPS(servidor->url() + "/subir", falta, "x", servidor->certificate()));
    EXPECT_EQ(dialogos->last().prompt, "Error: El archivo especificado no existe: " + falta);
    EXPECT_EQ(dialogos->last().title, "Error");
    EXPECT_EQ(dialogos->last().icon(), vb::Critical);

    EXPECT_FALSE(FrmEnviarHTTPS::SubirArchivoHTTPS(servidor->url() + "/subir", escribir("vacio.pdf", ""), "x",
                                                   servidor->certificate()));
    EXPECT_EQ(dialogos->last().prompt.rfind("Se produjo un error: ", 0), 0u) << dialogos->last().prompt;
    EXPECT_EQ(recibidos(), 0);
}

TEST_F(SubidaHttpsTest, AServerThatIsNotTrustedOrNotThereGetsNothing)
{
    const std::string archivo = escribir("a.txt", "abc");
    const std::string sinServidor = "https://127.0.0.1:" + std::to_string(servidor->port() == 1 ? 2 : 1);
    for (const std::string &url : {servidor->url() + "/subir", sinServidor + "/subir"}) {
        dialogos->answer(vb::OK);
        EXPECT_FALSE(FrmEnviarHTTPS::SubirArchivoHTTPS(url, archivo, "x", ""));
        EXPECT_EQ(dialogos->last().prompt.rfind("Se produjo un error: ", 0), 0u) << dialogos->last().prompt;
        EXPECT_GT(dialogos->last().prompt.size(), std::string("Se produjo un error: ").size());
        EXPECT_EQ(dialogos->last().title, "Error");
        EXPECT_EQ(dialogos->last().icon(), vb::Critical);
    }
    EXPECT_EQ(recibidos(), 0);
}

TEST_F(SubidaHttpsTest, TheSendWindowsMembersUseTheInstalledRoutinesAndTheSettingsCertificate)
{
    envios::FrmEnviar &ventana = envios::FrmEnviar::instancia();
    auto anterior = envios::setEnvioHTTPS(nullptr);
    EXPECT_EQ(rt::test::errorOf([&] { ventana.URLEncode("a b"); }), 429);

    envios::setEnvioHTTPS(std::make_unique<FrmEnviarRutasHTTPS>());
    EXPECT_EQ(ventana.URLEncode("a b/c"), "a+b%2Fc");
    std::string valor = "x%2fy z";
    EXPECT_EQ(ventana.GetStringFile(valor, false), "x\\y_z");
    EXPECT_EQ(valor, "x\\y z");
    EXPECT_EQ(ventana.NombreArchivoDeURL("https://h/a%20b.pdf").toString(), "a_b.pdf");

    // The certificate comes from the upload settings of the program folder.
    const std::string anteriorCarpeta = platform::programFolder();
    platform::setProgramFolder(local);
    std::ofstream(local + "/zo000do.ini")
        << "[TransferenciaFTP]\r\nCertificadosCA=" << servidor->certificate() << "\r\n";
    EXPECT_TRUE(ventana.SubirArchivoHTTPS(servidor->url() + "/subir", escribir("b.txt", "b"), "d"));
    fs::remove(local + "/zo000do.ini");
    dialogos->answer(vb::OK);
    EXPECT_FALSE(ventana.SubirArchivoHTTPS(servidor->url() + "/subir", local + "/b.txt", "d"));
    platform::setProgramFolder(anteriorCarpeta);
    envios::setEnvioHTTPS(std::move(anterior));
    EXPECT_EQ(recibidos(), 1);
}

} // namespace
