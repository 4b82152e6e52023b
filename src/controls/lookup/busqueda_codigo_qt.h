// The lookup box as a widget: the text box, the list, the three images and
// the calendar frame, laid out in twips, with the keys, clicks and focus of
// each control handed to the box's logic (busqueda_codigo.h).
#pragma once

#include "controls/lookup/busqueda_codigo.h"

#include <QWidget>

#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class QLineEdit;
class QListWidget;

namespace lookup {

class BusquedaCodigoQt : public QWidget
{
public:
    explicit BusquedaCodigoQt(QWidget *parent = nullptr);
    ~BusquedaCodigoQt() override;

    BusquedaCodigo &Caja() { return *caja_; }
    BusquedaCodigo *operator->() { return caja_.get(); }

    QLineEdit *TxtBusqueda = nullptr;
    QListWidget *LstBusqueda = nullptr;
    QLabel *IMGOK = nullptr;
    QLabel *imgMas = nullptr;
    QLabel *ImgX = nullptr;
    QFrame *Calendar = nullptr;
    // The calendar inside the frame.
    QComboBox *CmbMes = nullptr;
    QComboBox *CmbAnio = nullptr; // "CmbAño"
    std::array<QLabel *, 7> LblDesc{};
    std::array<QToolButton *, 42> OptDia{};
    QButtonGroup *GrupoDias = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void crearCalendario();
    // What the box shows of its place: the text row, and under it the
    // calendar or the rows listed. The rest (the white of a list shorter
    // than the box, or of no list at all) is left to the window below, so
    // that a click there reaches the field the box lies over.
    void ajustarSuperficie();

    class Controles;
    std::unique_ptr<Controles> controles_;
    std::unique_ptr<BusquedaCodigo> caja_;
};

} // namespace lookup
