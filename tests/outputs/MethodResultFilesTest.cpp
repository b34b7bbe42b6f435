// The result files of the method report: the component and group rows against the printed
// method tables, the workbook's sheets, the column listing's layout and code pages, and the
// plain-text listing of a job that carries a method only.

#include <gtest/gtest.h>

#include "Bilingual.h"
#include "CodePage.h"
#include "JobEncoder.h"
#include "JobModules.h"
#include "JobRecord.h"
#include "MethodReport.h"
#include "MethodResultFiles.h"
#include "MethodResultRows.h"
#include "MethodRows.h"
#include "OutputTestSupport.h"
#include "ReportSession.h"
#include "RowSteps.h"
#include "SectionSwitches.h"
#include "SharedBlockReader.h"
#include "TextExportWriter.h"
#include "ValueFormat.h"

#include <QBuffer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstring>

using namespace tarvex::reports;

using namespace tarvex::outputs;

namespace {

QJsonObject with(QJsonObject job, const char* area, const char* field, const QJsonValue& value) {
    QJsonObject a = job.value(QLatin1String(area)).toObject();
    a.insert(QLatin1String(field), value);
    job.insert(QLatin1String(area), a);
    return job;
}

// Ten components, the third calibrated (quadratic, two points) and a reference peak, the fourth
// with "&" and "<" in its name; three groups, the second calibrated.
QJsonObject methodJob(int calcMethod = 1) {
    QJsonArray comps;
    for (int c = 0; c < 10; ++c)
        comps.append(QJsonObject{{QStringLiteral("szComp_Name"), QStringLiteral("Компонент%1").arg(c + 1)},
                                 {QStringLiteral("dComp_Time"), 1.25 + c},
                                 {QStringLiteral("dRTime_DTM"), 0.05},
                                 {QStringLiteral("bComp_DetOn"), QJsonArray{1}}});
    const QJsonArray points{
        QJsonObject{{QStringLiteral("dPoint_Conc"), 1}, {QStringLiteral("dPoint_Area"), QJsonArray{2.5}}},
        QJsonObject{{QStringLiteral("dPoint_Conc"), 2}, {QStringLiteral("dPoint_Area"), QJsonArray{5.5}}}};
    QJsonObject third = comps[2].toObject();
    third.insert(QStringLiteral("bComp_Reper"), 1);
    third.insert(QStringLiteral("iGroup_Num"), QJsonArray{2});
    third.insert(QStringLiteral("bCalib_Func"), 3);
    third.insert(QStringLiteral("sCalib_K0"), QJsonArray{0.5});
    third.insert(QStringLiteral("sCalib_K1"), QJsonArray{2.0});
    third.insert(QStringLiteral("sCalib_K2"), QJsonArray{0.25});
    third.insert(QStringLiteral("sCalib_SKO"), QJsonArray{0.21});
    third.insert(QStringLiteral("dCalib_CoefAdd1"), 1.5);
    third.insert(QStringLiteral("points"), points);
    comps[2] = third;
    QJsonObject fourth = comps[3].toObject();
    fourth.insert(QStringLiteral("szComp_Name"), QStringLiteral("A&B <C>"));
    comps[3] = fourth;
    QJsonArray groups;
    for (int g = 0; g < 3; ++g)
        groups.append(QJsonObject{{QStringLiteral("szGroup_Name"), QStringLiteral("Группа%1").arg(g + 1)},
                                  {QStringLiteral("dGroup_TimeBeg"), g * 2.0},
                                  {QStringLiteral("dGroup_TimeEnd"), g * 2.0 + 1.5},
                                  {QStringLiteral("bGroup_DetOn"), QJsonArray{1}}});
    QJsonObject second = groups[1].toObject();
    second.insert(QStringLiteral("bCalib_Func"), 0);
    second.insert(QStringLiteral("sCalib_K1"), QJsonArray{0.75});
    second.insert(QStringLiteral("points"), points);
    groups[1] = second;
    return {
        {QStringLiteral("chromatogram"), QJsonObject{{QStringLiteral("fChr_Rate"), 10}}},
        {QStringLiteral("method"), QJsonObject{{QStringLiteral("szNameMethod"), QStringLiteral("Метод М")},
                                               {QStringLiteral("bMeth_DetOn"), QJsonArray{1}},
                                               {QStringLiteral("bMeth_CalcMethod"), calcMethod}}},
        {QStringLiteral("components"), comps},
        {QStringLiteral("groups"), groups},
        {QStringLiteral("printSettings"), QJsonObject{{QStringLiteral("iPrint_Version"), 8}}},
        {QStringLiteral("signal"), QJsonArray{QJsonArray{1, 2, 3}}},
        {QStringLiteral("picture"), false},
    };
}

// A method job as the method report holds it: only the method block decoded (there is no
// chromatogram), the method-print settings copied, method mode, the printed table's sources.
struct MethodOnlyJob : PromptRecorder, testjob::JobModules {
    // Russian before anything is decoded.
    explicit MethodOnlyJob(const QJsonObject& job)
        : JobModules((tarvex::setLanguageIndex(1), job), Decode::MethodOnly) {
        data.methodMode = true;
        data.chromMode = false;
        InstallMethodSources(data, chrom);
    }
    QString var(const char* name) {
        const QString* e = data.commonReport().variables().expression(QString::fromLatin1(name));
        return e ? *e : QString();
    }
};

// The quoted report value without its quotes.
QString unquoted(const QString& value) {
    return value.startsWith(QLatin1Char('\''))
               ? value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"))
               : value;
}

int column(const MethodResultRows& rows, const char* header) {
    for (int c = 0; c < rows.columnCount(); ++c)
        if (rows.header(c) == QString::fromUtf8(header))
            return c;
    return -1;
}

TEST(MethodReportRows, RowsAreThoseThePrintedTablePrints) {
    struct Case {
        bool on;
        int from, to;
        int count;
    };
    const Case cases[] = {
        {false, 5, 2, 10},                   // range off: every component
        {true, 3, 1000, 8},                  // past the end: up to the last one
        {true, 4, 4, 1},    {true, 5, 2, 0}, // reversed: none
        {true, 11, 20, 0},                   // beyond the table: none
    };
    for (const Case& c : cases) {
        QJsonObject job = with(methodJob(), "printSettings", "bCompRangeOn", c.on ? 1 : 0);
        job = with(job, "printSettings", "iCompFrom", c.from);
        job = with(job, "printSettings", "iCompTo", c.to);
        job = with(job, "printSettings", "bGroupRangeOn", c.on ? 1 : 0);
        job = with(job, "printSettings", "iGroupFrom", c.from - 1);
        job = with(job, "printSettings", "iGroupTo", c.to - 1);
        MethodOnlyJob j(job);
        const MethodResultRows rows(j.data, j.chrom, MethodResultRows::Table::Components);
        ASSERT_EQ(rows.rowCount(), c.count) << c.from << ".." << c.to;
        // The printed table's walk gives the same components in the same order.
        SetCompRowCount(j.data, j.chrom);
        ASSERT_EQ(j.data.rowSource(QStringLiteral("MethCompDataSet"))->rangeEndCount(), c.count);
        for (int r = 0; r < c.count; ++r) {
            if (r == 0)
                testjob::rows(j.data, "MethCompDataSet").first();
            else
                testjob::rows(j.data, "MethCompDataSet").next();
            EXPECT_EQ(rows.cell(r, 0, false, QLocale::c()), j.var("CompNumber")) << r;
            EXPECT_EQ(rows.cell(r, 1, false, QLocale::c()), unquoted(j.var("szComp_Name"))) << r;
        }
        EXPECT_EQ(rows.cell(c.count, 1, false, QLocale::c()), QString()); // no row past the range
        const MethodResultRows groups(j.data, j.chrom, MethodResultRows::Table::Groups);
        EXPECT_EQ(groups.rowCount(), GroupRowRange(j.data, j.chrom).count);
        for (int r = 0; r < groups.rowCount(); ++r)
            EXPECT_EQ(groups.cell(r, 1, false, QLocale::c()),
                      QStringLiteral("Группа%1").arg(GroupRowRange(j.data, j.chrom).first + r + 1));
    }
}

TEST(MethodReportRows, CellsAreTheTextsOfThePrintedTable) {
    MethodOnlyJob j(methodJob());
    const MethodResultRows rows(j.data, j.chrom, MethodResultRows::Table::Components);
    j.data.rowIndex(QStringLiteral("MethCompDataSet")) = 1;
    testjob::rows(j.data, "MethCompDataSet").next(); // the third component, as the printed table fills it
    const QLocale numbers = ReportNumberLocale();
    const struct {
        const char* header;
        const char* variable;
    } same[] = {
        {"Время удерживания, мин", "dComp_Time"},
        {"Функция", "Comp_bGrad_Func"},
        {"СКО, %", "Comp_dGrad_SKO"},
        {"Коэффициенты градуировки", "kAll"},
        {"Поправочный коэффициент", "Comp_dComp_CoefAdd"},
        {"Единицы концентрации", "Comp_bSize_Grad"},
        {"Тип компонента", "CompType"},
        {"Входит в группы", "iGroup_Num"},
        {"Рабочие детекторы", "bComp_Det"},
        {"Параметр", "bComp_Base"},
    };
    for (const auto& s : same) {
        const int c = column(rows, s.header);
        ASSERT_GE(c, 0) << s.header;
        EXPECT_EQ(rows.cell(2, c, false, numbers), unquoted(j.var(s.variable))) << s.header;
    }
    EXPECT_EQ(rows.cell(2, column(rows, "Коэффициенты градуировки"), false, numbers),
              QStringLiteral("k0=0.5 ; k1=2 ; k2=0.25"));
    // For a spreadsheet: the exact values with a point, the single-precision RMS as the host meant it.
    EXPECT_EQ(rows.cell(2, column(rows, "СКО, %"), true, numbers), QStringLiteral("0.21"));
    EXPECT_EQ(rows.cell(2, column(rows, "Время удерживания, мин"), true, numbers), QStringLiteral("3.25"));
    // A component without points has no function, points, RMS or coefficients.
    for (const char* header : {"Функция", "Количество точек", "СКО, %", "Коэффициенты градуировки"})
        EXPECT_EQ(rows.cell(0, column(rows, header), false, numbers), QString()) << header;
    // Calculation method 0 has no correction or relative coefficient; identification mode 1 prints
    // "-" as the time of a component that is not a reference peak, and its relative volume.
    MethodOnlyJob m0(with(methodJob(0), "method", "bMeth_IdentMode", 1));
    const MethodResultRows rows0(m0.data, m0.chrom, MethodResultRows::Table::Components);
    EXPECT_EQ(column(rows0, "Поправочный коэффициент"), -1);
    EXPECT_EQ(column(rows0, "Относительный коэффициент"), -1);
    EXPECT_GE(column(rows0, "Отн.объем"), 0);
    const int time = column(rows0, "Время удерживания, мин");
    EXPECT_EQ(rows0.cell(0, time, false, numbers), QStringLiteral("-"));
    EXPECT_EQ(rows0.cell(2, time, true, numbers), QStringLiteral("3.25"));
}

// The worksheets of a workbook: name and the rows read back, each row its cells' texts and types.
struct Sheet {
    QString name;
    int expandedRows = -1;
    QList<QStringList> rows;
    QList<QStringList> types;
};

QList<Sheet> readWorkbook(const QByteArray& bytes, QString* error) {
    QList<Sheet> sheets;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("Worksheet"))
            sheets.append(Sheet{xml.attributes().value(QStringLiteral("ss:Name")).toString(), -1, {}, {}});
        else if (name == QLatin1String("Table") && !sheets.isEmpty())
            sheets.last().expandedRows =
                xml.attributes().value(QStringLiteral("ss:ExpandedRowCount")).toInt();
        else if (name == QLatin1String("Row") && !sheets.isEmpty())
            sheets.last().rows.append(QStringList()), sheets.last().types.append(QStringList());
        else if (name == QLatin1String("Data") && !sheets.isEmpty() && !sheets.last().rows.isEmpty()) {
            sheets.last().types.last() << xml.attributes().value(QStringLiteral("ss:Type")).toString();
            sheets.last().rows.last() << xml.readElementText();
        }
    }
    *error = xml.hasError() ? xml.errorString() : QString();
    return sheets;
}

