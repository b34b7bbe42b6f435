// Every template of a folder of real templates: each loads, prepares, prints at least one page, puts
// ink on the paper wherever the template has objects, and draws every object it has (no empty frames).
// The warnings of each are listed in the test output.
//
// The folder is the shared set of sample templates (third-party files kept outside the project), or
// any folder named by TARVEX_FR3_CORPUS; sub-folders are searched too and serve as the folders where
// parents of inherited templates are found. The test is skipped when the folder is absent.

#include "EngineTestSupport.h"

#include "Render.h"
#include "UserDataSet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>

#include <iostream>

using namespace tarvex::engine;

namespace {

using enginetest::BlankDataSet;

QString corpusFolder() {
    const QString env = qEnvironmentVariable("TARVEX_FR3_CORPUS");
    return env.isEmpty() ? QStringLiteral(TARVEX_SOURCE_DIR "/../shared/fr3-samples") : env;
}

bool hasDrawableObjects(const Object& o) {
    for (const auto& c : o.children()) {
        if (!c->visible)
            continue;
        if (c->kind() != ObjectKind::Band && c->kind() != ObjectKind::Other && c->width > 0 && c->height > 0)
            return true;
        if (hasDrawableObjects(*c))
            return true;
    }
    return false;
}

// Pixels darker than near-white on a page drawn at a low resolution.
int inkPixels(const PreparedPage& page) {
    constexpr double kScale = 24.0 / 96.0;
    QImage img(int(page.size.width() * kScale) + 1, int(page.size.height() * kScale) + 1,
               QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(kScale, kScale);
    render(page, p);
    p.end();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(line[x]) < 200)
                ++ink;
    }
    return ink;
}

} // namespace

TEST(Corpus, EveryTemplateLoadsPrintsAndDrawsItsObjects) {
    const QDir dir(corpusFolder());
    if (!dir.exists())
        GTEST_SKIP() << "no template folder at " << dir.path().toStdString();
    QStringList files;
    QStringList folders;
    QDirIterator it(dir.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir())
            folders << path;
        else if (it.fileInfo().suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) == 0)
            files << path;
    }
    files.sort();
    ASSERT_FALSE(files.isEmpty()) << "no .fr3 file in " << dir.path().toStdString();

    int totalWarnings = 0;
    for (const QString& path : files) {
        const QString name = dir.relativeFilePath(path);
        SCOPED_TRACE(name.toStdString());
        Report r;
        r.templateFolders = folders;
        LoadError e;
        if (!r.load(path, &e)) {
            ADD_FAILURE() << "does not load: " << e.toString().toStdString();
            continue;
        }
        for (const QString& ds : r.referencedDataSets()) {
            auto blank = std::make_unique<BlankDataSet>(ds);
            blank->setRangeEndCount(1);
            r.adoptDataSet(std::move(blank));
        }
        PreparedReport p;
        QString error;
        if (!r.prepare(p, &error)) {
            ADD_FAILURE() << "does not prepare: " << error.toStdString();
            continue;
        }
        EXPECT_GE(p.pageCount(), 1);
        bool templateHasObjects = false;
        for (const Page* page : r.pages())
            templateHasObjects = templateHasObjects || hasDrawableObjects(*page);
        int inkedPages = 0;
        for (const PreparedPage& page : p.pages) {
            const int ink = inkPixels(page);
            // A page that holds drawn elements shows them.
            if (!page.elements.empty()) {
                EXPECT_GT(ink, 0) << "a page with " << page.elements.size() << " elements is blank";
            }
            inkedPages += ink > 0 ? 1 : 0;
        }
        if (templateHasObjects) {
            EXPECT_GT(inkedPages, 0) << "the template has objects but every page is blank";
        }
        std::cout << "[corpus] " << name.toStdString() << ": " << p.pageCount() << " page(s), "
                  << r.warnings().size() << " warning(s)\n";
        for (const QString& w : r.warnings()) {
            std::cout << "[corpus]   " << w.toStdString() << '\n';
            EXPECT_FALSE(w.contains(QLatin1String("drawn as an empty frame"))) << w.toStdString();
        }
        totalWarnings += int(r.warnings().size());
    }
    std::cout << "[corpus] " << files.size() << " template(s), " << totalWarnings << " warning(s)\n";
}
