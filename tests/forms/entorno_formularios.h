// What the form tests share: one offscreen application, a program folder of
// their own for "zo000do.ini", a fixed workstation user, database and
// executable name, and small helpers to build a form of named controls.
#pragma once

#include "forms/colores_formulario.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

QApplication &aplicacion();

class EntornoFormularios : public ::testing::Test
{
protected:
    // Before any fixture member: widgets need the application first.
    static void SetUpTestSuite() { aplicacion(); }
    void SetUp() override;
    void TearDown() override;

    // Writes "zo000do.ini" in the program folder.
    void escribirIni(const std::string &contenido);
    std::string carpeta() const { return carpeta_.path().toStdString(); }

    // A control of type T named `nombre` under `padre`.
    template <class T, class... Args> T *control(QWidget &padre, const char *nombre, Args &&...args)
    {
        auto *w = new T(std::forward<Args>(args)..., &padre);
        w->setObjectName(nombre);
        return w;
    }

private:
    QTemporaryDir carpeta_;
    std::string carpetaAnterior_;
};

// A font of that family and point size.
QFont fuente(const char *familia, double puntos);
