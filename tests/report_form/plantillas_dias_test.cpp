// The named templates of the main window (the blank-name notice, save,
// apply, delete with its question, one list per mode) and the due-day
// limits window of "Configurar".
#include "filtros_fixture.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "report_form/frm_rp_vta_cfg_dias.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace filtrostest {
namespace {

using Plantillas = FiltrosTest;
using DiasVencimiento = FiltrosTest;

// Collects the item texts of the combo in list order, so an empty list gives an empty vector.
std::vector<std::string> nombres(const QComboBox *c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i)
        out.push_back(c->itemText(i).toStdString());
    return out;
}

// Matches the whole item text exactly, so "  lead" and "lead" count as different names.
bool lista(const Rp_Trelvox &v, const std::string &nombre)
{
    const auto n = nombres(v.CboPlantilla);
    return std::find(n.begin(), n.end(), nombre) != n.end();
}

// Looks only in the drop-down menu of the template button's default action and compares trimmed
// entry texts; returns nullptr when no entry matches.
QAction *entradaDelMenu(const Rp_Trelvox &v, const std::string &texto)
{
    for (QAction *a : v.TbarPlantilla->defaultAction()->menu()->actions())
        if (a->text().trimmed().toStdString() == texto)
            return a;
    return nullptr;
}

