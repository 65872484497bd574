/*
 * Holds the brand's texts, images and indexed links in plain fields and moves them to and from an
 * XML store key by key; LoadFromXML and SaveToXML use the same key names, which the brand tool
 * also uses. Every setter marks the object dirty, and a load or a successful save clears the flag.
 * Indexed properties are 1-based arrays reached only through inRange, so an index outside 1 to the
 * array size reads as empty and is ignored when set.
 */
#include "brand/RURedizizEdizire.h"

#include "base/TextFiles.h"
#include "platform/XmlStore.h"

namespace {

// This is the root element of a saved file; LoadFromXML does not check it.
const QString kRootName = QStringLiteral("CBBranderDefinition");

template <size_t N> bool inRange(const std::array<QString, N>& texts, qint32 lIndex)
{
    // The check is 1-based: for the six banner destinations, 1 to 6 pass while 0 and 7 do not.
    return lIndex >= 1 && lIndex <= qint32(texts.size());
}

template <size_t N> QString textAt(const std::array<QString, N>& texts, qint32 lIndex)
{
    return inRange(texts, lIndex) ? texts[size_t(lIndex - 1)] : QString();
}

// The property is replaced only when the store holds the value, so a missing key keeps the current
// one.
void loadText(const XmlStore& store, const QString& name, QString& property)
{
    if (const std::optional<QString> text = store.GetValue(name)) {
        property = *text;
    }
}

void loadBytes(XmlStore& store, const QString& name, QByteArray& property)
{
    const XmlNode* node = store.GetNode(name);
    if (node == nullptr) {
        return;
    }
    // Neither a missing node nor bytes the node cannot give change the property.
    if (const std::optional<QByteArray> bytes = node->GetBytes()) {
        property = *bytes;
    }
}

void saveBytes(XmlStore& store, const QString& name, const QByteArray& bytes)
{
    // Every image is saved as a binary node with empty text, whatever its size, so a one-byte
    // default is stored as such.
    XmlNode* node = store.AddNode(name, QString());
    node->SetBinary(true);
    node->SetBytes(bytes);
}

} // namespace

RURedizizEdizire::RURedizizEdizire(const QString& licenseFileName)
{
    if (!licenseFileName.isEmpty()) {
        m_licenseAgreement = ReadTextFile(licenseFileName);
    }
    m_bannerDestinations.fill(QStringLiteral("http://"));
    m_menuDestinations.fill(QStringLiteral("http://"));
}

// Every setter marks the brand dirty, even when the new value equals the old one.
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

void RURedizizEdizire::setCompanyURL(const QString& sNew)
{
    m_companyURL = sNew;
    m_dirty = true;
}

void RURedizizEdizire::setClickBankID(const QString& sNew)
{
    m_clickBankID = sNew;
    m_dirty = true;
}

void RURedizizEdizire::setLicenseAgreement(const QString& sNew)
{
    m_licenseAgreement = sNew;
    m_dirty = true;
}

void RURedizizEdizire::setMasterMenuCaption(const QString& sNew)
{
    m_masterMenuCaption = sNew;
    m_dirty = true;
}

void RURedizizEdizire::setProgramIcon(const QByteArray& bytes)
{
    m_programIcon = bytes;
    m_dirty = true;
}

void RURedizizEdizire::setSalesIcon(const QByteArray& bytes)
{
    m_salesIcon = bytes;
    m_dirty = true;
}

// Banner images 1 to 5 sit at array positions 0 to 4.
void RURedizizEdizire::setBannerImage1(const QByteArray& bytes)
{
    m_bannerImages[0] = bytes;
    m_dirty = true;
}

void RURedizizEdizire::setBannerImage2(const QByteArray& bytes)
{
    m_bannerImages[1] = bytes;
    m_dirty = true;
}

void RURedizizEdizire::setBannerImage3(const QByteArray& bytes)
{
    m_bannerImages[2] = bytes;
    m_dirty = true;
}

void RURedizizEdizire::setBannerImage4(const QByteArray& bytes)
{
    m_bannerImages[3] = bytes;
    m_dirty = true;
}

void RURedizizEdizire::setBannerImage5(const QByteArray& bytes)
{
    m_bannerImages[4] = bytes;
    m_dirty = true;
}

void RURedizizEdizire::setCompanyLogo(const QByteArray& bytes)
{
    m_companyLogo = bytes;
    m_dirty = true;
}

QString RURedizizEdizire::BannerDestination(qint32 lIndex) const
{
    return textAt(m_bannerDestinations, lIndex);
}

void RURedizizEdizire::setBannerDestination(qint32 lIndex, const QString& sNew)
{
    // An index outside the range changes nothing and leaves Dirty as it was.
    if (inRange(m_bannerDestinations, lIndex)) {
        m_bannerDestinations[size_t(lIndex - 1)] = sNew;
        m_dirty = true;
    }
}

QString RURedizizEdizire::MenuDestination(qint32 lIndex) const
{
    return textAt(m_menuDestinations, lIndex);
}

