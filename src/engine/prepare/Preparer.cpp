/*
 * Prepares a report into pages. run decides on one or two passes and prints each visible page that
 * no sub-report names through printReportPage, which opens a page, prints title, body and summary,
 * then finishes it. Bands go through printBand, which follows child chains and hands images to
 * place. place breaks pages and splits bands that are too tall. Keeps and anchors are Marks (page,
 * element index, y) taken before output, so that breakPage can carry the tail of a page onward and
 * printSubreports can find where its band landed. Limits on band prints and pages end the run with
 * Abort.
 */
#include "Preparer_p.h"

#include "Columns_p.h"
#include "MemoView.h"
#include "PageDecoration_p.h"
#include "SubreportView.h"
#include "UserDataSet.h"

namespace tarvex::engine {

namespace {

// Child bands naming each other in a ring stop here.
constexpr int kMaxChildChain = 32;

// Depth-first, each object before its children.
void collectMemos(const Object& o, std::vector<const MemoView*>& out) {
    if (o.kind() == ObjectKind::Memo)
        out.push_back(static_cast<const MemoView*>(&o));
    for (const auto& c : o.children())
        collectMemos(*c, out);
}

} // namespace

Preparer::Preparer(Report& report)
    : report_(report), ctx_(report), layout_(report, ctx_, [this](Object& o) { hook(o); }) {
    script_ = std::make_unique<ReportScript>(report_, ctx_, static_cast<ScriptEngineHost*>(this));
    ctx_.extension = script_.get();
}

void Preparer::hook(Object& o) {
    // The template's own handler first; the program's adjustments have the last word.
    script_->beforePrint(o);
    if (report_.onBeforePrint)
        report_.onBeforePrint(o);
}

void Preparer::countPrint() {
    // prints_ is reset at the start of each pass. Example: with maxBandPrints 1000, the 1001st
    // print of the pass throws.
    if (++prints_ > report_.options.maxBandPrints)
        throw Abort{QStringLiteral("more than %1 bands printed; a data set does not end")
                        .arg(report_.options.maxBandPrints)};
}

PageStructure& Preparer::structureOf(Page& page) {
    auto it = structures_.find(&page);
    if (it == structures_.end())
        it = structures_.emplace(&page, PageStructure::build(page)).first;
    return *it->second;
}

Band* Preparer::findBand(const QString& name) {
    Object* o = report_.findObject(name);
    return o && o->kind() == ObjectKind::Band ? static_cast<Band*>(o) : nullptr;
}

std::pair<Band*, Page*> Preparer::bandOf(const Object* o) {
    Band* band = nullptr;
    // Walks up the parents. It returns the nearest enclosing band and the page; band is null for
    // an object placed on the page itself, and both are null when no page lies above.
    for (Object* p = const_cast<Object*>(o); p; p = p->parent()) {
        if (!band && p->kind() == ObjectKind::Band)
            band = static_cast<Band*>(p);
        if (p->kind() == ObjectKind::Page)
            return {band, static_cast<Page*>(p)};
    }
    return {nullptr, nullptr};
}

void Preparer::registerAggregatesOf(const QString& e, Band* band, PageStructure& ps, const Object* cell) {
    // A cell under a vertical data band that sums records of a horizontal band sums its own column.
    const auto column = cell ? ps.cellColumn.constFind(cell) : ps.cellColumn.constEnd();
    // Only a cell of a data-role vertical band sums its own column, and that applies only when the
    // aggregated band is horizontal.
    const bool inDataColumn =
        column != ps.cellColumn.constEnd() && ps.verticals[size_t(*column)].role == VerticalBand::Role::Data;
    const Expression& parsed = ctx_.parsed(e.trimmed(), nullptr);
    for (const AggregateCall& call : parsed.aggregates()) {
        // The data band to aggregate over is chosen in this order: the band named in the call, the
        // data band this footer closes, the band itself when it is a data band, then the page's
        // first root. Example: SUM without a band name in a group footer counts the data band that
        // footer closes. Nothing is registered when none is found.
        const Band* data = nullptr;
        if (!call.bandName.isEmpty())
            data = findBand(call.bandName);
        if (!data)
            data = ps.dataBandOfFooter.value(band, nullptr);
        if (!data && band->isDataBand())
            data = band;
        if (!data && !ps.roots.empty())
            data = ps.roots.front()->band;
        if (data)
            ctx_.registerAggregate(call, band, data, inDataColumn && !data->vertical);
    }
}

void Preparer::registerAggregates() {
    // Aggregates the script's handlers compute are kept for the band of the object whose handler it is.
    for (const auto& [text, object] : script_->aggregateSites()) {
        // Sites whose object has no band or no page are skipped.
        const auto [band, page] = bandOf(object);
        if (band && page)
            registerAggregatesOf(text, band, structureOf(*page));
    }
    for (Page* page : report_.pages()) {
        PageStructure& ps = structureOf(*page);
        for (Band* band : page->bands()) {
            std::vector<const MemoView*> memos;
            collectMemos(*band, memos);
            for (const MemoView* m : memos) {
                QStringList exprs;
                // Aggregates can stand in memo expressions and in highlight conditions.
                qsizetype from = 0;
                // Takes each [..] pair in order, without nesting. Everything from " #" on is cut
                // off, and scanning resumes after the closing bracket.
                while (true) {
                    const qsizetype open = m->text.indexOf(QLatin1Char('['), from);
                    if (open < 0)
                        break;
                    const qsizetype close = m->text.indexOf(QLatin1Char(']'), open);
                    if (close < 0)
                        break;
                    QString e = m->text.mid(open + 1, close - open - 1);
                    const qsizetype hash = e.indexOf(QLatin1String(" #"));
                    if (hash > 0)
                        e = e.left(hash);
                    exprs << e;
                    from = close + 1;
                }
                for (const QString& e : exprs) {
                    // A cheap, case-insensitive substring filter. Only expressions that name an
                    // aggregate are parsed and registered.
                    if (!e.contains(QLatin1String("SUM"), Qt::CaseInsensitive) &&
                        !e.contains(QLatin1String("COUNT"), Qt::CaseInsensitive) &&
                        !e.contains(QLatin1String("AVG"), Qt::CaseInsensitive) &&
                        !e.contains(QLatin1String("MIN"), Qt::CaseInsensitive) &&
                        !e.contains(QLatin1String("MAX"), Qt::CaseInsensitive))
                        continue;
                    registerAggregatesOf(e, band, ps, m);
                }
            }
        }
    }
}

bool Preparer::run(PreparedReport& out, QString* error) {
    out_ = &out;
    out.pages.clear();
    // TotalPages needs a first pass to count the pages.
    bool twoPasses = report_.options.doublePass;
    std::vector<const MemoView*> memos;
    collectMemos(report_.root(), memos);
    // Two passes when the options ask for them, or when a memo or the script uses the page total
    // or anchor pages that are only known after a pass.
    for (const MemoView* m : memos)
        if (m->text.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive) ||
            m->text.contains(QLatin1String("GetAnchorPage"), Qt::CaseInsensitive))
            twoPasses = true;
    // An anchor asked for before it is set is known from the pass before.
    if (report_.scriptText.contains(QLatin1String("GetAnchorPage"), Qt::CaseInsensitive))
        twoPasses = true;

