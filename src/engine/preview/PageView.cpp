/*
 * Shows the pages of a prepared report one below another in a scrolling widget, each drawn once at
 * the current scale into a cached picture. relayout derives the scale from the zoom mode and page
 * sizes, then the top of every page (tops_), the content size and the scroll bar ranges. pageRect,
 * pageAtView, showPage and painting all read tops_ and scale_, so relayout has to run after any
 * change of report, zoom or size. The current page lives in lastPage_, and currentPageChanged is
 * emitted whenever scrolling, showPage or markRect changes it. One rectangle on one page can be
 * marked and is drawn as a highlight over that page's picture.
 */
#include "PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace tarvex::engine {

namespace {
constexpr double kGap = 12; // pixels around and between pages
}

// The cache cost is counted in bytes, so the limit below is 200 MB of page pictures.
PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    // A page picture at a large zoom is several megabytes; keep about a dozen of them.
    cache_.setMaxCost(200 * 1024 * 1024);
    // The dark background is what shows in the gaps around and between the white pages.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Only the pointer is kept, so the report must stay alive and in place while it is set here.
void PageView::setReport(const PreparedReport* report, const RenderOptions& options) {
    report_ = report;
    options_ = options;
    // The preview always draws elements that are not printed, whatever the caller's options say.
    options_.includeNonPrintable = true;
    markedPage_ = -1;
    lastPage_ = 0;
    relayout();
    verticalScrollBar()->setValue(0);
    emit currentPageChanged(0);
}

void PageView::setZoom(ZoomMode mode, double factor) {
    // The page is taken before relayout changes tops_ and scale_, so the same page is brought back
    // into view afterwards.
    const int page = currentPage();
    mode_ = mode;
    // The factor is only used in Percent mode; it is kept within 10% to 800%.
    factor_ = std::clamp(factor, 0.1, 8.0);
    relayout();
    showPage(page);
}

void PageView::relayout() {
    // Cached pictures were drawn at the old scale and tops_ is rebuilt from scratch, so both are
    // dropped first.
    cache_.clear();
    tops_.clear();
    if (!report_ || report_->pages.empty()) {
        contentWidth_ = contentHeight_ = 0;
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        viewport()->update();
        return;
    }
    double widest = 0, tallest = 0;
    for (const PreparedPage& p : report_->pages) {
        widest = std::max(widest, p.size.width());
        tallest = std::max(tallest, p.size.height());
    }
    const QSize vp = viewport()->size();
    switch (mode_) {
    // Example: a viewport 824 pixels wide and a widest page of 800 units gives (824 - 24) / 800 =
    // 1.0. The max with 1.0 keeps a zero-sized page from dividing by zero.
    case ZoomMode::FitWidth: scale_ = (vp.width() - 2 * kGap) / std::max(1.0, widest); break;
    case ZoomMode::WholePage:
        scale_ = std::min((vp.width() - 2 * kGap) / std::max(1.0, widest),
                          (vp.height() - 2 * kGap) / std::max(1.0, tallest));
        break;
    case ZoomMode::Percent: scale_ = factor_; break;
    }
    // A viewport narrower than the two gaps would give a negative scale; the clamp keeps it at
    // 0.05 or more.
    scale_ = std::clamp(scale_, 0.05, 8.0);
    // Example: three pages 1000 units high at scale 0.5 get tops 12, 524 and 1036, and the content
    // is 1548 pixels high.
    double y = kGap;
    for (const PreparedPage& p : report_->pages) {
        tops_.push_back(y);
        y += p.size.height() * scale_ + kGap;
    }
    contentHeight_ = y;
    contentWidth_ = widest * scale_ + 2 * kGap;
    verticalScrollBar()->setPageStep(vp.height());
    verticalScrollBar()->setSingleStep(40);
    // The scroll range is the content size minus the viewport size, never below zero, so content
    // that fits does not scroll.
    verticalScrollBar()->setRange(0, std::max(0, int(contentHeight_) - vp.height()));
    horizontalScrollBar()->setPageStep(vp.width());
    horizontalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setRange(0, std::max(0, int(contentWidth_) - vp.width()));
    viewport()->update();
}

QRectF PageView::pageRect(int page) const {
    const PreparedPage& p = report_->pages[size_t(page)];
    const double w = p.size.width() * scale_;
    // The page is centred in the wider of the content and the viewport, but never closer than kGap
    // to the left edge. There is no bounds check: page must be a valid index and relayout must
    // have run.
    const double x = std::max(kGap, (std::max(contentWidth_, double(viewport()->width())) - w) / 2);
    return QRectF(x, tops_[size_t(page)], w, p.size.height() * scale_);
}

int PageView::currentPage() const {
    return std::max(0, lastPage_);
}

int PageView::pageAtView() const {
    if (tops_.empty())
        return 0;
    // The page that fills the upper part of the view.
    const double y = verticalScrollBar()->value() + viewport()->height() / 3.0;
    // upper_bound finds the first page whose top lies below the line a third down the view; the
    // one before it is the page on that line. Example: tops 12, 524, 1036, scroll value 400 and
    // viewport height 300 give y = 500, which lands on page 0.
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    return std::max(0, int(it - tops_.begin()) - 1);
}

