/*
 * Builds the main window with a title from the brand and a File menu whose Exit entry closes it.
 * Every close, whether from the menu or elsewhere, passes through closeEvent.
 */
#include "ui/frmMain.h"

#include "brand/WindowTitle.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

frmMain::frmMain(const RURedizizEdizire& brand, QWidget* parent) : QMainWindow(parent), m_brand(brand)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(WindowTitle(m_brand));
    buildMenus();
}

void frmMain::buildMenus()
{
    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    m_mnuExit->setObjectName(QStringLiteral("mnuExit"));
    m_mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(m_mnuExit, &QAction::triggered, this, &QWidget::close);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // m_closed lets closing fire only on the first close request; later requests are still
    // accepted.
    if (!m_closed) {
        m_closed = true;
        emit closing();
    }
    event->accept();
}