    // Pages named by a sub-report print only inside that sub-report, never as report pages of
    // their own.
    std::set<QString> subreportPages;
    std::vector<const Object*> stack{&report_.root()};
    while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        if (o->kind() == ObjectKind::Subreport)
            subreportPages.insert(static_cast<const SubreportView*>(o)->pageName);
        for (const auto& c : o->children())
            stack.push_back(c.get());
    }
    std::vector<Page*> printed;
    for (Page* p : report_.pages())
        if (p->visible && !subreportPages.count(p->name))
            printed.push_back(p);
    if (printed.empty()) {
        if (error)
            *error = QStringLiteral("the report has no page to print");
        return false;
    }

    try {
        script_->start();
        registerAggregates();
        int total = 0;
        // Each pass resets all page state. The page count of the pass before becomes totalPages.
        // Example: a counting pass of 5 pages lets the final pass print 5 as the total; a single
        // pass sees 0.
        for (int passNo = 0; passNo < (twoPasses ? 2 : 1); ++passNo) {
            finalPass_ = passNo + 1 == (twoPasses ? 2 : 1);
            script_->beginPass();
            out.pages.clear();
            released_ = 0;
            // The pages of a counting pass are only counted.
            dropPages_ = twoPasses && passNo == 0;
            ctx_.totalPages = total;
            prints_ = 0;
            anyRecord_ = false;
            keeps_.clear();
            pendingKeeps_.clear();
            anchors_.clear();
            headerMarks_.clear();
            lastBodyEnd_ = -1;
            footerPrintedOn_ = 0;
            previousAnchors_ = scriptAnchors_;
            scriptAnchors_.clear();
            for (Page* p : printed)
                printReportPage(*p);
            total = pageCount();
        }
        script_->stop();
    } catch (const Abort& a) {
        if (error)
            *error = a.message;
        return false;
    } catch (const std::exception& e) {
        if (error)
            *error = QStringLiteral("preparing stopped: %1").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
    // A report that printed no record ends with no pages unless printIfEmpty is set, and it still
    // counts as a success.
    if (!anyRecord_ && !report_.options.printIfEmpty)
        out.pages.clear();
    else
        handOnFinishedPages();
    if (error)
        error->clear();
    return true;
}

