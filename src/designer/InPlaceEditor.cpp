#include "InPlaceEditor.h"

#include "Bilingual.h"
#include "DesignCanvas.h"
#include "MemoView.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

namespace tarvex::designer {

using engine::MemoView;

InPlaceEditor::InPlaceEditor(DesignCanvas& canvas, DesignDocument& doc, const ObjectPath& path,
                             const QStringList& names)
    : QPlainTextEdit(&canvas), doc_(doc), path_(path) {
    setObjectName(QStringLiteral("inPlaceEditor"));
    setTabChangesFocus(false);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("QPlainTextEdit { border: 2px solid #1e6edc; background: #fffff4; }"));
    completer_ = new QCompleter(new QStringListModel(names, this), this);
    completer_->setObjectName(QStringLiteral("referenceCompleter"));
    completer_->setWidget(this);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setFilterMode(Qt::MatchContains);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            &InPlaceEditor::completeReference);
    // Undo or redo rebuilds the model under the editor: what was typed belongs to a state that is
    // gone.
    connect(&doc_, &DesignDocument::reloaded, this, [this] { finish(false, false); });
    // The window is closing: the template goes first and nothing may be written into it.
    connect(&doc_, &QObject::destroyed, this, [this] { done_ = true; });
    // A press anywhere on the sheet applies, whether or not the keyboard focus moves with it.
    canvas.installEventFilter(this);
}

bool InPlaceEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::MouseButtonPress)
        finish(true, false);
    return QPlainTextEdit::eventFilter(watched, event);
}

InPlaceEditor* InPlaceEditor::open(DesignCanvas& canvas, DesignDocument& doc, engine::Object& object,
                                   const QStringList& names) {
    auto* memo = dynamic_cast<MemoView*>(&object);
    const QRect r = canvas.pixelRectOf(&object);
    if (!memo || r.isNull())
        return nullptr;
    for (InPlaceEditor* other : canvas.findChildren<InPlaceEditor*>())
        other->apply();
    auto* e = new InPlaceEditor(canvas, doc, doc.pathOf(&object), names);
    QString text = memo->text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    e->setPlainText(text);
    // At least room for a few words and lines, however small the object is on the sheet.
    e->setGeometry(QRect(r.topLeft(), r.size().expandedTo(QSize(220, 70))));
    e->show();
    e->raise();
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    return e;
}

void InPlaceEditor::apply() {
    finish(true, true);
}

void InPlaceEditor::cancel() {
    finish(false, true);
}

void InPlaceEditor::finish(bool applied, bool refocus) {
    if (done_)
        return;
    done_ = true;
    completer_->popup()->hide();
    hide();
    if (applied) {
        QString value = toPlainText();
        value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (auto* memo = dynamic_cast<MemoView*>(doc_.objectAt(path_)); memo && memo->text != value)
            doc_.modify(Pick(QStringLiteral("Текст\r\nText")), [&] { memo->text = value; });
    }
    // Back to the sheet when the keyboard closed the editor; a click elsewhere keeps its focus.
    if (refocus)
        if (QWidget* sheet = parentWidget())
            sheet->setFocus(Qt::OtherFocusReason);
    emit closed();
    deleteLater();
}

QString InPlaceEditor::openReference() const {
    const QTextCursor c = textCursor();
    const QString before = c.block().text().left(c.positionInBlock());
    const qsizetype open = before.lastIndexOf(QLatin1Char('['));
    if (open < 0 || before.indexOf(QLatin1Char(']'), open) >= 0)
        return QString();
    return before.mid(open + 1).isNull() ? QStringLiteral("") : before.mid(open + 1);
}

void InPlaceEditor::completeReference(const QString& name) {
    QTextCursor c = textCursor();
    const QString typed = openReference();
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(typed.size()));
    c.insertText(name + QLatin1Char(']'));
    setTextCursor(c);
}

void InPlaceEditor::keyPressEvent(QKeyEvent* e) {
    // While the names are offered, the list takes Enter, Escape and the arrows.
    if (completer_->popup()->isVisible()) {
        switch (e->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: e->ignore(); return;
        default: break;
        }
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (ctrl && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        apply();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
    const QString typed = openReference();
    if (typed.isNull() || e->text().isEmpty()) {
        if (typed.isNull())
            completer_->popup()->hide();
        return;
    }
    completer_->setCompletionPrefix(typed);
    if (completer_->completionCount() == 0) {
        completer_->popup()->hide();
        return;
    }
    QRect at = cursorRect();
    at.setWidth(std::max(240, completer_->popup()->sizeHintForColumn(0) +
                                  completer_->popup()->verticalScrollBar()->sizeHint().width()));
    completer_->complete(at);
    completer_->popup()->setCurrentIndex(completer_->completionModel()->index(0, 0));
}

void InPlaceEditor::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    // The offered names and the editor's own context menu take the focus for a moment, and another
    // window taking it (or this one closing) leaves the editor as it is.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason &&
        !completer_->popup()->isVisible())
        finish(true, false);
}

} // namespace tarvex::designer
