#pragma once

#include <QMainWindow>

class QAction;
class RURedizizEdizire;

// The program's main window. Closing it, by any road, saves the project once and ends the program.
class frmMain final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    explicit frmMain(const RURedizizEdizire& brand, QWidget* parent = nullptr);

signals:
    // The window is closing: the moment to save. Emitted once, however many close requests arrive.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();

    const RURedizizEdizire& m_brand;
    QAction* m_mnuExit = nullptr;
    bool m_closed = false;
};
