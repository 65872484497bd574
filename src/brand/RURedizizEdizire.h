#pragma once

#include <QString>

// The brand definition: the distributor's names, links and images. Loaded once at start-up, then only read.
class RURedizizEdizire {
public:
    QString ProgramName() const { return m_programName; }
    void setProgramName(const QString& sNew);

    QString CompanyName() const { return m_companyName; }
    void setCompanyName(const QString& sNew);

    bool Dirty() const { return m_dirty; }
    void setDirty(bool bNew) { m_dirty = bNew; }

private:
    bool m_dirty = false;
    QString m_programName = QStringLiteral("Tallivox");
    QString m_companyName;
};
