#include "PreviewPane.h"

#include "Bilingual.h"
#include "Prompt.h"
#include "Render.h"
#include "UserDataSet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvex::designer {

using namespace engine;

namespace {

// Stands in for a data set the template uses while no data are bound: its records print empty,
// so the preview shows the layout of every band with as many rows as asked.
class PlaceholderDataSet : public UserDataSet {
public:
    using UserDataSet::UserDataSet;
    std::optional<Value> fieldValue(const QString&) const override { return Value(); }
};

} // namespace

// The prepared pages one under the other, scaled to the pane's width.
class PreviewPane::Pages : public QWidget {
public:
    explicit Pages(const PreparedReport& report) : report_(report) {}
    void relayout() {
        double h = kGap;
        for (const PreparedPage& p : report_.pages)
            h += p.size.height() * scale() + kGap;
        setMinimumHeight(int(h));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x8c, 0x96, 0xa2));
        const double s = scale();
        double y = kGap;
        for (const PreparedPage& page : report_.pages) {
            const QRectF r(kGap, y, page.size.width() * s, page.size.height() * s);
            if (r.intersects(
                    QRectF(p.clipBoundingRect().isEmpty() ? QRectF(rect()) : p.clipBoundingRect()))) {
                p.fillRect(r.translated(2, 2), QColor(0, 0, 0, 60));
                p.fillRect(r, Qt::white);
                p.save();
                p.translate(r.topLeft());
                p.scale(s, s);
                p.setClipRect(QRectF(QPointF(0, 0), page.size));
                engine::render(page, p, RenderOptions{false, true});
                p.restore();
            }
            y += r.height() + kGap;
        }
    }
    void resizeEvent(QResizeEvent*) override { relayout(); }

private:
    static constexpr double kGap = 10;
    double scale() const {
        double w = 1;
        for (const PreparedPage& p : report_.pages)
            w = std::max(w, p.size.width());
        return std::max(0.05, (width() - 2 * kGap) / w);
    }
    const PreparedReport& report_;
};

