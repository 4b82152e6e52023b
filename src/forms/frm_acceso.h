// frmAcceso: the login and connection window. The data-access object and the
// start-up show it (through the dialog service, as the named modal form
// "frmAcceso") to ask for the connection and the application user; it also
// lists, registers and makes desktop shortcuts of the workstation's
// connections. What it does lives in ControlAcceso; this is its screen.
#pragma once

#include "data/login_form.h"
#include "forms/control_acceso.h"

#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmAcceso : public QDialog, public data::LoginForm, private VistaAcceso
{
public:
    // Loading the window runs its load steps: centred, list read with its
    // first entry shown, placeholders, the program's look.
    explicit frmAcceso(QWidget *parent = nullptr);
    ~frmAcceso() override;

    ControlAcceso &control() { return control_; }

    // The login form as the data-access object reads it.
    int execModal() override;
    std::string text(data::LoginBox box) const override;
    void setText(data::LoginBox box, const std::string &value) override;
    int CboPlataformaDB() const override;
    void setCboPlataformaDB(int index) override;
    bool Aceptar() const override { return control_.Aceptar; }
    void setAceptar(bool accepted) override { control_.Aceptar = accepted; }

    // Controls, named as the window always named them.
    std::array<QLabel *, 3> Label1{};
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QFrame *framAcceso = nullptr;
    QLineEdit *TxtUserId = nullptr;
    QLineEdit *TxtUserPassword = nullptr;
    QLineEdit *TxtDbName = nullptr;
    QLineEdit *TxtServidor = nullptr;
    QComboBox *CboPlataformaDBLista = nullptr; // the control "CboPlataformaDB"; the name is the form's accessor
    QLineEdit *TxtPuerto = nullptr;
    QListWidget *lstBases = nullptr;
    QPushButton *CmdRegistrar = nullptr;
    QPushButton *CmdLineaComando = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *bcAceptar = nullptr;
    QPushButton *bcCancelar = nullptr;

public:
    // The close box and Escape count as "Cancelar".
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void construir();
    void conectar();
    void centrar();
    QLineEdit *caja(data::LoginBox caja) const;

    // VistaAcceso
    std::string texto(data::LoginBox caja) const override;
    void ponerTexto(data::LoginBox caja, const std::string &texto) override;
    void mostrarLista(const std::vector<std::string> &entradas) override;
    void seleccionar(int indice) override;
    std::string entradaSeleccionada() const override;
    void marcarMensaje(data::LoginBox caja, int largo) override;
    void ocultar() override;

    void mostrarPlataforma();

    // The entry the list adds for the embedded database, after "SQL Server" and "ORACLE".
    static constexpr int IndiceIncrustada = 2;

    ControlAcceso control_;
    bool seleccionando_ = false;
    QString puertoGuardado_;
};

// Makes frmAcceso the window the data-access object shows for its login.
void InstalarFrmAcceso();
