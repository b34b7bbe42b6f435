#include "ScriptEditor.h"

#include "Bilingual.h"
#include "PascalHighlighter.h"
#include "ScriptParser.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QVBoxLayout>

#include <functional>

namespace tarvex::designer {

using engine::Object;

namespace {

class Gutter : public QWidget {
public:
    explicit Gutter(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return QSize(editor_->gutterWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* e) override { editor_->paintGutter(e); }

private:
    CodeEditor* editor_;
};

// The handler names an object's events get, as other designers name them: Memo1OnBeforePrint.
QString handlerName(const Object& o, const QString& event) {
    return o.name + event;
}

} // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
    setObjectName(QStringLiteral("scriptText"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    new PascalHighlighter(document());
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(gutterWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
        if (dy)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, r.y(), gutter_->width(), r.height());
    });
    // Typing moves the mark away: it belongs to the text that was checked.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (markedLine_)
            markError(0, 0);
    });
    setViewportMargins(gutterWidth(), 0, 0, 0);
}

int CodeEditor::gutterWidth() const {
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(3, digits);
}

void CodeEditor::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    gutter_->setGeometry(QRect(cr.left(), cr.top(), gutterWidth(), cr.height()));
}

void CodeEditor::paintGutter(QPaintEvent* e) {
    QPainter p(gutter_);
    p.fillRect(e->rect(), QColor(238, 240, 244));
    QTextBlock block = firstVisibleBlock();
    int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= e->rect().bottom()) {
        const int bottom = top + int(blockBoundingRect(block).height());
        const int line = block.blockNumber() + 1;
        if (block.isVisible() && bottom >= e->rect().top()) {
            if (line == markedLine_)
                p.fillRect(QRect(0, top, gutter_->width(), bottom - top), QColor(235, 120, 120));
            p.setPen(line == markedLine_ ? Qt::white : QColor(120, 126, 136));
            p.drawText(QRect(0, top, gutter_->width() - 5, fontMetrics().height()), Qt::AlignRight,
                       QString::number(line));
        }
        block = block.next();
        top = bottom;
    }
}

void CodeEditor::markError(int line, int column) {
    markedLine_ = line;
    QList<QTextEdit::ExtraSelection> marks;
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (line > 0 && block.isValid()) {
        QTextEdit::ExtraSelection whole;
        whole.format.setBackground(QColor(255, 228, 228));
        whole.format.setProperty(QTextFormat::FullWidthSelection, true);
        whole.cursor = QTextCursor(block);
        marks << whole;
        QTextEdit::ExtraSelection word;
        word.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        word.format.setUnderlineColor(Qt::red);
        word.format.setBackground(QColor(255, 190, 190));
        QTextCursor c(block);
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                       std::clamp(column - 1, 0, int(block.text().size())));
        c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        if (!c.hasSelection())
            c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
        word.cursor = c;
        marks << word;
    }
    setExtraSelections(marks);
    gutter_->update();
}

ScriptPanel::ScriptPanel(DesignDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    setObjectName(QStringLiteral("scriptPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* buttons = new QHBoxLayout;
    auto* checkButton = new QPushButton(Pick(QStringLiteral("Проверить\r\nCheck")));
    checkButton->setObjectName(QStringLiteral("scriptCheck"));
    auto* applyButton = new QPushButton(Pick(QStringLiteral("Применить\r\nApply")));
    applyButton->setObjectName(QStringLiteral("scriptApply"));
    buttons->addWidget(checkButton);
    buttons->addWidget(applyButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    editor_ = new CodeEditor;
    layout->addWidget(editor_, 4);
    problems_ = new QListWidget;
    problems_->setObjectName(QStringLiteral("scriptProblems"));
    problems_->setMaximumHeight(110);
    layout->addWidget(problems_, 1);
    connect(checkButton, &QPushButton::clicked, this, &ScriptPanel::check);
    connect(applyButton, &QPushButton::clicked, this, &ScriptPanel::apply);
    connect(problems_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int line = item->data(Qt::UserRole).toInt();
        if (line <= 0)
            return;
        QTextCursor c(editor_->document()->findBlockByNumber(line - 1));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                       std::max(0, item->data(Qt::UserRole + 1).toInt() - 1));
        editor_->setTextCursor(c);
        editor_->setFocus();
    });
    editor_->installEventFilter(this);
    connect(&doc_, &DesignDocument::reloaded, this, &ScriptPanel::reloadText);
    connect(&doc_, &DesignDocument::changed, this, &ScriptPanel::reloadText);
    reloadText();
}

bool ScriptPanel::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the editor applies what was typed, as the inspector's fields do.
    if (watched == editor_ && event->type() == QEvent::FocusOut && editor_->document()->isModified())
        apply();
    return QWidget::eventFilter(watched, event);
}