void Preparer::startPage(PageStructure& ps, bool withPageHeader) {
    // The page limit is checked before anything is added. Finished pages are handed on before the
    // new page is appended.
    if (pageCount() >= report_.options.maxPages)
        throw Abort{QStringLiteral("more than %1 pages; preparing stopped").arg(report_.options.maxPages)};
    handOnFinishedPages();
    Page& page = *ps.page;
    PreparedPage pg;
    pg.size = page.paperSizeUnits();
    pg.landscape = page.landscape;
    out_->pages.push_back(std::move(pg));
    pageOpen_ = true;
    ctx_.page = pageCount();
    left_ = page.leftMargin * kUnitsPerMm;
    y_ = page.topMargin * kUnitsPerMm;
    bottomLimit_ = (page.paperHeight - page.bottomMargin) * kUnitsPerMm;
    // An endless page grows down as far as a PDF page may be tall, then breaks as usual.
    if (page.endlessHeight)
        bottomLimit_ = std::max(bottomLimit_, kEndlessPageLimit - page.bottomMargin * kUnitsPerMm);
    layout_.clearCrossColumns();
    // The room for bands ends above the page footer and the column footer, whose heights are held
    // back from the start.
    if (ps.pageFooter && ps.pageFooter->visible)
        bottomLimit_ -= ps.pageFooter->height;
    if (ps.columnFooter && ps.columnFooter->visible)
        bottomLimit_ -= ps.columnFooter->height;
    bodyStarted_ = false;
    column_ = 0;
    // Beneath everything: the page's background picture and frame, then the objects on the page itself.
    bool unreadable = false;
    for (PreparedElement& e : pageDecoration(page, &unreadable))
        out_->pages.back().elements.push_back(std::move(e));
    if (unreadable)
        report_.addWarning(QStringLiteral("%1 (%2): its background picture is not an image the engine reads")
                               .arg(page.name, page.typeName()));
    if (!ps.pageObjects.empty()) {
        BandImage objects = layout_.layoutObjects(ps.pageObjects, *ps.pageObjectBand);
        emitImage(objects, left_, y_);
    }
    if (ps.overlay) {
        countPrint();
        hook(*ps.overlay);
        if (ps.overlay->visible) {
            BandImage img = layout_.layout(*ps.overlay, ps);
            emitImage(img, left_, y_);
        }
    }
    if (withPageHeader) {
        // On the first page the header needs printOnFirstPage.
        if (ps.pageHeader && (ctx_.page > 1 || ps.pageHeader->printOnFirstPage))
            printBand(*ps.pageHeader, ps);
        if (ps.columnHeader)
            printColumnHeader(ps);
    }
    // Bands placed from here on count as body; breakPage moves no keep that starts at bodyTop_.
    bodyTop_ = y_;
    columnTop_ = y_;
}

void Preparer::finishPage(PageStructure& ps, bool lastPage) {
    // Calling it again on a closed page does nothing.
    if (!pageOpen_)
        return;
    pageOpen_ = false;
    const double saveX = xOffset_;
    xOffset_ = 0;
    printColumnFooter(ps);
    Band* footer = ps.pageFooter;
    // A page continued by the next report page keeps the one footer it already has.
    const bool footerPrinted = footerPrintedOn_ == pageCount();
    footerPrintedOn_ = pageCount();
    if (footer && !footerPrinted && (ctx_.page > 1 || footer->printOnFirstPage) &&
        (footer->printOnLastPage || !lastPage)) {
        countPrint();
        hook(*footer);
        if (footer->visible) {
            BandImage img = layout_.layout(*footer, ps);
            // The endless page grows first, so that the footer's bottom is taken from the grown
            // height. The footer sits at the bottom of the paper, not at y_.
            if (ps.page->endlessHeight)
                growPageDown(*ps.page, y_ + img.height);
            const double bottom = out_->pages.back().size.height() - ps.page->bottomMargin * kUnitsPerMm;
            emitImage(img, left_, bottom - img.height);
        }
        ctx_.resetAggregates(footer, ctx_.excludeLastRow);
    }
    if (ps.page->endlessHeight)
        growPageDown(*ps.page, y_);
    xOffset_ = saveX;
    // Slicing comes last, so that footers and column footers are cut along with the rest.
    finishCrossColumns(*ps.page);
}

