// Text of memos and rich-text objects: line breaking, justified lines, tab-separated columns and RTF.

#include "EngineTestSupport.h"

#include "Render.h"
#include "RichView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace tarvex::engine;
using enginetest::templateXml;

namespace {

// Copies every TextItem from all pages, in page order and then placing order, and skips every
// other element kind. Because it copies, callers can pass the temporary report from
// enginetest::prepare and keep the items after that report is gone.
std::vector<TextItem> textItems(const PreparedReport& p) {
    std::vector<TextItem> out;
    for (const auto& page : p.pages)
        for (const auto& e : page.elements)
            if (const auto* t = std::get_if<TextItem>(&e.item))
                out.push_back(*t);
    return out;
}

// Returns the first item whose lines, joined with newlines and trimmed, equal the text. It returns
// nullptr when none matches. A multi-line item matches only if the text holds the newlines itself.
// The pointer points into items, so that vector must outlive its use.
const TextItem* itemWith(const std::vector<TextItem>& items, const QString& text) {
    for (const TextItem& t : items)
        if (t.lines.join(QLatin1Char('\n')).trimmed() == text)
            return &t;
    return nullptr;
}

// Prepares a stretching rich-text object 700 units wide holding `content`.
PreparedReport prepareRich(Report& r, const QString& content) {
    // The band has one row and stretches. The rich view uses smActualHeight, so the band grows to
    // whatever height the content lays out to.
    enginetest::load(r,
                     templateXml(QStringLiteral("<TfrxMasterData Name=\"B\" Top=\"0\" Height=\"20\" "
                                                "Width=\"700\" RowCount=\"1\" Stretched=\"True\">"
                                                "<TfrxRichView Name=\"Rich1\" Left=\"0\" Top=\"0\" "
                                                "Width=\"700\" Height=\"20\" StretchMode=\"smActualHeight\"/>"
                                                "</TfrxMasterData>")));
    // Setting richText after loading bypasses PropData, so the content needs no XML or hex
    // encoding. findObject's result is used unchecked, so the name must match the template's
    // Rich1.
    r.findObject<RichView>(QStringLiteral("Rich1"))->richText = content;
    return enginetest::prepare(r);
}

} // namespace

// Each case is narrower than its whole word. The break must fall after a comma or slash that still
// fits. For "C1-C6/C7" at 40 units, the break comes after the slash, not the hyphen.
TEST(Text, LongWordsBreakAtPunctuationBeforeBreakingInside) {
    struct Case {
        const char* text;
        double width;
        QStringList lines;
    };
    const Case cases[] = {
        {"Площадь,мв*мин", 80, {QStringLiteral("Площадь,"), QStringLiteral("мв*мин")}},
        {"Время,мин", 50, {QStringLiteral("Время,"), QStringLiteral("мин")}},
        {"C1-C6/C7", 40, {QStringLiteral("C1-C6/"), QStringLiteral("C7")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Report r;
        enginetest::load(
            r, templateXml(
                   QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"60\" Width=\"700\">"
                                  "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"%1\" Height=\"60\" "
                                  "Font.Name=\"Liberation Sans\" Font.Height=\"-11\" Text=\"%2\"/>"
                                  "</TfrxReportTitle>")
                       .arg(c.width)
                       .arg(QString::fromUtf8(c.text))));
        // items holds copies, so it stays valid after the temporary report built here is
        // destroyed.
        const auto items = textItems(enginetest::prepare(r));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].lines, c.lines);
    }
    // A word without such places still breaks between characters and loses nothing.
    Report r;
    enginetest::load(
        r, templateXml(QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"60\" Width=\"700\">"
                                      "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"30\" "
                                      "Height=\"60\" Text=\"Abcdefghijklmnop\"/></TfrxReportTitle>")));
    const auto items = textItems(enginetest::prepare(r));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_GT(items[0].lines.size(), 1);
    // Joining with an empty string shows the character breaks neither dropped a letter nor added a
    // hyphen.
    EXPECT_EQ(items[0].lines.join(QString()), QStringLiteral("Abcdefghijklmnop"));
}

