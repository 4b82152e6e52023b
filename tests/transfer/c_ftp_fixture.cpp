/*
 * Gives each FTP client test an emptied shared server and a fresh temporary local folder, removed
 * afterwards, plus helpers that connect a client whose progress events and yields land in the
 * fixture's fields, write files on either side and list the server root. CarpetaAlReintentar swaps
 * in its own dialog service for its lifetime and puts the previous one back in its destructor.
 */
#include "c_ftp_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void CFtpTest::SetUp()
{
    testsupport::FtpTestServer::clear();
    directorio = testsupport::makeTemporaryFolder("ftp-local-");
}

void CFtpTest::TearDown()
{
    // The error_code overload keeps a missing or busy folder from throwing out of TearDown.
    std::error_code ignorado;
    fs::remove_all(directorio, ignorado);
}

cFTP CFtpTest::conectado(bool pasivo, testsupport::FtpCuenta cuenta)
{
    // Yields are counted into cedidos through this, so the client must not outlive the fixture.
    cFTP cliente(ventanas, [this] { ++cedidos; });
    cliente.FileTransferProgress = [this](std::int32_t &actual, std::int32_t &total) {
        eventos.emplace_back(actual, total);
    };
    cliente.SetTransferBinary();
    if (pasivo)
        cliente.SetModePassive();
    else
        cliente.SetModeActive();
    // EXPECT rather than ASSERT: a failed login is reported with its text and the client is still
    // returned.
    EXPECT_TRUE(cliente.OpenConnection("127.0.0.1", cuenta.usuario, cuenta.password,
                                       rt::Variant(static_cast<std::int32_t>(testsupport::FtpTestServer::port()))))
        << cliente.GetLastErrorMessage();
    return cliente;
}

std::string CFtpTest::escribirLocal(const std::string &nombre, const std::string &datos)
{
    const std::string ruta = directorio + "/" + nombre;
    std::ofstream(ruta, std::ios::binary) << datos;
    return ruta;
}

void CFtpTest::escribirRemoto(const std::string &nombre, const std::string &datos)
{
    std::ofstream(testsupport::FtpTestServer::root() + "/" + nombre, std::ios::binary) << datos;
}

std::string CFtpTest::leer(const std::string &ruta)
{
    return testsupport::readWholeFile(ruta);
}

std::string CFtpTest::bytes(std::size_t cantidad)
{
    std::string out;
    // Byte i is (i*131+7)%256: i=0 gives 7, i=1 gives 138, i=2 gives 13; the pattern repeats every
    // 256 bytes.
    for (std::size_t i = 0; i < cantidad; ++i)
        out += static_cast<char>((i * 131 + 7) % 256);
    return out;
}

std::vector<std::string> CFtpTest::listaRaiz()
{
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(testsupport::FtpTestServer::root()))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class CarpetaAlReintentar::Servicio : public ui::ScriptedDialogs
{
public:
    explicit Servicio(std::string carpeta) : carpeta_(std::move(carpeta)) {}
    int msgBox(const std::string &prompt, int style, const std::string &title) override
    {
        ++preguntas;
        // Queued before the base class shows the box, so Retry is what each box returns.
        answer(vb::Retry);
        const int respuesta = ScriptedDialogs::msgBox(prompt, style, title);
        // Made after the answer and before the client retries the failing step.
        fs::create_directories(carpeta_);
        return respuesta;
    }
    int preguntas = 0;

private:
    std::string carpeta_;
};

CarpetaAlReintentar::CarpetaAlReintentar(std::string carpeta)
{
    auto servicio = std::make_unique<Servicio>(std::move(carpeta));
    // Kept raw: setDialogs takes ownership, and the service lives until the destructor restores
    // the previous one.
    servicio_ = servicio.get();
    anterior_ = ui::setDialogs(std::move(servicio));
}

CarpetaAlReintentar::~CarpetaAlReintentar()
{
    ui::setDialogs(std::move(anterior_));
}

int CarpetaAlReintentar::preguntas() const
{
    return servicio_->preguntas;
}