void Preparer::reopenPreviousPage(PageStructure& ps) {
    // The page goes on where the previous report page's body ended, above that page's footer.
    Page& page = *ps.page;
    pageOpen_ = true;
    ctx_.page = pageCount();
    left_ = page.leftMargin * kUnitsPerMm;
    // y_ and the limit come from the values printReportPageOnce saved when the previous report
    // page ended.
    y_ = lastBodyEnd_;
    bottomLimit_ = lastBodyLimit_;
    bodyStarted_ = true;
    column_ = 0;
    layout_.clearCrossColumns();
    bodyTop_ = y_;
    columnTop_ = y_;
}

void Preparer::growPageDown(const Page& page, double contentBottom) {
    PreparedPage& pg = out_->pages.back();
    const double needed = contentBottom + page.bottomMargin * kUnitsPerMm;
    // Never shrinks the page, and never grows it past kEndlessPageLimit.
    if (needed > pg.size.height())
        pg.size.setHeight(std::min(needed, kEndlessPageLimit));
}

Preparer::Mark Preparer::mark() const {
    // Element index 0 when no page exists yet.
    return Mark{pageCount(), out_->pages.empty() ? 0 : out_->pages.back().elements.size(), y_};
}

int Preparer::beginKeep(const Mark& at) {
    const int id = nextKeepId_++;
    keeps_.push_back({id, at});
    return id;
}

void Preparer::endKeep(int id) {
    // Removing an id that is not open does nothing.
    keeps_.erase(std::remove_if(keeps_.begin(), keeps_.end(), [id](const Keep& k) { return k.id == id; }),
                 keeps_.end());
}

Preparer::Mark Preparer::unitStart() const {
    // A heading still waiting for what follows it belongs to the unit that starts now: when the
    // unit moves to the next page, the heading goes with it rather than stay behind alone.
    if (!pendingKeeps_.empty())
        for (const Keep& k : keeps_)
            if (k.id == pendingKeeps_.front())
                return k.at;
    return mark();
}

void Preparer::closePendingKeeps() {
    for (int id : pendingKeeps_)
        endKeep(id);
    pendingKeeps_.clear();
}

void Preparer::carryKept(const Mark& from, const std::vector<PreparedElement>& elements) {
    // Example: a keep made at y 600 and a new page whose body starts at 80 give dy -520.
    const double dy = y_ - from.y;
    const int page = pageCount();
    auto& target = out_->pages.back().elements;
    const size_t base = target.size();
    for (const PreparedElement& e : elements) {
        PreparedElement moved = e;
        std::visit(
            [&](auto& item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, LineItem>) {
                    item.from.ry() += dy;
                    item.to.ry() += dy;
                } else if constexpr (std::is_same_v<T, ShapeItem>) {
                    item.rect.translate(0, dy);
                    item.points.translate(0, dy);
                } else {
                    item.rect.translate(0, dy);
                }
            },
            moved.item);
        target.push_back(std::move(moved));
    }
    // Keeps and sub-report anchors inside the moved part move with it.
    auto follow = [&](Mark& m) {
        // Marks on the old page at or after the cut follow the moved elements. Example:
        // from.element 10, base 3, and a mark at element 12 becomes element 5 on the new page.
        if (m.page == page - 1 && m.element >= from.element) {
            m.page = page;
            m.element = base + (m.element - from.element);
            m.y += dy;
        }
    };
    for (Keep& k : keeps_)
        follow(k.at);
    for (Mark& a : anchors_)
        follow(a);
}