TEST(Text, JustifiedLinesReachTheRightEdgeButTheLastLineDoesNot) {
    // Rightmost dark column in the rows of each line of a 300-unit memo drawn at 96 dpi.
    auto lineEnds = [](const QString& align) {
        Report r;
        enginetest::load(
            r,
            templateXml(QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"200\" Width=\"700\">"
                                       "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"300\" "
                                       "Height=\"200\" GapX=\"2\" GapY=\"0\" HAlign=\"%1\" "
                                       "Text=\"the quick brown fox jumps over the lazy dog and keeps running "
                                       "far away from here until the night comes "
                                       "and the moon rises over the quiet hills where nobody walks\"/>"
                                       "</TfrxReportTitle>")
                            .arg(align)));
        const PreparedReport p = enginetest::prepare(r);
        std::vector<int> ends;
        const auto items = textItems(p);
        // An empty result makes the size assertions below fail, rather than the code indexing a
        // missing item.
        if (items.size() != 1 || p.pageCount() != 1)
            return ends;
        const TextItem& t = items[0];
        QImage img(p.pages[0].size.toSize(), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            render(p.pages[0], painter);
        }
        for (qsizetype l = 0; l < t.lines.size(); ++l) {
            const int top = int(t.rect.top() + t.gapY + l * t.lineHeight) + 2;
            const int bottom = int(t.rect.top() + t.gapY + (l + 1) * t.lineHeight) - 2;
            int right = -1;
            for (int y = top; y <= bottom; ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 128)
                        right = std::max(right, x);
            // The end is measured from the memo's left edge. A line with no dark pixel gives -1
            // minus that edge.
            ends.push_back(right - int(t.rect.left()));
        }
        return ends;
    };
    const std::vector<int> justified = lineEnds(QStringLiteral("haBlock"));
    const std::vector<int> left = lineEnds(QStringLiteral("haLeft"));
    ASSERT_GE(justified.size(), 3u);
    ASSERT_EQ(justified.size(), left.size());
    // Every line but the last must end at the memo width less GapX, within -3 to +1. That is
    // columns 295 to 299.
    for (size_t i = 0; i + 1 < justified.size(); ++i) {
        EXPECT_GE(justified[i], 300 - 2 - 3) << "line " << i + 1;
        EXPECT_LE(justified[i], 300 - 2 + 1) << "line " << i + 1;
    }
    // The last justified line is set like left-aligned text, so its ink ends at the same pixel.
    EXPECT_EQ(justified.back(), left.back());
    // Unless some left-aligned line stops at least 6 units short, justified and ragged output
    // could not be told apart.
    EXPECT_LT(*std::min_element(left.begin(), left.end() - 1),
              300 - 2 - 6); // the ragged edge the test relies on
}

TEST(RichText, TabSeparatedLinesPrintAsAlignedColumns) {
    Report r;
    const PreparedReport p =
        prepareRich(r, QStringLiteral("Показатель\tЗначение\tЕд.изм.\r\nПлотность при 20 "
                                      "°C\t0.7123\tкг/м3\r\nОтносительная плотность\t0.5913\r\n"
                                      "Теплота сгорания высшая\t37.85\tМДж/м3\r\nИтог без табуляции"));
    const auto items = textItems(p);
    // Tabs must be turned into positions, never printed as characters.
    for (const TextItem& t : items)
        EXPECT_FALSE(t.lines.join(QString()).contains(QLatin1Char('\t')));
    // The widest first-column text is the one every second-column cell must start to the right of.
    const TextItem* widest = itemWith(items, QStringLiteral("Теплота сгорания высшая"));
    ASSERT_NE(widest, nullptr);
    const QStringList second{QStringLiteral("Значение"), QStringLiteral("0.7123"), QStringLiteral("0.5913"),
                             QStringLiteral("37.85")};
    const QStringList third{QStringLiteral("Ед.изм."), QStringLiteral("кг/м3"), QStringLiteral("МДж/м3")};
    // The value -1 means the column's x is not yet known. The first cell found sets it, and later
    // cells must match it.
    double x2 = -1, x3 = -1;
    for (const QString& s : second) {
        const TextItem* t = itemWith(items, s);
        ASSERT_NE(t, nullptr) << s.toStdString();
        if (x2 < 0)
            x2 = t->rect.left();
        EXPECT_NEAR(t->rect.left(), x2, 0.01) << s.toStdString();
        EXPECT_GT(t->rect.left(), widest->rect.right());
    }
    for (const QString& s : third) {
        const TextItem* t = itemWith(items, s);
        ASSERT_NE(t, nullptr) << s.toStdString();
        if (x3 < 0)
            x3 = t->rect.left();
        EXPECT_NEAR(t->rect.left(), x3, 0.01) << s.toStdString();
        // The row holding 0.5913 has no third cell, so the third column has three entries. They
        // must start past the second column's header.
        EXPECT_GT(t->rect.left(), itemWith(items, QStringLiteral("Значение"))->rect.right());
    }
    // Five lines one under another; the object grew to hold them.
    const TextItem* last = itemWith(items, QStringLiteral("Итог без табуляции"));
    ASSERT_NE(last, nullptr);
    // Five lines one under another put four line heights between the first top and the last top.
    EXPECT_NEAR(last->rect.top() - itemWith(items, QStringLiteral("Показатель"))->rect.top(),
                4 * last->lineHeight, 0.5);
}

