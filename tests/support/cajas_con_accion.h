// Scripted boxes that let the test act while a box is on the screen, as the
// operator may before answering: another program mends what failed, so that
// Retry finds it mended. Installed for the object's life in place of the
// dialog service in force, which comes back afterwards.
#pragma once

#include "platform/ui/scripted_dialogs.h"

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

class CajasConAccion : public ui::ScriptedDialogs
{
public:
    // Runs with each message box's title and text before the box takes its
    // answer, which it may still queue.
    std::function<void(const std::string &titulo, const std::string &texto)> alMostrar;

    // Runs `accion` while each box whose title holds `tituloParte` waits,
    // before it takes its answer; `esperas` counts those boxes.
    void mientrasEspera(const std::string &tituloParte, std::function<void()> accion)
    {
        alMostrar = [this, tituloParte, accion = std::move(accion)](const std::string &titulo, const std::string &) {
            if (titulo.find(tituloParte) == std::string::npos)
                return;
            ++esperas;
            accion();
        };
    }
    int esperas = 0;

    int msgBox(const std::string &prompt, int style, const std::string &title) override
    {
        if (alMostrar)
            alMostrar(title, prompt);
        return ScriptedDialogs::msgBox(prompt, style, title);
    }
};

class CajasConAccionInstaladas
{
public:
    CajasConAccionInstaladas()
    {
        auto propias = std::make_unique<CajasConAccion>();
        cajas_ = propias.get();
        anteriores_ = ui::setDialogs(std::move(propias));
    }
    ~CajasConAccionInstaladas() { ui::setDialogs(std::move(anteriores_)); }
    CajasConAccionInstaladas(const CajasConAccionInstaladas &) = delete;
    CajasConAccionInstaladas &operator=(const CajasConAccionInstaladas &) = delete;

    CajasConAccion *operator->() { return cajas_; }
    CajasConAccion &operator*() { return *cajas_; }

private:
    CajasConAccion *cajas_;
    std::unique_ptr<ui::DialogService> anteriores_;
};

} // namespace testsupport