void RURedizizEdizire::setMenuDestination(qint32 lIndex, const QString& sNew)
{
    if (inRange(m_menuDestinations, lIndex)) {
        m_menuDestinations[size_t(lIndex - 1)] = sNew;
        m_dirty = true;
    }
}

QString RURedizizEdizire::MenuCaption(qint32 lIndex) const
{
    return textAt(m_menuCaptions, lIndex);
}

void RURedizizEdizire::setMenuCaption(qint32 lIndex, const QString& sNew)
{
    if (inRange(m_menuCaptions, lIndex)) {
        m_menuCaptions[size_t(lIndex - 1)] = sNew;
        m_dirty = true;
    }
}

bool RURedizizEdizire::LoadFromXML(const QString& sFileName)
{
    const std::unique_ptr<XmlStore> store = NewXmlStore();
    // The load's result is not checked: whatever the store ends up holding is read, and the call
    // still ends as a successful load.
    store->LoadFile(sFileName);

    loadText(*store, QStringLiteral("ProgramName"), m_programName);
    loadText(*store, QStringLiteral("CompanyName"), m_companyName);
    loadText(*store, QStringLiteral("CompanyURL"), m_companyURL);
    loadText(*store, QStringLiteral("ClickbankID"), m_clickBankID);
    loadText(*store, QStringLiteral("LicenseAgreement"), m_licenseAgreement);
    loadText(*store, QStringLiteral("MasterMenuCaption"), m_masterMenuCaption);
    for (qint32 n = 1; n <= kBannerDestinations; ++n) {
        // Key names carry the 1-based index, so "BannerDestination1" holds position 0; SaveToXML
        // writes the same names.
        loadText(*store, QStringLiteral("BannerDestination%1").arg(n), m_bannerDestinations[size_t(n - 1)]);
    }
    for (qint32 n = 1; n <= kMenuEntries; ++n) {
        loadText(*store, QStringLiteral("MenuDestination%1").arg(n), m_menuDestinations[size_t(n - 1)]);
        loadText(*store, QStringLiteral("MenuCaption%1").arg(n), m_menuCaptions[size_t(n - 1)]);
    }

    loadBytes(*store, QStringLiteral("CompanyLogo"), m_companyLogo);
    loadBytes(*store, QStringLiteral("ProgramIcon"), m_programIcon);
    loadBytes(*store, QStringLiteral("SalesIcon"), m_salesIcon);
    for (size_t i = 0; i < m_bannerImages.size(); ++i) {
        // i runs from 0, so "Banner%1" with i + 1 gives the names "Banner1" to "Banner5".
        loadBytes(*store, QStringLiteral("Banner%1").arg(i + 1), m_bannerImages[i]);
    }

    // The file name is remembered and Dirty is cleared even when the file was missing.
    m_projectFileName = sFileName;
    m_dirty = false;
    return true;
}

bool RURedizizEdizire::SaveToXML(const QString& sFileName)
{
    // An empty name keeps the remembered project file; a given name is remembered even if the save
    // then fails.
    if (!sFileName.isEmpty()) {
        m_projectFileName = sFileName;
    }
    const std::unique_ptr<XmlStore> store = NewXmlStore();
    // The store starts from a fresh document, so the file holds exactly the keys written below and
    // nothing from an earlier file.
    store->NewDocument(kRootName);

    store->SetValue(QStringLiteral("ProgramName"), m_programName);
    store->SetValue(QStringLiteral("CompanyName"), m_companyName);
    store->SetValue(QStringLiteral("CompanyURL"), m_companyURL);
    store->SetValue(QStringLiteral("ClickbankID"), m_clickBankID);
    store->SetValue(QStringLiteral("LicenseAgreement"), m_licenseAgreement);
    store->SetValue(QStringLiteral("MasterMenuCaption"), m_masterMenuCaption);
    for (qint32 n = 1; n <= kBannerDestinations; ++n) {
        store->SetValue(QStringLiteral("BannerDestination%1").arg(n), m_bannerDestinations[size_t(n - 1)]);
    }
    for (qint32 n = 1; n <= kMenuEntries; ++n) {
        store->SetValue(QStringLiteral("MenuDestination%1").arg(n), m_menuDestinations[size_t(n - 1)]);
        store->SetValue(QStringLiteral("MenuCaption%1").arg(n), m_menuCaptions[size_t(n - 1)]);
    }

    saveBytes(*store, QStringLiteral("CompanyLogo"), m_companyLogo);
    saveBytes(*store, QStringLiteral("ProgramIcon"), m_programIcon);
    saveBytes(*store, QStringLiteral("SalesIcon"), m_salesIcon);
    for (size_t i = 0; i < m_bannerImages.size(); ++i) {
        saveBytes(*store, QStringLiteral("Banner%1").arg(i + 1), m_bannerImages[i]);
    }

    // The brand file is written with the platform's ordinary permissions.
    const bool saved = store->SaveFile(m_projectFileName, FilePrivacy::Shared);
    if (saved) {
        m_dirty = false;
    }
    return saved;
}
