// The saved values on a real Qt form: the controls in the form's order with
// the styling table's type names, each widget taking its values back, sizes
// in twips and the offscreen screen's limits, and the template list in a
// real combo box.
#include "estado_fixture.h"
#include "qt_application.h"

#include "forms/formulario_guardable_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gmock/gmock.h>

namespace estadotest {
namespace {

using ::testing::ElementsAre;

// The Qt widgets the fixture builds cannot exist before a QApplication does, so this helper hands
// back the one testsupport provides.
QApplication &aplicacion()
{
    return testsupport::qtApplication();
}

// Parents the new widget to `padre`, so the form owns and deletes every control built here. Object
// names may repeat: the two "Txtfields" boxes are told apart only by their "Index" property.
template <class W> W *hijo(QWidget *padre, const char *nombre)
{
    auto *w = new W(padre);
    w->setObjectName(nombre);
    return w;
}

// The application exists before the fixture's widgets.
struct ConAplicacion
{
    // Listed first among FormQtTest's bases, so its constructor runs before EstadoTest's and
    // before the member `form_` is built. Bases are initialised in declaration order, ahead of
    // members, which puts the application in place before any widget.
    ConAplicacion() { aplicacion(); }
};

class FormQtTest : public ConAplicacion, public EstadoTest
{
protected:
    void SetUp() override
    {
        EstadoTest::SetUp();
        // The saved rows are looked up under this name plus the suffix given to the save call, so
        // "V" at the first test gives "FrmQtV".
        form_.setObjectName("FrmQt");
        codigo_ = hijo<QLineEdit>(&form_, "Txtfields");
        // The expected rows of the first test hold only the Index 1 box. The Index 0 box is
        // expected to keep whatever text it has after a restore.
        codigo_->setProperty("Index", 0);
        codigo_->setProperty("DataField", "Codigo");
        nombre_ = hijo<QLineEdit>(&form_, "Txtfields");
        nombre_->setProperty("Index", 1);
        nombre_->setProperty("DataField", "Nombre");
        // The check box and both radio buttons share this group box as parent. Qt's auto-exclusive
        // radio buttons therefore uncheck each other, which is why checking optB in the second
        // test leaves optA false.
        auto *marco = hijo<QGroupBox>(&form_, "fraOpciones");
        resumido_ = hijo<QCheckBox>(marco, "chkResumido");
        resumido_->setProperty("DataField", "Resumido");
        optA_ = hijo<QRadioButton>(marco, "optA");
        optB_ = hijo<QRadioButton>(marco, "optB");
        moneda_ = hijo<QComboBox>(&form_, "cboMoneda");
        moneda_->addItems({"$", "U$S", "€"});
        moneda_->setProperty("DataField", "Moneda");
        // The label is built but yields no saved row in the expected list.
        hijo<QLabel>(&form_, "lblTitulo");
        cuentas_ = hijo<QTreeWidget>(&form_, "lvwCuentas");
        cuentas_->setHeaderLabels({"Cuenta", "Saldo", "Fecha"});
        // A plain QWidget that carries a "TypeName" property. The expected rows name it KVDBGRID
        // and save its "PageSize" and "CamposSel" properties next to the column widths of the
        // table inside it.
        auto *grilla = hijo<QWidget>(&form_, "dbgDatos");
        grilla->setProperty("TypeName", "KVDBGRID");
        grilla->setProperty("PageSize", 50);
        grilla->setProperty("CamposSel", "Codigo,Nombre");
        // The inner table has three columns and no object name. Its widths are expected under the
        // grid's name "dbgDatos".
        interna_ = new QTableWidget(0, 3, grilla);
        plantilla_ = hijo<QComboBox>(&form_, "CboPlantilla");
        plantilla_->setEditable(true);
        // Position and size are checked after a restore, so they start at values the second test
        // can tell apart.
        form_.move(100, 50);
        form_.resize(400, 300);
    }

