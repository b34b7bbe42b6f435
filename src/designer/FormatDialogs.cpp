#include "FormatDialogs.h"

#include "Bilingual.h"
#include "Formatting.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvex::designer {

using namespace engine;

namespace {

using Kind = DisplayFormat::Kind;

// Pictures offered for each kind; the user may type any other.
QStringList presets(Kind kind) {
    switch (kind) {
    case Kind::Numeric:
        return {QStringLiteral("%2.2n"), QStringLiteral("%2.3n"),    QStringLiteral("%g"),
                QStringLiteral("0.00"),  QStringLiteral("#,##0.00"), QStringLiteral("0.000E+00")};
    case Kind::DateTime:
        return {QStringLiteral("dd.mm.yyyy"), QStringLiteral("dd.mm.yyyy hh:nn"), QStringLiteral("hh:nn:ss"),
                QStringLiteral("yyyy-mm-dd"), QStringLiteral("dd mmmm yyyy")};
    case Kind::Boolean: return {Pick(QStringLiteral("Нет,Да\r\nNo,Yes")), QStringLiteral("0,1")};
    case Kind::Text: break;
    }
    return {};
}

void paintButton(QPushButton* b, FrColor c) {
    const QColor q = toQColor(c);
    b->setText(q.isValid() ? q.name() : Pick(QStringLiteral("нет\r\nnone")));
    b->setStyleSheet(q.isValid() ? QStringLiteral("background: %1; color: %2;")
                                       .arg(q.name(), q.lightness() < 128 ? QStringLiteral("white")
                                                                          : QStringLiteral("black"))
                                 : QString());
}

} // namespace

FormatDialog::FormatDialog(const DisplayFormat& format, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("formatDialog"));
    setWindowTitle(Pick(QStringLiteral("Формат отображения\r\nDisplay format")));
    auto* form = new QFormLayout(this);
    kind_ = new QComboBox;
    kind_->setObjectName(QStringLiteral("formatKind"));
    kind_->addItem(Pick(QStringLiteral("Текст (без формата)\r\nText (no format)")), int(Kind::Text));
    kind_->addItem(Pick(QStringLiteral("Число\r\nNumber")), int(Kind::Numeric));
    kind_->addItem(Pick(QStringLiteral("Дата и время\r\nDate and time")), int(Kind::DateTime));
    kind_->addItem(Pick(QStringLiteral("Да/нет\r\nYes/no")), int(Kind::Boolean));
    kind_->setCurrentIndex(std::max(0, kind_->findData(int(format.kind))));
    picture_ = new QComboBox;
    picture_->setObjectName(QStringLiteral("formatPicture"));
    picture_->setEditable(true);
    separator_ = new QLineEdit(format.decimalSeparator);
    separator_->setObjectName(QStringLiteral("formatSeparator"));
    separator_->setMaxLength(1);
    value_ = new QLineEdit;
    value_->setObjectName(QStringLiteral("formatValue"));
    sample_ = new QLabel;
    sample_->setObjectName(QStringLiteral("formatSample"));
    sample_->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: bold; padding: 4px; background: white;"
                       " border: 1px solid #b0b8c4;"));
    form->addRow(Pick(QStringLiteral("Вид\r\nKind")), kind_);
    form->addRow(Pick(QStringLiteral("Формат\r\nFormat")), picture_);
    form->addRow(Pick(QStringLiteral("Десятичный разделитель\r\nDecimal separator")), separator_);
    form->addRow(Pick(QStringLiteral("Значение для примера\r\nSample value")), value_);
    form->addRow(Pick(QStringLiteral("Так будет напечатано\r\nPrinted as")), sample_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    kindChosen();
    if (!format.formatStr.isEmpty())
        picture_->setCurrentText(format.formatStr);
    connect(kind_, &QComboBox::currentIndexChanged, this, &FormatDialog::kindChosen);
    connect(picture_, &QComboBox::currentTextChanged, this, &FormatDialog::updateSample);
    connect(separator_, &QLineEdit::textChanged, this, &FormatDialog::updateSample);
    connect(value_, &QLineEdit::textChanged, this, &FormatDialog::updateSample);
    updateSample();
}

void FormatDialog::kindChosen() {
    const Kind k = Kind(kind_->currentData().toInt());
    picture_->clear();
    picture_->addItems(presets(k));
    picture_->setEnabled(k != Kind::Text);
    separator_->setEnabled(k == Kind::Numeric);
    value_->setText(k == Kind::DateTime  ? QStringLiteral("2026-03-14 09:26:53")
                    : k == Kind::Boolean ? QStringLiteral("1")
                                         : QStringLiteral("1234.5678"));
    updateSample();
}

DisplayFormat FormatDialog::format() const {
    DisplayFormat f;
    f.kind = Kind(kind_->currentData().toInt());
    if (f.kind != Kind::Text) {
        f.formatStr = picture_->currentText();
        if (f.kind == Kind::Numeric)
            f.decimalSeparator = separator_->text();
    }
    return f;
}

