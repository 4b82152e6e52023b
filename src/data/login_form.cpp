/*
 * Chooses the login window through an installable factory and runs the login round trip, filling a
 * fresh form before the dialog service shows it modally.
 */
#include "data/login_form.h"

namespace data {

namespace {
LoginFormFactory &factory()
{
    // Empty until setLoginFormFactory installs one, so createLoginForm falls back to
    // PlainLoginForm.
    static LoginFormFactory f;
    return f;
}
} // namespace

void setLoginFormFactory(LoginFormFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<LoginForm> createLoginForm()
{
    if (factory())
        return factory()();
    return std::make_unique<PlainLoginForm>();
}

std::unique_ptr<LoginForm> showLoginForm(const std::string &base, const std::string &servidor,
                                         const std::string &usuario, const std::string &password)
{
    std::unique_ptr<LoginForm> form = createLoginForm();
    form->setText(LoginBox::TxtDbName, base);
    form->setText(LoginBox::TxtServidor, servidor);
    form->setText(LoginBox::TxtUserId, usuario);
    form->setText(LoginBox::TxtUserPassword, password);
    form->setCboPlataformaDB(0);
    ui::dialogs().showModal(*form);
    // The caller owns the returned form and reads Aceptar and the boxes from it.
    return form;
}

} // namespace data
