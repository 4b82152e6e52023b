/*
 * Builds the summary-choices dialog from a fixed table of captions and formula codes, and places
 * the boxes in a screen order different from their indices. Form_Load restores the last ticks
 * through the form-state service. Aceptar collects the ticked codes into Resumenes and closes the
 * dialog, and Form_Unload saves the ticks. ResumenesPorVentana::Resumenes runs that sequence on a
 * new window each call, reading Resumenes after the modal display returns and before the unload.
 */
#include "report_form/frm_resumido_por_vta_cpra.h"

#include "forms/estilo_formulario.h"
#include "forms/formulario_guardable_qt.h"
#include "forms/twips.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

struct Resumen
{
    const char *caption;
    const char *codigo; // fixed texts of the report's formula, not formed from the caption
};
// Indexed by each box's Index: entry i becomes chkResumen[i], and this is also the order in which
// the codes are joined.
constexpr std::array<Resumen, FrmResumidoPorVtaCpra::CantidadResumenes> kResumenes{{
    {"Resumen por Vendedor", "Vdor"},
    {"Resumen por Condición de Venta", "CondVta"},
    {"Resumen por Motivo de Venta", "MtoVta"},
    {"Resumen por Unidad de Negocio", "UNegocio"},
    {"Resumen por Provincia", "Pcia"},
    {"Resumen por Provincia / Punto de Venta", "PVenta"},
    {"Resumen por Provincia / Categoría", "CtgP"},
    {"Resumen por Categoría", "Cat"},
    {"Resumen Diario", "Diario"},
    {"Resumen Mensual", "Mensual"},
    {"Resumen por Vendedor / Motivo", "VMT"},
    {"Resumen Cliente / Mes", "Cliente"},
    {"Resumen por Comprobante / Mes", "CpteMes"},
    {"Resumen por Provincia / Unidad de Negocio", "PrMot"},
}};
// Top to bottom on the screen.
constexpr std::array<int, FrmResumidoPorVtaCpra::CantidadResumenes> kOrdenPantalla{12, 0, 10, 1, 2, 3, 4,
                                                                                   5,  6, 13, 7, 8, 9, 11};

// Load and unload skip a failing statement and go on.
int sigue(const rt::Error &)
{
    // Returning vb::Ignore makes the step runner skip the failed step and run the next one, so a
    // failed restore still lets the style be applied.
    return vb::Ignore;
}

} // namespace

FrmResumidoPorVtaCpra::FrmResumidoPorVtaCpra(QWidget *parent) : QDialog(parent)
{
    setObjectName("FrmResumidoPorVtaCpra");
    setWindowTitle(QString::fromUtf8("Resumen por ..."));
    setModal(true);
    setFixedSize(forms::Px(4800), forms::Px(5040));
    auto *etiqueta = new QLabel(QString::fromUtf8("Agregar los siguientes resúmenes:"), this);
    etiqueta->setObjectName("Label1");
    etiqueta->setGeometry(forms::RectTwips(120, 120, 4500, 255));
    auto *marco = new QGroupBox(this);
    marco->setObjectName("Frame1");
    marco->setGeometry(forms::RectTwips(120, 420, 4560, 3960));
    // fila is the screen row and i is the table index. For example, row 0 shows index 12 ("Resumen
    // Cliente / Mes") at top 150 twips, and row 1 shows index 0 at top 420.
    for (std::size_t fila = 0; fila < kOrdenPantalla.size(); ++fila) {
        const int i = kOrdenPantalla[fila];
        const Resumen &r = kResumenes[std::size_t(i)];
        auto *caja = new QCheckBox(QString::fromUtf8(r.caption), marco);
        caja->setObjectName("chkResumen");
        // Index keeps the table position whatever the row, and Tag holds the code that
        // CmdAceptar_Click reads back.
        caja->setProperty("Index", i);
        caja->setProperty("Tag", QString::fromUtf8(r.codigo));
        caja->setGeometry(forms::RectTwips(120, 150 + int(fila) * 270, 4300, 255));
        // Stored by index, not by row, so later loops over chkResumen follow table order.
        chkResumen[std::size_t(i)] = caja;
    }
    cmdAceptar = new QPushButton(QString::fromUtf8("Aceptar"), this);
    cmdAceptar->setObjectName("cmdAceptar");
    cmdAceptar->setGeometry(forms::RectTwips(3240, 4500, 1440, 420));
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
}

void FrmResumidoPorVtaCpra::Form_Load()
{
    rt::StepRunner run(sigue);
    run([&] { ModGlobal::RecuperaUltimosValoresDB(*this, {}, {}); });
    run([&] { ModGlobal::AplicarEstiloFormulario(*this, true, -1); });
}

void FrmResumidoPorVtaCpra::CmdAceptar_Click()
{
    // Cleared first so that a second Aceptar does not append to the codes of the first.
    Resumenes.clear();
    // Walks the boxes in index order, not screen order, and concatenates the codes with no
    // separator: ticking Provincia (4) and Vendedor (0) yields "VdorPcia".
    for (QCheckBox *caja : chkResumen)
        if (caja->isChecked())
            Resumenes += caja->property("Tag").toString().toStdString();
    // Hides the window, which ends its modal display.
    done(QDialog::Accepted);
}

void FrmResumidoPorVtaCpra::Form_Unload()
{
    rt::StepRunner run(sigue);
    run([&] { ModGlobal::GrabaUltimosValoresDB(*this, {}, {}, false); });
}

namespace report_form {

std::string ResumenesPorVentana::Resumenes()
{
    // A stack window per call, so nothing carries over except what the form-state service
    // restores.
    FrmResumidoPorVtaCpra ventana;
    ventana.Form_Load();
    ui::dialogs().showModal(ventana);
    // Copied before the unload. If the window closes without Aceptar, nothing ever set it, so the
    // result is empty.
    const std::string resumenes = ventana.Resumenes;
    ventana.Form_Unload();
    return resumenes;
}

} // namespace report_form
