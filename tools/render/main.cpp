// report-render: lets template authors check a template without the host. Loads a .fr3 file, binds
// variables and CSV data sets given on the command line, prepares the report and writes a PDF or one
// picture per page. With --job the template is filled with the job the host has published instead,
// by the report drivers of a print run (as the designer's job preview fills it).

#include "JobPreviewFill.h"
#include "PdfPageWriter.h"
#include "Render.h"
#include "Report.h"
#include "TableDataSet.h"
#include "UserDataSet.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

using namespace tarvex::app;

using namespace tarvex::engine;

namespace {

// Stands in for a data set the template uses but the command line did not give: its records are
// empty, so every field prints as nothing.
class BlankDataSet : public UserDataSet {
public:
    using UserDataSet::UserDataSet;
    std::optional<Value> fieldValue(const QString&) const override { return Value(); }
};

void err(const QString& s) {
    std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData());
}

// The template kinds --job takes, by the report they print.
int templateKindOf(const QString& name) {
    static const char* const kNames[] = {"chromatogram", "noise",      "statistics",
                                         "rtl",          "graduation", "packet"};
    for (int i = 0; i < int(std::size(kNames)); ++i)
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// The pages as one picture file each; their names on standard output. `doneStatus` is the exit
// status when they are written.
int writeImages(const PreparedReport& prepared, const QString& out, const QString& suffix, int dpi,
                const RenderOptions& options, int warningCount, int doneStatus) {
    QString error;
    const QStringList files = exportImages(prepared, out, suffix, dpi, &error, options);
    if (files.isEmpty()) {
        err(error.isEmpty() ? QStringLiteral("nothing written") : error);
        return 4;
    }
    for (const QString& f : files)
        std::printf("%s\n", f.toLocal8Bit().constData());
    if (warningCount)
        std::printf("%d warning(s)\n", warningCount);
    return doneStatus;
}

struct JobRun {
    QString templatePath;
    int kind = 1;
    QString out;
    bool pdf = true;
    QString suffix;
    int dpi = 96;
    RenderOptions options;
    bool quiet = false;
    bool strict = false;
};

// The template filled with the published job by the report drivers, then written out.
int renderWithJob(const JobRun& run) {
    QFile file(run.templatePath);
    if (!file.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("%1: %2").arg(run.templatePath, file.errorString()));
        return 2;
    }
    const tarvex::designer::JobPreview job = MakeJobPreview(run.kind);
    PreparedReport prepared;
    QStringList notes;
    QString error;
    if (!job.prepare(file.readAll(), prepared, &notes, &error)) {
        err(QStringLiteral("%1: %2").arg(run.templatePath, error));
        return 3;
    }
    // What the run could not draw or say, the fall-back to the host's picture among it.
    if (!run.quiet)
        for (const QString& n : notes)
            err(QStringLiteral("warning: %1").arg(n));
    const int warningCount = int(notes.size());
    const QString warned = warningCount ? QStringLiteral(", %1 warning(s)").arg(warningCount) : QString();
    const int doneStatus = warningCount && run.strict ? 5 : 0;
    if (run.pdf) {
        if (!exportPdf(prepared, run.out, &error, run.options)) {
            err(error);
            return 4;
        }
        std::printf("%s: %d page(s)%s\n", run.out.toLocal8Bit().constData(), int(prepared.pages.size()),
                    warned.toLocal8Bit().constData());
        return doneStatus;
    }
    return writeImages(prepared, run.out, run.suffix, run.dpi, run.options, warningCount, doneStatus);
}

} // namespace

