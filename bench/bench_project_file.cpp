// Load and save of a project of 10,000 accounts, beside pugixml alone parsing and writing the same document (the
// floor). Both sides read and write the file the same way, so the ratio is what the project file costs on top of
// the XML library.

#include "base/SaveFile.h"
#include "model/TallivoxProject.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kAccounts = 10000;

// Built once through fixture(). It holds the temporary folder, a project of kAccounts accounts
// saved to projectFile, and scratchFile, which the save benchmarks overwrite so that projectFile
// stays as first written for the load and parse benchmarks.
struct Fixture {
    QTemporaryDir dir;
    QString projectFile;
    QString scratchFile;
    TallivoxProject project;

    Fixture()
    {
        // The default locale is set before any figure is written, so the file is always produced
        // under the same locale.
        QLocale::setDefault(QLocale::c());
        for (int i = 0; i < kAccounts; ++i) {
            auto account = std::make_shared<CBAccount>();
            account->setAccountNick(QStringLiteral("Account number %1").arg(i));
            account->setAccountLogin(QStringLiteral("vendor%1").arg(i));
            account->setAccountPassword(QStringLiteral("pa55-word-%1").arg(i));
            // i % 80 runs 0 to 79, so percentages range from 12.5 to 91.5.
            account->setAccountPercentage(12.5 + i % 80);
            account->setDataDate(QStringLiteral("12/1/2024"));
            account->setLastDaySales(i * 1.25);
            account->setLastPeriodSales(i * 37.75);
            account->setNotifyEmails(QStringLiteral("owner%1@example.test, partner@example.test").arg(i));
            project.Accounts().Add(account);
        }
        projectFile = dir.filePath(QStringLiteral("accts.dat"));
        scratchFile = dir.filePath(QStringLiteral("scratch.dat"));
        project.SaveToXML(projectFile);
    }
};

Fixture& fixture()
{
    // A function-local static, constructed on the first call only; main calls it before running,
    // so filling and saving 10,000 accounts falls outside every timed loop.
    static Fixture instance;
    return instance;
}

QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Appends each chunk pugixml hands to write() onto bytes. A fresh writer per iteration keeps bytes
// from growing across iterations.
class StringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
    QByteArray bytes;
};

void ProjectLoad(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // A new project each iteration, so every load starts from an empty account list; the count
        // passed to DoNotOptimize keeps the result in use.
        TallivoxProject project;
        project.LoadFromXML(f.projectFile);
        benchmark::DoNotOptimize(project.Accounts().Count());
    }
}

void PugixmlParse(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // The file is read inside the loop, so the floor's time includes the read, as the project
        // load does.
        const QByteArray bytes = readAll(f.projectFile);
        pugi::xml_document document;
        // parse_ws_pcdata keeps whitespace-only text nodes as well.
        benchmark::DoNotOptimize(
            document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata));
    }
}

void ProjectSave(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.project.SaveToXML(f.scratchFile));
    }
}

void PugixmlWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    // Parsed once, outside the loop: only serialising and writing the file are timed.
    const QByteArray bytes = readAll(f.projectFile);
    pugi::xml_document document;
    document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    for (auto _ : state) {
        StringWriter writer;
        document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
        benchmark::DoNotOptimize(SaveFileAtomically(f.scratchFile, writer.bytes, FilePrivacy::Personal));
    }
}

BENCHMARK(ProjectLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectSave)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlWrite)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so that the ratios can be printed after the table.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Only per-iteration runs are kept; aggregate rows such as means from repetitions are
            // skipped.
            if (run.run_type == Run::RT_Iteration) {
                // Keyed by benchmark name. Adjusted times are per iteration in the benchmark's
                // unit, milliseconds here.
                m_times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
    }

    void printRatios() const
    {
        std::printf("\n%d accounts, file of %lld bytes\n", kAccounts,
                    static_cast<long long>(QFile(fixture().projectFile).size()));
        printRatio("load", "ProjectLoad", "PugixmlParse");
        printRatio("save", "ProjectSave", "PugixmlWrite");
    }

    // Both clocks: on a shared machine the wall clock also counts other processes' time.
    void printRatio(const char* what, const std::string& ours, const std::string& floor) const
    {
        const auto o = m_times.find(ours);
        const auto f = m_times.find(floor);
        // A name missing from the map, as when a filter skipped that benchmark, or a zero floor
        // prints nothing rather than dividing by zero.
        if (o == m_times.end() || f == m_times.end() || f->second.real <= 0 || f->second.cpu <= 0) {
            return;
        }
        std::printf("%s: %.2f ms against a floor of %.2f ms (ratio %.2f); CPU %.2f ms against %.2f ms (ratio %.2f)\n",
                    what, o->second.real, f->second.real, o->second.real / f->second.real, o->second.cpu, f->second.cpu,
                    o->second.cpu / f->second.cpu);
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Only after RunSpecifiedBenchmarks has filled m_times can the ratios be printed.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
