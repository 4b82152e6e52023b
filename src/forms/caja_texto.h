// The text box as the text-field utility sees it: the properties its rules
// read and write (DataField, Tag, Text, MaxLength, SelStart, SelLength,
// TabIndex), with the classic text box's rules: the caret counts from 0,
// writing Text puts it back at 0, MaxLength 0 means no limit and limits only
// what is typed, never what a program writes. A headless model for logic and
// tests; caja_texto_qt.h shows the same box over a QLineEdit.
#pragma once

#include <string>

namespace forms {

class CajaTexto
{
public:
    virtual ~CajaTexto() = default;

    virtual std::string DataField() const = 0;
    virtual void setDataField(const std::string &campo) = 0;
    virtual std::string Tag() const = 0;
    virtual void setTag(const std::string &tag) = 0;
    virtual std::string Text() const = 0;
    // The caret goes back to 0 and nothing stays selected.
    virtual void setText(const std::string &texto) = 0;
    virtual int MaxLength() const = 0;
    virtual void setMaxLength(int largo) = 0;
    // Characters, not bytes. A caret beyond the text stops at its end.
    virtual int SelStart() const = 0;
    virtual void setSelStart(int posicion) = 0; // clears the selection
    virtual int SelLength() const = 0;
    virtual void setSelLength(int largo) = 0; // from SelStart, cut at the end
    virtual int TabIndex() const = 0;
    virtual void setTabIndex(int orden) = 0;

    // What typing does, as against a text the program writes: `texto` put
    // in place of the selection with the caret after it; the selection, or
    // else the character before the caret, deleted. A box that keeps an edit
    // history of its own (the Qt view) records each as a step the user can
    // undo, as his own typing there; writing Text clears that history.
    virtual void Teclear(const std::string &texto);
    virtual void BorrarAtras();
};

class CajaTextoModelo : public CajaTexto
{
public:
    std::string DataField() const override { return campo_; }
    void setDataField(const std::string &campo) override { campo_ = campo; }
    std::string Tag() const override { return tag_; }
    void setTag(const std::string &tag) override { tag_ = tag; }
    std::string Text() const override { return texto_; }
    void setText(const std::string &texto) override;
    int MaxLength() const override { return maxLength_; }
    void setMaxLength(int largo) override;
    int SelStart() const override { return selStart_; }
    void setSelStart(int posicion) override;
    int SelLength() const override { return selLength_; }
    void setSelLength(int largo) override;
    int TabIndex() const override { return tabIndex_; }
    void setTabIndex(int orden) override { tabIndex_ = orden; }

private:
    std::string campo_;
    std::string tag_;
    std::string texto_;
    int maxLength_ = 0;
    int selStart_ = 0;
    int selLength_ = 0;
    int tabIndex_ = 0;
};

// What a text box does with a KeyPress code that its handler let through:
// backspace (8) deletes the selection or the character before the caret; a
// character replaces the selection when the result fits MaxLength and is
// refused otherwise; Enter and other control codes change nothing (a
// single-line box has no use for them). Applied as typing (Teclear,
// BorrarAtras), so that the box's own Undo takes it back.
void AplicarTecla(CajaTexto &caja, int keyAscii);

} // namespace forms
