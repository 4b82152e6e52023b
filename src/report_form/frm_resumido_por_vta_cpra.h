// FrmResumidoPorVtaCpra: the summary choices of the sales summary report.
// Fourteen boxes, each carrying the short code the report's formula expects;
// "Aceptar" joins the ticked codes in index order into `Resumenes` and hides
// the window. The ticks are the user's last values, restored at load and
// saved at unload through the form-state service.
#pragma once

#include "platform/ui/dialog_service.h"
#include "report_form/interfaces_solicitud.h"

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QPushButton;

class FrmResumidoPorVtaCpra : public QDialog, public ui::ModalForm
{
public:
    static constexpr int CantidadResumenes = 14;

    explicit FrmResumidoPorVtaCpra(QWidget *parent = nullptr);

    std::string Resumenes;

    std::array<QCheckBox *, CantidadResumenes> chkResumen{};
    QPushButton *cmdAceptar = nullptr;

    void Form_Load();
    void CmdAceptar_Click();
    void Form_Unload();

    std::string formName() const override { return "FrmResumidoPorVtaCpra"; }
    int execModal() override { return exec(); }
};

namespace report_form {

// The request's summary choices: a new window each time, loaded, shown
// modally through the dialog service, read, unloaded and dropped.
class ResumenesPorVentana : public VentanaResumenes
{
public:
    std::string Resumenes() override;
};

} // namespace report_form
