// The chromatogram drawn from the job's signal, end to end: the sample job exported to PDF with
// [Picture] Vector=true, and the page read back with the readers a user has (pdftotext, pdfimages).

#include "E2eRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kSample = QStringLiteral(TARVEX_SOURCE_DIR "/examples/natural-gas.json");
constexpr double kPointsPerMm = 72 / 25.4;

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QJsonObject sampleJob() {
    QFile f(kSample);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object();
}

/// A line of text on a page, as pdftotext found it (points from the top-left corner), with its
/// words in reading order.
struct PdfLine {
    QString text;
    QRectF box;
    std::vector<std::pair<QString, QRectF>> words;
};

std::vector<PdfLine> pdfLines(const QString& pdf, int page) {
    const QString xhtml = run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QString::number(page),
                               QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    std::vector<PdfLine> lines;
    QXmlStreamReader xml(xhtml);
    PdfLine* current = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        const QRectF box(
            QPointF(a.value(QStringLiteral("xMin")).toDouble(), a.value(QStringLiteral("yMin")).toDouble()),
            QPointF(a.value(QStringLiteral("xMax")).toDouble(), a.value(QStringLiteral("yMax")).toDouble()));
        if (xml.name() == QLatin1String("line")) {
            lines.push_back({QString(), box, {}});
            current = &lines.back();
        } else if (xml.name() == QLatin1String("word") && current) {
            const QString word = xml.readElementText();
            current->text += (current->text.isEmpty() ? QString() : QStringLiteral(" ")) + word;
            current->words.emplace_back(word, box);
        }
    }
    return lines;
}

/// A label read upwards: its words stand one above the other in the same column, each starting
/// just above where the one before ends. pdftotext puts neighbouring labels of that kind into one
/// line, so a label is found as such a run of words, not as a line of its own. The run's box;
/// empty when `text` is not on the page so.
QRectF upwardLabel(const std::vector<PdfLine>& lines, const QString& text) {
    const QStringList wanted = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const PdfLine& line : lines)
        for (std::size_t i = 0; i + std::size_t(wanted.size()) <= line.words.size(); ++i) {
            QRectF box = line.words[i].second;
            bool match = box.height() > box.width();
            for (qsizetype k = 0; match && k < wanted.size(); ++k) {
                const auto& [word, wordBox] = line.words[i + std::size_t(k)];
                match = word == wanted[k];
                if (match && k > 0) // same column, a space above the word before
                    match = std::abs(wordBox.left() - box.left()) < 0.5 &&
                            wordBox.bottom() <= box.top() + 0.5 &&
                            box.top() - wordBox.bottom() < wordBox.width();
                box = box.united(wordBox);
            }
            if (match)
                return box;
        }
    return {};
}

/// The page (from 1) whose text holds `needle`; 0 when none does.
int pageWith(const QString& pdf, const QString& needle) {
    const int pages = run(QStringLiteral("pdfinfo"), {pdf})
                          .section(QStringLiteral("Pages:"), 1)
                          .trimmed()
                          .section(QLatin1Char('\n'), 0, 0)
                          .toInt();
    for (int p = 1; p <= pages; ++p)
        if (run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                                              QString::number(p), pdf, QStringLiteral("-")})
                .contains(needle))
            return p;
    return 0;
}

// How often `needle` stands on page `page` ("Время, мин" is also the peak table's header).
int countOnPage(const QString& pdf, int page, const QString& needle) {
    return int(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), pdf, QStringLiteral("-")})
            .count(needle));
}

int imagesOnPage(const QString& pdf, int page) {
    const QStringList rows = run(QStringLiteral("pdfimages"),
                                 {QStringLiteral("-list"), QStringLiteral("-f"), QString::number(page),
                                  QStringLiteral("-l"), QString::number(page), pdf})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return int(rows.size()) - 2; // two header lines
}