void Preparer::breakPage(PageStructure& ps) {
    (void)ps;
    // Moving to the next column takes the place of a page break when there is one.
    if (nextColumn())
        return;
    // The earliest open keep that does not already start the body of this page moves along.
    bool kept = false;
    Mark from;
    // A keep that starts at bodyTop_ is passed over, since moving it would leave the old page with
    // nothing new. Among the others, the one with the lowest element index wins.
    for (const Keep& k : keeps_)
        if (k.at.page == pageCount() && k.at.y > bodyTop_ + 0.01 && (!kept || k.at.element < from.element)) {
            kept = true;
            from = k.at;
        }
    std::vector<PreparedElement> carried;
    double carriedHeight = 0;
    if (kept) {
        auto& elements = out_->pages.back().elements;
        // min keeps a stale element index from running past the end.
        const auto first = elements.begin() + std::ptrdiff_t(std::min(from.element, elements.size()));
        carried.assign(std::make_move_iterator(first), std::make_move_iterator(elements.end()));
        elements.erase(first, elements.end());
        carriedHeight = y_ - from.y;
    }
    const int oldPage = pageCount();
    // The report page's own structure opens and closes the page, even when ps belongs to a
    // sub-report that is printing.
    PageStructure& top = *pageStructure_;
    finishPage(top, false);
    startPage(top, true);
    // Headers asked to be reprinted come first on the new page, unless they move there with the kept part.
    const std::vector<Band*> headers = reprint_;
    for (Band* h : headers) {
        if (kept) {
            // A header is skipped when it was placed inside the carried part, because it arrives
            // again with that part.
            const auto at = headerMarks_.find(h);
            if (at != headerMarks_.end() && at->second.page == oldPage && at->second.element >= from.element)
                continue;
        }
        countPrint();
        hook(*h);
        if (!h->visible)
            continue;
        BandImage img = layout_.layout(*h, ps);
        emitImage(img, left_ + xOffset_, y_);
        y_ += img.height;
    }
    bodyTop_ = y_;
    columnTop_ = y_;
    // The carried part goes below the reprinted headers, and y_ moves down by its full height.
    if (kept) {
        carryKept(from, carried);
        y_ += carriedHeight;
    }
}

void Preparer::emitImage(BandImage& image, double x, double y) {
    // The image's elements are moved out and offset by (x, y); the image keeps only moved-from
    // elements.
    auto& elements = out_->pages.back().elements;
    for (PreparedElement& e : image.elements) {
        PreparedElement moved = std::move(e);
        std::visit(
            [&](auto& item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, LineItem>) {
                    item.from += QPointF(x, y);
                    item.to += QPointF(x, y);
                } else if constexpr (std::is_same_v<T, ShapeItem>) {
                    item.rect.translate(x, y);
                    item.points.translate(x, y);
                } else {
                    item.rect.translate(x, y);
                }
            },
            moved.item);
        elements.push_back(std::move(moved));
    }
}

void Preparer::place(BandImage image, PageStructure& ps, bool heading) {
    // The first break happens only once the body has started. On a fresh page, a band that is too
    // tall is split instead.
    if (image.height > freeSpace() + 0.01 && bodyStarted_)
        breakPage(ps);
    // A band taller than the room left is cut across pages.
    while (image.height > freeSpace() + 0.01) {
        const double room = std::max(0.0, freeSpace());
        BandImage whole = image;
        // Example: free space 100 and a band 250 tall; 100 prints here, the page breaks, and the
        // remaining 150 go through the loop again.
        BandImage rest = image.splitAt(room);
        // When nothing of the band fits even on an empty page, it is printed whole rather than
        // looping forever.
        if (image.elements.empty() && !bodyStarted_ && rest.height >= whole.height - 0.01) {
            // Nothing fits even on an empty page (one line taller than the page): print it as it is.
            image = std::move(whole);
            break;
        }
        // The anchor lets sub-reports of the printed part find its place.
        anchors_.push_back(mark());
        emitImage(image, columnLeft(), y_);
        y_ += image.height;
        bodyStarted_ = true;
        if (!image.subreports.empty())
            printSubreports(image, anchors_.size() - 1, ps);
        anchors_.pop_back();
        breakPage(ps);
        image = std::move(rest);
    }
    const Mark top = mark();
    emitImage(image, columnLeft(), y_);
    y_ += image.height;
    const bool hasSubreports = !image.subreports.empty();
    // A heading or a band with sub-reports opens a pending keep that the next ordinary band
    // closes. So a heading left alone at the bottom moves on with what follows it.
    if (heading || hasSubreports) {
        // Headings and bands whose sub-reports follow them stay with the next band placed.
        pendingKeeps_.push_back(beginKeep(top));
    } else {
        closePendingKeeps();
    }
    if (hasSubreports) {
        anchors_.push_back(top);
        printSubreports(image, anchors_.size() - 1, ps);
        anchors_.pop_back();
    }
}