TEST_F(Plantillas, ABlankNameIsRefusedForEveryAction)
{
    Rp_Trelvox &v = cargar("V");
    // The row count taken before any action lets the last check show that none of the refused
    // actions wrote to the table.
    const auto filas = principal().scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM");
    // "Grabar" and "grabar" both appear, so the refusal is checked for each spelling; each action
    // is tried with an empty name and with a blank-only name.
    for (const char *accion : {"Aplicar", "Grabar", "Eliminar", "grabar"})
        for (const char *nombre : {"", "   "}) {
            SCOPED_TRACE(std::string(accion) + " '" + nombre + "'");
            v.CboPlantilla->setEditText(nombre);
            // Clearing the shown boxes before each call leaves cajas() holding only the boxes of
            // that call, hence exactly one.
            dialogs_->clearShown();
            v.AplicarPlantilla(accion);
            ASSERT_EQ(cajas().size(), 1u);
            EXPECT_EQ(cajas()[0].prompt, "Debe seleccionar una plantilla");
            EXPECT_EQ(cajas()[0].title, "Aviso al Operador");
            EXPECT_EQ(cajas()[0].icon(), vb::Information);
        }
    EXPECT_EQ(principal().scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM"), filas);
}

TEST_F(Plantillas, SavedAppliedAndDeletedOnlyOnYes)
{
    Rp_Trelvox &v = cargar("V");
    v.ChkDetalle->setChecked(true);
    v.CboPlantilla->setEditText("Mensual");
    entradaDelMenu(v, "Grabar")->trigger();
    EXPECT_TRUE(lista(v, "Mensual"));
    EXPECT_EQ(v.CboPlantilla->currentText().toStdString(), "Mensual");

    // Choosing the name in the list applies it at once.
    v.ChkDetalle->setChecked(false);
    const int i = v.CboPlantilla->findText("Mensual");
    v.CboPlantilla->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted by hand to stand for the operator picking the name.
    emit v.CboPlantilla->activated(i);
    EXPECT_TRUE(v.ChkDetalle->isChecked());

    // The template button applies the name shown.
    v.ChkDetalle->setChecked(false);
    v.CboPlantilla->setEditText("Mensual");
    v.TbarPlantilla->defaultAction()->trigger();
    EXPECT_TRUE(v.ChkDetalle->isChecked());

    // "No" goes first so that the template still exists for the "Yes" pass; the list keeps the
    // name only after "No".
    for (int respuesta : {vb::No, vb::Yes}) {
        SCOPED_TRACE(respuesta);
        v.CboPlantilla->setEditText("Mensual");
        dialogs_->answerFor("Aviso al Operador", respuesta);
        dialogs_->clearShown();
        entradaDelMenu(v, "Eliminar")->trigger();
        ASSERT_EQ(cajas().size(), 1u);
        EXPECT_EQ(cajas()[0].prompt, "Seguro desea borrar la plantilla Mensual");
        EXPECT_EQ(cajas()[0].buttons(), vb::YesNo);
        // With a Yes/No box, DefaultButton2 makes "No" the button Enter picks.
        EXPECT_EQ(cajas()[0].defaultButton(), vb::DefaultButton2);
        EXPECT_EQ(lista(v, "Mensual"), respuesta == vb::No);
    }
    // After the confirmed delete the combo shows "General" rather than the deleted name.
    EXPECT_EQ(v.CboPlantilla->currentText().toStdString(), "General");
}

// "Grabar" keeps the name as typed, blanks before it included, and
// "Eliminar" on the name the list shows deletes it; a confirmed delete of a
// name that is not stored says so instead of passing for done.
TEST_F(Plantillas, ATemplateIsDeletedByTheNameItWasStoredUnderAndANameNotStoredIsTold)
{
    Rp_Trelvox &v = cargar("V");
    // Typed with blanks on both sides; the list then holds "  lead", so the leading blanks are
    // kept and the trailing ones are not.
    v.CboPlantilla->setEditText("  lead  ");
    entradaDelMenu(v, "Grabar")->trigger();
    EXPECT_TRUE(lista(v, "  lead"));

    dialogs_->answerFor("Aviso al Operador", vb::Yes);
    dialogs_->clearShown();
    v.CboPlantilla->setEditText("  lead");
    entradaDelMenu(v, "Eliminar")->trigger();
    ASSERT_EQ(cajas().size(), 1u);
    EXPECT_EQ(cajas()[0].prompt, "Seguro desea borrar la plantilla   lead");
    EXPECT_FALSE(lista(v, "  lead"));
    // Counts every stored row of the rp_ventas form: after the delete none is left.
    EXPECT_EQ(principal().scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO LIKE '%@rp_ventas@%'"), "0");

    // Both the name just deleted and a name never saved give two boxes: the delete question,
    // answered Yes, then the not-found notice, answered OK.
    for (const char *nombre : {"  lead", "Nunca grabada"}) {
        SCOPED_TRACE(nombre);
        dialogs_->answerFor("Aviso al Operador", vb::Yes);
        dialogs_->answerFor("Aviso al Operador", vb::OK);
        dialogs_->clearShown();
        v.CboPlantilla->setEditText(nombre);
        entradaDelMenu(v, "Eliminar")->trigger();
        ASSERT_EQ(cajas().size(), 2u);
        EXPECT_EQ(cajas()[1].prompt, std::string("No se encontró la plantilla ") + nombre);
        EXPECT_EQ(cajas()[1].title, "Aviso al Operador");
        EXPECT_EQ(cajas()[1].buttons(), vb::OKOnly);
        EXPECT_EQ(cajas()[1].icon(), vb::Information);
    }
}

TEST_F(Plantillas, EachModeListsOnlyItsOwnTemplates)
{
    Rp_Trelvox &ventas = cargar("V");
    ventas.CboPlantilla->setEditText("Ventas del mes");
    ventas.AplicarPlantilla("GRABAR");
    EXPECT_TRUE(lista(ventas, "Ventas del mes"));

    Rp_Trelvox &compras = cargar("C");
    EXPECT_FALSE(lista(compras, "Ventas del mes"));
    compras.CboPlantilla->setEditText("Compras del mes");
    compras.AplicarPlantilla("Grabar");
    EXPECT_TRUE(lista(compras, "Compras del mes"));

    // Another user sees the same templates.
    data::loginValues().gUsuarioLogeado = "beto";
    Rp_Trelvox &otra = cargar("V");
    EXPECT_TRUE(lista(otra, "Ventas del mes"));
    EXPECT_FALSE(lista(otra, "Compras del mes"));
}

// The window loaded for the user, as "Configurar" loads it.
std::unique_ptr<frmRP_VTA_CFG_dias> abrir()
{
    // Form_Load runs before the window is returned, so the boxes already hold the stored values.
    auto v = std::make_unique<frmRP_VTA_CFG_dias>();
    v->Form_Load();
    return v;
}

std::vector<std::string> textos(const frmRP_VTA_CFG_dias &v)
{
    std::vector<std::string> out;
    for (const QLineEdit *c : v.txtVencimiento)
        out.push_back(c->text().toStdString());
    return out;
}

// Writes the first three values into the three boxes, so valores must hold at least three.
void escribir(frmRP_VTA_CFG_dias &v, const std::vector<std::string> &valores)
{
    for (std::size_t i = 0; i < 3; ++i)
        v.txtVencimiento[i]->setText(QString::fromStdString(valores[i]));
}

TEST_F(DiasVencimiento, F2StoresTheUsersOwnLimitsAndEscStoresNothing)
{
    // Each box shows a single blank when the user has no stored limit.
    const std::vector<std::string> blancos{" ", " ", " "};
    auto v = abrir();
    EXPECT_EQ(v->windowTitle().toStdString(), "Parametros de Configuracion");
    EXPECT_EQ(textos(*v), blancos);

    escribir(*v, {"10", "20", "45"});
    // 113 is the F2 key code; the three limits are then stored under keys ending in 1, 2 and 3.
    v->Form_KeyDown(113, 0);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'RP_VTAS_DEUDA_ANA_VENC_" +
                                     std::to_string(n) + "'"),
                  std::vector<std::string>({"10", "20", "45"})[std::size_t(n - 1)]);
    // A freshly loaded window reads the stored limits back.
    EXPECT_EQ(textos(*abrir()), std::vector<std::string>({"10", "20", "45"}));

    // Esc after a change stores nothing; letters are taken as typed.
    auto otra = abrir();
    escribir(*otra, {"x", "", "99"});
    // 27 is the Esc key code; the next window still shows the earlier limits, so neither "x" nor
    // the empty box was stored.
    otra->Form_KeyDown(27, 0);
    EXPECT_EQ(textos(*abrir()), std::vector<std::string>({"10", "20", "45"}));
    auto letras = abrir();
    escribir(*letras, {"diez", "20", "45"});
    // Accepting with the button stores "diez" unchanged, so the boxes are not checked for numbers.
    letras->CmdAceptar_Click();
    EXPECT_EQ(textos(*abrir()), std::vector<std::string>({"diez", "20", "45"}));

    data::loginValues().gUsuarioLogeado = "beto";
    // Another user sees blanks, so the limits are kept per user.
    EXPECT_EQ(textos(*abrir()), blancos);
}

