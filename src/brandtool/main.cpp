// tallivox-brand: makes and inspects brand files, so that a distributor can give Tallivox its own names, links and
// images without building anything.

#include "base/TextFiles.h"
#include "brand/RURedizizEdizire.h"
#include "platform/XmlStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// These are the exit codes the help text lists; success returns 0 directly.
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadInput = 2;

// Printed as is by --help; its key lists must stay in step with textKeys and imageKeys.
const char* const kHelp = R"(Usage:
  tallivox-brand make VALUES OUTPUT [--images DIR] [--license FILE]
  tallivox-brand dump BRANDFILE
  tallivox-brand --help

make  writes the brand file OUTPUT (usually "default.brn", placed beside the program or in its data folder)
      from the text file VALUES. Every line of VALUES is KEY=VALUE; empty lines and lines starting with # are
      skipped. A key that is not given keeps the program's own value. Text keys:
        ProgramName  CompanyName  CompanyURL  ClickbankID  LicenseAgreement  MasterMenuCaption
        BannerDestination1 .. BannerDestination6   (6 is the link of the About box's logo)
        MenuDestination1 .. MenuDestination10  MenuCaption1 .. MenuCaption10
      An empty MasterMenuCaption hides the tools menu; an empty MenuCaptionN hides entry N.
      In a value, \n, \r, \t and \\ stand for a line feed, a carriage return, a tab and a backslash.
      Image keys name a file in DIR (default: the folder of VALUES), stored byte for byte:
        ProgramIcon  SalesIcon   (icon files, .ico)
        Banner1 .. Banner5       (images a web browser shows: .gif, .png, .jpg)
        CompanyLogo              (an image for the About box)
      --license FILE  takes the licence text from FILE instead of the LicenseAgreement key.
      Nothing is written when any input is wrong.

dump  prints the values of BRANDFILE in the form that make reads, then the size of each image in bytes.

Exit codes: 0 done, 1 the brand file could not be written, 2 wrong input or usage.
)";

void print(FILE* stream, const QString& text)
{
    // Every message goes out as UTF-8 bytes, whatever the console's code page.
    std::fputs(text.toUtf8().constData(), stream);
}

int fail(const QString& message)
{
    // Every input error ends here, so each one returns exit code 2, and nothing has been written
    // by then.
    print(stderr, QStringLiteral("tallivox-brand: %1\n").arg(message));
    return kExitBadInput;
}

// This is the inverse of unescaped, so dump's output reads back through make: a line feed becomes
// a backslash and "n", and a backslash becomes two backslashes. Every other character passes
// unchanged, "=" included, since make splits a line at its first "=".
QString escaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\')) {
            out += text[i];
            continue;
        }
        // A backslash as the last character has nothing to escape, so the value is refused.
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i].unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        // Any other escape, "\x" for one, is refused rather than kept.
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Every key of the brand file, in the file's order, with the property it stands for.
struct TextKey {
    // The key as it appears in both the values file and the brand file.
    QString name;
    // std::function holds either a member function pointer directly or a lambda for an indexed
    // property.
    std::function<QString(const RURedizizEdizire&)> get;
    std::function<void(RURedizizEdizire&, const QString&)> set;
};

struct ImageKey {
    QString name;
    std::function<QByteArray(const RURedizizEdizire&)> get;
    std::function<void(RURedizizEdizire&, const QByteArray&)> set;
};

std::vector<TextKey> textKeys()
{
    using B = RURedizizEdizire;
    std::vector<TextKey> keys = {
        {QStringLiteral("ProgramName"), &B::ProgramName, &B::setProgramName},
        {QStringLiteral("CompanyName"), &B::CompanyName, &B::setCompanyName},
        {QStringLiteral("CompanyURL"), &B::CompanyURL, &B::setCompanyURL},
        {QStringLiteral("ClickbankID"), &B::ClickBankID, &B::setClickBankID},
        {QStringLiteral("LicenseAgreement"), &B::LicenseAgreement, &B::setLicenseAgreement},
        {QStringLiteral("MasterMenuCaption"), &B::MasterMenuCaption, &B::setMasterMenuCaption},
    };
    // Each lambda captures its own n by value, so the key "BannerDestination3" always reaches
    // index 3.
    for (qint32 n = 1; n <= B::kBannerDestinations; ++n) {
        keys.push_back({QStringLiteral("BannerDestination%1").arg(n),
                        [n](const B& brand) { return brand.BannerDestination(n); },
                        [n](B& brand, const QString& text) { brand.setBannerDestination(n, text); }});
    }
    for (qint32 n = 1; n <= B::kMenuEntries; ++n) {
        keys.push_back({QStringLiteral("MenuDestination%1").arg(n),
                        [n](const B& brand) { return brand.MenuDestination(n); },
                        [n](B& brand, const QString& text) { brand.setMenuDestination(n, text); }});
        // Destination and caption of one entry alternate as in the brand file: MenuDestination1,
        // MenuCaption1, MenuDestination2, and so on.
        keys.push_back({QStringLiteral("MenuCaption%1").arg(n), [n](const B& brand) { return brand.MenuCaption(n); },
                        [n](B& brand, const QString& text) { brand.setMenuCaption(n, text); }});
    }
    return keys;
}

