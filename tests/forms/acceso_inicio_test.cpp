// The login window in the start-up, on a workstation without "BASES.TXT": the
// connection it registers by itself is written only once the user is
// accepted, and a login that fails leaves the file as it was.
#include "inicio_fixture.h"
#include "qt_application.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/frm_acceso.h"
#include "platform/errors/msgbox_codes.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class AccesoInicio : public iniciotest::InicioTest
{
protected:
    void SetUp() override
    {
        testsupport::qtApplication();
        InicioTest::SetUp();
        InstalarFrmAcceso();
    }
    void TearDown() override
    {
        data::setLoginFormFactory({});
        InicioTest::TearDown();
    }

    fs::path bases() const { return fs::path(folder_) / "BASES.TXT"; }
    std::string leerBases() const
    {
        std::ifstream f(bases(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    // Queues the login window: the operator types user and password and
    // presses "Conectar". `archivoAlMostrarse` receives the file's text (or
    // "<none>") as the window opens.
    void escribirYConectar(const std::string &usuario, const std::string &clave, std::string *archivoAlMostrarse)
    {
        dialogs_->answerForm("frmAcceso", [=, this](ui::ModalForm &modal) {
            auto &f = dynamic_cast<frmAcceso &>(modal);
            if (archivoAlMostrarse)
                *archivoAlMostrarse = fs::exists(bases()) ? leerBases() : "<none>";
            f.TxtUserId->setText(QString::fromStdString(usuario));
            f.TxtUserPassword->setText(QString::fromStdString(clave));
            f.bcAceptar->click();
            return 1;
        });
    }
};

} // namespace

TEST_F(AccesoInicio, AWrongPasswordRegistersNothingAndTheRightOneRegistersTheConnectionOnce)
{
    std::string alSegundo;
    escribirYConectar("ADMIN", "mala", nullptr);
    dialogs_->answer(vb::OK); // the wrong user or password
    escribirYConectar("ADMIN", "demo1234", &alSegundo);

    ASSERT_TRUE(iniciar("@Server=" + servidor() + ";@DbName=DEMO;"));

    EXPECT_EQ(alSegundo, "<none>");
    const std::string texto = leerBases();
    EXPECT_EQ(texto.rfind("DEMO / ", 0), 0u) << texto;
    EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), 1) << texto;
    EXPECT_TRUE(DB_Dll::shared().gOpenFlag);
    EXPECT_EQ(data::loginValues().gUsuarioLogeado, "ADMIN");
}

TEST_F(AccesoInicio, AFailedLoginLeavesTheFileByteForByte)
{
    struct Caso
    {
        const char *nombre;
        const char *antes; // nullptr: no file
    };
    const Caso casos[] = {{"no file", nullptr}, {"a file with another connection", "OTRA / S,Otra,Otra,P,s\r\n"}};
    for (const Caso &c : casos) {
        fs::remove(bases());
        DB_Dll::releaseShared();
        data::loginValues() = {};
        if (c.antes)
            std::ofstream(bases(), std::ios::binary) << c.antes;
        for (int i = 0; i < 4; ++i)
            escribirYConectar("ADMIN", "mala" + std::to_string(i), nullptr);
        for (int i = 0; i < 5; ++i)
            dialogs_->answer(vb::OK);

        EXPECT_FALSE(iniciar("@Server=" + servidor() + ";@DbName=DEMO;")) << c.nombre;

        if (c.antes)
            EXPECT_EQ(leerBases(), c.antes) << c.nombre;
        else
            EXPECT_FALSE(fs::exists(bases())) << c.nombre;
        EXPECT_TRUE(dialogs_->allAnswersUsed()) << c.nombre;
    }
}