QString FormatDialog::sample() const {
    const DisplayFormat f = format();
    const QString v = value_->text().trimmed();
    NumberSeparators sep;
    if (!f.decimalSeparator.isEmpty())
        sep.decimal = f.decimalSeparator.at(0);
    sep.thousands = sep.decimal == QLatin1Char(',') ? QLatin1Char(' ') : QLatin1Char(',');
    switch (f.kind) {
    case Kind::Text: return v;
    case Kind::Numeric: {
        bool ok = false;
        const double d = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            return Pick(QStringLiteral("(не число)\r\n(not a number)"));
        return f.formatStr.contains(QLatin1Char('%')) ? formatPercent(f.formatStr, Value(d), sep)
                                                      : formatFloat(f.formatStr, d, sep);
    }
    case Kind::DateTime: {
        QDateTime at = QDateTime::fromString(v, Qt::ISODate);
        if (!at.isValid())
            at = QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid())
            return Pick(
                QStringLiteral("(не дата: ГГГГ-ММ-ДД чч:мм:сс)\r\n(not a date: YYYY-MM-DD hh:mm:ss)"));
        return formatDateTime(f.formatStr, at);
    }
    case Kind::Boolean: {
        const QStringList words = f.formatStr.split(QLatin1Char(','));
        const bool yes =
            v != QLatin1String("0") && v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
        return words.size() == 2 ? words[yes ? 1 : 0]
                                 : (yes ? QStringLiteral("True") : QStringLiteral("False"));
    }
    }
    return v;
}

void FormatDialog::updateSample() {
    sample_->setText(sample());
}

HighlightDialog::HighlightDialog(const Highlight& highlight, QWidget* parent)
    : QDialog(parent), value_(highlight) {
    setObjectName(QStringLiteral("highlightDialog"));
    setWindowTitle(Pick(QStringLiteral("Выделение по условию\r\nConditional highlight")));
    auto* form = new QFormLayout(this);
    condition_ = new QLineEdit(highlight.condition);
    condition_->setObjectName(QStringLiteral("highlightCondition"));
    condition_->setPlaceholderText(QStringLiteral("<Value> > 10"));
    fontColour_ = new QPushButton;
    fontColour_->setObjectName(QStringLiteral("highlightFontColour"));
    bold_ = new QCheckBox(Pick(QStringLiteral("Жирный\r\nBold")));
    bold_->setChecked(highlight.font.style & Font::Bold);
    italic_ = new QCheckBox(Pick(QStringLiteral("Курсив\r\nItalic")));
    italic_->setChecked(highlight.font.style & Font::Italic);
    fill_ = new QPushButton;
    fill_->setObjectName(QStringLiteral("highlightFill"));
    noFill_ = new QCheckBox(Pick(QStringLiteral("Без заливки\r\nNo fill")));
    noFill_->setChecked(highlight.fillColor == kColorNone);
    sample_ = new QLabel(Pick(QStringLiteral("Пример 123,45\r\nSample 123.45")));
    sample_->setObjectName(QStringLiteral("highlightSample"));
    sample_->setMinimumHeight(30);
    form->addRow(Pick(QStringLiteral("Условие\r\nCondition")), condition_);
    form->addRow(Pick(QStringLiteral("Цвет текста\r\nText colour")), fontColour_);
    form->addRow(QString(), bold_);
    form->addRow(QString(), italic_);
    form->addRow(Pick(QStringLiteral("Заливка\r\nFill")), fill_);
    form->addRow(QString(), noFill_);
    form->addRow(Pick(QStringLiteral("Вид\r\nLooks like")), sample_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(fontColour_, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(toQColor(value_.font.color), this);
        if (c.isValid())
            value_.font.color = fromQColor(c);
        updateSample();
    });
    connect(fill_, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(toQColor(value_.fillColor), this);
        if (c.isValid()) {
            value_.fillColor = fromQColor(c);
            noFill_->setChecked(false);
        }
        updateSample();
    });
    for (QCheckBox* box : {bold_, italic_, noFill_})
        connect(box, &QCheckBox::toggled, this, &HighlightDialog::updateSample);
    updateSample();
}

Highlight HighlightDialog::highlight() const {
    Highlight h = value_;
    h.condition = condition_->text().trimmed();
    h.font.style = (h.font.style & ~(Font::Bold | Font::Italic)) | (bold_->isChecked() ? Font::Bold : 0) |
                   (italic_->isChecked() ? Font::Italic : 0);
    if (noFill_->isChecked())
        h.fillColor = kColorNone;
    return h;
}

void HighlightDialog::updateSample() {
    const Highlight h = highlight();
    paintButton(fontColour_, h.font.color);
    paintButton(fill_, h.fillColor);
    const QColor fill = toQColor(h.fillColor);
    sample_->setStyleSheet(
        QStringLiteral("padding: 4px; border: 1px solid #b0b8c4; color: %1; background: %2; %3 %4")
            .arg(toQColor(h.font.color).name(), fill.isValid() ? fill.name() : QStringLiteral("white"),
                 h.font.style & Font::Bold ? QStringLiteral("font-weight: bold;") : QString(),
                 h.font.style & Font::Italic ? QStringLiteral("font-style: italic;") : QString()));
}

} // namespace tarvex::designer
