/*
 * Carries out the designer's edits: inserting objects and bands, deleting, aligning, distributing,
 * ordering, and copying and pasting. Every change to the report is made inside one
 * DesignDocument::modify call named after the step, and most steps start from doc.selection(). A
 * placed object's parent is a band and the band's parent is a page, which is what the
 * parent()->parent() checks depend on. After bands are added or removed, BandStrip::storePlaces
 * restacks the page's strips. Copy and paste travel as template bytes: copySelection writes a
 * pruned copy of the template, and paste reads those bytes into a separate document and moves its
 * objects into the target band.
 */
#include "EditOperations.h"

#include "BandStrip.h"
#include "Bilingual.h"
#include "DesignCanvas.h"
#include "DesignerSettings.h"
#include "LineView.h"
#include "SubreportView.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>

namespace tarvex::designer {

using namespace engine;

namespace {

// Trailing digits are removed so that a pasted "Memo12" gets a fresh number after "Memo". A name
// made only of digits falls back to "Object".
QString baseName(const QString& name) {
    QString base = name;
    base.remove(QRegularExpression(QStringLiteral("\\d+$")));
    return base.isEmpty() ? QStringLiteral("Object") : base;
}

// For example, "TfrxPictureView" becomes "Picture", the base that uniqueName then numbers.
QString typeBase(const QString& typeName) {
    QString base = typeName;
    if (base.startsWith(QLatin1String("Tfrx")))
        base = base.mid(4);
    if (base.endsWith(QLatin1String("View")))
        base.chop(4);
    return base;
}

// A free place near the top-left corner of the band, one grid step further for each object
// already sitting there, so that repeated inserts do not hide each other.
QPointF freePlace(const Band& band) {
    // An object counts as sitting at a spot when it is within half a unit of it on both axes. With
    // objects at (0,0) and (step,step), the result is (2·step,2·step). After 200 taken spots the
    // search stops and returns the next spot without checking it.
    const double step = DesignerSettings::kGridStep;
    QPointF at(0, 0);
    for (int guard = 0; guard < 200; ++guard) {
        bool taken = false;
        for (const auto& c : band.children())
            if (std::abs(c->left - at.x()) < 0.5 && std::abs(c->top - at.y()) < 0.5)
                taken = true;
        if (!taken)
            break;
        at += QPointF(step, step);
    }
    return at;
}

} // namespace

// This is the clipboard format under which copySelection's template bytes are offered.
QString EditOperations::mimeType() {
    return QStringLiteral("application/x-tarvex-fr3-objects");
}

// The first selected object that is a band of this page, or a placed object on one of its bands,
// decides the target. Otherwise the first data band that is not vertical is used, then the first
// band. A page with no bands gives null.
Band* EditOperations::targetBand(const DesignDocument& doc, const Page& page) {
    for (Object* o : doc.selection()) {
        if (o->kind() == ObjectKind::Band && o->parent() == &page)
            return static_cast<Band*>(o);
        if (isPlacedObject(o) && o->parent()->parent() == &page)
            return static_cast<Band*>(o->parent());
    }
    const auto bands = page.bands();
    for (Band* b : bands)
        if (b->isDataBand() && !b->vertical)
            return b;
    return bands.empty() ? nullptr : bands.front();
}

Object* EditOperations::insertObject(DesignDocument& doc, Page& page, Insert what, const QImage& picture) {
    Band* band = targetBand(doc, page);
    if (!band)
        return nullptr;
    // An empty size tells placeObject to keep the size the factory gives the object.
    return placeObject(doc, page, what, {band, QRectF(freePlace(*band), QSizeF())}, picture);
}

Object* EditOperations::placeObject(DesignDocument& doc, Page& page, Insert what, const Placement& at,
                                    const QImage& picture) {
    Band* band = at.band;
    // When the band does not belong to this page, nothing is created and null is returned.
    if (!band || band->parent() != &page)
        return nullptr;
    std::unique_ptr<Object> obj = ObjectFactory::create(what, picture);
    // A picture inserted without a drawn rectangle that is wider than its band is scaled down to
    // the band's width, keeping its aspect ratio. For example, 400×200 in a 300-wide band becomes
    // 300×150.
    if (at.rect.isEmpty() && what == Insert::Picture && band->width > 0 && obj->width > band->width) {
        const QSizeF size =
            QSizeF(obj->width, obj->height).scaled(QSizeF(band->width, obj->height), Qt::KeepAspectRatio);
        obj->width = std::round(size.width());
        obj->height = std::round(size.height());
    }
    obj->name = doc.uniqueName(typeBase(obj->typeName()));
    obj->left = at.rect.left();
    obj->top = at.rect.top();
    // A drawn line keeps the direction it was drawn in: the longer side, the other one flat.
    if (what == Insert::Line && !at.rect.isEmpty()) {
        // For example, a drawn 10×80 rectangle gives a vertical line: width 0, height 80, left
        // frame side. When width and height are equal, the line is horizontal.
        const bool vertical = at.rect.height() > at.rect.width();
        obj->width = vertical ? 0 : at.rect.width();
        obj->height = vertical ? at.rect.height() : 0;
        static_cast<LineView*>(obj.get())->frame.sides = vertical ? Frame::Left : Frame::Top;
    } else if (!at.rect.isEmpty() && what != Insert::Table) {
        obj->width = at.rect.width();
        obj->height = at.rect.height();
    }
    Object* placed = nullptr;
    doc.modify(ObjectFactory::insertStepName(what), [&] {
        // A subreport gets a new page with the default paper and margins, and its pageName points
        // to that page. Because this happens inside modify, it belongs to the same step as the
        // insert.
        if (what == Insert::Subreport) {
            Page* sub = doc.report().addPage(doc.uniqueName(QStringLiteral("Page")));
            sub->paperSize = DesignerSettings::kDefaultPaperSize;
            sub->leftMargin = sub->rightMargin = sub->topMargin = sub->bottomMargin =
                DesignerSettings::kDefaultMarginMm;
            static_cast<SubreportView*>(obj.get())->pageName = sub->name;
        }
        // The band grows to take the object's bottom edge and never shrinks here.
        if (band->height < obj->top + obj->height)
            band->height = obj->top + obj->height;
        placed = band->addChild(std::move(obj));
        BandStrip::storePlaces(page);
        doc.setSelection({placed});
    });
    return placed;
}

Band* EditOperations::insertBandBeside(DesignDocument& doc, Page& page, BandKind kind, Band* neighbour,
                                       bool above) {
    // Without a neighbour on this page, the band is placed the same way as from the Band menu.
    if (!neighbour || neighbour->parent() != &page)
        return insertBand(doc, page, kind);
    auto band = std::make_unique<Band>(Band::typeNameForKind(kind), kind);
    band->name = doc.uniqueName(typeBase(band->typeName()));
    band->hasGeometry = true;
    // The height is 6 mm (0.6 × 10). The width is the paper width less both side margins,
    // converted with kUnitsPerMm.
    band->height = std::round(0.6 * 10 * kUnitsPerMm);
    band->width = (page.paperWidth - page.leftMargin - page.rightMargin) * kUnitsPerMm;
    // The strips are stacked by their stored Top: half a unit before or after the neighbour puts
    // the new band next to it, and storing the places afterwards makes room.
    band->top = above ? neighbour->top - 0.5 : neighbour->top + 0.5;
    Band* placed = nullptr;
    doc.modify(Pick(QStringLiteral("Вставка бэнда\r\nInsert band")), [&] {
        placed = static_cast<Band*>(page.addChild(std::move(band)));
        BandStrip::storePlaces(page);
        doc.setSelection({placed});
    });
    return placed;
}

void EditOperations::bindDataSet(DesignDocument& doc, Band& band, const QString& name) {
    doc.modify(Pick(QStringLiteral("Набор данных бэнда\r\nBand data set")), [&] {
        // The component is cleared, so the band is bound by the data set name alone.
        band.dataSetName = name;
        band.dataSetComponent.clear();
    });
}

Band* EditOperations::insertBand(DesignDocument& doc, Page& page, BandKind kind) {
    auto band = std::make_unique<Band>(Band::typeNameForKind(kind), kind);
    band->name = doc.uniqueName(typeBase(band->typeName()));
    band->hasGeometry = true;
    band->height = std::round(0.6 * 10 * kUnitsPerMm);
    band->width = (page.paperWidth - page.leftMargin - page.rightMargin) * kUnitsPerMm;
    // When several bands of this page are selected, the last one in the selection wins.
    Band* after = nullptr;
    for (Object* o : doc.selection())
        if (o->kind() == ObjectKind::Band && o->parent() == &page)
            after = static_cast<Band*>(o);
    // With no selected band, the new band goes one unit below the lowest bottom edge. Otherwise it
    // goes half a unit below the selected band, so a band at top 10 with height 20 gives 30.5, and
    // storePlaces then makes room for it.
    double top = 0;
    for (const Band* b : page.bands())
        top = std::max(top, b->top + b->height + 1);
    if (after)
        top = after->top + after->height + 0.5;
    band->top = top;
    Band* placed = nullptr;
    doc.modify(Pick(QStringLiteral("Вставка бэнда\r\nInsert band")), [&] {
        placed = static_cast<Band*>(page.addChild(std::move(band)));
        BandStrip::storePlaces(page);
        doc.setSelection({placed});
    });
    return placed;
}

// Only placed objects and bands are deleted. When neither is selected, the call returns false and
// nothing changes.
bool EditOperations::deleteSelection(DesignDocument& doc) {
    QList<Object*> doomed;
    for (Object* o : doc.selection())
        if (isPlacedObject(o) || o->kind() == ObjectKind::Band)
            doomed.append(o);
    if (doomed.isEmpty())
        return false;
    doc.modify(Pick(QStringLiteral("Удаление\r\nDelete")), [&] {
        // The selection is emptied first so that it never holds objects that are being taken out
        // of the report.
        doc.setSelection({});
        std::set<Page*> pages;
        // Objects of a band being deleted go with it.
        for (Object* o : doomed)
            if (o->kind() == ObjectKind::Band || !doomed.contains(o->parent())) {
                if (o->kind() == ObjectKind::Band)
                    pages.insert(static_cast<Page*>(o->parent()));
                o->parent()->takeChild(o);
            }
        for (Page* p : pages)
            BandStrip::storePlaces(*p);
    });
    return true;
}

void EditOperations::align(DesignDocument& doc, Align how) {
    QList<Object*> placed;
    for (Object* o : doc.selection())
        if (isPlacedObject(o))
            placed.append(o);
    if (placed.size() < 2)
        return;
    // The first selected placed object is the reference and does not move. For Right, a reference
    // at left 10 with width 50 puts a 20-wide object at left 40. With fewer than two objects,
    // nothing happens.
    const Object* ref = placed.front();
    doc.modify(Pick(QStringLiteral("Выравнивание\r\nAlign")), [&] {
        for (Object* o : placed.mid(1)) {
            switch (how) {
            case Align::Left: o->left = ref->left; break;
            case Align::Right: o->left = ref->left + ref->width - o->width; break;
            case Align::HCenter: o->left = ref->left + (ref->width - o->width) / 2; break;
            case Align::Top: o->top = ref->top; break;
            case Align::Bottom: o->top = ref->top + ref->height - o->height; break;
            case Align::VCenter: o->top = ref->top + (ref->height - o->height) / 2; break;
            // A straight line takes the size along itself only, and never shrinks to a point.
            case Align::SameWidth:
                if (!flatSides(*o).width && !(flatSides(*o).height && ref->width <= 0))
                    o->width = ref->width;
                break;
            case Align::SameHeight:
                if (!flatSides(*o).height && !(flatSides(*o).width && ref->height <= 0))
                    o->height = ref->height;
                break;
            }
        }
    });
}

// Only objects on the same band as the first selected one take part, and at least three are
// needed. The first and last objects stay where they are, and the gaps between objects become
// equal. For example, starts 0 (width 10), 30 (width 10) and 100 (width 20) give from 0, to 120,
// used 40 and gap 40, so the objects end at 0, 50 and 100. Positions are rounded to two decimals,
// and overlapping objects give a negative gap.
void EditOperations::distribute(DesignDocument& doc, bool horizontal) {
    QList<Object*> placed;
    for (Object* o : doc.selection())
        if (isPlacedObject(o) && (placed.isEmpty() || o->parent() == placed.front()->parent()))
            placed.append(o);
    if (placed.size() < 3)
        return;
    auto start = [horizontal](const Object* o) { return horizontal ? o->left : o->top; };
    auto length = [horizontal](const Object* o) { return horizontal ? o->width : o->height; };
    std::stable_sort(placed.begin(), placed.end(),
                     [&](const Object* a, const Object* b) { return start(a) < start(b); });
    const double from = start(placed.front());
    const double to = start(placed.back()) + length(placed.back());
    double used = 0;
    for (const Object* o : placed)
        used += length(o);
    const double gap = (to - from - used) / double(placed.size() - 1);
    doc.modify(Pick(QStringLiteral("Распределение\r\nDistribute")), [&] {
        double at = from;
        for (Object* o : placed) {
            (horizontal ? o->left : o->top) = std::round(at * 100) / 100;
            at += length(o) + gap;
        }
    });
}

// Centring is horizontal only, and objects on bands with no positive width are left out. For
// example, a 50-wide object in a 200-wide band goes to left 75.
void EditOperations::centreInBand(DesignDocument& doc) {
    QList<Object*> placed;
    for (Object* o : doc.selection())
        if (isPlacedObject(o) && o->parent()->width > 0)
            placed.append(o);
    if (placed.isEmpty())
        return;
    doc.modify(Pick(QStringLiteral("По центру бэнда\r\nCentre in band")), [&] {
        for (Object* o : placed)
            o->left = std::round((o->parent()->width - o->width) / 2 * 100) / 100;
    });
}

void EditOperations::order(DesignDocument& doc, bool toFront) {
    QList<Object*> placed;
    for (Object* o : doc.selection())
        if (isPlacedObject(o))
            placed.append(o);
    if (placed.isEmpty())
        return;
    doc.modify(toFront ? Pick(QStringLiteral("На передний план\r\nBring to front"))
                       : Pick(QStringLiteral("На задний план\r\nSend to back")),
               [&] {
                   // Bring to front moves each selected object to the end of its band's child
                   // list. Send to back inserts them at increasing positions from the start, so
                   // the selected objects keep their selection order.
                   std::size_t front = 0;
                   for (Object* o : placed) {
                       Object* band = o->parent();
                       auto owned = band->takeChild(o);
                       band->insertChild(toFront ? band->children().size() : front++, std::move(owned));
                   }
               });
}

// Objects are recorded by path, because the pruning works on a separately loaded copy whose
// objects are different instances.
QByteArray EditOperations::copySelection(const DesignDocument& doc) {
    QList<ObjectPath> paths;
    for (Object* o : doc.selection())
        if (isPlacedObject(o))
            paths.append(doc.pathOf(o));
    if (paths.isEmpty())
        return {};
    // Copy the whole template, then keep only the selected objects with the bands and pages that
    // hold them: the result is an ordinary template any designer window can read.
    DesignDocument copy;
    // When the current bytes cannot be read back, nothing is copied.
    if (!copy.load(doc.bytes(), nullptr))
        return {};
    // For each selected object, the object itself, its band and its page are kept.
    std::set<const Object*> keep;
    for (const ObjectPath& p : paths)
        if (const Object* o = copy.objectAt(p)) {
            keep.insert(o);
            keep.insert(o->parent());
            keep.insert(o->parent()->parent());
        }
    // Pages, bands and objects outside the kept set are taken out. Top-level elements that are not
    // pages are not touched by this loop.
    for (Page* page : copy.report().pages()) {
        if (!keep.count(page)) {
            copy.report().root().takeChild(page);
            continue;
        }
        for (Band* band : page->bands()) {
            if (!keep.count(band)) {
                page->takeChild(band);
                continue;
            }
            std::vector<Object*> drop;
            for (const auto& c : band->children())
                if (!keep.count(c.get()))
                    drop.push_back(c.get());
            for (Object* o : drop)
                band->takeChild(o);
        }
    }
    return copy.bytes();
}

bool EditOperations::paste(DesignDocument& doc, Page& page, const QByteArray& copied) {
    DesignDocument source;
    if (copied.isEmpty() || !source.load(copied, nullptr))
        return false;
    std::vector<std::unique_ptr<Object>> objects;
    // Objects are collected from every band of every page of the copied template, in order; the
    // bands and pages that held them are dropped.
    for (Page* p : source.report().pages())
        for (Band* b : p->bands())
            while (!b->children().empty())
                objects.push_back(b->takeChild(b->children().front().get()));
    Band* band = targetBand(doc, page);
    // Without objects or a target band, the call returns false before anything in doc changes.
    if (objects.empty() || !band)
        return false;
    doc.modify(Pick(QStringLiteral("Вставка из буфера\r\nPaste")), [&] {
        QList<Object*> pasted;
        for (auto& o : objects) {
            // A copy pasted where its original lies is moved a grid step, so that both can be seen.
            const Object* original = doc.report().findObject(o->name);
            if (original && original->parent() == band && std::abs(original->left - o->left) < 0.5 &&
                std::abs(original->top - o->top) < 0.5) {
                o->left += DesignerSettings::kGridStep;
                o->top += DesignerSettings::kGridStep;
            }
            // An empty or taken name gets a new one from its base, so a taken "Memo3" becomes
            // uniqueName("Memo").
            if (o->name.isEmpty() || doc.report().findObject(o->name))
                o->name = doc.uniqueName(baseName(o->name.isEmpty() ? typeBase(o->typeName()) : o->name));
            pasted.append(band->addChild(std::move(o)));
        }
        doc.setSelection(pasted);
    });
    return true;
}

} // namespace tarvex::designer