void Preparer::printSubreports(const BandImage& image, size_t anchor, PageStructure& ps) {
    (void)ps;
    // The band may move to a new page with the first rows of its sub-reports: its place is read from
    // the anchor each time.
    int endPage = pageCount();
    double endY = y_;
    for (const BandImage::Sub& sub : image.subreports) {
        Object* target = nullptr;
        for (Page* p : report_.pages())
            if (p->name == sub.view->pageName)
                target = p;
        if (!target) {
            report_.addWarning(
                QStringLiteral("%1: page '%2' not found").arg(sub.view->name, sub.view->pageName));
            continue;
        }
        Page* page = static_cast<Page*>(target);
        // A page already printing as a sub-report further up is refused, which ends recursion
        // through sub-reports.
        if (activeSubreports_.count(page)) {
            report_.addWarning(
                QStringLiteral("%1: page '%2' contains itself").arg(sub.view->name, page->name));
            continue;
        }
        hook(*sub.view);
        if (!sub.view->visible)
            continue;
        const Mark band = anchors_[anchor];
        // Each sub-report starts at the band's top plus its own offset, but only while still on
        // the band's page. Otherwise it goes on where output stands.
        if (pageCount() == band.page)
            y_ = band.y + sub.top;
        const double saveX = xOffset_;
        xOffset_ += sub.left;
        activeSubreports_.insert(page);
        PageStructure& sps = structureOf(*page);
        if (sps.title)
            printBand(*sps.title, sps, false);
        printBody(sps);
        if (sps.summary)
            printBand(*sps.summary, sps, false);
        activeSubreports_.erase(page);
        xOffset_ = saveX;
        // endPage and endY keep the farthest point any sub-report reached.
        if (pageCount() > endPage || (pageCount() == endPage && y_ > endY)) {
            endPage = pageCount();
            endY = y_;
        }
    }
    const Mark band = anchors_[anchor];
    // The band's own bottom counts when it is still on the current page, so output continues below
    // both the band and its sub-reports.
    if (pageCount() == band.page && band.page >= endPage) {
        endPage = band.page;
        endY = std::max(endY, band.y + image.height);
    }
    if (pageCount() == endPage)
        y_ = std::max(y_, endY);
}

void Preparer::printReportPage(Page& page) {
    printReportPageOnce(page);
}

void Preparer::printReportPageOnce(Page& page) {
    PageStructure& ps = structureOf(page);
    pageStructure_ = &ps;
    xOffset_ = 0;
    reprint_.clear();
    columnX_ = pageColumnPositions(page);
    script_->beforePrint(page);
    const bool titleFirst = ps.title && page.titleBeforeHeader;
    // Continues the previous page only when one exists and a report page ended on it.
    if (page.printOnPreviousPage && !out_->pages.empty() && lastBodyEnd_ >= 0)
        reopenPreviousPage(ps);
    else
        startPage(ps, !titleFirst);
    if (ps.title)
        printBand(*ps.title, ps, false);
    // With the title first, the page header follows it on this first page only when
    // printOnFirstPage is set.
    if (titleFirst) {
        if (ps.pageHeader && ps.pageHeader->printOnFirstPage)
            printBand(*ps.pageHeader, ps);
        if (ps.columnHeader)
            printColumnHeader(ps);
    }
    // The columns start below the title.
    columnTop_ = y_;
    // A page with an OnManualBuild handler is built by it (Engine.ShowBand, NewPage) instead of its data.
    // One that shows nothing (its inputs came from a dialog that is not run) leaves the page as designed.
    const int shownBefore = scriptShownBands_;
    const int pagesBefore = pageCount();
    manualBuild_ = true;
    const bool ran = script_->manualBuild(page);
    manualBuild_ = false;
    // The handler counts as having built the page when it showed a band or added a page.
    const bool built = ran && (scriptShownBands_ > shownBefore || pageCount() > pagesBefore);
    if (ran && !built)
        report_.addWarning(QStringLiteral("%1: its OnManualBuild handler showed no band; the page prints its "
                                          "bands as designed")
                               .arg(page.name));
    if (!built)
        printBody(ps);
    if (ps.summary)
        printBand(*ps.summary, ps, false);
    flushColumnRow(ps);
    // Saved for a later report page that prints on this one.
    lastBodyEnd_ = y_;
    lastBodyLimit_ = bottomLimit_;
    finishPage(ps, true);
    // Keeps never reach into the next report page.
    keeps_.clear();
    pendingKeeps_.clear();
}