QString exportSample(E2eRun& e2e, const QString& job, const QString& pdf, bool vector) {
    EXPECT_TRUE(e2e.writeConfig(QStringLiteral("TarvexPrint.conf"),
                                QByteArray("[Picture]\nVector=") + (vector ? "true" : "false") + "\n"));
    EXPECT_EQ(e2e.host({QStringLiteral("publish"), job, QStringLiteral("--set"),
                        QStringLiteral("printSettings.bExport_Format=6"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.szExport_File=") + pdf}),
              0);
    EXPECT_EQ(e2e.print(QStringLiteral("8193")), 0);
    EXPECT_EQ(e2e.errors(), QStringList{});
    return pdf;
}

} // namespace

TEST(VectorChromatogram, SamplePageHoldsTextLabelsOnTheirPeaksAndNoPicture) {
    E2eRun e2e;
    const QString pdf = exportSample(e2e, kSample, e2e.dir.filePath(QStringLiteral("vector.pdf")), true);
    const int page = pageWith(pdf, QStringLiteral("Время, мин"));
    ASSERT_GT(page, 0) << "the drawn chromatogram's time axis title is text";
    EXPECT_EQ(imagesOnPage(pdf, page), 0) << "no picture image on the chromatogram page";

    // The host's picture, for contrast: the same page then holds an image and no axis text.
    E2eRun host;
    const QString hostPdf = exportSample(host, kSample, host.dir.filePath(QStringLiteral("host.pdf")), false);
    EXPECT_EQ(countOnPage(hostPdf, page, QStringLiteral("Время, мин")) + 1,
              countOnPage(pdf, page, QStringLiteral("Время, мин")))
        << "the drawn axis adds its title to the table headers";
    EXPECT_GE(imagesOnPage(hostPdf, page), 1);

    const std::vector<PdfLine> lines = pdfLines(pdf, page);
    // The time axis: numbers in one row under the plot; their centres give minutes -> points.
    std::map<double, std::vector<std::pair<double, double>>> rows; // y -> (minutes, x)
    for (const PdfLine& l : lines) {
        bool isNumber = false;
        const double t = l.text.toDouble(&isNumber);
        if (isNumber && l.box.width() > l.box.height() * 0.3 && !l.text.contains(QLatin1Char(' ')))
            rows[std::round(l.box.center().y())].push_back({t, l.box.center().x()});
    }
    std::vector<std::pair<double, double>> axis;
    for (const auto& [y, row] : rows)
        if (row.size() >= 4 && row.front().first == 0)
            axis = row;
    ASSERT_GE(axis.size(), 4u) << "time axis numbers";
    const double pointsPerMinute =
        (axis.back().second - axis.front().second) / (axis.back().first - axis.front().first);
    const auto xOf = [&](double minutes) { return axis.front().second + minutes * pointsPerMinute; };

    // Every peak's label: retention time with two decimals, then the component's name.
    const QJsonObject job = sampleJob();
    const QJsonArray components = job.value(QStringLiteral("components")).toArray();
    std::vector<std::pair<QString, QRectF>> labels;
    int onTheirPeak = 0;
    for (const QJsonValue& v : job.value(QStringLiteral("peaks")).toArray()) {
        const QJsonObject peak = v.toObject();
        const double time = peak.value(QStringLiteral("fPeak_Time")).toDouble();
        const int comp = peak.value(QStringLiteral("iPeak_Comp")).toInt(-1);
        QString text = QString::number(time, 'f', 2);
        if (comp >= 0)
            text += QLatin1Char(' ') +
                    components[comp].toObject().value(QStringLiteral("szComp_Name")).toString();
        // Where a named label finds no room, its time alone stands.
        QRectF box = upwardLabel(lines, text);
        if (box.isEmpty())
            box = upwardLabel(lines, QString::number(time, 'f', 2));
        ASSERT_FALSE(box.isEmpty()) << "label " << text.toStdString();
        labels.emplace_back(text, box);
        if (std::abs(box.center().x() - xOf(time)) <= 0.5 * kPointsPerMm)
            ++onTheirPeak;
    }
    // Labels moved aside have a leader line to their apex; most stand on their own peak.
    EXPECT_GE(onTheirPeak, int(labels.size()) * 3 / 4) << onTheirPeak << " of " << labels.size();
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(labels[i].second.intersects(labels[j].second))
                << labels[i].first.toStdString() << " overlaps " << labels[j].first.toStdString();
}

TEST(VectorChromatogram, JobWithoutSignalPrintsTheHostPictureWithOneNote) {
    E2eRun e2e;
    QJsonObject job = sampleJob();
    job.remove(QStringLiteral("signal"));
    // The host's picture is then drawn without traces; it still prints.
    const QString path = e2e.dir.filePath(QStringLiteral("nosignal.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(job).toJson());
    f.close();
    const QString pdf = exportSample(e2e, path, e2e.dir.filePath(QStringLiteral("nosignal.pdf")), true);
    const QStringList notes = e2e.stderrLines.filter(QStringLiteral("Tarvex"));
    ASSERT_EQ(notes.size(), 1) << e2e.stderrLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notes[0].contains(QStringLiteral("нет сигнала"))) << notes[0].toStdString();
    const int page = pageWith(pdf, QStringLiteral("Пики"));
    ASSERT_GT(page, 0);
    EXPECT_GE(imagesOnPage(pdf, page), 1) << "the host's picture stands on the chromatogram page";
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Метан"))) << "the report itself prints";
}

// report-render --job fills a template with the published job by the print run's drivers, so the
// switch applies to it as to printing: the drawn plot (its time axis title beside the peak
// table's, no image) with Vector=true, the host's picture with Vector=false.
TEST(VectorChromatogram, ReportRenderWithTheJobFollowsTheSwitch) {
    E2eRun e2e;
    e2e.publish(kSample);
    const auto render = [&](bool vector) {
        EXPECT_TRUE(e2e.writeConfig(QStringLiteral("TarvexPrint.conf"),
                                    QByteArray("[Picture]\nVector=") + (vector ? "true" : "false") + "\n"));
        const QString pdf =
            e2e.dir.filePath(vector ? QStringLiteral("vector.pdf") : QStringLiteral("host.pdf"));
        QProcess p;
        p.setProcessEnvironment(e2e.env);
        p.start(QStringLiteral(TARVEX_BIN_DIR "/report-render"),
                {QStringLiteral(TARVEX_SOURCE_DIR "/src/templates/CommonReport.fr3"), QStringLiteral("--job"),
                 QStringLiteral("chromatogram"), QStringLiteral("-o"), pdf});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return pdf;
    };
    const QString vector = render(true);
    const QString host = render(false);
    const int page = pageWith(host, QStringLiteral("Пики"));
    ASSERT_GT(page, 0);
    EXPECT_GE(imagesOnPage(host, page), 1) << "the host's picture";
    EXPECT_EQ(imagesOnPage(vector, page), 0) << "no picture image with Vector=true";
    EXPECT_EQ(countOnPage(vector, page, QStringLiteral("Время, мин")),
              countOnPage(host, page, QStringLiteral("Время, мин")) + 1)
        << "the drawn time axis has its title";
    EXPECT_TRUE(
        run(QStringLiteral("pdftotext"), {vector, QStringLiteral("-")}).contains(QStringLiteral("Этан")));
}