TEST(MethodReportWorkbook, PassportComponentAndGroupSheets) {
    MethodOnlyJob j(methodJob());
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ResultContext context;
    context.methodMode = true;
    ASSERT_TRUE(WriteMethodWorkbook(out, j.data, j.chrom, context));
    QString error;
    const QList<Sheet> sheets = readWorkbook(out.data(), &error);
    ASSERT_EQ(error, QString());
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Паспорт"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("Компоненты"));
    EXPECT_EQ(sheets[2].name, QStringLiteral("Группы"));
    for (const Sheet& s : sheets)
        EXPECT_EQ(s.expandedRows, s.rows.size()) << s.name.toStdString();
    EXPECT_EQ(sheets[1].rows.size(), 1 + 10);
    EXPECT_EQ(sheets[2].rows.size(), 1 + 3);
    // The passport counts no results for a job that has no chromatogram.
    EXPECT_EQ(sheets[0].rows[9],
              (QStringList{QStringLiteral("Число идентифицированных обьектов"), QStringLiteral("0")}));
    EXPECT_EQ(sheets[0].rows[11], (QStringList{QStringLiteral("Дата записи"), QString()}));
    const MethodResultRows rows(j.data, j.chrom, MethodResultRows::Table::Components);
    const int time = column(rows, "Время удерживания, мин");
    EXPECT_EQ(sheets[1].rows[3][1], QStringLiteral("Компонент3"));
    EXPECT_EQ(sheets[1].rows[4][1], QStringLiteral("A&B <C>")); // escaped in the file, read back whole
    EXPECT_EQ(sheets[1].rows[3][time], QStringLiteral("3.25"));
    EXPECT_EQ(sheets[1].types[3][time], QStringLiteral("Number"));
    EXPECT_EQ(sheets[1].types[3][0], QStringLiteral("Number"));
    EXPECT_EQ(sheets[1].types[1][column(rows, "СКО, %")], QStringLiteral("String")); // no points: empty text
    EXPECT_EQ(sheets[2].rows[2][column(MethodResultRows(j.data, j.chrom, MethodResultRows::Table::Groups),
                                       "Коэффициенты градуировки")],
              QStringLiteral("k1=0.75"));

    // An empty component range leaves its sheet out; the groups stay.
    QJsonObject empty = with(methodJob(), "printSettings", "bCompRangeOn", 1);
    empty = with(empty, "printSettings", "iCompFrom", 7);
    empty = with(empty, "printSettings", "iCompTo", 2);
    MethodOnlyJob e(empty);
    QBuffer out2;
    ASSERT_TRUE(out2.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WriteMethodWorkbook(out2, e.data, e.chrom, context));
    const QList<Sheet> sheets2 = readWorkbook(out2.data(), &error);
    ASSERT_EQ(error, QString());
    ASSERT_EQ(sheets2.size(), 2);
    EXPECT_EQ(sheets2[1].name, QStringLiteral("Группы"));
}

