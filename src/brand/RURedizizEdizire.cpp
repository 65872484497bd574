#include "brand/RURedizizEdizire.h"

void RURedizizEdizire::setProgramName(const QString& sNew)
{
    m_programName = sNew;
    m_dirty = true;
}

void RURedizizEdizire::setCompanyName(const QString& sNew)
{
    m_companyName = sNew;
    m_dirty = true;
}
