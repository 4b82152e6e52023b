// A fresh copy of the demo database for every test, the shared DB_Dll opened
// on it, the workstation PC1 of user ana, a program folder of its own,
// scripted dialogs and a plain second connection for arranging rows.
#pragma once

#include "db/demo_fixture.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace voucherprint {

class VoucherDbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    demotest::Db &sql() { return *check_; }
    void cfg(const std::string &clave, const std::string &valor);
    // Writes `contenido` into `ruta` (folders made as needed); returns the path.
    std::string archivo(const std::string &ruta, const std::string &contenido);
    static std::string leer(const std::string &ruta);
    // The program folder with its final separator.
    std::string programa() const { return folder_ + "/prog/"; }

    std::string folder_;
    ui::ScopedScriptedDialogs dialogs_;
    std::unique_ptr<demotest::Db> check_;
};

} // namespace voucherprint
