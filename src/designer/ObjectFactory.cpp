/*
 * Makes the new template objects the palette inserts, and holds the palette's table of kinds,
 * captions and limitation notes. entries() is a static table built once. entry() looks a kind up
 * in it, and limitationOf() and insertStepName() read its bilingual text through Pick. create()
 * builds each kind with a default size in centimetres of report units and with content that prints
 * at once. It uses memo() and table() for texts and table grids, then marks the result as having
 * its own geometry; naming it is left to the caller.
 */
#include "ObjectFactory.h"

#include "BarcodeView.h"
#include "Bilingual.h"
#include "ChartView.h"
#include "CheckBoxView.h"
#include "CrossView.h"
#include "DesignerSettings.h"
#include "GradientView.h"
#include "LineView.h"
#include "MemoView.h"
#include "PictureView.h"
#include "RichView.h"
#include "ShapeView.h"
#include "SubreportView.h"
#include "TableView.h"

#include <cmath>

namespace tarvex::designer {

using namespace engine;

namespace {

// One centimetre in report units; every default size below is a multiple of it, and the
// half-centimetre sizes of texts, table rows and check boxes are rounded to whole units with
// std::round.
constexpr double kCm = 10 * kUnitsPerMm;

// A text with the designer's default font. parentFont is false, so the painter keeps this font
// instead of taking the band's. It is 3 cm wide and a rounded half centimetre high; typeName lets
// table cells reuse the same defaults under their own type.
std::unique_ptr<MemoView> memo(const QString& typeName = QStringLiteral("TfrxMemoView")) {
    auto m = std::make_unique<MemoView>(typeName);
    m->font = DesignerSettings::defaultFont();
    m->parentFont = false;
    m->width = 3 * kCm;
    m->height = std::round(0.5 * kCm);
    return m;
}

// A table of `columns` x `rows` framed cells, the first row bold as a header.
std::unique_ptr<Object> table(int columns, int rows) {
    auto t = std::make_unique<TableView>();
    const double w = 3 * kCm, h = std::round(0.5 * kCm);
    for (int c = 0; c < columns; ++c) {
        auto col = std::make_unique<Object>(QStringLiteral("TfrxTableColumn"));
        // Columns, rows and cells carry no geometry of their own: column widths and row heights
        // live as the Width and Height attributes, and the grid places each cell.
        col->hasGeometry = false;
        col->extra.set(QStringLiteral("Width"), AttributeBag::formatReal(w));
        t->addChild(std::move(col));
    }
    for (int r = 0; r < rows; ++r) {
        auto row = std::make_unique<Object>(QStringLiteral("TfrxTableRow"));
        row->hasGeometry = false;
        row->extra.set(QStringLiteral("Height"), AttributeBag::formatReal(h));
        for (int c = 0; c < columns; ++c) {
            auto cell = memo(QStringLiteral("TfrxTableCell"));
            cell->hasGeometry = false;
            cell->frame.sides = Frame::All;
            if (r == 0) {
                cell->font.style |= Font::Bold;
                // Only header cells get text, numbered from one, so the third column's header
                // reads Column 3 in the English half of the pair.
                cell->text = Pick(QStringLiteral("Столбец %1\r\nColumn %1")).arg(c + 1);
            }
            row->addChild(std::move(cell));
        }
        t->addChild(std::move(row));
    }
    // The table's own size is the sum of its grid: create()'s 3 x 3 table is 9 cm wide and three
    // rounded half centimetres high.
    t->width = columns * w;
    t->height = rows * h;
    return t;
}

} // namespace

// Built on the first call and kept for the program's life; each Kind value has exactly one entry
// here. Captions and limitations are UTF-8 byte strings that callers turn into QString before
// Pick.
const std::vector<ObjectFactory::Entry>& ObjectFactory::entries() {
    static const std::vector<Entry> all = {
        {Kind::Memo, "paletteMemo", "Текст\r\nText", ""},
        {Kind::Line, "paletteLine", "Линия\r\nLine", ""},
        {Kind::Rectangle, "paletteRectangle", "Прямоугольник\r\nRectangle", ""},
        {Kind::Ellipse, "paletteEllipse", "Эллипс\r\nEllipse", ""},
        {Kind::Picture, "palettePicture", "Рисунок\r\nPicture", ""},
        {Kind::Subreport, "paletteSubreport", "Вложенный отчет\r\nSub-report", ""},
        {Kind::Barcode, "paletteBarcode", "Штрихкод\r\nBarcode", ""},
        {Kind::Barcode2D, "paletteBarcode2D", "2D-код (QR)\r\n2-D code (QR)", ""},
        {Kind::Table, "paletteTable", "Таблица\r\nTable", ""},
        {Kind::CrossTab, "paletteCrossTab", "Кросс-таблица\r\nCross-tab",
         "Кросс-таблица печатается после привязки к набору данных и выбора полей строк, столбцов и "
         "ячеек.\r\nA cross-tab prints once it is bound to a data set with row, column and cell fields."},
        {Kind::Chart, "paletteChart", "Диаграмма\r\nChart",
         "Диаграмма: печатаются только линейные ряды с постоянными данными; другие виды диаграмм не "
         "рисуются.\r\nChart: only line series of fixed data print; other chart kinds are not drawn."},
        {Kind::RichText, "paletteRichText", "Форматированный текст\r\nRich text",
         "Форматированный текст печатается с основным оформлением символов; таблицы, рисунки и "
         "отступы RTF не переносятся.\r\nRich text prints with basic character formatting; RTF tables, "
         "pictures and indents are not carried over."},
        {Kind::CheckBox, "paletteCheckBox", "Флажок\r\nCheck box", ""},
        {Kind::Gradient, "paletteGradient", "Градиент\r\nGradient", ""}};
    return all;
}

const ObjectFactory::Entry& ObjectFactory::entry(Kind kind) {
    for (const Entry& e : entries())
        if (e.kind == kind)
            return e;
    // Every Kind has an entry above, so this fallback to the text entry is reached only by a value
    // that is not in the table.
    return entries().front();
}

QString ObjectFactory::limitationOf(const Object& o) {
    Kind k;
    // Only the three engine kinds whose entries carry a limitation map to a palette kind; any
    // other object, such as a barcode or a gradient, returns an empty string without reading the
    // table.
    switch (o.kind()) {
    case ObjectKind::Chart: k = Kind::Chart; break;
    case ObjectKind::Rich: k = Kind::RichText; break;
    case ObjectKind::Cross: k = Kind::CrossTab; break;
    default: return {};
    }
    return Pick(QString::fromUtf8(entry(k).limitation));
}

QString ObjectFactory::insertStepName(Kind kind) {
    // "Insert text", "Insert barcode": the Edit menu's Undo names the step.
    return Pick(QStringLiteral("Вставка: %1\r\nInsert %1"))
        .arg(Pick(QString::fromUtf8(entry(kind).caption)).toLower());
}

std::unique_ptr<Object> ObjectFactory::create(Kind kind, const QImage& picture) {
    std::unique_ptr<Object> obj;
    switch (kind) {
    case Kind::Memo: obj = memo(); break;
    case Kind::Line: {
        auto l = std::make_unique<LineView>();
        l->width = 3 * kCm;
        l->height = 0;
        l->frame.sides = Frame::Top;
        obj = std::move(l);
        break;
    }
    case Kind::Rectangle:
    case Kind::Ellipse: {
        auto s = std::make_unique<ShapeView>();
        s->shape = kind == Kind::Ellipse ? ShapeView::Shape::Ellipse : ShapeView::Shape::Rectangle;
        s->width = 2 * kCm;
        s->height = kCm;
        obj = std::move(s);
        break;
    }
    case Kind::Picture: {
        auto p = std::make_unique<PictureView>();
        p->picture = picture;
        // A null image gives a 2 cm square. Otherwise the image's pixel size is taken as its size
        // in report units, so a 200 x 100 image becomes a 200 x 100 object.
        const QSizeF size = picture.isNull() ? QSizeF(2 * kCm, 2 * kCm) : QSizeF(picture.size());
        p->width = std::round(size.width());
        p->height = std::round(size.height());
        obj = std::move(p);
        break;
    }
    case Kind::Subreport: {
        auto s = std::make_unique<SubreportView>();
        s->width = 5 * kCm;
        s->height = kCm;
        obj = std::move(s);
        break;
    }
    case Kind::Barcode: {
        auto b = std::make_unique<BarcodeView>();
        b->barType = QStringLiteral("bcCode128");
        b->text = QStringLiteral("12345678");
        b->font = DesignerSettings::defaultFont();
        b->width = 4 * kCm;
        b->height = 1.5 * kCm;
        obj = std::move(b);
        break;
    }
    case Kind::Barcode2D: {
        auto b = std::make_unique<BarcodeView>(QStringLiteral("TfrxBarcode2DView"));
        b->barType = QStringLiteral("bcCodeQR");
        b->text = QStringLiteral("12345678");
        b->showText = false;
        b->font = DesignerSettings::defaultFont();
        b->width = 2.5 * kCm;
        b->height = 2.5 * kCm;
        obj = std::move(b);
        break;
    }
    case Kind::Table: obj = table(3, 3); break;
    case Kind::CrossTab: {
        auto c = std::make_unique<CrossView>();
        c->width = 6 * kCm;
        c->height = 2 * kCm;
        obj = std::move(c);
        break;
    }
    case Kind::Chart: {
        auto c = std::make_unique<ChartView>();
        c->width = 8 * kCm;
        c->height = 5 * kCm;
        ChartSeries s;
        // One series of fixed data, the kind the entry's limitation says prints, so the new chart
        // draws a line at once.
        s.source2 = QStringLiteral("1;3;2;5;4");
        c->series.push_back(s);
        obj = std::move(c);
        break;
    }
    case Kind::RichText: {
        auto r = std::make_unique<RichView>();
        r->font = DesignerSettings::defaultFont();
        r->richText = Pick(QStringLiteral("Форматированный текст\r\nRich text"));
        r->width = 6 * kCm;
        r->height = kCm;
        obj = std::move(r);
        break;
    }
    case Kind::CheckBox: {
        // A framed box, ticked; an expression such as <Peaks."Identified"> makes it follow the data.
        auto c = std::make_unique<CheckBoxView>();
        c->frame.sides = Frame::All;
        c->width = std::round(0.5 * kCm);
        c->height = std::round(0.5 * kCm);
        obj = std::move(c);
        break;
    }
    case Kind::Gradient: {
        auto g = std::make_unique<GradientView>();
        g->width = 4 * kCm;
        g->height = kCm;
        obj = std::move(g);
        break;
    }
    }
    // Set after the switch for every kind, including the table whose columns, rows and cells were
    // built without geometry, so that the object itself is placed by its own size.
    obj->hasGeometry = true;
    return obj;
}

} // namespace tarvex::designer
