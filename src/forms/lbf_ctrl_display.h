// Lbf_CtrlDisplay: the notice window. A small frameless, partly transparent
// window in the middle of the screen with three lines of text, a running
// animation and a cancel button. The cancel request is held in the button's
// caption ("Abortado"), which is what the notice reads. Only Dll_Display
// drives it. A close request (Alt+F4, the window manager's close) is that
// button where the notice has one, and nothing where it has not: the notice
// stays until its work closes it.
#pragma once

#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;

class Lbf_CtrlDisplay : public QWidget
{
public:
    explicit Lbf_CtrlDisplay(QWidget *parent = nullptr);

    // One animation step: the next picture of ImageList1 (1 to 12, then again).
    void Timer1_Timer();
    void CmdDisplayCancelar_Click();

    // The picture Image1 shows (1 to 12).
    int cuadroMostrado() const { return cuadroMostrado_; }

    std::array<QLabel *, 3> LblCtrol{};
    QLabel *Image1 = nullptr;
    QPushButton *CmdDisplayCancelar = nullptr;
    QTimer *Timer1 = nullptr;
    std::vector<QPixmap> ImageList1; // picture n at index n - 1

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void Form_Load();
    void mostrarCuadro(int numero);

    int contador_ = 0;
    int cuadroMostrado_ = 0;
};