void Preparer::printBody(PageStructure& ps) {
    for (const auto& root : ps.roots)
        printData(*root, ps);
}

void Preparer::printData(const DataNode& node, PageStructure& ps) {
    Band& band = *node.band;
    DataSet* ds = nullptr;
    std::unique_ptr<UserDataSet> counted;
    // The records come from the bound data set, or from a counted range of rowCount rows. With
    // neither, the band prints nothing.
    const QString dsName = band.boundDataSetName();
    if (!dsName.isEmpty()) {
        ds = report_.findDataSet(dsName);
        if (!ds) {
            report_.addWarning(QStringLiteral("%1: data set '%2' is not bound; the band prints nothing")
                                   .arg(band.name, dsName));
            return;
        }
    } else if (band.rowCount > 0) {
        counted = std::make_unique<UserDataSet>();
        counted->setRangeEndCount(band.rowCount);
        ds = counted.get();
    } else {
        return;
    }
    ds->first();
    if (ds->eof())
        return;
    anyRecord_ = true;
    // ctx_.line counts records inside this band and is restored afterwards for the outer band.
    const int outerLine = ctx_.line;
    ctx_.line = 0;
    const size_t groups = node.groupHeaders.size();
    std::vector<QString> lastCondition(groups);
    size_t openGroups = 0;
    int line = 0;
    Mark lastRecord;
    bool anyPrinted = false;
    auto closeGroups = [&](size_t downTo) {
        while (openGroups > downTo) {
            --openGroups;
            Band* gh = node.groupHeaders[openGroups];
            if (gh->reprintOnNewPage)
                reprint_.erase(std::remove(reprint_.begin(), reprint_.end(), gh), reprint_.end());
            if (Band* gf = node.groupFooters[openGroups])
                printBand(*gf, ps, false);
        }
    };
    while (!ds->eof()) {
        // When printIfDetailEmpty is off, a record whose details have no records is skipped.
        if (!node.details.empty() && !band.printIfDetailEmpty && !hasDetailRecords(node)) {
            ds->next();
            continue;
        }
        // The header prints with the first record that prints, and its mark lets breakPage leave
        // out a reprint of it.
        if (!anyPrinted && node.header) {
            // The header comes with the first record that prints.
            headerMarks_[node.header] = mark();
            printBand(*node.header, ps, false);
            if (node.header->reprintOnNewPage)
                reprint_.push_back(node.header);
        }
        ++line;
        ctx_.line = line;
        lastRecord = mark();
        // changed is the first group whose value differs or that is not open yet. A condition that
        // does not evaluate compares as its own text. Example: two open groups, last values A,x
        // and new values A,y give changed 1: group 1's footer prints, then its header.
        if (groups > 0) {
            std::vector<QString> values(groups);
            size_t changed = groups;
            for (size_t g = 0; g < groups; ++g) {
                const QString cond = node.groupHeaders[g]->condition;
                auto v = ctx_.evaluate(cond, node.groupHeaders[g]->name);
                values[g] = v ? v->toString() : cond;
                if (changed == groups && (g >= openGroups || values[g] != lastCondition[g]))
                    changed = g;
            }
            if (changed < openGroups) {
                // The footers of the ending groups show the last record of the group.
                ds->prior();
                ctx_.line = line - 1;
                closeGroups(changed);
                ds->next();
                ctx_.line = line;
            }
            for (size_t g = changed; g < groups; ++g) {
                lastCondition[g] = values[g];
                headerMarks_[node.groupHeaders[g]] = mark();
                printBand(*node.groupHeaders[g], ps, false);
                if (node.groupHeaders[g]->reprintOnNewPage)
                    reprint_.push_back(node.groupHeaders[g]);
                openGroups = g + 1;
            }
        }
        // The keep starts at unitStart, so a heading that is waiting moves along with this record.
        const int keep = band.keepTogether ? beginKeep(unitStart()) : -1;
        printBand(band, ps, true);
        for (const auto& d : node.details) {
            printData(*d, ps);
            ctx_.line = line;
        }
        if (keep >= 0)
            endKeep(keep);
        anyPrinted = true;
        ds->next();
    }
    // After the last record: the column row is flushed, every group is closed, and the header
    // stops reprinting.
    flushColumnRow(ps);
    closeGroups(0);
    if (node.header && node.header->reprintOnNewPage)
        reprint_.erase(std::remove(reprint_.begin(), reprint_.end(), node.header), reprint_.end());
    if (node.footer && anyPrinted) {
        // The footer takes the last record with it to the next page rather than start it alone.
        const int keep = band.keepFooter ? beginKeep(lastRecord) : -1;
        printBand(*node.footer, ps, false);
        if (keep >= 0)
            endKeep(keep);
    }
    ctx_.line = outerLine;
}