TEST(MethodReportColumnText, ColumnsAlignAndOemConvertsCyrillic) {
    MethodOnlyJob j(methodJob());
    ResultContext context;
    context.methodMode = true;
    context.locale = QLocale::c();
    const QStringList lines = MethodColumnTextLines(j.data, j.chrom, context);
    const qsizetype title = lines.indexOf(QStringLiteral("Компоненты"));
    ASSERT_GT(title, 0);
    EXPECT_EQ(lines[title - 1], QString());
    EXPECT_EQ(lines[title + 1], QString());
    // Header and ten rows; every field of a column has the same length, so the lines do too and
    // each column starts at one place.
    const QStringList section = lines.mid(title + 2, 11);
    const MethodResultRows rows(j.data, j.chrom, MethodResultRows::Table::Components);
    const qsizetype nameAt = section[0].indexOf(rows.header(1));
    EXPECT_EQ(nameAt, 8); // the number column: 5 wide, padded to 6, then two blanks
    const qsizetype timeAt = section[0].indexOf(rows.header(2));
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(section[r].size(), section[0].size()) << r;
        EXPECT_EQ(section[r].mid(nameAt, rows.cell(r - 1, 1, false, QLocale::c()).size()),
                  rows.cell(r - 1, 1, false, QLocale::c()));
        const QString time = QString::number(0.25 + r);
        EXPECT_EQ(section[r].mid(timeAt, time.size()), time) << r;
    }
    const qsizetype groups = lines.indexOf(QStringLiteral("Группы"));
    ASSERT_EQ(groups, title + 2 + 11 + 1);
    EXPECT_EQ(lines.size(), groups + 2 + 1 + 3);

    // The DOS code page: Cyrillic letters as CP866 bytes, the rest unchanged.
    QTemporaryDir dir;
    const QString ansi = dir.filePath(QStringLiteral("m9.txt")),
                  oem = dir.filePath(QStringLiteral("m10.txt"));
    ASSERT_TRUE(WriteMethodColumnText(ansi, false, j.data, j.chrom, context));
    ASSERT_TRUE(WriteMethodColumnText(oem, true, j.data, j.chrom, context));
    const QByteArray a = readFile(ansi), o = readFile(oem);
    ASSERT_EQ(a.size(), o.size());
    EXPECT_TRUE(a.contains("\xCA\xEE\xEC\xEF\xEE\xED\xE5\xED\xF2"
                           "3")); // Компонент3 in Windows-1251
    EXPECT_TRUE(o.contains("\x8A\xAE\xAC\xAF\xAE\xAD\xA5\xAD\xE2"
                           "3")); // the same in CP866
    EXPECT_TRUE(o.contains("A&B <C>"));
    EXPECT_EQ(tarvex::decodeText(o.constData(), static_cast<std::size_t>(o.size()), tarvex::CodePage::Cp866),
              lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST(MethodReportTextExport, MethodOnlyJobHasHeaderLinesOnly) {
    MethodOnlyJob j(methodJob());
    const QStringList lines = TextExportLines(j.chrom, j.data.printSettings);
    // Nine header lines and the final empty line; no table, no totals.
    ASSERT_EQ(lines.size(), 10) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("Метод расчета: ")));
    EXPECT_EQ(lines.last(), QString());
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Время")));
}

} // namespace
