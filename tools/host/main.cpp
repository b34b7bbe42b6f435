// tarvex-host: stands in for the chromatography host. It publishes print jobs in shared memory
// the way the host does, starts tarvexprint on them and shows what the program left behind.

#include "AndiImport.h"
#include "AndiToJob.h"
#include "AuxEncoders.h"
#include "GamlPeaks.h"
#include "HostBlocks.h"
#include "JobEncoder.h"
#include "JobRecord.h"
#include "NamedLock.h"
#include "PacketRepeatabilityBlocks.h"
#include "RecordDump.h"
#include "Synth.h"
#include "VerifyCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

using namespace tarvex::intake;
namespace host = tarvex::host;

namespace {

// Prints the message on standard error with the tool's prefix and returns 1, so a command can end
// with return fail(...). quiet does not silence it.
int fail(const QString& text) {
    std::fprintf(stderr, "tarvex-host: %s\n", text.toUtf8().constData());
    return 1;
}

bool quiet = false; // a batch import prints one summary line per run, not the blocks it publishes

// Writes to standard output unless quiet is set. It flushes at once so the text comes before
// anything a child tarvexprint later writes to the same stream.
void say(const QString& text) {
    if (quiet)
        return;
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// main prints this on standard output for --help or -h, and on standard error when no command is
// given.
const char kHelp[] =
    "usage: tarvex-host COMMAND [ARGS]\n"
    "\n"
    "Publishes print jobs in shared memory as the Tarvex host does (objects of mode 0600, named\n"
    "\"/\" + $TARVEX_SHM_PREFIX + the block's name) and starts tarvexprint on them.\n"
    "\n"
    "commands:\n"
    "  put KIND FILE       publish FILE as block KIND (1-16), enter its size in the header and\n"
    "                      set its unread mark; KIND 8 takes a raw 96-byte header\n"
    "  show                print the sizes and unread marks of the published header\n"
    "  clear               remove every object of the prefix (blocks, header, lock)\n"
    "  hold-lock MS        hold the shared lock for MS milliseconds (prints \"held\" once it has it)\n"
    "  run MASK            start tarvexprint MASK on what is published, then show the header\n"
    "  publish JOB.json [--set AREA.FIELD=VALUE ...]\n"
    "                      encode a job (see examples/) and publish blocks 1, 2, 9, 10, 11, 12;\n"
    "                      --set changes a field first (printSettings.bExport_Format=6); the\n"
    "                      areas noise, statistics, rtl and graduation publish blocks 4, 3, 5\n"
    "                      (with its pictures, 13) and 6; protocol, packet, repeatability and\n"
    "                      peakProperty publish blocks 7, 14, 15 and 16 (protocol.iProtocol_Kind\n"
    "                      goes in the header); a job of such reports alone publishes block 10\n"
    "                      and its own blocks\n"
    "  inspect [--no-signal]  decode what is published with the printer's own decoders and print\n"
    "                      the print-job record as JSON (unread marks are left as they are)\n"
    "  synth [--channels N --points N --peaks N --ident N --components N --calib-points N\n"
    "         --groups N --group-results N --journal N --graphs N --graph-points N] OUT.json\n"
    "                      write a synthetic job of that size (defaults: a small job)\n"
    "  encode JOB.json KIND OUT  write block KIND (1, 2, 9-12) of a job to the file OUT\n"
    "  import RUN.cdf [-o JOB.json] [--publish] [--units trace|declared] [--set AREA.FIELD=VALUE ...]\n"
    "                      make a job of an ANDI/AIA chromatography file (netCDF); without -o or\n"
    "                      --publish the job goes to standard output. Peak areas and heights are\n"
    "                      brought to what the signal shows when they differ from it by a power\n"
    "                      of ten (said on standard error); --units declared keeps the file's\n"
    "                      values. An export (mask 8193) writes RUN.pdf beside the run. A file\n"
    "                      that cannot be read, is cut short or declares more than 10 million\n"
    "                      points exits with 2 and publishes nothing\n"
    "  import RUN.cdf --peaks RUN.gaml ...\n"
    "                      the peak table of a GAML file in place of the run's own\n"
    "  import RUN.cdf ... --pdf-dir DIR [--units ...] [--set ...]\n"
    "                      print every run to DIR/RUN.pdf, one summary line each; exits with 2\n"
    "                      when any run failed\n"
    "  verify FILE.pdf     print the signer and signing time of a signed PDF and whether it is\n"
    "                      unchanged since signing; exits with 0 only when the signature is valid\n"
    "\n"
    "environment: TARVEX_SHM_PREFIX, TARVEX_PRINT (path of tarvexprint; default: beside this tool)\n";

// Returns whether text is a whole integer. *out is written either way, as 0 when the text does not
// parse, so callers must test the result before using it.
bool parseInt(const QString& text, int* out) {
    bool ok = false;
    *out = text.toInt(&ok);
    return ok;
}

// Here KIND is only checked for being an integer. Whether it names a real block is left to
// publishBlock, whose message is passed on.
int cmdPut(const QStringList& args) {
    int kind = 0;
    if (args.size() != 2 || !parseInt(args[0], &kind))
        return fail(QStringLiteral("usage: put KIND FILE"));
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(args[1], file.errorString()));
    QString error;
    const QByteArray bytes = file.readAll();
    if (!host::publishBlock(kind, bytes, &error))
        return fail(error);
    say(QStringLiteral("published block %1: %2 bytes\n").arg(kind).arg(bytes.size()));
    return 0;
}

int cmdShow(const QStringList&) {
    bool exists = false;
    // exists distinguishes a missing header, the only case that fails, from one that is present.
    const auto header = host::readHeader(&exists);
    if (!exists)
        return fail(QStringLiteral("no header is published"));
    say(host::describeHeader(header));
    return 0;
}

int cmdClear(const QStringList&) {
    say(QStringLiteral("removed %1 objects\n").arg(host::clearAll()));
    return 0;
}

// A negative MS is refused. 0 takes the lock and releases it at once.
int cmdHoldLock(const QStringList& args) {
    int ms = 0;
    if (args.size() != 1 || !parseInt(args[0], &ms) || ms < 0)
        return fail(QStringLiteral("usage: hold-lock MS"));
    tarvex::NamedLock lock;
    // Any outcome other than Owned fails with status 1, and "held" is never printed.
    if (lock.acquire(60000) != tarvex::NamedLock::Outcome::Owned)
        return fail(QStringLiteral("could not take the lock"));
    // "held" appears only once the lock is owned, so a caller can wait for that line before
    // starting something that must find the lock taken.
    say(QStringLiteral("held\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    lock.release();
    return 0;
}

// TARVEX_PRINT wins when it is set and non-empty. Otherwise tarvexprint is looked for in the
// folder of this executable.
QString printProgram() {
    const QString configured = qEnvironmentVariable("TARVEX_PRINT");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarvexprint"));
}

// MASK is handed to tarvexprint as written; it is not parsed here.
int cmdRun(const QStringList& args) {
    if (args.size() != 1)
        return fail(QStringLiteral("usage: run MASK"));
    const QString program = printProgram();
    if (!QFileInfo(program).isExecutable())
        return fail(QStringLiteral("cannot find tarvexprint at %1 (set TARVEX_PRINT)").arg(program));
    QProcess process;
    // ForwardedChannels makes the printer's own output and errors appear directly on this tool's
    // streams.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {args[0]});
    if (!process.waitForStarted())
        return fail(QStringLiteral("cannot start %1").arg(program));
    // -1 waits with no time limit.
    process.waitForFinished(-1);
    say(QStringLiteral("tarvexprint %1 exited with %2\n").arg(args[0]).arg(process.exitCode()));
    // The status returned is that of cmdShow. tarvexprint's exit code is only printed, and a run
    // that leaves no header returns 1.
    return cmdShow({});
}

// Fills *job only on success. A file that is valid JSON but an array or a scalar is refused too,
// and the parser's byte offset goes into the message.
bool loadJob(const QString& path, QJsonObject* job, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("%1: not a job (JSON object): %2 at byte %3")
                     .arg(path, parse.errorString())
                     .arg(parse.offset);
        return false;
    }
    *job = doc.object();
    return true;
}

bool encodeFile(const QString& path, host::EncodedJob* blocks, QString* error) {
    QJsonObject job;
    if (!loadJob(path, &job, error))
        return false;
    // Errors from the encoder are prefixed with the job file's path, so a message names the file
    // it came from.
    if (!host::encodeJob(job, blocks, error)) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    return true;
}

// "area.field=value": a number when it reads as one, a JSON array or object when it begins with
// "[" or "{" (picture.range=[0,50]), a text otherwise.
bool applySetting(QJsonObject& job, const QString& setting, QString* error) {
    // A dot must come before the first '=' with at least one character between them.
    // "printSettings.bExport_Format=6" gives area "printSettings", field "bExport_Format" and
    // value 6, while "a=b.c" is refused. Later dots belong to the field, and later '=' signs
    // belong to the value.
    const qsizetype dot = setting.indexOf(QLatin1Char('.'));
    const qsizetype eq = setting.indexOf(QLatin1Char('='));
    if (dot <= 0 || eq <= dot + 1) {
        *error = QStringLiteral("--set wants AREA.FIELD=VALUE, not %1").arg(setting);
        return false;
    }
    const QString area = setting.left(dot);
    const QString field = setting.mid(dot + 1, eq - dot - 1);
    const QString text = setting.mid(eq + 1);
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    // A value that parses as a double is stored as a number, so "6" and "1e3" become numbers while
    // "abc" stays text.
    QJsonValue value = isNumber ? QJsonValue(number) : QJsonValue(text);
    if (text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char('{'))) {
        QJsonParseError parse{};
        const QJsonDocument doc =
            QJsonDocument::fromJson((QStringLiteral("[") + text + QStringLiteral("]")).toUtf8(), &parse);
        if (parse.error != QJsonParseError::NoError) {
            *error = QStringLiteral("--set %1: the value is not JSON: %2").arg(setting, parse.errorString());
            return false;
        }
        value = doc.array().at(0);
    }
    // A missing area, or one that is not an object, starts empty. Other fields of an existing area
    // are kept, and only the named field is replaced.
    QJsonObject a = job.value(area).toObject();
    a.insert(field, value);
    job.insert(area, a);
    return true;
}

// Declared ahead because cmdPublish, which is defined first, calls it.
int publishJob(QJsonObject job, const QString& label);

int cmdPublish(const QStringList& args) {
    if (args.isEmpty())
        return fail(QStringLiteral("usage: publish JOB.json [--set AREA.FIELD=VALUE ...]"));
    QString error;
    QJsonObject job;
    if (!loadJob(args[0], &job, &error))
        return fail(error);
    // Everything after the job file must come as --set VALUE pairs. They are applied in order, so
    // a later setting for the same field wins.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] != QStringLiteral("--set") || i + 1 >= args.size())
            return fail(QStringLiteral("usage: publish JOB.json [--set AREA.FIELD=VALUE ...]"));
        if (!applySetting(job, args[++i], &error))
            return fail(error);
    }
    return publishJob(job, args[0]);
}

