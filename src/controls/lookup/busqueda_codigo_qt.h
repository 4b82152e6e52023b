// The lookup box as a widget: the text box, the list, the three images and
// the calendar frame, laid out in twips, with the keys, clicks and focus of
// each control handed to the box's logic (busqueda_codigo.h).
#pragma once

#include "controls/lookup/busqueda_codigo.h"

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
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

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    class Controles;
    std::unique_ptr<Controles> controles_;
    std::unique_ptr<BusquedaCodigo> caja_;
};

} // namespace lookup
