// What the text-field tests share: one offscreen application, the regional
// settings of the original workstations, scripted dialogs, and a field that
// is either the headless model or a real QLineEdit, typed into as its host
// form would (KeyDown, KeyPress, then the box applies the code).
#pragma once

#include "forms/caja_texto.h"
#include "forms/matriz_textos.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_dialogs.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class QLineEdit;

QApplication &aplicacionTextos();

class EntornoTextos : public ::testing::Test
{
protected:
    EntornoTextos();
    ~EntornoTextos() override;

    rt::RegionalScope regional_{rt::RegionalSettings::spanishArgentina()};
    ui::ScopedScriptedDialogs dialogos_;
};

// A field to type into. Keys are characters: '\b' is backspace, '\r' Enter.
class Campo
{
public:
    virtual ~Campo() = default;
    virtual forms::CajaTexto &caja() = 0;
    virtual void teclear(const std::string &teclas) = 0;

    // Tag, MaxLength, Text and then the caret.
    void preparar(const std::string &tag, int maxLength, const std::string &texto = {}, int caret = 0);
};

enum class Clase { Modelo, LineEdit };
std::unique_ptr<Campo> crearCampo(Clase clase);
std::string nombreClase(const ::testing::TestParamInfo<Clase> &info);
void PrintTo(Clase clase, std::ostream *os);

// Sends a key to a widget as the keyboard would.
void enviarTecla(QWidget &destino, char tecla);