TEST_F(DiasVencimiento, EnterMovesDownTheBoxesToAceptarWithoutStoring)
{
    auto v = abrir();
    v->show();
    escribir(*v, {"1", "2", "3"});
    for (int i = 0; i < 3; ++i) {
        int enter = 13;
        // 13 is the Enter key code, and each box is visited in turn.
        v->txtVencimiento_KeyPress(i, enter);
        // Enter in the first two boxes moves the focus to the next box, and in the third it moves
        // the focus to the Aceptar button.
        EXPECT_EQ(v->focusWidget(), i < 2 ? static_cast<QWidget *>(v->txtVencimiento[std::size_t(i + 1)])
                                          : static_cast<QWidget *>(v->CmdAceptar));
    }
    // The scalar has no value, so no RP_VTAS_DEUDA_ key was written by Enter alone.
    EXPECT_FALSE(principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE LIKE 'RP_VTAS_DEUDA_%'"));
}

TEST_F(DiasVencimiento, ConfigurarOpensTheWindowModally)
{
    // Installs the real opener so that "Configurar" opens frmRP_VTA_CFG_dias.
    Rp_Trelvox::setAbrirDiasVencimiento(report_form::AbrirDiasVencimiento);
    Rp_Trelvox &v = cargar("V");
    // The callback stands in for the operator while the window is shown modally; returning 1 ends
    // the modal show.
    dialogs_->answerForm("frmRP_VTA_CFG_dias", [](ui::ModalForm &f) {
        auto &ventana = dynamic_cast<frmRP_VTA_CFG_dias &>(f);
        // Loaded before it is shown.
        EXPECT_EQ(ventana.txtVencimiento[0]->text().toStdString(), " ");
        ventana.txtVencimiento[0]->setText("5");
        ventana.CmdAceptar->click();
        return 1;
    });
    v.cmdCFG_detalledeuda_Click();
    // The "5" accepted inside the modal window is stored under the first limit key.
    EXPECT_EQ(principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'RP_VTAS_DEUDA_ANA_VENC_1'"), "5");
}

} // namespace
} // namespace filtrostest
