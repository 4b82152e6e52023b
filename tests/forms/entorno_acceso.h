// What the tests of the login window share: one offscreen application, a
// program folder and a home folder of their own, a fixed encoding key, the
// scripted dialog service and a fresh data-access object for every test.
#pragma once

#include "platform/ui/scripted_dialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

QApplication &aplicacionAcceso();

class EntornoAcceso : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { aplicacionAcceso(); }
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path carpeta() const { return carpeta_ / "programa"; }
    std::filesystem::path escritorio() const { return carpeta_ / "casa" / "Desktop"; }
    // A folder with an empty database "<nombre>.db", as the embedded server names it.
    std::filesystem::path carpetaConBase(const std::string &nombre) const;

    void escribirBases(const std::string &bytes) const;
    std::string leerBases() const;
    static std::string leer(const std::filesystem::path &archivo);
    // An executable script in `archivo` that writes its argument count and
    // arguments, one a line, to `salida`.
    static void escribirGuion(const std::filesystem::path &archivo, const std::filesystem::path &salida);
    // Waits a little for a file a started program writes.
    static bool esperarArchivo(const std::filesystem::path &archivo);

    ui::ScopedScriptedDialogs dialogos;

private:
    std::filesystem::path carpeta_;
    std::string anterior_;
    std::vector<std::pair<std::string, std::optional<std::string>>> entorno_;
};