PreviewPane::PreviewPane(DesignDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    auto* refreshButton = new QPushButton(Pick(QStringLiteral("Обновить\r\nRefresh")));
    refreshButton->setObjectName(QStringLiteral("previewRefresh"));
    refreshButton->setShortcut(QKeySequence(Qt::Key_F5));
    refreshButton->setToolTip(QStringLiteral("F5"));
    live_ = new QCheckBox(Pick(QStringLiteral("Сразу\r\nLive")));
    live_->setToolTip(
        Pick(QStringLiteral("Обновлять после каждого изменения\r\nRefresh after every change")));
    live_->setChecked(true);
    jobData_ = new QCheckBox(Pick(QStringLiteral("Данные задания\r\nJob data")));
    jobData_->setObjectName(QStringLiteral("previewJobData"));
    rows_ = new QSpinBox;
    rows_->setObjectName(QStringLiteral("previewRecords"));
    // Wide enough that a typed number is never cut short; the engine's own page limit stops a
    // preparation that grows too large, and the line below then says so.
    rows_->setRange(0, 100000);
    rows_->setValue(3);
    rows_->setToolTip(Pick(QStringLiteral(
        "Записей в каждом наборе данных без данных\r\nRecords in each data set without data")));
    // Two short rows rather than one long one: on a small screen the pane stays narrow enough to
    // leave the sheet its share of the width.
    bar->addWidget(refreshButton);
    bar->addWidget(live_);
    bar->addStretch();
    auto* source = new QHBoxLayout;
    source->addWidget(jobData_);
    source->addStretch();
    source->addWidget(new QLabel(Pick(QStringLiteral("Записей:\r\nRecords:"))));
    source->addWidget(rows_);
    layout->addLayout(bar);
    layout->addLayout(source);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    pages_ = new Pages(prepared_);
    scroll->setWidget(pages_);
    layout->addWidget(scroll, 1);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("previewStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(400);
    connect(timer_, &QTimer::timeout, this, &PreviewPane::refresh);
    connect(refreshButton, &QPushButton::clicked, this, &PreviewPane::refresh);
    connect(rows_, &QSpinBox::valueChanged, timer_, qOverload<>(&QTimer::start));
    connect(jobData_, &QCheckBox::toggled, this, [this](bool on) {
        rows_->setEnabled(!on);
        refresh();
    });
    connect(&doc_, &DesignDocument::changed, this, [this] {
        if (live_->isChecked() && !doc_.inChange())
            timer_->start();
    });
    updateJobSwitch();
}

void PreviewPane::setJobPreview(JobPreview job) {
    job_ = std::move(job);
    updateJobSwitch();
}

void PreviewPane::updateJobSwitch() {
    QString why;
    if (!job_) {
        why = Pick(QStringLiteral(
            "Дизайнер открыт без программы печати: просмотр показывает пустые записи\r\n"
            "The designer was opened without the printing program: the preview shows empty records"));
    } else if (job_.available && !job_.available(&why)) {
        if (why.isEmpty())
            why = Pick(QStringLiteral("Задание не опубликовано\r\nNo job is published"));
    }
    const bool usable = why.isEmpty();
    if (!usable && jobData_->isChecked()) {
        const QSignalBlocker block(jobData_);
        jobData_->setChecked(false);
        rows_->setEnabled(true);
    }
    jobData_->setEnabled(usable);
    jobData_->setToolTip(
        usable ? Pick(QStringLiteral(
                     "Заполнить просмотр данными задания, опубликованного Tarvex, как при печати\r\n"
                     "Fill the preview with the data of the job Tarvex published, as printing does"))
               : why);
}

// The template as printing fills it with the published job. On failure the user is told once
// (the switch goes off) and the placeholder records take over.
bool PreviewPane::refreshWithJob() {
    PreparedReport out;
    QStringList notes;
    QString message;
    if (job_.prepare(doc_.bytes(), out, &notes, &message)) {
        prepared_ = std::move(out);
        showsJob_ = true;
        pages_->relayout();
        QString text = Pick(QStringLiteral("Данные задания. Страниц: %1\r\nJob data. Pages: %1"))
                           .arg(prepared_.pageCount());
        if (!notes.isEmpty())
            text += Pick(QStringLiteral(", предупреждений: %1\r\n, warnings: %1")).arg(notes.size());
        status_->setToolTip(notes.join(QLatin1Char('\n')));
        status_->setText(text);
        return true;
    }
    {
        const QSignalBlocker block(jobData_);
        jobData_->setChecked(false);
        rows_->setEnabled(true);
    }
    if (message.isEmpty())
        message = Pick(QStringLiteral("задание не прочитано\r\nthe job could not be read"));
    prompt().warning(
        Pick(QStringLiteral(
                 "Просмотр с данными задания невозможен: %1\r\nПросмотр показывает пустые записи.\r\n"
                 "The preview cannot use the job's data: %1\r\nThe preview shows empty records."))
            .arg(message));
    updateJobSwitch();
    return false;
}

void PreviewPane::setDataBinder(std::function<void(Report&)> binder) {
    binder_ = std::move(binder);
}

void PreviewPane::refresh() {
    timer_->stop();
    updateJobSwitch();
    if (jobData_->isChecked() && job_ && refreshWithJob())
        return;
    showsJob_ = false;
    // The copy is prepared from the bytes the file would hold, so the preview shows exactly what
    // printing the saved template gives.
    Report copy;
    LoadError error;
    if (!copy.loadFromData(doc_.bytes(), &error)) {
        status_->setText(error.toString());
        return;
    }
    if (binder_)
        binder_(copy);
    for (const QString& name : copy.referencedDataSets()) {
        if (!copy.findDataSet(name)) {
            auto ds = std::make_unique<PlaceholderDataSet>(name);
            ds->setRangeEndCount(rows_->value());
            copy.adoptDataSet(std::move(ds));
        }
    }
    PreparedReport out;
    QString message;
    const bool ok = copy.prepare(out, &message);
    prepared_ = std::move(out);
    pages_->relayout();
    // A preparation that stopped shows what it had made so far; the line says first that it did
    // not finish, and why, then how many pages are shown.
    // The engine's page limit is the usual reason with many placeholder records: the line names
    // the limit and the records asked for, so nobody reads the pages shown as the whole report.
    const int limit = copy.options.maxPages;
    const bool atLimit =
        !ok && (prepared_.pageCount() >= limit || message.startsWith(QLatin1String("more than")));
    QString text =
        ok ? Pick(QStringLiteral("Страниц: %1\r\nPages: %1")).arg(prepared_.pageCount())
        : atLimit
            ? Pick(QStringLiteral("Подготовка остановлена на пределе %1 страниц (записей: %2); показано "
                                  "страниц: %3\r\nPreparing stopped at the limit of %1 pages (%2 records); "
                                  "pages shown: %3"))
                  .arg(limit)
                  .arg(rows_->value())
                  .arg(prepared_.pageCount())
            : Pick(QStringLiteral("Подготовка не закончена (%1). Показано страниц: %2\r\nPreparing did not "
                                  "finish (%1). Pages shown: %2"))
                  .arg(message)
                  .arg(prepared_.pageCount());
    if (!copy.warnings().isEmpty()) {
        text += Pick(QStringLiteral(", предупреждений: %1\r\n, warnings: %1")).arg(copy.warnings().size());
        status_->setToolTip(copy.warnings().join(QLatin1Char('\n')));
    } else {
        status_->setToolTip(QString());
    }
    status_->setText(text);
}

} // namespace tarvex::designer
