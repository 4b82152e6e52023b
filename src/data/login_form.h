// The login window as the data-access object sees it: its boxes, the
// platform list and the flag that tells whether the user accepted. The window
// itself (frmAcceso) belongs to the forms above this layer; it installs a
// factory here. Without one, a plain form is shown through the dialog
// service, which is what the tests answer.
#pragma once

#include "platform/ui/dialog_service.h"

#include <functional>
#include <memory>
#include <string>

namespace data {

// The boxes of the login window (frmAcceso), for this layer and the window alike.
enum class LoginBox { TxtUserId, TxtUserPassword, TxtDbName, TxtServidor, TxtPuerto };

class LoginForm : public ui::ModalForm
{
public:
    std::string formName() const override { return "frmAcceso"; }

    virtual std::string text(LoginBox box) const = 0;
    virtual void setText(LoginBox box, const std::string &value) = 0;
    // The selected entry of CboPlataformaDB: 0 SQL Server, 1 Oracle.
    virtual int CboPlataformaDB() const = 0;
    virtual void setCboPlataformaDB(int index) = 0;
    virtual bool Aceptar() const = 0;
    virtual void setAceptar(bool accepted) = 0;
};

// The values alone, with no window.
class PlainLoginForm : public LoginForm
{
public:
    int execModal() override { return 0; }
    std::string text(LoginBox box) const override { return boxes_[static_cast<int>(box)]; }
    void setText(LoginBox box, const std::string &value) override { boxes_[static_cast<int>(box)] = value; }
    int CboPlataformaDB() const override { return plataforma_; }
    void setCboPlataformaDB(int index) override { plataforma_ = index; }
    bool Aceptar() const override { return aceptar_; }
    void setAceptar(bool accepted) override { aceptar_ = accepted; }

private:
    std::string boxes_[5];
    int plataforma_ = 0;
    bool aceptar_ = false;
};

using LoginFormFactory = std::function<std::unique_ptr<LoginForm>()>;

// Installs the window the program shows; an empty factory goes back to the plain form.
void setLoginFormFactory(LoginFormFactory factory);
std::unique_ptr<LoginForm> createLoginForm();

// The login round trip: the window filled with the database, the server, the
// user and the password given, the platform list at SQL Server, shown
// modally; the form as the user left it (its Aceptar says how).
std::unique_ptr<LoginForm> showLoginForm(const std::string &base, const std::string &servidor,
                                         const std::string &usuario, const std::string &password);

} // namespace data