std::vector<ImageKey> imageKeys()
{
    using B = RURedizizEdizire;
    return {
        {QStringLiteral("CompanyLogo"), &B::CompanyLogo, &B::setCompanyLogo},
        {QStringLiteral("ProgramIcon"), &B::ProgramIcon, &B::setProgramIcon},
        {QStringLiteral("SalesIcon"), &B::SalesIcon, &B::setSalesIcon},
        {QStringLiteral("Banner1"), &B::BannerImage1, &B::setBannerImage1},
        {QStringLiteral("Banner2"), &B::BannerImage2, &B::setBannerImage2},
        {QStringLiteral("Banner3"), &B::BannerImage3, &B::setBannerImage3},
        {QStringLiteral("Banner4"), &B::BannerImage4, &B::setBannerImage4},
        {QStringLiteral("Banner5"), &B::BannerImage5, &B::setBannerImage5},
    };
}

// Why a key that is not in the tables is wrong: an indexed key with an index outside its range, or no key at all.
QString unknownKeyMessage(const QString& key, int lineNumber)
{
    // Only a known stem followed by digits is reported as out of range: "Banner0" and
    // "BannerDestination7" are, while "Banners" is an unknown key.
    static const QRegularExpression indexed(
        QStringLiteral("^(BannerDestination|MenuDestination|MenuCaption|Banner)([0-9]+)$"));
    const QRegularExpressionMatch match = indexed.match(key);
    if (match.hasMatch()) {
        const QString stem = match.captured(1);
        // Banner images take 1 to 5; the other stems use the class's own counts.
        const int last = stem == QLatin1String("BannerDestination") ? RURedizizEdizire::kBannerDestinations
                         : stem == QLatin1String("Banner")          ? 5
                                                                    : RURedizizEdizire::kMenuEntries;
        return QStringLiteral("line %1: index out of range in \"%2\": %3 takes 1 to %4")
            .arg(lineNumber)
            .arg(key, stem)
            .arg(last);
    }
    return QStringLiteral("line %1: unknown key \"%2\" (see --help for the keys)").arg(lineNumber).arg(key);
}

QByteArray readWholeFile(const QString& fileName, bool& ok)
{
    QFile file(fileName);
    // isFile comes first, so a folder or a missing path is refused before any open.
    ok = QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly);
    QByteArray bytes = ok ? file.readAll() : QByteArray();
    // A read error after a successful open also clears ok; the partial bytes are returned, but
    // both callers then stop.
    ok = ok && file.error() == QFileDevice::NoError;
    return bytes;
}

// Reads and checks every input line before anything is written. The brand starts from the class's
// defaults, with an empty licence, so keys left out keep those values.
int make(const QString& valuesFile, const QString& outputFile, QString imagesFolder, const QString& licenseFile)
{
    bool ok = false;
    const QByteArray valuesBytes = readWholeFile(valuesFile, ok);
    if (!ok) {
        return fail(QStringLiteral("cannot read the values file \"%1\"").arg(valuesFile));
    }
    if (imagesFolder.isEmpty()) {
        // Image names are then resolved beside the values file, whatever the current folder.
        imagesFolder = QFileInfo(valuesFile).absolutePath();
    }
    const QDir images(imagesFolder);
    if (!images.exists()) {
        return fail(QStringLiteral("the images folder \"%1\" does not exist").arg(imagesFolder));
    }

    // Lookup tables by key name, built from the same lists that dump prints.
    std::map<QString, TextKey> texts;
    for (const TextKey& key : textKeys()) {
        texts.emplace(key.name, key);
    }
    std::map<QString, ImageKey> pictures;
    for (const ImageKey& key : imageKeys()) {
        pictures.emplace(key.name, key);
    }

    RURedizizEdizire brand;
    QStringList seen;
    // The values file is read as UTF-8. Splitting at LF and chopping a trailing CR below reads LF
    // and CR LF files alike, and the empty piece after a final line feed is skipped as an empty
    // line.
    const QStringList lines = QString::fromUtf8(valuesBytes).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        // Indented comments are skipped too: "  # note" counts as a comment.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#'))) {
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            return fail(QStringLiteral("line %1: expected KEY=VALUE").arg(lineNumber));
        }
        const QString key = line.left(equals).trimmed();
        // The key is trimmed but the value is not, so spaces around a text value are stored.
        const QString value = line.mid(equals + 1);
        // Duplicates are caught before the key is checked, so even an unknown key given twice
        // reports the repetition first.
        if (seen.contains(key)) {
            return fail(QStringLiteral("line %1: \"%2\" is given twice").arg(lineNumber).arg(key));
        }
        seen << key;
        if (const auto text = texts.find(key); text != texts.end()) {
            const std::optional<QString> plain = unescaped(value);
            if (!plain) {
                return fail(QStringLiteral("line %1: a backslash must be followed by n, r, t or \\").arg(lineNumber));
            }
            text->second.set(brand, *plain);
        } else if (const auto picture = pictures.find(key); picture != pictures.end()) {
            // For images, spaces around the file name are dropped.
            const QString fileName = value.trimmed();
            // Image names stay inside the images folder, so that a values file cannot pull in any file it likes.
            const QString path = images.absoluteFilePath(fileName);
            // For example, with DIR /data/img, "../x.ico" cleans to /data/x.ico and is refused;
            // "." cleans to /data/img itself, which lacks the trailing "/", and is refused too.
            if (fileName.isEmpty() || QDir::isAbsolutePath(fileName) ||
                !QDir::cleanPath(path).startsWith(QDir::cleanPath(images.absolutePath()) + QLatin1Char('/'))) {
                return fail(
                    QStringLiteral("line %1: %2 must name a file in the images folder").arg(lineNumber).arg(key));
            }
            const QByteArray bytes = readWholeFile(path, ok);
            if (!ok) {
                return fail(QStringLiteral("line %1: missing image \"%2\" for %3").arg(lineNumber).arg(path, key));
            }
            picture->second.set(brand, bytes);
        } else {
            return fail(unknownKeyMessage(key, lineNumber));
        }
    }

    // The licence file is checked only after every line, so its conflict with the LicenseAgreement
    // key is found wherever that key stands.
    if (!licenseFile.isEmpty()) {
        if (seen.contains(QStringLiteral("LicenseAgreement"))) {
            return fail(QStringLiteral("the licence is given both by --license and by the LicenseAgreement key"));
        }
        // This is checked first because ReadTextFile gives the empty text on failure, which would
        // otherwise pass unnoticed.
        if (!QFileInfo(licenseFile).isFile()) {
            return fail(QStringLiteral("cannot read the licence file \"%1\"").arg(licenseFile));
        }
        brand.setLicenseAgreement(ReadTextFile(licenseFile));
    }

    // This is the only write: SaveToXML replaces OUTPUT, and by then every check has passed.
    if (!brand.SaveToXML(outputFile)) {
        print(stderr, QStringLiteral("tallivox-brand: cannot write \"%1\"\n").arg(outputFile));
        return kExitWriteFailed;
    }
    return 0;
}

