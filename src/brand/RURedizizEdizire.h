#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The brand definition: the distributor's names, links and images. Loaded once at start-up, then only read; the
// setters and SaveToXML serve the tool that makes brand files.
class RURedizizEdizire {
public:
    static constexpr qint32 kBannerDestinations = 6; // five banners, then the About box's logo
    static constexpr qint32 kMenuEntries = 10;

    // The licence text comes from `licenseFileName` (the shipped "default.txt" at start-up); an empty name leaves
    // it empty.
    explicit RURedizizEdizire(const QString& licenseFileName = QString());

    bool Dirty() const { return m_dirty; }
    void setDirty(bool bNew) { m_dirty = bNew; }

    QString ProjectFileName() const { return m_projectFileName; }
    void setProjectFileName(const QString& sNew) { m_projectFileName = sNew; }

    QString ProgramName() const { return m_programName; }
    void setProgramName(const QString& sNew);
    QString CompanyName() const { return m_companyName; }
    void setCompanyName(const QString& sNew);
    QString CompanyURL() const { return m_companyURL; }
    void setCompanyURL(const QString& sNew);
    QString ClickBankID() const { return m_clickBankID; }
    void setClickBankID(const QString& sNew);
    QString LicenseAgreement() const { return m_licenseAgreement; }
    void setLicenseAgreement(const QString& sNew);
    QString MasterMenuCaption() const { return m_masterMenuCaption; }
    void setMasterMenuCaption(const QString& sNew);

    QByteArray ProgramIcon() const { return m_programIcon; }
    void setProgramIcon(const QByteArray& bytes);
    QByteArray SalesIcon() const { return m_salesIcon; }
    void setSalesIcon(const QByteArray& bytes);
    QByteArray BannerImage1() const { return m_bannerImages[0]; }
    void setBannerImage1(const QByteArray& bytes);
    QByteArray BannerImage2() const { return m_bannerImages[1]; }
    void setBannerImage2(const QByteArray& bytes);
    QByteArray BannerImage3() const { return m_bannerImages[2]; }
    void setBannerImage3(const QByteArray& bytes);
    QByteArray BannerImage4() const { return m_bannerImages[3]; }
    void setBannerImage4(const QByteArray& bytes);
    QByteArray BannerImage5() const { return m_bannerImages[4]; }
    void setBannerImage5(const QByteArray& bytes);
    QByteArray CompanyLogo() const { return m_companyLogo; }
    void setCompanyLogo(const QByteArray& bytes);

    // Indexed texts, 1-based. An index outside the range reads as the empty text and is ignored when set, so that
    // a wrong index can never reach outside the arrays.
    QString BannerDestination(qint32 lIndex) const;
    void setBannerDestination(qint32 lIndex, const QString& sNew);
    QString MenuDestination(qint32 lIndex) const;
    void setMenuDestination(qint32 lIndex, const QString& sNew);
    QString MenuCaption(qint32 lIndex) const;
    void setMenuCaption(qint32 lIndex, const QString& sNew);

    // Replaces every property the file holds; what the file lacks (a missing or unreadable file lacks everything)
    // keeps its value. Always true.
    bool LoadFromXML(const QString& sFileName);
    // Writes the brand file to `sFileName`, or to ProjectFileName when it is empty. True when the file was
    // written; Dirty is cleared only then, so that a failed save still shows unsaved changes.
    bool SaveToXML(const QString& sFileName);

private:
    bool m_dirty = false;
    QString m_projectFileName;
    QString m_programName = QStringLiteral("Tallivox");
    QString m_companyName;
    QString m_companyURL = QStringLiteral("http://");
    QString m_clickBankID;
    QString m_licenseAgreement;
    QString m_masterMenuCaption = QStringLiteral("Other Tools");
    QByteArray m_programIcon = QByteArray(1, '\0');
    QByteArray m_salesIcon = QByteArray(1, '\0');
    std::array<QByteArray, 5> m_bannerImages = {QByteArray(1, '\0'), QByteArray(1, '\0'), QByteArray(1, '\0'),
                                                QByteArray(1, '\0'), QByteArray(1, '\0')};
    QByteArray m_companyLogo;
    std::array<QString, kBannerDestinations> m_bannerDestinations;
    std::array<QString, kMenuEntries> m_menuDestinations;
    std::array<QString, kMenuEntries> m_menuCaptions;
};