void PageView::showPage(int page, double y) {
    if (tops_.empty())
        return;
    page = std::clamp(page, 0, int(tops_.size()) - 1);
    // Without y the page's top is shown with one gap above it. With y (in report units inside the
    // page), that point is placed a third of the way down the view.
    double target = tops_[size_t(page)] - kGap;
    if (y >= 0)
        target = tops_[size_t(page)] + y * scale_ - viewport()->height() / 3.0;
    // Blocking the scroll bar's signals keeps scrollContentsBy from running and picking a page by
    // position, so the view is repainted here and the page is set directly.
    const QSignalBlocker quiet(verticalScrollBar());
    verticalScrollBar()->setValue(int(std::max(0.0, target)));
    viewport()->update();
    // At the end of the report the last page may not reach the top of the view; it is still the one asked
    // for.
    if (page != lastPage_) {
        lastPage_ = page;
        emit currentPageChanged(page);
    }
}

void PageView::markRect(int page, const QRectF& rect) {
    // An empty rectangle clears the mark.
    markedPage_ = rect.isEmpty() ? -1 : page;
    marked_ = rect;
    if (markedPage_ >= 0) {
        const QRectF r = pageRect(page);
        const double top = r.top() + rect.top() * scale_;
        const double bottom = r.top() + rect.bottom() * scale_;
        const int v = verticalScrollBar()->value();
        // The view scrolls only when the mark sticks out above or below it, and then puts the
        // mark's top a third of the way down.
        if (top < v || bottom > v + viewport()->height())
            verticalScrollBar()->setValue(int(top - viewport()->height() / 3.0));
        const double left = r.left() + rect.left() * scale_;
        const int h = horizontalScrollBar()->value();
        // Horizontally only the left edge of the mark is checked, and it is brought to one gap
        // from the view's left side.
        if (left < h || left > h + viewport()->width())
            horizontalScrollBar()->setValue(int(left - kGap));
        // Scrolling above may already have set lastPage_ from the scroll position; this makes the
        // marked page the current one either way.
        if (page != lastPage_) {
            lastPage_ = page;
            emit currentPageChanged(page);
        }
    }
    viewport()->update();
}

QPixmap PageView::pagePixmap(int page) {
    if (QPixmap* cached = cache_.object(page))
        return *cached;
    const PreparedPage& p = report_->pages[size_t(page)];
    const double dpr = devicePixelRatioF();
    // The picture is made in device pixels so it stays sharp on high-density screens. The
    // painter's scale lets render draw in report units.
    const QSize size(std::max(1, qRound(p.size.width() * scale_ * dpr)),
                     std::max(1, qRound(p.size.height() * scale_ * dpr)));
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        painter.scale(scale_ * dpr, scale_ * dpr);
        tarvex::engine::render(p, painter, options_);
    }
    pixmap.setDevicePixelRatio(dpr);
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    // QCache refuses and deletes any object whose cost exceeds the maximum. Capping the cost at 4
    // bytes per pixel keeps even a huge picture cached, though it pushes all others out.
    cache_.insert(page, new QPixmap(pixmap), qsizetype(std::min<qint64>(bytes, cache_.maxCost())));
    return pixmap;
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (!report_ || tops_.empty())
        return;
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // The damaged area, moved into content coordinates, so that it can be compared with pageRect.
    const QRectF visible = QRectF(event->rect()).translated(-offset);
    for (int i = 0; i < int(tops_.size()); ++i) {
        const QRectF r = pageRect(i);
        if (r.bottom() < visible.top())
            continue;
        // Pages lie in order of their tops, so once a page starts below the visible area, all the
        // pages after it do too.
        if (r.top() > visible.bottom())
            break;
        const QRectF onScreen = r.translated(offset);
        // A translucent shadow 3 pixels down and to the right, under the page picture.
        painter.fillRect(onScreen.translated(3, 3), QColor(0, 0, 0, 60));
        painter.drawPixmap(onScreen.topLeft(), pagePixmap(i));
        painter.setPen(QColor(0x60, 0x60, 0x60));
        painter.drawRect(onScreen.adjusted(0, 0, -1, -1));
        if (i == markedPage_) {
            const QRectF m(onScreen.left() + marked_.left() * scale_, onScreen.top() + marked_.top() * scale_,
                           marked_.width() * scale_, marked_.height() * scale_);
            painter.fillRect(m, QColor(255, 200, 0, 90));
            painter.setPen(QPen(QColor(220, 120, 0), 2));
            painter.drawRect(m);
        }
    }
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page the reader was on stays in view; the new size may change the scale.
    const int page = std::max(0, lastPage_);
    relayout();
    showPage(page);
}

void PageView::scrollContentsBy(int, int) {
    // dx and dy are ignored: the whole viewport is repainted rather than shifted, and the current
    // page is found again from the new position.
    viewport()->update();
    const int page = pageAtView();
    if (page != lastPage_) {
        lastPage_ = page;
        emit currentPageChanged(page);
    }
}

void PageView::wheelEvent(QWheelEvent* event) {
    // Ctrl with the wheel does not scroll. It emits a step of +1 or -1, and whoever is connected
    // does the zooming.
    if (event->modifiers() & Qt::ControlModifier) {
        emit zoomStep(event->angleDelta().y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace tarvex::engine
