// After the login at start-up, on the demo without the program's own views
// and indexes: the operator types user and password into the real login
// window and presses "Conectar"; the program then names every missing
// object and the command that creates them, offers an administrator to
// create them now, tells any other user to ask one, and says nothing when
// none is missing. (That creating them leaves the suite's tables and rows
// as they were is shown by the command's test: the login writes its own rows.)
#include "inicio_fixture.h"
#include "objetos_propios_fixture.h"
#include "qt_application.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "data/objetos_propios.h"
#include "forms/frm_acceso.h"
#include "platform/errors/msgbox_codes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char *Titulo = "Objetos de la base de datos";

class AvisoObjetos : public iniciotest::InicioTest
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

    std::string demo() const { return (fs::path(folder_) / "DEMO.db").string(); }

    // The login window as the operator meets it: typed keys, a click on "Conectar".
    void tecleaYConecta(const std::string &usuario, const std::string &clave)
    {
        dialogs_->answerForm("frmAcceso", [=](ui::ModalForm &modal) {
            auto &f = dynamic_cast<frmAcceso &>(modal);
            f.show();
            f.TxtUserId->clear();
            QTest::keyClicks(f.TxtUserId, QString::fromStdString(usuario));
            f.TxtUserPassword->clear();
            QTest::keyClicks(f.TxtUserPassword, QString::fromStdString(clave));
            QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
            return 1;
        });
    }

    std::vector<ui::ShownBox> avisos()
    {
        std::vector<ui::ShownBox> out;
        for (const ui::ShownBox &b : dialogs_->shown())
            if (b.title == Titulo)
                out.push_back(b);
        return out;
    }
};

TEST_F(AvisoObjetos, AfterTheLoginTheMissingObjectsAreNamedAndAnAdministratorMayCreateThem)
{
    struct Caso
    {
        const char *nombre;
        const char *usuario, *clave;
        bool quitados; // the demo without its own objects
        int respuesta; // to the question, when it is asked
        bool pregunta; // an administrator is asked
        bool creados;  // the objects are there afterwards
    };
    const Caso casos[] = {
        {"an administrator who says Yes", "ADMIN", "demo1234", true, vb::Yes, true, true},
        {"an administrator who says No", "ADMIN", "demo1234", true, vb::No, true, false},
        {"a user who is not an administrator", "CONSULTA", "consulta1", true, vb::OK, false, false},
        {"nothing missing", "ADMIN", "demo1234", false, 0, false, true},
    };
    const std::string limpio = demo() + ".limpio";
    fs::copy_file(demo(), limpio);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        DB_Dll::releaseShared();
        data::loginValues() = {};
        dialogs_->clearShown();
        fs::copy_file(limpio, demo(), fs::copy_options::overwrite_existing);
        if (c.quitados)
            propiostest::quitaObjetosPropios(demo());

        tecleaYConecta("ADMIN", "mala");
        dialogs_->answerFor("Atencion", vb::OK); // the wrong user or password
        tecleaYConecta(c.usuario, c.clave);
        if (c.quitados) {
            dialogs_->answerFor(Titulo, c.respuesta);
            if (c.respuesta == vb::Yes)
                dialogs_->answerFor(Titulo, vb::OK); // what was created
        }
        ASSERT_TRUE(iniciar("@Server=" + servidor() + ";@DbName=DEMO;"));
        EXPECT_EQ(data::loginValues().gUsuarioLogeado, c.usuario);
        EXPECT_TRUE(dialogs_->allAnswersUsed());

        const auto vistos = avisos();
        if (!c.quitados) {
            EXPECT_TRUE(vistos.empty()) << vistos.front().prompt;
        } else {
            ASSERT_FALSE(vistos.empty());
            const std::string &aviso = vistos.front().prompt;
            for (const data::ObjetoPropio &o : data::objetosPropios())
                EXPECT_NE(aviso.find(o.nombre), std::string::npos) << o.nombre << " in:\n" << aviso;
            EXPECT_NE(aviso.find("trelvox-db-objects \"@Server=" + servidor() + ";@DbName=DEMO;\" --install"),
                      std::string::npos)
                << aviso;
            EXPECT_NE(aviso.find("no cambia ninguna tabla del sistema ni ninguna fila"), std::string::npos) << aviso;
            EXPECT_EQ(aviso.find("no such table"), std::string::npos) << aviso;
            if (c.pregunta) {
                EXPECT_EQ(vistos.front().buttons(), vb::YesNo);
                EXPECT_NE(aviso.find("¿Crearlos ahora?"), std::string::npos) << aviso;
            } else {
                EXPECT_EQ(vistos.front().buttons(), vb::OKOnly);
                EXPECT_NE(aviso.find("Avise a un administrador"), std::string::npos) << aviso;
            }
            ASSERT_EQ(vistos.size(), c.respuesta == vb::Yes ? 2u : 1u);
            if (vistos.size() == 2) {
                EXPECT_NE(vistos[1].prompt.find("Se crearon: " + data::objetosPropios().front().nombre + ", "),
                          std::string::npos)
                    << vistos[1].prompt;
            }
        }
        EXPECT_EQ(data::objetosFaltantes(DB_Dll::shared().gCnn).empty(), c.creados);
        DB_Dll::releaseShared();
    }
}

} // namespace