void ScriptPanel::reloadText() {
    QString text = doc_.report().scriptText;
    crlf_ = text.contains(QStringLiteral("\r\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Unapplied typing is kept; a change of the template from elsewhere (undo, open) replaces it.
    if (editor_->document()->isModified() || editor_->toPlainText() == text)
        return;
    editor_->setPlainText(text);
    editor_->document()->setModified(false);
    problems_->clear();
}

void ScriptPanel::apply() {
    QString text = editor_->toPlainText();
    if (crlf_)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    editor_->document()->setModified(false);
    if (text != doc_.report().scriptText)
        doc_.modify(Pick(QStringLiteral("Скрипт\r\nScript")), [&] { doc_.report().scriptText = text; });
}

void ScriptPanel::showProblem(int line, int column, const QString& text) {
    auto* item = new QListWidgetItem(
        line > 0 ? Pick(QStringLiteral("Строка %1, столбец %2: %3\r\nLine %1, column %2: %3"))
                       .arg(line)
                       .arg(column)
                       .arg(text)
                 : text,
        problems_);
    item->setData(Qt::UserRole, line);
    item->setData(Qt::UserRole + 1, column);
    item->setForeground(QColor(170, 30, 30));
}

bool ScriptPanel::check() {
    problems_->clear();
    editor_->markError(0, 0);
    const QString text = editor_->toPlainText();
    const auto parsed = engine::script::parseScript(text);
    if (!parsed.program && !text.trimmed().isEmpty()) {
        showProblem(parsed.line, parsed.column, parsed.error);
        editor_->markError(parsed.line, parsed.column);
        emit checked(false);
        return false;
    }
    // Handlers the objects name must be routines of the script, or they are never called.
    int missing = 0;
    std::function<void(const Object&)> walk = [&](const Object& o) {
        for (const char* event : {"OnBeforePrint", "OnAfterPrint", "OnAfterData"}) {
            const QString h = o.extra.value(QLatin1String(event)).value_or(QString()).trimmed();
            if (!h.isEmpty() && (!parsed.program || !parsed.program->routines.contains(h.toLower()))) {
                showProblem(0, 0,
                            Pick(QStringLiteral("%1.%2: процедуры %3 нет в скрипте\r\n%1.%2: the script has "
                                                "no procedure %3"))
                                .arg(o.name, QLatin1String(event), h));
                ++missing;
            }
        }
        for (const auto& c : o.children())
            walk(*c);
    };
    walk(doc_.report().root());
    if (missing == 0) {
        auto* ok = new QListWidgetItem(Pick(QStringLiteral("Ошибок нет\r\nNo errors")), problems_);
        ok->setForeground(QColor(20, 120, 40));
    }
    emit checked(missing == 0);
    return missing == 0;
}

QString addHandlerStub(const QString& script, const QString& name) {
    const QString stub = QStringLiteral("procedure %1(Sender: TfrxComponent);\nbegin\n\nend;\n").arg(name);
    if (engine::script::isTrivialScript(script) &&
        !script.contains(QLatin1String("begin"), Qt::CaseInsensitive))
        return stub + QStringLiteral("\nbegin\n\nend.\n");
    // After the end of the last routine: the first "end;" at the start of a line after its heading.
    static const QRegularExpression heading(QStringLiteral("^\\s*(procedure|function)\\b"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::MultilineOption);
    static const QRegularExpression routineEnd(QStringLiteral("^end\\s*;[^\\n]*\\n?"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::MultilineOption);
    qsizetype at = 0;
    for (auto it = heading.globalMatch(script); it.hasNext();) {
        const auto h = it.next();
        const auto e = routineEnd.match(script, h.capturedEnd());
        if (e.hasMatch())
            at = e.capturedEnd();
    }
    QString out = script;
    const QString piece =
        (at > 0 ? QStringLiteral("\n") : QString()) + stub + (at == 0 ? QStringLiteral("\n") : QString());
    out.insert(at, piece);
    return out;
}

void ScriptPanel::openHandler(Object& element, const QString& event) {
    QString name = element.extra.value(event).value_or(QString()).trimmed();
    apply();
    const auto parsed = engine::script::parseScript(doc_.report().scriptText);
    const bool exists =
        !name.isEmpty() && parsed.program && parsed.program->routines.contains(name.toLower());
    if (name.isEmpty())
        name = handlerName(element, event);
    if (!exists || element.extra.value(event).value_or(QString()) != name) {
        QString script = doc_.report().scriptText;
        script.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const bool routineThere = parsed.program && parsed.program->routines.contains(name.toLower());
        if (!routineThere)
            script = addHandlerStub(script, name);
        if (crlf_)
            script.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        doc_.modify(Pick(QStringLiteral("Обработчик %1\r\nHandler %1")).arg(event), [&] {
            element.extra.set(event, name);
            doc_.report().scriptText = script;
        });
    }
    // The cursor on the empty line of the handler's body.
    const QRegularExpression at(
        QStringLiteral("^\\s*procedure\\s+%1\\b").arg(QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const auto m = at.match(editor_->toPlainText());
    if (m.hasMatch()) {
        QTextCursor c(editor_->document());
        c.setPosition(int(m.capturedStart()));
        c.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, 2);
        editor_->setTextCursor(c);
        editor_->centerCursor();
    }
    editor_->setFocus();
}

} // namespace tarvex::designer
