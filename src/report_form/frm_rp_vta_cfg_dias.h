// frmRP_VTA_CFG_dias: the three due-day limits of the customer-debt reports,
// one set per user, kept as settings "RP_VTAS_Deuda_" + user + "_Venc_1"
// to "_Venc_3". Aceptar (F2) stores the boxes as typed, Cancelar (Esc)
// leaves without storing; nothing is checked.
#pragma once

#include "platform/ui/dialog_service.h"

#include <QDialog>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmRP_VTA_CFG_dias : public QDialog, public ui::ModalForm
{
public:
    explicit frmRP_VTA_CFG_dias(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, 3> Label1{};
    std::array<QLineEdit *, 3> txtVencimiento{};
    QPushButton *CmdAceptar = nullptr;
    QPushButton *cmdCancelar = nullptr;

    void Form_Load();
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    // Key preview: the window sees every key before its boxes.
    void Form_KeyDown(int KeyCode, int Shift);
    void txtVencimiento_KeyPress(int Index, int &KeyAscii);

    // The setting of limit `n` (1 to 3) of the logged-in user.
    static std::string Clave(int n);

    std::string formName() const override { return "frmRP_VTA_CFG_dias"; }
    // Shows the loaded window modally; returns once it is hidden.
    int execModal() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
};

namespace report_form {

// The main form's "Configurar": loads the window, shows it modally through
// the dialog service and unloads it once it has been hidden.
void AbrirDiasVencimiento();

} // namespace report_form