TEST(RichText, RtfPrintsItsTextWithFormattingNotItsControlWords) {
    Report r;
    const PreparedReport p = prepareRich(
        r,
        QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}{\\colortbl "
            ";\\red255\\green0\\blue0;}"
            "{\\*\\generator Msftedit 5.41;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
            "\\b \\'cf\\'eb\\'ee\\'f2\\'ed\\'ee\\'f1\\'f2\\'fc\\b0  \\i kg\\i0\\tab 0.71\\par "
            "\\qc{\\fs36 Big}\\par\\pard "
            "\\trowd\\cellx2000\\cellx4000\\intbl A1\\cell B1\\cell\\row\\intbl A2 long\\cell B2\\cell\\row "
            "\\u1044?\\u1078?}"));
    const auto items = textItems(p);
    QStringList texts;
    for (const TextItem& t : items)
        texts << t.lines.join(QString());
    for (const QString& t : texts) {
        EXPECT_FALSE(t.contains(QLatin1Char('\\'))) << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1Char('{'))) << t.toStdString();
    }
    const TextItem* bold = itemWith(items, QStringLiteral("Плотность"));
    ASSERT_NE(bold, nullptr);
    // Bold is tested as a bit, because other style bits may also be set. Italic below is compared
    // exactly, so the earlier \b0 must have cleared bold.
    EXPECT_TRUE(bold->font.style & Font::Bold);
    const TextItem* italic = itemWith(items, QStringLiteral("kg"));
    ASSERT_NE(italic, nullptr);
    EXPECT_EQ(italic->font.style, int(Font::Italic));
    const TextItem* big = itemWith(items, QStringLiteral("Big"));
    ASSERT_NE(big, nullptr);
    // \fs counts half-points, so \fs36 is 18 pt. At 96 dpi that is 18 × 96 / 72 = 24 pixels.
    EXPECT_NEAR(big->font.pixelSize, 24, 0.01); // 18 pt
    // \qc centres the text in the 700-unit object, which puts its left edge well past 200.
    EXPECT_GT(big->rect.left(), 200);           // centred
    // Table cells line up like tab-separated columns.
    const TextItem* b1 = itemWith(items, QStringLiteral("B1"));
    const TextItem* b2 = itemWith(items, QStringLiteral("B2"));
    ASSERT_NE(b1, nullptr);
    ASSERT_NE(b2, nullptr);
    // Cells of one \cellx layout share column starts, just like tab stops.
    EXPECT_NEAR(b1->rect.left(), b2->rect.left(), 0.01);
    EXPECT_GT(b1->rect.left(), itemWith(items, QStringLiteral("A2 long"))->rect.right());
    EXPECT_TRUE(texts.contains(QStringLiteral("Дж")));
    // In the plain-text conversion, \tab and \cell become tabs and \par becomes a newline. A row's
    // last \cell followed by \row leaves no trailing tab.
    EXPECT_EQ(rtfToPlainText(QStringLiteral("{\\rtf1 a\\tab b\\par\\intbl c\\cell d\\cell\\row}")),
              QStringLiteral("a\tb\nc\td"));
}