// True at the first detail that has a counted range or a data set with a record. Each bound detail
// data set is moved to its first record.
bool Preparer::hasDetailRecords(const DataNode& node) {
    for (const auto& d : node.details) {
        const Band& detail = *d->band;
        const QString name = detail.boundDataSetName();
        if (name.isEmpty()) {
            if (detail.rowCount > 0)
                return true;
            continue;
        }
        if (DataSet* ds = report_.findDataSet(name)) {
            // A detail whose data set is not found counts as empty.
            ds->first();
            if (!ds->eof())
                return true;
        }
    }
    return false;
}

bool Preparer::printBand(Band& band, PageStructure& ps, bool isDataRow) {
    Band* current = &band;
    bool printedFirst = false;
    const BandKind kind = band.bandKind();
    const bool heading =
        kind == BandKind::Header || kind == BandKind::GroupHeader || kind == BandKind::ReportTitle;
    // The keep covers the band and its whole child chain.
    const int keep = band.keepChild && !band.childName.isEmpty() ? beginKeep(unitStart()) : -1;
    // At most kMaxChildChain bands print in a chain. An invisible band ends the chain unless it
    // has printChildIfInvisible. Only the first band of the chain is a data row.
    for (int chain = 0; current && chain < kMaxChildChain; ++chain) {
        Band& b = *current;
        countPrint();
        hook(b);
        // Page and column headers are emitted straight at y_ without place, so they never break
        // the page or start a new one.
        const bool pageBand = b.bandKind() == BandKind::PageHeader || b.bandKind() == BandKind::ColumnHeader;
        if (b.visible) {
            if (b.startNewPage && bodyStarted_ && !pageBand)
                breakPage(ps);
            const bool dataRow = isDataRow && chain == 0;
            if (dataRow)
                ctx_.accumulate(&b);
            BandImage img = layout_.layout(b, ps);
            if (pageBand) {
                emitImage(img, b.bandKind() == BandKind::ColumnHeader ? pageColumnLeft() : left_, y_);
                y_ += img.height;
            } else if (dataRow && bandColumns(b).count > 1) {
                addToColumnRow(std::move(img), b, ps);
                bodyStarted_ = true;
            } else {
                flushColumnRow(ps);
                // excludeLastRow is set only while a data row is placed.
                ctx_.excludeLastRow = dataRow;
                place(std::move(img), ps, heading);
                ctx_.excludeLastRow = false;
                bodyStarted_ = true;
            }
            afterPrint(b);
            // Aggregates of the band are reset after each print of it.
            ctx_.resetAggregates(&b, false);
            if (chain == 0)
                printedFirst = true;
        } else if (!b.printChildIfInvisible) {
            break;
        }
        current = b.childName.isEmpty() ? nullptr : findBand(b.childName);
    }
    if (keep >= 0)
        endKeep(keep);
    // True only when the first band of the chain was visible.
    return printedFirst;
}

void Preparer::handOnFinishedPages() {
    if (out_->pages.empty())
        return;
    // Pages of a report that may yet turn out empty stay until a record prints.
    if (dropPages_ || (sink_ && (anyRecord_ || report_.options.printIfEmpty))) {
        for (PreparedPage& page : out_->pages) {
            if (!dropPages_)
                sink_(std::move(page));
        }
        released_ += out_->pageCount();
        out_->pages.clear();
    } else {
        // Kept pages (previews, other exports) hold no spare room: the last one has just been finished.
        out_->pages.back().elements.shrink_to_fit();
    }
}

} // namespace tarvex::engine
