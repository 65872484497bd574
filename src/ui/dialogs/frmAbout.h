#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;
class RURedizizEdizire;

// The About box: the program's name and version, the distributor's name as a link to the distributor's address,
// and the brand's logo as a link of its own. Each opening builds a new box, which reads the brand as it is then.
class frmAbout final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAbout)

public:
    // `icon` is the one the main window shows at the moment: the box takes it as its own.
    frmAbout(const RURedizizEdizire& brand, const QIcon& icon, QWidget* parent = nullptr);

    QWidget* picLogo() const { return m_picLogo; }
    QLabel* imgLogo() const { return m_imgLogo; }
    QLabel* lblVersion() const { return m_lblVersion; }
    QLabel* lblDistributed() const { return m_lblDistributed; }
    QPushButton* cmdClose() const { return m_cmdClose; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load(const QIcon& icon);
    void showLogo();

    const RURedizizEdizire& m_brand;
    QWidget* m_picLogo = nullptr;
    QLabel* m_imgLogo = nullptr;
    QLabel* m_lblVersion = nullptr;
    QLabel* m_lblDistributed = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
