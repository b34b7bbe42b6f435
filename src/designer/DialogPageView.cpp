/*
 * Draws one dialog page of the document's report as a grey backdrop with a note line, the form as
 * a framed rectangle and each control that has geometry as a dashed, labelled box. The view keeps
 * only the page's index among the root's top-level elements and looks the page up again through
 * dialog() on every paint and size query. If a reload removes that element or puts something else
 * at the index, the view shows the bare backdrop instead of a page that is gone. The document's
 * reloaded signal triggers a repaint.
 */
#include "DialogPageView.h"

#include "Bilingual.h"

#include <QPainter>

#include <functional>

namespace tarvex::designer {

namespace {

// Both values are in pixels: kMargin surrounds the form on every side, and kNote is the height of
// the strip above the form that holds the note line.
constexpr int kMargin = 18;
constexpr int kNote = 24;

// The text a control shows: its caption, else its text, else its kind.
QString controlText(const engine::Object& o) {
    // The keys are tried in this order and the first non-empty one wins. CR-LF pairs become spaces
    // so the value fits the single line drawn in the box; for example, an empty Caption with Text
    // "A\r\nB" shows "A B".
    for (const char* key : {"Caption", "Text", "Lines.Text", "Items.Text"})
        if (auto v = o.extra.value(QLatin1String(key)); v && !v->isEmpty())
            return QString(*v).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // With no text at all, the label is the type name without a leading "Tfrx"; for example,
    // TfrxEdit gives Edit.
    QString kind = o.typeName();
    if (kind.startsWith(QLatin1String("Tfrx")))
        kind = kind.mid(4);
    return kind;
}

} // namespace

DialogPageView::DialogPageView(DesignDocument& doc, int rootIndex, QWidget* parent)
    : QWidget(parent), doc_(doc), rootIndex_(rootIndex) {
    // Without this repaint the view would go on showing the page as it was before the template was
    // read again.
    connect(&doc_, &DesignDocument::reloaded, this, qOverload<>(&QWidget::update));
}

bool DialogPageView::isDialogPage(const engine::Object& object) {
    return object.typeName() == QLatin1String("TfrxDialogPage");
}

const engine::Object* DialogPageView::dialog() const {
    // The index and the element's type are checked on each call, so the view returns null instead
    // of reading past the end or drawing a report page as a form.
    const auto& top = doc_.report().root().children();
    if (rootIndex_ < 0 || std::size_t(rootIndex_) >= top.size() ||
        !isDialogPage(*top[std::size_t(rootIndex_)]))
        return nullptr;
    return top[std::size_t(rootIndex_)].get();
}

QSize DialogPageView::sizeHint() const {
    const engine::Object* d = dialog();
    // Form units are used directly as pixels. For example, a 300×200 form asks for 336×260: 300
    // plus two margins of 18, and 200 plus two margins plus the 24-pixel note strip.
    return d ? QSize(int(d->width) + 2 * kMargin, int(d->height) + 2 * kMargin + kNote) : QSize(200, 200);
}

void DialogPageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x8c, 0x96, 0xa2));
    const engine::Object* d = dialog();
    if (!d)
        return;
    p.setPen(Qt::white);
    p.drawText(QRect(kMargin, 0, width() - 2 * kMargin, kNote), Qt::AlignLeft | Qt::AlignVCenter,
               Pick(QStringLiteral("Диалоговая страница %1: только просмотр, при печати не показывается\r\n"
                                   "Dialog page %1: view only, not shown when printing"))
                   .arg(d->name));
    // Each side is at least 40, so a dialog with zero or negative size still shows a visible
    // frame.
    const QRectF form(kMargin, kMargin + kNote, std::max(40.0, d->width), std::max(40.0, d->height));
    p.fillRect(form, palette().window());
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawRect(form);
    // Controls lie on the form, or on panels and group boxes inside it: their places add up.
    std::function<void(const engine::Object&, QPointF)> draw = [&](const engine::Object& o, QPointF origin) {
        for (const auto& c : o.children()) {
            if (!c->hasGeometry)
                continue;
            const QRectF r(origin + QPointF(c->left, c->top),
                           QSizeF(std::max(4.0, c->width), std::max(4.0, c->height)));
            p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
            p.setBrush(QColor(255, 255, 255, 160));
            p.drawRect(r);
            p.setPen(QColor(30, 30, 30));
            p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       controlText(*c));
            draw(*c, r.topLeft());
        }
    };
    draw(*d, form.topLeft());
}

} // namespace tarvex::designer