// Publishes in three stages: the auxiliary blocks from encodeAuxBlocks, then the main blocks in
// the order of the table below, then the report blocks. Any failure returns 1 at once, and blocks
// already published stay as they are.
int publishJob(QJsonObject job, const QString& label) {
    host::EncodedJob blocks;
    QString error;
    std::vector<host::AuxBlock> aux;
    if (!host::encodeAuxBlocks(job, &aux, &error))
        return fail(QStringLiteral("%1: %2").arg(label, error));
    for (const host::AuxBlock& block : aux) {
        if (!host::publishBlock(block.kind, block.bytes, &error))
            return fail(error);
        say(QStringLiteral("published block %1: %2 bytes\n").arg(block.kind).arg(block.bytes.size()));
    }
    // The main encoder sees the job without its report areas, while the auxiliary and report
    // stages get the whole job.
    if (!host::encodeJob(host::withoutReportAreas(job), &blocks, &error))
        return fail(QStringLiteral("%1: %2").arg(label, error));
    // A job of auxiliary reports alone: its print settings, and no empty chromatogram.
    const bool mainJob =
        job.contains(QStringLiteral("chromatogram")) || job.contains(QStringLiteral("method"));
    // A job that produced auxiliary blocks and has neither a chromatogram nor a method key counts
    // as report-only, just as one isReportOnlyJob accepts. Of the six blocks below, such a job
    // publishes only block 10.
    const bool reportOnly = host::isReportOnlyJob(job) || (!aux.empty() && !mainJob);
    const std::pair<int, const QByteArray*> order[] = {
        {10, &blocks.printSettings}, {2, &blocks.method},       {9, &blocks.picture},
        {11, &blocks.compGraphs},    {12, &blocks.groupGraphs}, {1, &blocks.chromatogram}};
    for (const auto& [kind, bytes] : order) {
        // Blocks 9 to 12 are skipped when they encode empty. Blocks 1 and 2 are published even
        // when empty, unless the job is report-only.
        if (((kind == 9 || kind == 10 || kind == 11 || kind == 12) && bytes->isEmpty()) ||
            (reportOnly && kind != 10))
            continue;
        if (!host::publishBlock(kind, *bytes, &error))
            return fail(error);
        say(QStringLiteral("published block %1: %2 bytes\n").arg(kind).arg(bytes->size()));
    }
    if (!host::publishReportBlocks(job, &error))
        return fail(error);
    return 0;
}

