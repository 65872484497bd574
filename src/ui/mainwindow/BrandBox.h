#pragma once

#include <QFrame>

class QLabel;

// The white box with the dark red border under the totals, holding the two lines that offer the program's
// custom branding. A click on either line is reported as one event.
class BrandBox final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandBox)

public:
    explicit BrandBox(QWidget* parent = nullptr);

    QLabel* lblBrand() const { return m_lblBrand; }
    QLabel* lblBrand2() const { return m_lblBrand2; }

signals:
    void brandLinkClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* addLine(const char* name, const QString& text, const QColor& colour, const QRect& windowPlace);

    QLabel* m_lblBrand = nullptr;
    QLabel* m_lblBrand2 = nullptr;
};
