/*
 * Builds a form of editor widgets for the elements being inspected and passes each edit to the
 * document as one modify step. rebuild runs when the selection, the page index or the whole model
 * changes: it throws the old editors away, takes a snapshot of the targets into shown_, and adds a
 * heading or a row for each property PropertyTable lists. Each row also registers a refresher that
 * reloads its widget from the first shown element with signals blocked. refresh runs these
 * refreshers after every document change except the ones apply makes itself. Text typing goes
 * through applyText, which uses one merge key per editor set.
 */
#include "Inspector.h"

#include "Bilingual.h"
#include "MemoView.h"
#include "Prompt.h"
#include "PropertyTable.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::designer {

using engine::Object;
using E = Inspector::Property::Editor;

namespace {

// The Cm editor shows centimetres. Its value is multiplied by this before it is stored and divided
// by it when read back, so 2.5 in the box is stored as 25 * kUnitsPerMm.
constexpr double kUnitsPerCm = 10 * engine::kUnitsPerMm;
// Merge keys of text typing start here, above the small keys other edits use.
constexpr int kTextMergeBase = 1 << 20;

// Draws a 28 by 14 colour chip for the colour button. A colour that toQColor cannot turn into a
// valid QColor, such as the "none" value, is drawn white with a red diagonal. Every chip gets a
// gray border.
QIcon swatch(engine::FrColor c) {
    QPixmap pm(28, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor q = engine::toQColor(c);
    if (q.isValid()) {
        // The rectangle is shrunk by one pixel so the border drawn over it stays inside the
        // pixmap.
        p.fillRect(pm.rect().adjusted(0, 0, -1, -1), q);
    } else {
        p.fillRect(pm.rect().adjusted(0, 0, -1, -1), Qt::white);
        p.setPen(Qt::red);
        p.drawLine(0, 13, 27, 0);
    }
    p.setPen(Qt::gray);
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

// Lets the wheel scroll the inspector past a combo or spin box: such a box takes the wheel only
// while it has the keyboard focus, so scrolling never runs a value through its choices.
class WheelGuard : public QObject {
public:
    using QObject::QObject;
    // Returning true keeps the box from handling the wheel. The ignore marks the event unaccepted,
    // so Qt goes on passing it to the parents.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
            event->ignore(); // the scroll area around the rows gets it
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// One guard object is shared by all the combo and spin boxes of the inspector.
void guardWheel(QWidget* box, QObject* guard) {
    box->setFocusPolicy(Qt::StrongFocus); // not WheelFocus: the wheel alone does not pick the box
    box->installEventFilter(guard);
}

} // namespace

// The heading sits above a scroll area whose body_ widget is emptied and refilled by rebuild.
Inspector::Inspector(DesignDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    heading_ = new QLabel;
    heading_->setStyleSheet(QStringLiteral("font-weight: bold; padding: 3px;"));
    outer->addWidget(heading_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_ = new QWidget;
    scroll->setWidget(body_);
    outer->addWidget(scroll);
    wheelGuard_ = new WheelGuard(this);
    connect(&doc_, &DesignDocument::selectionChanged, this, &Inspector::rebuild);
    connect(&doc_, &DesignDocument::reloaded, this, [this] {
        // Undo or redo replaced the model: the elements the editors were built for are gone.
        shown_.clear();
        // With text_ null and shown_ empty, applyText and apply return at once if anything fires
        // before rebuild sets them again.
        text_ = nullptr;
        rebuild();
    });
    // Every document change reloads the rows, including changes made on the canvas, so the values
    // shown follow the model.
    connect(&doc_, &DesignDocument::changed, this, &Inspector::refresh);
    rebuild();
}

void Inspector::setPageIndex(int index) {
    pageIndex_ = index;
    rebuild();
}

// The selection always wins. The page is used only when nothing is selected and the index is in
// range. A negative index, or index 3 with two pages, yields an empty list and so an empty
// inspector.
QList<Object*> Inspector::currentTargets() const {
    if (!doc_.selection().isEmpty())
        return doc_.selection();
    const auto pages = doc_.report().pages();
    if (pageIndex_ >= 0 && std::size_t(pageIndex_) < pages.size())
        return {pages[std::size_t(pageIndex_)]};
    return {};
}

void Inspector::rebuild() {
    // Nothing is written here. Every editor has already applied what it holds to the elements it
    // was built for (text as it is typed, other values when they are entered), and those are
    // not the elements the new editors are for.
    text_ = nullptr;
    setText_ = nullptr;
    refreshers_.clear();
    // A widget holds only one layout, so the old one is deleted before a new QFormLayout is made.
    // Deleting a layout leaves its widgets alive, which is why they are removed separately below.
    delete body_->layout();
    // The old editors go quietly: one losing the focus as it is deleted must not write its value
    // into elements it was not built for.
    for (QWidget* w : body_->findChildren<QWidget*>())
        w->blockSignals(true);
    // deleteLater rather than delete, so a widget is not destroyed while one of its own handlers
    // may still be running.
    for (QWidget* w : body_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    form_ = new QFormLayout(body_);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setVerticalSpacing(3);
    // A new generation gives this editor set a text merge key of its own, so typing here is not
    // merged into the undo step of the previous editors.
    ++generation_;
    shown_ = currentTargets();
    const QList<Object*>& t = shown_;
    if (t.isEmpty()) {
        heading_->setText(QString());
        return;
    }
    // The type name loses a leading "Tfrx", so "TfrxMemoView" is shown as "MemoView".
    QString kind = t.front()->typeName();
    if (kind.startsWith(QLatin1String("Tfrx")))
        kind = kind.mid(4);
    heading_->setText(
        t.size() == 1 ? QStringLiteral("%1  %2").arg(t.front()->name, kind)
                      : Pick(QStringLiteral("Выбрано объектов: %1\r\n%1 objects selected")).arg(t.size()));
    // The rows come from the first target only. An entry without a getter is a section heading. A
    // property is given a row only when it applies to the first element; other selected elements
    // that lack it are skipped by apply.
    for (const Property& p : PropertyTable::forElement(*t.front(), doc_.report())) {
        if (!p.get)
            addSection(p.label);
        else if (p.applies(*t.front()))
            addRow(p);
    }
}

void Inspector::refresh() {
    // While apply is writing, the document's change signal would reload the very editor that sent
    // the value, in the middle of its own signal.
    if (applying_)
        return;
    for (const auto& r : refreshers_)
        r();
}

void Inspector::addSection(const QString& title) {
    auto* label = new QLabel(title);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #2a4d7a; padding-top: 6px;"));
    form_->addRow(label);
}

void Inspector::apply(const Property& p, const QVariant& value, int mergeKey) {
    // Works on a copy of the shown elements, not the live selection.
    const QList<Object*> t = shown_;
    if (t.isEmpty())
        return;
    // A name is trimmed before the check. It is refused when it is empty or already belongs to an
    // object other than the first target. The refresh then puts the old name back into the editor.
    if (p.isName) {
        const QString name = value.toString().trimmed();
        const Object* other = doc_.report().findObject(name);
        if (name.isEmpty() || (other && other != t.front())) {
            prompt().error(
                Pick(QStringLiteral(
                         "Имя \"%1\" уже занято или пусто.\r\nThe name \"%1\" is empty or already taken."))
                    .arg(name));
            refresh();
            return;
        }
    }
    QString why;
    applying_ = true;
    doc_.modify(
        p.label,
        [&] {
            // A name goes to the first element only, since two elements must not share it. Other
            // values go to every shown element the property applies to.
            for (Object* o : p.isName ? t.mid(0, 1) : t) {
                if (!p.applies(*o))
                    continue;
                // Each element gets its own copy, because limit may narrow the value differently
                // for each one.
                QVariant v = value;
                if (p.limit)
                    if (const QString reason = p.limit(*o, v); !reason.isEmpty())
                        why = reason;
                p.set(*o, v);
            }
        },
        mergeKey);
    applying_ = false;
    // A refresh is needed only when a value was narrowed: otherwise the editor already shows what
    // was stored, and refresh was suppressed while applying_ was set.
    if (!why.isEmpty()) {
        refresh(); // the editor shows the value that was taken
        emit notice(why);
    }
}

void Inspector::applyText() {
    // Builds a throwaway Property around the setter of the text row, so typed text goes through
    // the same apply path as the other rows.
    if (!text_ || !setText_ || shown_.isEmpty())
        return;
    QString value = text_->toPlainText();
    // The model keeps "\r\n" line ends while the editor works with "\n". The text refresher
    // converts them back, so "a\nb" is stored as "a\r\nb".
    value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    Property p;
    p.label = Pick(QStringLiteral("Текст\r\nText"));
    p.applies = [](const Object&) { return true; };
    p.set = setText_;
    // One undo step for all the typing into this editor, however many keys it took.
    apply(p, value, kTextMergeBase + generation_ % kTextMergeBase);
}

bool Inspector::insertAtCursor(const QString& text) {
    if (!text_)
        return false;
    // Returns false when the current targets have no text row.
    text_->insertPlainText(text); // applied through the editor's change signal
    return true;
}

void Inspector::focusText() {
    if (text_) {
        text_->setFocus();
        text_->selectAll();
    }
}

// Each case makes a widget, connects its commit signal to apply, and pushes a refresher. After the
// switch the row is added and its refresher runs once to fill the widget. Text and Action add
// their own rows and return early.
void Inspector::addRow(const Property& p) {
    QWidget* editor = nullptr;
    switch (p.editor) {
    case E::Line: {
        auto* e = new QLineEdit;
        connect(e, &QLineEdit::editingFinished, this, [this, p, e] {
            // editingFinished also fires when the focus leaves without any typing. The modified
            // flag keeps that from making an empty undo step, and clearing it keeps the next focus
            // loss from applying the same text again.
            if (e->isModified())
                apply(p, e->text());
            e->setModified(false);
        });
        refreshers_.push_back([this, p, e] {
            // Blocked so that filling the widget from the model does not loop back into apply.
            QSignalBlocker b(e);
            e->setText(p.get(*shown_.front()).toString());
        });
        editor = e;
        break;
    }
    case E::Text: {
        auto* e = new QPlainTextEdit;
        e->setMinimumHeight(90);
        e->setMaximumHeight(140);
        // Tab moves to the next row instead of inserting a tab character into the text.
        e->setTabChangesFocus(true);
        e->setObjectName(QStringLiteral("memoText"));
        // Applied as it is typed, so the sheet follows and nothing waits for the focus to leave.
        connect(e, &QPlainTextEdit::textChanged, this, &Inspector::applyText);
        // When several Text properties are listed, text_ and setText_ keep the last row built.
        text_ = e;
        setText_ = p.set;
        refreshers_.push_back([this, p, e] {
            QString v = p.get(*shown_.front()).toString();
            v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // The text is replaced only when it differs, so the cursor position survives the
            // refresh that follows each applied keystroke.
            if (e->toPlainText() != v) {
                QSignalBlocker b(e);
                e->setPlainText(v);
            }
        });
        form_->addRow(e);
        refreshers_.back()();
        return;
    }
    case E::Cm:
    case E::Mm:
    case E::Real: {
        auto* e = new QDoubleSpinBox;
        // Without keyboard tracking, valueChanged fires on Enter, on focus loss or on the arrows,
        // not on each digit; typing "12" is then one apply, not two.
        e->setKeyboardTracking(false);
        guardWheel(e, wheelGuard_);
        // Cm shows 2 decimals in -100..500 with steps of 0.1. Mm shows 2 decimals in 0..5000 with
        // steps of 1. Real shows 1 decimal in 0..5000 with steps of 0.5. Only Cm is scaled.
        const double scale = p.editor == E::Cm ? kUnitsPerCm : 1.0;
        e->setDecimals(p.editor == E::Real ? 1 : 2);
        e->setRange(p.editor == E::Cm ? -100 : 0, p.editor == E::Cm ? 500 : 5000);
        e->setSingleStep(p.editor == E::Cm ? 0.1 : (p.editor == E::Mm ? 1 : 0.5));
        connect(e, &QDoubleSpinBox::valueChanged, this, [this, p, scale](double v) { apply(p, v * scale); });
        refreshers_.push_back([this, p, e, scale] {
            QSignalBlocker b(e);
            e->setValue(p.get(*shown_.front()).toDouble() / scale);
        });
        editor = e;
        break;
    }
    case E::Int: {
        auto* e = new QSpinBox;
        e->setKeyboardTracking(false);
        guardWheel(e, wheelGuard_);
        // The limit of a property can narrow further; the table rows, for example, allow 1 to 100.
        e->setRange(0, 100000);
        connect(e, &QSpinBox::valueChanged, this, [this, p](int v) { apply(p, v); });
        refreshers_.push_back([this, p, e] {
            QSignalBlocker b(e);
            e->setValue(p.get(*shown_.front()).toInt());
        });
        editor = e;
        break;
    }
    case E::Bool: {
        auto* e = new QCheckBox;
        // toggled also fires on setChecked, which is why the refresher blocks signals.
        connect(e, &QCheckBox::toggled, this, [this, p](bool v) { apply(p, v); });
        refreshers_.push_back([this, p, e] {
            QSignalBlocker b(e);
            e->setChecked(p.get(*shown_.front()).toBool());
        });
        editor = e;
        break;
    }
    case E::Choice: {
        auto* e = new QComboBox;
        guardWheel(e, wheelGuard_);
        e->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        e->setMinimumContentsLength(8);
        for (const auto& [text, value] : p.choices)
            e->addItem(text, value);
        // activated fires only on a user's choice, not on setCurrentIndex. The item's data, not
        // its text, is what apply writes.
        connect(e, &QComboBox::activated, this, [this, p, e](int i) { apply(p, e->itemData(i)); });
        refreshers_.push_back([this, p, e] {
            QSignalBlocker b(e);
            const QVariant v = p.get(*shown_.front());
            int i = e->findData(v);
            if (i < 0) { // a value the list does not offer (a data set the template does not use yet)
                e->addItem(v.toString(), v);
                i = e->count() - 1;
            }
            e->setCurrentIndex(i);
        });
        editor = e;
        break;
    }
    // The colour button holds no value of its own. The menu either stores "none" or opens a colour
    // dialog seeded with the first element's colour; cancelling the dialog returns an invalid
    // colour and nothing is applied.
    case E::Color: {
        auto* e = new QToolButton;
        e->setPopupMode(QToolButton::InstantPopup);
        e->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        auto* menu = new QMenu(e);
        menu->addAction(Pick(QStringLiteral("Нет\r\nNone")), this,
                        [this, p] { apply(p, engine::kColorNone); });
        menu->addAction(Pick(QStringLiteral("Выбрать...\r\nChoose...")), this, [this, p] {
            const QColor c = QColorDialog::getColor(engine::toQColor(p.get(*shown_.front()).toInt()), this);
            if (c.isValid())
                apply(p, engine::fromQColor(c));
        });
        e->setMenu(menu);
        refreshers_.push_back([this, p, e] {
            const int c = p.get(*shown_.front()).toInt();
            e->setIcon(swatch(c));
            const QColor q = engine::toQColor(c);
            // The text is the colour's "#rrggbb" name, or "none" when it has no valid colour.
            e->setText(q.isValid() ? q.name() : Pick(QStringLiteral("нет\r\nnone")));
        });
        editor = e;
        break;
    }
    case E::FontFamily: {
        auto* e = new QFontComboBox;
        guardWheel(e, wheelGuard_);
        e->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        e->setMinimumContentsLength(8);
        // Editable, so a family this machine does not have can still be shown as stored.
        e->setEditable(true);
        connect(e, &QFontComboBox::activated, this, [this, p, e](int i) { apply(p, e->itemText(i)); });
        refreshers_.push_back([this, p, e] {
            QSignalBlocker b(e);
            const QString family = p.get(*shown_.front()).toString();
            e->setCurrentFont(QFont(family));
            if (e->lineEdit()) // the stored name, also when this machine draws it with another font
                e->lineEdit()->setText(family);
        });
        editor = e;
        break;
    }
    // The only Action row picks a picture. The chosen file must decode as an image; otherwise the
    // reader's error is shown and nothing is applied. This row has no refresher.
    case E::Action: {
        auto* e = new QPushButton(p.label);
        connect(e, &QPushButton::clicked, this, [this, p] {
            const QString path = QFileDialog::getOpenFileName(
                this, p.label, QString(),
                Pick(QStringLiteral("Рисунки\r\nPictures")) + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)"));
            if (path.isEmpty())
                return;
            QImageReader reader(path);
            const QImage img = reader.read();
            if (img.isNull()) {
                prompt().error(
                    Pick(QStringLiteral(
                             "Не удалось прочитать рисунок %1: %2\r\nCannot read the picture %1: %2"))
                        .arg(path, reader.errorString()));
                return;
            }
            apply(p, QVariant::fromValue(img));
        });
        form_->addRow(e);
        return;
    }
    }
    editor->setObjectName(p.label); // lets tests and accessibility tools find a row by its label
    form_->addRow(p.label, editor);
    // The last refresher is the one just pushed for this row.
    refreshers_.back()();
}

} // namespace tarvex::designer