int main(int argc, char** argv) {
    // Drawing needs fonts but no screen: run headless unless a display is there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("report-render"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEX_VERSION));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Prepares a .fr3 report template and writes it as PDF or as one picture per page.\n"
        "Data sets the template uses and no --data option gives print --missing-rows empty records."));
    cli.addHelpOption();
    cli.addVersionOption();
    cli.addPositionalArgument(QStringLiteral("TEMPLATE.fr3"), QStringLiteral("The report template."));
    const QCommandLineOption varOpt(QStringLiteral("var"),
                                    QStringLiteral("Set a report variable; the value is an expression, so "
                                                   "texts need quotes: --var \"Title='Run 5'\"."),
                                    QStringLiteral("name=expression"));
    const QCommandLineOption dataOpt(
        QStringLiteral("data"),
        QStringLiteral("Bind a CSV file (first line: field names) as the data set of that name."),
        QStringLiteral("name=file.csv"));
    const QCommandLineOption outOpt(
        QStringList{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral(
            "Output file: .pdf, or .png/.jpg/.bmp for one picture per page (out-1.png, out-2.png ...)."),
        QStringLiteral("file"));
    const QCommandLineOption missingOpt(
        QStringLiteral("missing-rows"),
        QStringLiteral("Records of each data set not given with --data (default 1; 0 hides those bands)."),
        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption dpiOpt(QStringLiteral("dpi"),
                                    QStringLiteral("Resolution of page pictures (default 96)."),
                                    QStringLiteral("dpi"), QStringLiteral("96"));
    const QCommandLineOption monoOpt(QStringLiteral("mono"), QStringLiteral("Draw in shades of grey."));
    const QCommandLineOption warnOpt(QStringLiteral("quiet"), QStringLiteral("Do not list warnings."));
    const QCommandLineOption strictOpt(
        QStringLiteral("strict"),
        QStringLiteral(
            "Exit with status 5 when the template gave warnings (something not drawn or evaluated)."));
    const QCommandLineOption parentOpt(
        QStringLiteral("parent-dir"),
        QStringLiteral(
            "A folder where parents of inherited templates are looked for after the template's own."),
        QStringLiteral("folder"));
    const QCommandLineOption jobOpt(
        QStringLiteral("job"),
        QStringLiteral("Fill the template with the job the host has published, as printing fills it (the "
                       "settings of TarvexPrint.conf such as [Picture] Vector apply): KIND is the report "
                       "the template prints, chromatogram (also the method), noise, statistics, rtl, "
                       "graduation or packet. --var and --data do not apply then."),
        QStringLiteral("kind"));
    cli.addOptions(
        {varOpt, dataOpt, outOpt, missingOpt, dpiOpt, monoOpt, warnOpt, strictOpt, parentOpt, jobOpt});
    cli.process(app);

    const QStringList args = cli.positionalArguments();
    if (args.size() != 1 || !cli.isSet(outOpt)) {
        err(QStringLiteral("usage: report-render TEMPLATE.fr3 [--var name=expression] [--data name=file.csv] "
                           "[--job kind] -o out.pdf|out.png"));
        return 1;
    }
    RenderOptions options;
    options.monochrome = cli.isSet(monoOpt);
    const QString out = cli.value(outOpt);
    const QString suffix = QFileInfo(out).suffix().toLower();
    const bool pdf = suffix == QLatin1String("pdf");
    bool ok = false;
    const int dpi = cli.value(dpiOpt).toInt(&ok);
    if (!pdf && (!ok || dpi < 10 || dpi > 1200)) {
        err(QStringLiteral("--dpi must be from 10 to 1200"));
        return 1;
    }
    if (cli.isSet(jobOpt)) {
        const int kind = templateKindOf(cli.value(jobOpt));
        if (kind == 0) {
            err(QStringLiteral("--job needs the report the template prints: chromatogram, noise, statistics, "
                               "rtl, graduation or packet"));
            return 1;
        }
        return renderWithJob(
            {args[0], kind, out, pdf, suffix, dpi, options, cli.isSet(warnOpt), cli.isSet(strictOpt)});
    }

    Report report;
    report.templateFolders = cli.values(parentOpt);
    LoadError loadError;
    if (!report.load(args[0], &loadError)) {
        err(QStringLiteral("%1: %2").arg(args[0], loadError.toString()));
        return 2;
    }
    for (const QString& v : cli.values(varOpt)) {
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            err(QStringLiteral("--var needs name=expression: %1").arg(v));
            return 1;
        }
        report.setVariable(v.left(eq), v.mid(eq + 1));
    }
    for (const QString& d : cli.values(dataOpt)) {
        const qsizetype eq = d.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            err(QStringLiteral("--data needs name=file.csv: %1").arg(d));
            return 1;
        }
        auto ds = std::make_unique<TableDataSet>(d.left(eq));
        QString e;
        if (!ds->loadCsv(d.mid(eq + 1), &e)) {
            err(e);
            return 2;
        }
        report.adoptDataSet(std::move(ds));
    }
    const int missing = cli.value(missingOpt).toInt(&ok);
    if (!ok || missing < 0 || missing > 100000) {
        err(QStringLiteral("--missing-rows must be a number from 0 to 100000"));
        return 1;
    }
    for (const QString& name : report.referencedDataSets()) {
        if (!report.findDataSet(name)) {
            auto ds = std::make_unique<BlankDataSet>(name);
            ds->setRangeEndCount(missing);
            report.adoptDataSet(std::move(ds));
        }
    }

    // A PDF is written page by page while the report is prepared.
    PdfPageWriter pdfWriter(out, options);
    PreparedReport prepared;
    QString error;
    const bool preparedOk =
        pdf ? report.prepare(prepared, pdfWriter.sink(), &error) : report.prepare(prepared, &error);
    if (!cli.isSet(warnOpt))
        for (const QString& w : report.warnings())
            err(QStringLiteral("warning: %1").arg(w));
    if (!preparedOk) {
        err(QStringLiteral("%1: %2").arg(args[0], error));
        return 3;
    }
    // A run with warnings is never reported as a clean one: the summary counts them, and --strict
    // makes them fail the run for scripts.
    const int warningCount = int(report.warnings().size());
    const QString warned = warningCount ? QStringLiteral(", %1 warning(s)").arg(warningCount) : QString();
    const int doneStatus = warningCount && cli.isSet(strictOpt) ? 5 : 0;
    if (pdf) {
        if (!pdfWriter.finish(&error)) {
            err(error);
            return 4;
        }
        std::printf("%s: %d page(s)%s\n", out.toLocal8Bit().constData(), pdfWriter.pageCount(),
                    warned.toLocal8Bit().constData());
        return doneStatus;
    }
    return writeImages(prepared, out, suffix, dpi, options, warningCount, doneStatus);
}