int cmdInspect(const QStringList& args) {
    // --no-signal is allowed only as the sole argument. Any other argument, or an extra one beside
    // it, is a usage error.
    const bool withSignal = !args.contains(QStringLiteral("--no-signal"));
    if (args.size() > (withSignal ? 0 : 1))
        return fail(QStringLiteral("usage: inspect [--no-signal]"));
    auto rec = std::make_unique<JobRecord>();
    QJsonObject out;
    QString error;
    const QJsonObject aux = host::inspectAuxPublished();
    // Fails only when the main decode fails and no auxiliary block was found. When only auxiliary
    // blocks are published, the JSON holds just those.
    if (!host::inspectPublished(*rec, &out, &error) && aux.isEmpty())
        return fail(error);
    // Auxiliary keys are added after the main record and replace any key of the same name.
    for (auto it = aux.begin(); it != aux.end(); ++it)
        out.insert(it.key(), it.value());
    // The signal is dropped from the printed JSON only; the decoded record itself is unchanged.
    if (!withSignal)
        out.remove(QStringLiteral("signal"));
    say(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)));
    return 0;
}

// Counts must be non-negative integers, and options left unset keep the SynthSize defaults. Any
// argument that is not one of these options is taken as the output path, and only one such
// argument is allowed.
int cmdSynth(const QStringList& args) {
    host::SynthSize size;
    const std::pair<const char*, int*> options[] = {
        {"--channels", &size.channels},
        {"--points", &size.points},
        {"--peaks", &size.peaks},
        {"--ident", &size.ident},
        {"--components", &size.components},
        {"--calib-points", &size.calibPoints},
        {"--groups", &size.groups},
        {"--group-results", &size.groupResults},
        {"--journal", &size.journal},
        {"--graphs", &size.graphs},
        {"--graph-points", &size.graphPoints},
    };
    QString outPath;
    for (qsizetype i = 0; i < args.size(); ++i) {
        bool matched = false;
        for (const auto& [name, target] : options)
            if (args[i] == QLatin1String(name)) {
                if (i + 1 >= args.size() || !parseInt(args[i + 1], target) || *target < 0)
                    return fail(QStringLiteral("%1 needs a count").arg(args[i]));
                // Skips the count that was just consumed.
                ++i;
                matched = true;
            }
        if (!matched) {
            if (!outPath.isEmpty())
                return fail(QStringLiteral("usage: synth [OPTIONS] OUT.json"));
            outPath = args[i];
        }
    }
    if (outPath.isEmpty())
        return fail(QStringLiteral("usage: synth [OPTIONS] OUT.json"));
    // The job is encoded before anything is written, so a size the encoder refuses leaves no
    // output file.
    const QJsonObject job = host::synthJob(size);
    host::EncodedJob check;
    QString error;
    if (!host::encodeJob(job, &check, &error)) // a size above a capacity is refused here
        return fail(error);
    QFile file(outPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1: %2").arg(outPath, file.errorString()));
    file.write(QJsonDocument(job).toJson(QJsonDocument::Indented));
    // The reported size is that of the block 1 encoded for the check above.
    say(QStringLiteral("wrote %1: block 1 will be %2 bytes\n").arg(outPath).arg(check.chromatogram.size()));
    return 0;
}

// Encodes the whole job first, then picks the one block KIND names. Any other KIND fails only
// after encoding, and no file is written.
int cmdEncode(const QStringList& args) {
    int kind = 0;
    if (args.size() != 3 || !parseInt(args[1], &kind))
        return fail(QStringLiteral("usage: encode JOB.json KIND OUT"));
    host::EncodedJob blocks;
    QString error;
    if (!encodeFile(args[0], &blocks, &error))
        return fail(error);
    const QByteArray* bytes = kind == 1    ? &blocks.chromatogram
                              : kind == 2  ? &blocks.method
                              : kind == 9  ? &blocks.picture
                              : kind == 10 ? &blocks.printSettings
                              : kind == 11 ? &blocks.compGraphs
                              : kind == 12 ? &blocks.groupGraphs
                                           : nullptr;
    if (!bytes)
        return fail(QStringLiteral("a job has blocks 1, 2, 9, 10, 11 and 12, not %1").arg(kind));
    QFile file(args[2]);
    // A failed open and a short write both count as failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size())
        return fail(QStringLiteral("cannot write %1: %2").arg(args[2], file.errorString()));
    return 0;
}

/// What the importer says about a run's units on standard error, and the run rescaled to the
/// trace unless the declared units are to be kept.
void settleUnits(const QString& input, host::AndiRun* run, bool keepDeclared) {
    const auto warn = [&](const QString& text) {
        std::fprintf(stderr, "tarvex-host: %s: %s\n", qUtf8Printable(input), qUtf8Printable(text));
    };
    using Reading = host::AndiRun::UnitReading;
    // Unknown and Named readings each get a warning naming the declared unit; any other reading
    // gets none.
    if (run->unitReading == Reading::Unknown)
        warn(QStringLiteral("detector unit \"%1\" is not a voltage; the signal is printed as mV")
                 .arg(run->detectorUnit));
    else if (run->unitReading == Reading::Named)
        warn(QStringLiteral("detector unit \"%1\" is not a plain voltage; the signal is taken in the voltage "
                            "it names (1 unit = %2 mV)")
                 .arg(run->detectorUnit)
                 .arg(run->millivoltsPerUnit));
    // The first gap's time is printed with three decimals, so 2.5 appears as 2.500.
    if (run->gapSamples > 0)
        warn(QStringLiteral("%1 samples of the signal are not numbers (the first at %2 min); they are gaps "
                            "in the picture")
                 .arg(run->gapSamples)
                 .arg(run->firstGapMinutes, 0, 'f', 3));
    const host::AndiUnitCheck check = host::checkAndiUnits(*run);
    // When neither power differs, nothing is said and the peaks stay as read.
    if (check.heightPower == 0 && check.areaPower == 0)
        return;
    QStringList factors, evidence;
    // Each differing quantity adds a factor and its evidence. With heightPower 3 and areaPower 0,
    // the message names only "heights by 1e3" and the apex agreement count.
    if (check.heightPower != 0) {
        factors << QStringLiteral("heights by 1e%1").arg(check.heightPower);
        evidence << QStringLiteral("apexes above the baseline (%1 of %2 peaks agree)")
                        .arg(check.heightsAgree)
                        .arg(check.heightsCompared);
    }
    if (check.areaPower != 0) {
        factors << QStringLiteral("areas by 1e%1").arg(check.areaPower);
        evidence << QStringLiteral("integrals (%1 of %2 peaks agree)")
                        .arg(check.areasAgree)
                        .arg(check.areasCompared);
    }
    const QString label = run->detectorUnit.isEmpty() ? QStringLiteral("no unit")
                                                      : QStringLiteral("\"%1\"").arg(run->detectorUnit);
    warn(QStringLiteral(
             "the peak table (declared unit: %1) differs from the signal by a power of ten: %2 %3 to "
             "match the trace's %4; %5")
             .arg(label, keepDeclared ? QStringLiteral("it would take") : QStringLiteral("multiplied"),
                  factors.join(QStringLiteral(" and ")), evidence.join(QStringLiteral(" and ")),
                  keepDeclared
                      ? QStringLiteral("printed as declared (--units declared)")
                      : QStringLiteral("printed as the signal shows (--units declared keeps the file's "
                                       "values)")));
    // keepDeclared changes only the wording above and skips this rescale.
    if (!keepDeclared)
        host::rescaleAndiPeaks(run, check);
}

/// The job of one run, with its export going to `pdf` (a PDF, unless --set says otherwise).
bool importJob(const QString& input, const QString& gaml, const QString& pdf, const QString& units,
               const QStringList& sets, QJsonObject* job, host::AndiRun* run, QString* error) {
    // Steps run in this order: read the file; replace its peaks with the GAML table when one is
    // given; settle units, so any rescale also applies to GAML peaks; build the job; point the
    // export at pdf; then apply --set. The first failing step returns false with *error set.
    if (!host::readAndi(input, run, error))
        return false;
    if (!gaml.isEmpty()) { // the peak table of a GAML file beside the run takes the place of the file's own
        if (!host::readGamlPeaks(gaml, &run->peaks, error))
            return false;
        // Marks the run as having a peak table whether or not the file carried one.
        run->hasPeakTable = true;
    }
    settleUnits(input, run, units == QStringLiteral("declared"));
    *job = host::andiJob(*run);
    QJsonObject print = job->value(QStringLiteral("printSettings")).toObject();
    // Format 6 and the file name are set before the --set values are applied, so those can replace
    // either.
    print.insert(QStringLiteral("bExport_Format"), 6);
    print.insert(QStringLiteral("szExport_File"), pdf);
    job->insert(QStringLiteral("printSettings"), print);
    for (const QString& s : sets)
        if (!applySetting(*job, s, error))
            return false;
    return true;
}

/// Prints every run to a PDF of its own in `dir`, one summary line each; 2 when any failed.
int importBatch(const QStringList& inputs, const QString& dir, const QString& units,
                const QStringList& sets) {
    // Setup failures, such as the folder or a missing tarvexprint, return 1 before any run.
    // Failures of individual runs are counted instead and lead to status 2.
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("cannot make the folder %1").arg(dir));
    const QString program = printProgram();
    if (!QFileInfo(program).isExecutable())
        return fail(QStringLiteral("cannot find tarvexprint at %1 (set TARVEX_PRINT)").arg(program));
    int failed = 0;
    // quiet silences say inside publishJob, so each run prints only its summary line. fail
    // messages still reach standard error.
    quiet = true;
    for (const QString& input : inputs) {
        const QString pdf =
            QDir(dir).absoluteFilePath(QFileInfo(input).completeBaseName() + QStringLiteral(".pdf"));
        // Removing the old PDF first keeps a file left by an earlier batch from passing the size
        // test below.
        QFile::remove(pdf);
        QJsonObject job;
        host::AndiRun run;
        QString error;
        // Batch mode takes no GAML file. Each run starts with fresh job, run and error values.
        bool good = importJob(input, QString(), pdf, units, sets, &job, &run, &error);
        if (good && publishJob(job, input) != 0) {
            good = false;
            error = QStringLiteral("could not publish the job (see above)");
        }
        if (good) {
            QProcess process;
            // Only the printer's standard error is forwarded, so its standard output stays off the
            // summary lines.
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // 8193 is the export mask the help names; the PDF goes to the file the job's
            // szExport_File points at.
            process.start(program, {QStringLiteral("8193")});
            const bool ran = process.waitForStarted() && process.waitForFinished(-1);
            // A run counts as good only when tarvexprint started, finished, exited with 0 and left
            // a non-empty PDF.
            good = ran && process.exitCode() == 0 && QFileInfo(pdf).size() > 0;
            if (!good)
                error = QStringLiteral("tarvexprint exited with %1 and wrote no PDF").arg(process.exitCode());
        }
        const QString name = QFileInfo(input).fileName();
        // A good run prints a line such as "run1.cdf: 12 peaks, 6000 points -> /out/run1.pdf". The
        // counts are taken from the run after its units were settled.
        if (good)
            std::printf("%s: %zu peaks, %zu points -> %s\n", qUtf8Printable(name), run.peaks.size(),
                        run.trace.size(), qUtf8Printable(pdf));
        else
            std::printf("%s: failed: %s\n", qUtf8Printable(name), qUtf8Printable(error));
        std::fflush(stdout);
        failed += good ? 0 : 1;
    }
    // Restored so that later output through say is printed again.
    quiet = false;
    if (failed > 0)
        std::fprintf(stderr, "tarvex-host: %d of %lld runs failed\n", failed,
                     static_cast<long long>(inputs.size()));
    return failed > 0 ? 2 : 0;
}