    // Fills every saved control in one call. `a` chooses which radio button is checked, and
    // `anchos` gives pixel widths for the tree and the inner table alike.
    void poner(const QString &codigo, const QString &nombre, Qt::CheckState resumido, bool a, int moneda,
               std::array<int, 3> anchos)
    {
        codigo_->setText(codigo);
        nombre_->setText(nombre);
        resumido_->setCheckState(resumido);
        (a ? optA_ : optB_)->setChecked(true);
        moneda_->setCurrentIndex(moneda);
        for (int i = 0; i < 3; ++i) {
            cuentas_->setColumnWidth(i, anchos[static_cast<std::size_t>(i)]);
            interna_->setColumnWidth(i, anchos[static_cast<std::size_t>(i)]);
        }
    }

    QWidget form_;
    QLineEdit *codigo_, *nombre_;
    QCheckBox *resumido_;
    QRadioButton *optA_, *optB_;
    QComboBox *moneda_, *plantilla_;
    QTreeWidget *cuentas_;
    QTableWidget *interna_;
};

TEST_F(FormQtTest, ControlsAreSavedInTheFormsOrderWithTheirTypeNames)
{
    // The widths 60, 80 and 100 pixels appear below as 900, 1200 and 1500, that is 15 twips per
    // pixel. The grid's third column is expected as 0.
    poner("C1", "Juan", Qt::Checked, false, 2, {60, 80, 100});
    // The empty third argument gives no extra names; the rows land under "FrmQt" + "V".
    ModGlobal::GrabaUltimosValoresDB(form_, "V", {});
    std::vector<std::string> orden;
    for (const Fila &f : filas("FrmQtV"))
        orden.push_back(f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " " + f[4]);
    EXPECT_THAT(orden, ElementsAre("TextBox Txtfields Text Nombre Juan", "CheckBox chkResumido Value Resumido 1",
                                   "OptionButton optA Value optA False", "OptionButton optB Value optB True",
                                   "ComboBox cboMoneda ListIndex Moneda 2", "ListView lvwCuentas ColWidth Cuenta 900",
                                   "ListView lvwCuentas ColWidth Saldo 1200", "ListView lvwCuentas ColWidth Fecha 1500",
                                   "ListView lvwCuentas ColPosition Cuenta 1",
                                   "ListView lvwCuentas ColPosition Saldo 2", "ListView lvwCuentas ColPosition Fecha 3",
                                   "KVDBGRID dbgDatos PageSize  50", "KVDBGRID dbgDatos CamposSel  Codigo,Nombre",
                                   "KVDBGRID dbgDatos ColWidth  900", "KVDBGRID dbgDatos ColWidth  1200",
                                   "KVDBGRID dbgDatos ColWidth  0", "ComboBox CboPlantilla ListIndex  -1"));
}

TEST_F(FormQtTest, WidgetsTakeTheirValuesBack)
{
    poner("C1", "Juan", Qt::Checked, false, 2, {60, 80, 100});
    cuentas_->header()->moveSection(2, 0);
    ModGlobal::GrabaUltimosValoresDB(form_, "", {});

    // Every value differs from the saved one, so each expectation shows a restore rather than a
    // leftover. The empty name comes back as "Juan", while "C9" stays because the Index 0 box is
    // not restored.
    poner("C9", "", Qt::Unchecked, true, 1, {20, 20, 20});
    cuentas_->header()->moveSection(0, 2);
    form_.move(0, 0);
    form_.resize(300, 300);
    ModGlobal::RecuperaUltimosValoresDB(form_, "", {});

    EXPECT_EQ(codigo_->text(), "C9");
    EXPECT_EQ(nombre_->text(), "Juan");
    EXPECT_EQ(resumido_->checkState(), Qt::Checked);
    EXPECT_FALSE(optA_->isChecked());
    EXPECT_TRUE(optB_->isChecked());
    EXPECT_EQ(moneda_->currentIndex(), 2);
    EXPECT_EQ(cuentas_->columnWidth(0), 60);
    EXPECT_EQ(cuentas_->columnWidth(2), 100);
    EXPECT_EQ(cuentas_->header()->visualIndex(2), 0);
    EXPECT_EQ(cuentas_->header()->visualIndex(0), 1);
    EXPECT_EQ(interna_->columnWidth(0), 60);
    EXPECT_EQ(interna_->columnWidth(1), 80);
    // The third grid column comes back at 0, the width that was saved for it.
    EXPECT_EQ(interna_->columnWidth(2), 0);
    EXPECT_EQ(form_.pos(), QPoint(100, 50));
    EXPECT_EQ(form_.size(), QSize(400, 300));
}

TEST_F(FormQtTest, TheFormStaysOnItsScreen)
{
    const QRect pantalla = form_.screen()->availableGeometry();
    // Left is one pixel past the screen's right edge and Width is 100 pixels wider than the
    // screen, both in twips (×15). The expectations show x pulled back to 0, y kept at 50 and the
    // width cut to the screen.
    guardar("FrmQt", "ana", {"FrmQt", "FrmQt", "Left", "", std::to_string((pantalla.width() + 1) * 15)});
    guardar("FrmQt", "ana", {"FrmQt", "FrmQt", "Width", "", std::to_string((pantalla.width() + 100) * 15)});
    // 1500 twips would be 100 pixels. The expected height is instead 3500 / 15 = 233 in integer
    // division, plus one, giving 234.
    guardar("FrmQt", "ana", {"FrmQt", "FrmQt", "Height", "", "1500"});
    ModGlobal::RecuperaUltimosValoresDB(form_, "", {});
    EXPECT_EQ(form_.x(), 0);
    EXPECT_EQ(form_.y(), 50);
    EXPECT_EQ(form_.width(), pantalla.width());
    EXPECT_EQ(form_.height(), 3500 / 15 + 1); // 3500 twips, in whole pixels

    // A fixed-size form keeps its size.
    form_.setProperty("BorderStyle", 3);
    // The form is resized back before the second restore, so an unchanged 400×300 shows that the
    // saved size was skipped.
    form_.resize(400, 300);
    ModGlobal::RecuperaUltimosValoresDB(form_, "", {});
    EXPECT_EQ(form_.size(), QSize(400, 300));
}

TEST_F(FormQtTest, TheTemplateListIsTheComboBoxs)
{
    // With nothing saved, the combo box is expected to hold the single entry "General".
    ModGlobal::CargarPlantillas("RP_VENTAS", form_);
    EXPECT_EQ(plantilla_->count(), 1);
    EXPECT_EQ(plantilla_->currentText(), "General");

    poner("C1", "Juan", Qt::Checked, false, 2, {60, 80, 100});
    plantilla_->setEditText("Mes");
    // Saved under the lower-case name, while the load used "RP_VENTAS". The list still has one
    // entry, now the typed name "Mes" in place of "General".
    ModGlobal::GrabarPlantilla("rp_ventas", form_);
    EXPECT_EQ(plantilla_->currentText(), "Mes");
    ASSERT_EQ(plantilla_->count(), 1);
    EXPECT_EQ(plantilla_->itemText(0), "Mes");

    // Clearing the name box makes the recovered "Juan" show the template's values rather than the
    // current ones.
    nombre_->clear();
    ModGlobal::RecuperarPlantilla("rp_ventas", form_);
    EXPECT_EQ(nombre_->text(), "Juan");
    ModGlobal::EliminarPlantilla("rp_ventas", form_);
    EXPECT_EQ(plantilla_->currentText(), "General");
    // After the delete no saved rows are left, and the combo box falls back to "General".
    EXPECT_EQ(contar(), 0);
}

} // namespace
} // namespace estadotest