TEST(RichText, DamagedRtfNeitherCrashesNorPrintsControlWords) {
    const QString cases[] = {
        QStringLiteral("{\\rtf1 ") + QString(1000, QLatin1Char('{')) + QStringLiteral("\\b x") +
            QString(1000, QLatin1Char('}')) + QStringLiteral(" y}"),
        QStringLiteral("{\\rtf1 ") + QString(100000, QLatin1Char('{')) + QStringLiteral("x"),
        QStringLiteral("{\\rtf1 \\u-99999999999999999999? \\fs99999999999 big \\'zz \\'4"),
        QStringLiteral("{\\rtf1 \\"),
        QStringLiteral("{\\rtf1 \\uc99999999 \\u1044") + QString(5000, QLatin1Char('a')),
        QStringLiteral("{\\rtf1 \\") + QString(5000, QLatin1Char('x')) + QStringLiteral(" tail}"),
        QStringLiteral("{\\rtf1 }}}}}}} after \\cell\\cell\\row\\row}"),
    };
    for (const QString& c : cases) {
        // Only the first 40 characters are traced, since several cases run to thousands of
        // characters.
        SCOPED_TRACE(c.left(40).toStdString());
        Report r;
        const PreparedReport p = prepareRich(r, c);
        EXPECT_EQ(p.pageCount(), 1);
        for (const TextItem& t : textItems(p))
            EXPECT_FALSE(t.lines.join(QString()).contains(QLatin1Char('\\')));
    }
}

TEST(RichText, PropDataRtfPrintsFontsColoursBoldRunsAndExpressions) {
    // The RTF as templates keep it: the "RichEdit" property of the object's PropData.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}"
        "\\pard\\qc\\f0\\fs24 Sample \\b Heading\\b0\\par"
        "\\pard\\f1\\fs20 Mono words \\cf1 red text\\cf0  total [Amount * 2] units\\par"
        "{\\pict\\pngblip 89504e47}\\par}\r\n";
    // The PropData blob is built as: a length byte of 8, the name, the byte 10, the RTF size as
    // four little-endian bytes, the RTF itself, and a closing zero. A 300-byte RTF, for example,
    // gives the size bytes 2C 01 00 00.
    QByteArray pd;
    pd.append(char(8));
    pd.append("RichEdit");
    pd.append(char(10));
    for (int i = 0; i < 4; ++i)
        pd.append(char((rtf.size() >> (8 * i)) & 0xFF));
    pd.append(rtf);
    pd.append(char(0));
    Report r;
    enginetest::load(r,
                     enginetest::templateXml(
                         QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"200\" Width=\"700\">"
                                        "<TfrxRichView Name=\"Rich1\" Left=\"0\" Top=\"0\" Width=\"600\" "
                                        "Height=\"150\" PropData=\"%1\"/></TfrxReportTitle>")
                             .arg(QString::fromLatin1(pd.toHex().toUpper()))));
    // Setting Amount to 21 makes [Amount * 2] print as 42, which the PDF text check below looks
    // for.
    r.setVariable(QStringLiteral("Amount"), QStringLiteral("21"));
    const PreparedReport p = enginetest::prepare(r);
    ASSERT_EQ(p.pageCount(), 1);
    // The picture is named in a warning, once.
    ASSERT_EQ(r.warnings().size(), 1);
    // The single warning must name pictures. That proves the \pict group was reported, not
    // printed.
    EXPECT_TRUE(r.warnings()[0].contains(QLatin1String("pictures"))) << r.warnings()[0].toStdString();
    // redRun is reassigned for each item containing "red", so the last such item decides the
    // result.
    bool redRun = false;
    for (const auto& e : p.pages[0].elements)
        if (const auto* t = std::get_if<TextItem>(&e.item);
            t && t->lines.join(QString()).contains(QLatin1String("red")))
            redRun = t->color == QColor(255, 0, 0) && t->font.family == QLatin1String("Courier New");
    EXPECT_TRUE(redRun);

    // The temporary directory deletes the PDF when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rich.pdf"));
    QString error;
    ASSERT_TRUE(exportPdf(p, pdf, &error)) << error.toStdString();
    const QString text = enginetest::pdfText(pdf).simplified();
    // The test skips only after the warning and colour checks, so those checks still count when
    // pdftotext is missing.
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not available";
    // The text was simplified, so runs split across items are compared with single spaces between
    // them.
    for (const char* words : {"Sample Heading", "Mono words red text total 42 units"})
        EXPECT_TRUE(text.contains(QLatin1String(words))) << words << " in: " << text.toStdString();
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(60000));
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    // The PDF should embed a bold font for the Heading run and a monospaced one for the Courier
    // New run. Either font name is accepted, since the font actually embedded may be a substitute.
    EXPECT_TRUE(list.contains(QLatin1String("Bold"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QLatin1String("Mono")) || list.contains(QLatin1String("Courier")))
        << list.toStdString();
}
