#include "data/login_form.h"

namespace data {

namespace {
LoginFormFactory &factory()
{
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

} // namespace data
