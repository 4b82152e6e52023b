// The start-up against the demo databases: a small demo company (users ADMIN
// and CONSULTA) copied into a temporary folder that is also the program
// folder, nothing connected, a fixed machine and user name, scripted dialogs,
// a recording notice window and the program's end turned into a throw.
#pragma once

#include "config_fixture.h"

#include "platform/ui/notice_display.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace iniciotest {

class InicioTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // "sqlite:<folder>", the server text of the demo databases.
    std::string servidor() const { return "sqlite:" + folder_; }
    // A command text naming the demo database, followed by `resto`.
    std::string claves(const std::string &resto) const;
    // Runs the start-up with the command text; false when it ended the program.
    bool iniciar(const std::string &texto);
    // Writes "zo000do.ini" into the program folder.
    void escribirIni(const std::string &contenido) const;
    // Queues the login window: it is confirmed with these values (its
    // database and server as they were when a value is not given).
    void confirmarDialogo(const std::string &usuario, const std::string &clave,
                          const std::optional<std::string> &base = std::nullopt);
    void cancelarDialogo();

    configtest::Archivo &principal();
    long cuenta(const std::string &tabla);

    std::string folder_;
    ui::ScopedScriptedDialogs dialogs_;
    ui::ScopedRecordingNoticeDisplay notice_;

private:
    std::unique_ptr<configtest::Archivo> principal_;
    std::optional<std::string> equipo_;
    std::optional<std::string> usuario_;
};

} // namespace iniciotest