// Options that take a value are recognised only when a value follows. Otherwise they are treated
// like any unknown word starting with '-' and end in the usage message with status 1.
int cmdImport(const QStringList& args) {
    const QString usage =
        QStringLiteral("usage: import RUN.cdf [--peaks RUN.gaml] [-o JOB.json] [--publish] [--units "
                       "trace|declared] [--set AREA.FIELD=VALUE ...]\n"
                       "       import RUN.cdf ... --pdf-dir DIR [--units trace|declared] "
                       "[--set AREA.FIELD=VALUE ...]");
    QString output, pdfDir, gaml, units = QStringLiteral("trace"), error;
    QStringList inputs, sets;
    bool publish = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QStringLiteral("--publish"))
            publish = true;
        else if (args[i] == QStringLiteral("-o") && hasValue)
            output = args[++i];
        else if (args[i] == QStringLiteral("--peaks") && hasValue)
            gaml = args[++i];
        else if (args[i] == QStringLiteral("--pdf-dir") && hasValue)
            pdfDir = args[++i];
        else if (args[i] == QStringLiteral("--units") && hasValue)
            units = args[++i];
        else if (args[i] == QStringLiteral("--set") && hasValue)
            sets << args[++i];
        else if (!args[i].startsWith(QLatin1Char('-')))
            inputs << args[i];
        else
            return fail(usage);
    }
    const bool batch = !pdfDir.isEmpty();
    // --pdf-dir selects batch mode, which takes any number of inputs but no --publish, -o or
    // --peaks. Without it, exactly one input is needed. --units must be trace or declared.
    if (inputs.isEmpty() || (units != QStringLiteral("declared") && units != QStringLiteral("trace")) ||
        (batch && (publish || !output.isEmpty() || !gaml.isEmpty())) || (!batch && inputs.size() != 1))
        return fail(usage);
    if (batch)
        return importBatch(inputs, pdfDir, units, sets);
    const QString input = inputs[0];
    // An export (mask bit 8192) writes a PDF beside the run unless --set names another file.
    const QFileInfo in(input);
    QJsonObject job;
    host::AndiRun run;
    if (!importJob(input, gaml, in.absoluteDir().filePath(in.completeBaseName() + QStringLiteral(".pdf")),
                   units, sets, &job, &run, &error)) {
        // A run that cannot be imported exits with 2 rather than fail's 1, as the help states.
        fail(error);
        return 2;
    }
    const QByteArray json = QJsonDocument(job).toJson(QJsonDocument::Indented);
    // With -o the JSON goes to a file. With neither -o nor --publish it goes to standard output
    // through say. With --publish alone nothing is printed.
    if (!output.isEmpty()) {
        QFile file(output);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size())
            return fail(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
    } else if (!publish) {
        say(QString::fromUtf8(json));
    }
    // With both -o and --publish, the file is written and the job is also published.
    return publish ? publishJob(job, input) : 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // With no arguments the help goes to standard error with status 2. --help or -h as the first
    // argument prints it to standard output with status 0.
    if (args.isEmpty() || args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h")) {
        std::fputs(kHelp, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    // The command word is removed so each handler sees only its own arguments.
    const QString command = args.takeFirst();
    const std::pair<const char*, std::function<int(const QStringList&)>> commands[] = {
        {"put", cmdPut},
        {"show", cmdShow},
        {"clear", cmdClear},
        {"hold-lock", cmdHoldLock},
        {"run", cmdRun},
        {"publish", cmdPublish},
        {"inspect", cmdInspect},
        {"synth", cmdSynth},
        {"encode", cmdEncode},
        {"import", cmdImport},
        {"verify", host::cmdVerify},
    };
    // The first matching name runs. An unknown command falls through to fail and returns 1.
    for (const auto& [name, fn] : commands)
        if (command == QLatin1String(name))
            return fn(args);
    return fail(QStringLiteral("unknown command %1 (see --help)").arg(command));
}