int dump(const QString& brandFile)
{
    // A separate store checks that the file loads at all, since LoadFromXML always reports success
    // and would print the defaults for an unreadable file.
    if (!QFileInfo(brandFile).isFile() || !NewXmlStore()->LoadFile(brandFile)) {
        return fail(QStringLiteral("\"%1\" cannot be read as a brand file").arg(brandFile));
    }
    RURedizizEdizire brand;
    brand.LoadFromXML(brandFile);
    QString out;
    // Text values print in file order and escaped, so the output is a valid VALUES file.
    for (const TextKey& key : textKeys()) {
        out += key.name + QLatin1Char('=') + escaped(key.get(brand)) + QLatin1Char('\n');
    }
    // Image sizes are printed as comment lines, which make skips, so feeding dump's output to make
    // restores the texts but leaves the images at their defaults.
    for (const ImageKey& key : imageKeys()) {
        out += QStringLiteral("# %1: %2 bytes\n").arg(key.name).arg(key.get(brand).size());
    }
    print(stdout, out);
    return 0;
}

// fail already prints the message and gives the exit code; this adds the hint.
int usageError(const QString& message)
{
    fail(message);
    print(stderr, QStringLiteral("Try tallivox-brand --help\n"));
    return kExitBadInput;
}

} // namespace

int main(int argc, char* argv[])
{
    // The application object is created first, since arguments() reads the command line from it.
    QCoreApplication application(argc, argv);
    // mid(1) drops the program's own name.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        return usageError(QStringLiteral("no command given"));
    }
    const QString command = arguments.takeFirst();
    // Help is accepted in three spellings, and only as the command in the first argument.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        print(stdout, QString::fromUtf8(kHelp));
        return 0;
    }
    if (command == QLatin1String("dump")) {
        if (arguments.size() != 1) {
            return usageError(QStringLiteral("dump takes one brand file"));
        }
        return dump(arguments.first());
    }
    if (command != QLatin1String("make")) {
        return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
    }

    QStringList files;
    QString imagesFolder;
    QString licenseFile;
    // Options and file names may come in any order; a repeated option keeps its last value.
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        // The word after an option is taken as its value even when it starts with "--".
        if (argument == QLatin1String("--images") || argument == QLatin1String("--license")) {
            if (arguments.isEmpty()) {
                return usageError(QStringLiteral("%1 needs a value").arg(argument));
            }
            (argument == QLatin1String("--images") ? imagesFolder : licenseFile) = arguments.takeFirst();
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Any other word starting with "--" is an unknown option, so a file name cannot begin
            // with "--".
            return usageError(QStringLiteral("unknown option \"%1\"").arg(argument));
        } else {
            files << argument;
        }
    }
    // The first file name is VALUES, the second OUTPUT.
    if (files.size() != 2) {
        return usageError(QStringLiteral("make takes a values file and an output file"));
    }
    return make(files[0], files[1], imagesFolder, licenseFile);
}
