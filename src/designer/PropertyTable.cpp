#include "PropertyTable.h"

#include "KindProperties.h"
#include "PropertyRows.h"

#include "Bilingual.h"
#include "LineView.h"
#include "MemoView.h"
#include "PictureView.h"
#include "ShapeView.h"
#include "SubreportView.h"

#include <cmath>

namespace tarvex::designer {

using namespace engine;
using namespace rows;

namespace {

// The size in points of a font stored as whole pixels at 96 dpi. A typed size is stored rounded to
// pixels (16 pt as 21 px); shown back, it is the size that rounds to those pixels, whole points
// first, so that 16 pt comes back as 16 and not as 15.75.
double pointSize(int pixels) {
    const double exact = pixels * 72.0 / 96.0;
    for (const double step : {1.0, 0.5}) {
        const double candidate = std::round(exact / step) * step;
        if (std::lround(candidate * 96.0 / 72.0) == pixels)
            return candidate;
    }
    return exact;
}

// The least printable width or height a page keeps between its margins, millimetres.
constexpr double kMinPrintableMm = 10;

// A limit keeping a value at `floor` or above, saying `why` when it had to.
std::function<QString(const Object&, QVariant&)> atLeast(double floor, const char* why) {
    return [floor, why](const Object&, QVariant& v) {
        if (v.toDouble() >= floor)
            return QString();
        v = floor;
        return tr2(why);
    };
}

// Keeps the paper at least as large as its margins plus a printable strip, and the margins
// within the paper. `horizontal` picks width with left and right, else height with top and bottom.
QString limitPaper(const Page& p, QVariant& v, bool horizontal) {
    const double margins = horizontal ? p.leftMargin + p.rightMargin : p.topMargin + p.bottomMargin;
    const double floor = std::max(kMinPrintableMm, margins + kMinPrintableMm);
    if (v.toDouble() > 5000) {
        v = 5000.0;
        return tr2("Размер бумаги не больше 5000 мм.\r\nThe paper is at most 5000 mm.");
    }
    if (v.toDouble() >= floor)
        return {};
    v = floor;
    return Pick(QStringLiteral("Бумага не меньше полей и %1 мм между ними: %2 мм.\r\nThe paper is at least "
                               "its margins and %1 mm between them: %2 mm."))
        .arg(kMinPrintableMm)
        .arg(floor);
}

QString limitMargin(const Page& p, double Page::*margin, QVariant& v) {
    const bool horizontal = margin == &Page::leftMargin || margin == &Page::rightMargin;
    const double other = horizontal ? (margin == &Page::leftMargin ? p.rightMargin : p.leftMargin)
                                    : (margin == &Page::topMargin ? p.bottomMargin : p.topMargin);
    const double paper = horizontal ? p.paperWidth : p.paperHeight;
    const double most = std::max(0.0, paper - other - kMinPrintableMm);
    if (v.toDouble() < 0) {
        v = 0.0;
        return tr2("Поле не может быть отрицательным.\r\nA margin cannot be negative.");
    }
    if (v.toDouble() <= most)
        return {};
    v = most;
    return Pick(QStringLiteral(
                    "Поля оставляют на бумаге не меньше %1 мм: поле не больше %2 мм.\r\nThe margins "
                    "leave at least %1 mm of the paper: this one is at most %2 mm."))
        .arg(kMinPrintableMm)
        .arg(most);
}

// Font rows shared by memos (font) and bands (the font their memos inherit).
template <class T> void addFontRows(std::vector<P>& out, Font T::*font, std::function<void(T&)> touched) {
    out.push_back(prop<T>(
        tr2("Шрифт\r\nFont"), E::FontFamily, [font](const T& o) { return QVariant((o.*font).name); },
        [font, touched](T& o, const QVariant& v) {
            (o.*font).name = v.toString();
            touched(o);
        }));
    out.push_back(prop<T>(
        tr2("Размер, пт\r\nSize, pt"), E::Real,
        [font](const T& o) { return QVariant(pointSize((o.*font).pixelHeight())); },
        [font, touched](T& o, const QVariant& v) {
            (o.*font).height = -int(std::lround(v.toDouble() * 96.0 / 72.0));
            touched(o);
        }));
    const std::pair<const char*, int> styles[] = {{"Полужирный\r\nBold", Font::Bold},
                                                  {"Курсив\r\nItalic", Font::Italic},
                                                  {"Подчеркнутый\r\nUnderline", Font::Underline}};
    for (const auto& [label, bit] : styles) {
        const int b = bit;
        out.push_back(prop<T>(
            tr2(label), E::Bool, [font, b](const T& o) { return QVariant(((o.*font).style & b) != 0); },
            [font, b, touched](T& o, const QVariant& v) {
                (o.*font).style = v.toBool() ? ((o.*font).style | b) : ((o.*font).style & ~b);
                touched(o);
            }));
    }
    out.push_back(prop<T>(
        tr2("Цвет текста\r\nText colour"), E::Color, [font](const T& o) { return QVariant((o.*font).color); },
        [font, touched](T& o, const QVariant& v) {
            (o.*font).color = v.toInt();
            touched(o);
        }));
}

void addFrameRows(std::vector<P>& out, bool sides) {
    if (sides) {
        const std::pair<const char*, int> all[] = {{"Рамка слева\r\nFrame left", Frame::Left},
                                                   {"Рамка справа\r\nFrame right", Frame::Right},
                                                   {"Рамка сверху\r\nFrame top", Frame::Top},
                                                   {"Рамка снизу\r\nFrame bottom", Frame::Bottom}};
        for (const auto& [label, bit] : all) {
            const int b = bit;
            out.push_back(prop<View>(
                tr2(label), E::Bool, [b](const View& o) { return QVariant((o.frame.sides & b) != 0); },
                [b](View& o, const QVariant& v) {
                    o.frame.sides = v.toBool() ? (o.frame.sides | b) : (o.frame.sides & ~b);
                }));
        }
    }
    out.push_back(prop<View>(
        tr2("Толщина линии\r\nLine width"), E::Real, [](const View& o) { return QVariant(o.frame.width); },
        [](View& o, const QVariant& v) { o.frame.width = std::max(0.1, v.toDouble()); }));
    out.push_back(prop<View>(
        tr2("Цвет линии\r\nLine colour"), E::Color, [](const View& o) { return QVariant(o.frame.color); },
        [](View& o, const QVariant& v) { o.frame.color = v.toInt(); }));
    out.push_back(prop<View>(
        tr2("Стиль линии\r\nLine style"), E::Choice, [](const View& o) { return QVariant(o.frame.style); },
        [](View& o, const QVariant& v) { o.frame.style = v.toString(); },
        {{tr2("Сплошная\r\nSolid"), QStringLiteral("fsSolid")},
         {tr2("Штрих\r\nDash"), QStringLiteral("fsDash")},
         {tr2("Точки\r\nDot"), QStringLiteral("fsDot")},
         {tr2("Штрих-точка\r\nDash dot"), QStringLiteral("fsDashDot")},
         {tr2("Двойная\r\nDouble"), QStringLiteral("fsDouble")}}));
}

void addMemoRows(std::vector<P>& out) {
    out.push_back(section(tr2("Текст\r\nText")));
    out.push_back(prop<MemoView>(
        tr2("Текст\r\nText"), E::Text, [](const MemoView& m) { return QVariant(m.text); },
        [](MemoView& m, const QVariant& v) { m.text = v.toString(); }));
    out.push_back(prop<MemoView>(
        tr2("Формат\r\nFormat"), E::Choice,
        [](const MemoView& m) { return QVariant(int(m.displayFormat.kind)); },
        [](MemoView& m, const QVariant& v) { m.displayFormat.kind = DisplayFormat::Kind(v.toInt()); },
        {{tr2("Текст\r\nText"), int(DisplayFormat::Kind::Text)},
         {tr2("Число\r\nNumber"), int(DisplayFormat::Kind::Numeric)},
         {tr2("Дата и время\r\nDate and time"), int(DisplayFormat::Kind::DateTime)},
         {tr2("Логическое\r\nBoolean"), int(DisplayFormat::Kind::Boolean)}}));
    out.push_back(prop<MemoView>(
        tr2("Строка формата\r\nFormat string"), E::Line,
        [](const MemoView& m) { return QVariant(m.displayFormat.formatStr); },
        [](MemoView& m, const QVariant& v) { m.displayFormat.formatStr = v.toString(); }));
    out.push_back(prop<MemoView>(
        tr2("Скрывать нули\r\nHide zeros"), E::Bool, [](const MemoView& m) { return QVariant(m.hideZeros); },
        [](MemoView& m, const QVariant& v) { m.hideZeros = v.toBool(); }));
    out.push_back(section(tr2("Шрифт\r\nFont")));
    out.push_back(prop<MemoView>(
        tr2("Шрифт бэнда\r\nBand's font"), E::Bool, [](const MemoView& m) { return QVariant(m.parentFont); },
        [](MemoView& m, const QVariant& v) { m.parentFont = v.toBool(); }));
    addFontRows<MemoView>(out, &MemoView::font, [](MemoView& m) { m.parentFont = false; });
    out.push_back(section(tr2("Расположение текста\r\nText layout")));
    out.push_back(prop<MemoView>(
        tr2("По горизонтали\r\nHorizontal"), E::Choice,
        [](const MemoView& m) { return QVariant(int(m.hAlign)); },
        [](MemoView& m, const QVariant& v) { m.hAlign = HAlign(v.toInt()); },
        {{tr2("Влево\r\nLeft"), int(HAlign::Left)},
         {tr2("По центру\r\nCentre"), int(HAlign::Center)},
         {tr2("Вправо\r\nRight"), int(HAlign::Right)},
         {tr2("По ширине\r\nJustify"), int(HAlign::Block)}}));
    out.push_back(prop<MemoView>(
        tr2("По вертикали\r\nVertical"), E::Choice, [](const MemoView& m) { return QVariant(int(m.vAlign)); },
        [](MemoView& m, const QVariant& v) { m.vAlign = VAlign(v.toInt()); },
        {{tr2("Вверх\r\nTop"), int(VAlign::Top)},
         {tr2("По центру\r\nCentre"), int(VAlign::Center)},
         {tr2("Вниз\r\nBottom"), int(VAlign::Bottom)}}));
    out.push_back(prop<MemoView>(
        tr2("Перенос слов\r\nWord wrap"), E::Bool, [](const MemoView& m) { return QVariant(m.wordWrap); },
        [](MemoView& m, const QVariant& v) { m.wordWrap = v.toBool(); }));
    out.push_back(prop<MemoView>(
        tr2("Растягивание\r\nStretch"), E::Choice,
        [](const MemoView& m) { return QVariant(int(m.stretchMode)); },
        [](MemoView& m, const QVariant& v) { m.stretchMode = StretchMode(v.toInt()); },
        {{tr2("Нет\r\nNone"), int(StretchMode::DontStretch)},
         {tr2("По тексту (растет и сжимается)\r\nTo text (grows and shrinks)"),
          int(StretchMode::ActualHeight)},
         {tr2("До высоты бэнда\r\nTo band height"), int(StretchMode::MaxHeight)}}));
    out.push_back(prop<MemoView>(
        tr2("Условие выделения\r\nHighlight condition"), E::Line,
        [](const MemoView& m) { return QVariant(m.highlight.condition); },
        [](MemoView& m, const QVariant& v) { m.highlight.condition = v.toString(); }));
    out.push_back(prop<MemoView>(
        tr2("Цвет выделения\r\nHighlight colour"), E::Color,
        [](const MemoView& m) { return QVariant(m.highlight.fillColor); },
        [](MemoView& m, const QVariant& v) { m.highlight.fillColor = v.toInt(); }));
}

void addBandRows(std::vector<P>& out, const Report& report) {
    out.push_back(section(tr2("Бэнд\r\nBand")));
    QList<QPair<QString, QVariant>> sets{{tr2("(нет)\r\n(none)"), QString()}};
    for (const QString& n : report.referencedDataSets())
        sets.append({n, n});
    out.push_back(prop<Band>(
        tr2("Набор данных\r\nData set"), E::Choice,
        [](const Band& b) { return QVariant(b.boundDataSetName()); },
        [](Band& b, const QVariant& v) {
            b.dataSetName = v.toString();
            b.dataSetComponent.clear();
        },
        sets));
    out.push_back(prop<Band>(
        tr2("Число строк без данных\r\nRows without data"), E::Int,
        [](const Band& b) { return QVariant(b.rowCount); },
        [](Band& b, const QVariant& v) { b.rowCount = std::max(0, v.toInt()); }));
    out.push_back(prop<Band>(
        tr2("Условие группы\r\nGroup condition"), E::Line,
        [](const Band& b) { return QVariant(b.condition); },
        [](Band& b, const QVariant& v) { b.condition = v.toString(); }));
    const std::pair<const char*, bool Band::*> flags[] = {
        {"С новой страницы\r\nStart new page", &Band::startNewPage},
        {"Не разрывать\r\nKeep together", &Band::keepTogether},
        {"Печатать на первой странице\r\nPrint on first page", &Band::printOnFirstPage},
        {"Печатать на последней странице\r\nPrint on last page", &Band::printOnLastPage},
        {"Повторять на новой странице\r\nReprint on new page", &Band::reprintOnNewPage},
        {"Растягивается\r\nStretched", &Band::stretched}};
    for (const auto& [label, member] : flags) {
        bool Band::*m = member;
        out.push_back(prop<Band>(
            tr2(label), E::Bool, [m](const Band& b) { return QVariant(b.*m); },
            [m](Band& b, const QVariant& v) { b.*m = v.toBool(); }));
    }
    out.push_back(prop<Band>(
        tr2("Цвет фона\r\nFill colour"), E::Color, [](const Band& b) { return QVariant(b.fillColor); },
        [](Band& b, const QVariant& v) { b.fillColor = v.toInt(); }));
}

void addPageRows(std::vector<P>& out) {
    out.push_back(section(tr2("Страница\r\nPage")));
    QList<QPair<QString, QVariant>> papers;
    for (const auto& p : PropertyTable::papers())
        papers.append({QString::fromUtf8(p.name), p.code});
    out.push_back(prop<Page>(
        tr2("Бумага\r\nPaper"), E::Choice, [](const Page& p) { return QVariant(p.paperSize); },
        [](Page& p, const QVariant& v) {
            p.paperSize = v.toInt();
            for (const auto& paper : PropertyTable::papers())
                if (paper.code == p.paperSize) {
                    p.paperWidth = p.landscape ? paper.height : paper.width;
                    p.paperHeight = p.landscape ? paper.width : paper.height;
                }
        },
        papers));
    out.push_back(prop<Page>(
        tr2("Ширина, мм\r\nWidth, mm"), E::Mm, [](const Page& p) { return QVariant(p.paperWidth); },
        [](Page& p, const QVariant& v) {
            p.paperWidth = v.toDouble();
            p.paperSize = 256;
        }));
    out.back().limit = [](const Object& o, QVariant& v) {
        return limitPaper(static_cast<const Page&>(o), v, true);
    };
    out.push_back(prop<Page>(
        tr2("Высота, мм\r\nHeight, mm"), E::Mm, [](const Page& p) { return QVariant(p.paperHeight); },
        [](Page& p, const QVariant& v) {
            p.paperHeight = v.toDouble();
            p.paperSize = 256;
        }));
    out.back().limit = [](const Object& o, QVariant& v) {
        return limitPaper(static_cast<const Page&>(o), v, false);
    };
    out.push_back(prop<Page>(
        tr2("Ориентация\r\nOrientation"), E::Choice, [](const Page& p) { return QVariant(p.landscape); },
        [](Page& p, const QVariant& v) { p.setLandscape(v.toBool()); },
        {{tr2("Книжная\r\nPortrait"), false}, {tr2("Альбомная\r\nLandscape"), true}}));
    const std::pair<const char*, double Page::*> margins[] = {
        {"Поле слева, мм\r\nLeft margin, mm", &Page::leftMargin},
        {"Поле справа, мм\r\nRight margin, mm", &Page::rightMargin},
        {"Поле сверху, мм\r\nTop margin, mm", &Page::topMargin},
        {"Поле снизу, мм\r\nBottom margin, mm", &Page::bottomMargin}};
    for (const auto& [label, member] : margins) {
        double Page::*m = member;
        out.push_back(prop<Page>(
            tr2(label), E::Mm, [m](const Page& p) { return QVariant(p.*m); },
            [m](Page& p, const QVariant& v) { p.*m = v.toDouble(); }));
        out.back().limit = [m](const Object& o, QVariant& v) {
            return limitMargin(static_cast<const Page&>(o), m, v);
        };
    }
    // Columns are printed by the engine from the stored attribute; the designer edits it there.
    out.push_back(prop<Page>(
        tr2("Колонки\r\nColumns"), E::Int,
        [](const Page& p) {
            return QVariant(p.extra.value(QStringLiteral("Columns")).value_or(QStringLiteral("1")).toInt());
        },
        [](Page& p, const QVariant& v) {
            if (v.toInt() <= 1)
                p.extra.remove(QStringLiteral("Columns"));
            else
                p.extra.set(QStringLiteral("Columns"), QString::number(v.toInt()));
        }));
}

} // namespace

const std::vector<PropertyTable::Paper>& PropertyTable::papers() {
    static const std::vector<Paper> all = {{9, "A4", 210, 297},        {8, "A3", 297, 420},
                                           {11, "A5", 148, 210},       {1, "Letter", 215.9, 279.4},
                                           {5, "Legal", 215.9, 355.6}, {256, "Custom", 210, 297}};
    return all;
}

std::vector<P> PropertyTable::forElement(const Object& element, const Report& report) {
    std::vector<P> out;
    out.push_back(section(tr2("Общие\r\nGeneral")));
    out.push_back(prop<Object>(
        tr2("Имя\r\nName"), E::Line, [](const Object& o) { return QVariant(o.name); },
        [](Object& o, const QVariant& v) { o.name = v.toString(); }));
    out.back().isName = true;
    if (element.kind() == ObjectKind::Page) {
        addPageRows(out);
        return out;
    }
    const bool band = element.kind() == ObjectKind::Band;
    if (!band) {
        const std::pair<const char*, double Object::*> geometry[] = {
            {"Слева, см\r\nLeft, cm", &Object::left},
            {"Сверху, см\r\nTop, cm", &Object::top},
            {"Ширина, см\r\nWidth, cm", &Object::width}};
        for (const auto& [label, member] : geometry) {
            double Object::*m = member;
            out.push_back(prop<Object>(
                tr2(label), E::Cm, [m](const Object& o) { return QVariant(o.*m); },
                [m](Object& o, const QVariant& v) { o.*m = v.toDouble(); }));
            if (m == &Object::width)
                out.back().limit =
                    atLeast(0, "Ширина не может быть отрицательной.\r\nThe width cannot be negative.");
        }
    }
    if (band && static_cast<const Band&>(element).vertical) {
        // A column of a cross table: its place across the page and its width; its height is the page's.
        out.push_back(prop<Object>(
            tr2("Слева, см\r\nLeft, cm"), E::Cm, [](const Object& o) { return QVariant(o.left); },
            [](Object& o, const QVariant& v) { o.left = v.toDouble(); }));
        out.push_back(prop<Object>(
            tr2("Ширина, см\r\nWidth, cm"), E::Cm, [](const Object& o) { return QVariant(o.width); },
            [](Object& o, const QVariant& v) { o.width = v.toDouble(); }));
        out.back().limit = atLeast(0, "Ширина не может быть отрицательной.\r\nThe width cannot be negative.");
    } else {
        out.push_back(prop<Object>(
            tr2("Высота, см\r\nHeight, cm"), E::Cm, [](const Object& o) { return QVariant(o.height); },
            [](Object& o, const QVariant& v) { o.height = v.toDouble(); }));
        out.back().limit =
            atLeast(0, "Высота не может быть отрицательной.\r\nThe height cannot be negative.");
    }
    out.push_back(prop<Object>(
        tr2("Видимый\r\nVisible"), E::Bool, [](const Object& o) { return QVariant(o.visible); },
        [](Object& o, const QVariant& v) { o.visible = v.toBool(); }));
    if (band) {
        addBandRows(out, report);
        return out;
    }
    out.push_back(prop<Object>(
        tr2("Печатать\r\nPrintable"), E::Bool, [](const Object& o) { return QVariant(o.printable); },
        [](Object& o, const QVariant& v) { o.printable = v.toBool(); }));
    switch (element.kind()) {
    case ObjectKind::Memo:
        addMemoRows(out);
        out.push_back(section(tr2("Рамка и фон\r\nFrame and fill")));
        addFrameRows(out, true);
        break;
    case ObjectKind::Line:
        out.push_back(section(tr2("Линия\r\nLine")));
        out.push_back(prop<LineView>(
            tr2("Диагональ\r\nDiagonal"), E::Bool, [](const LineView& l) { return QVariant(l.diagonal); },
            [](LineView& l, const QVariant& v) { l.diagonal = v.toBool(); }));
        addFrameRows(out, false);
        return out;
    case ObjectKind::Shape:
        out.push_back(section(tr2("Фигура\r\nShape")));
        out.push_back(prop<ShapeView>(
            tr2("Вид\r\nKind"), E::Choice, [](const ShapeView& s) { return QVariant(int(s.shape)); },
            [](ShapeView& s, const QVariant& v) { s.shape = ShapeView::Shape(v.toInt()); },
            {{tr2("Прямоугольник\r\nRectangle"), int(ShapeView::Shape::Rectangle)},
             {tr2("Скругленный\r\nRounded"), int(ShapeView::Shape::RoundRectangle)},
             {tr2("Эллипс\r\nEllipse"), int(ShapeView::Shape::Ellipse)},
             {tr2("Треугольник\r\nTriangle"), int(ShapeView::Shape::Triangle)},
             {tr2("Ромб\r\nDiamond"), int(ShapeView::Shape::Diamond)}}));
        addFrameRows(out, false);
        break;
    case ObjectKind::Picture:
        out.push_back(section(tr2("Рисунок\r\nPicture")));
        out.push_back(prop<PictureView>(
            tr2("Растянуть\r\nStretch"), E::Bool, [](const PictureView& p) { return QVariant(p.stretched); },
            [](PictureView& p, const QVariant& v) { p.stretched = v.toBool(); }));
        out.push_back(prop<PictureView>(
            tr2("Сохранять пропорции\r\nKeep aspect ratio"), E::Bool,
            [](const PictureView& p) { return QVariant(p.keepAspectRatio); },
            [](PictureView& p, const QVariant& v) { p.keepAspectRatio = v.toBool(); }));
        out.push_back(prop<PictureView>(
            tr2("По центру\r\nCentre"), E::Bool, [](const PictureView& p) { return QVariant(p.center); },
            [](PictureView& p, const QVariant& v) { p.center = v.toBool(); }));
        out.push_back(prop<PictureView>(
            tr2("Загрузить...\r\nLoad..."), E::Action, [](const PictureView&) { return QVariant(); },
            [](PictureView& p, const QVariant& v) { p.picture = v.value<QImage>(); }));
        addFrameRows(out, true);
        break;
    case ObjectKind::Subreport: {
        QList<QPair<QString, QVariant>> pages;
        for (const Page* pg : report.pages())
            pages.append({pg->name, pg->name});
        out.push_back(prop<SubreportView>(
            tr2("Страница\r\nPage"), E::Choice, [](const SubreportView& s) { return QVariant(s.pageName); },
            [](SubreportView& s, const QVariant& v) { s.pageName = v.toString(); }, pages));
        return out;
    }
    case ObjectKind::Rich:
    case ObjectKind::Barcode:
    case ObjectKind::Cross:
    case ObjectKind::Chart:
    case ObjectKind::Gradient:
    case ObjectKind::CheckBox:
        addKindRows(out, element, report);
        addFrameRows(out, true);
        break;
    case ObjectKind::Table: addKindRows(out, element, report); return out;
    default: return out;
    }
    out.push_back(prop<View>(
        tr2("Цвет фона\r\nFill colour"), E::Color, [](const View& o) { return QVariant(o.fillColor); },
        [](View& o, const QVariant& v) { o.fillColor = v.toInt(); }));
    return out;
}

} // namespace tarvex::designer
