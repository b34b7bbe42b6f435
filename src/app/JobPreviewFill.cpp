/*
 * Fills the designer's preview from the job the host published. It reads the header, maps the
 * template kind to a job mask from the block sizes the header states, then runs a full dispatch in
 * a throw-away PrintRun with the edited template loaded. The prepared pages are caught through the
 * session's preparedSink instead of being printed. For the whole run a LookAtJob guard keeps the
 * reader in look-only mode and swaps in a recording prompt, so what the run says becomes notes or
 * the failure message.
 */
#include "JobPreviewFill.h"

#include "Bilingual.h"
#include "PrintRun.h"
#include "Prompt.h"
#include "ReportKinds.h"
#include "SharedBlockReader.h"

#include <cstring>

using namespace tarvex::reports;

namespace tarvex::app {

using namespace tarvex::intake;

namespace {

// The header's size of one block kind.
std::int32_t statedSize(const std::array<std::uint8_t, 96>& header, int kind) {
    const int offset = SharedBlockReader::sizeOffset(kind);
    // A negative offset means the kind has no size field; reporting 0 makes it count as absent.
    if (offset < 0)
        return 0;
    std::int32_t value = 0;
    std::memcpy(&value, header.data() + offset, sizeof value);
    return value;
}

// Reads through the transport but leaves the host's header as it is, and collects what the run
// says instead of showing it, for as long as it lives.
class LookAtJob {
public:
    // setPrompt hands back the prompt it replaced; it is kept so the destructor can put it back.
    LookAtJob() : previous_(tarvex::setPrompt(std::make_unique<tarvex::RecordingPrompt>())) {
        SharedBlockReader::setLookOnly(true);
    }
    ~LookAtJob() {
        SharedBlockReader::setLookOnly(false);
        tarvex::setPrompt(std::move(previous_));
    }
    LookAtJob(const LookAtJob&) = delete;
    LookAtJob& operator=(const LookAtJob&) = delete;

    /// What was said, by kind: errors and warnings are for the user, log lines for the notes.
    QStringList said(bool userFacing) const {
        QStringList out;
        // This cast holds only while this guard's RecordingPrompt is the active prompt, that is,
        // during the guard's lifetime.
        auto& rec = static_cast<tarvex::RecordingPrompt&>(tarvex::prompt());
        for (const auto& e : rec.entries) {
            // Anything that is not a log line counts as said to the user.
            const bool forUser = e.kind != tarvex::RecordingPrompt::Kind::Log;
            if (forUser == userFacing)
                out << tarvex::Pick(e.text);
        }
        return out;
    }

private:
    std::unique_ptr<tarvex::Prompt> previous_;
};

bool readHeader(std::array<std::uint8_t, 96>& header) {
    SharedBlockReader worker; // reading the header alone never writes it back
    if (!worker.readBlock(BlockKind::Header))
        return false;
    header = worker.header();
    return true;
}

QString noJobText() {
    return tarvex::Pick(QStringLiteral("Tarvex не опубликовал задание\r\nTarvex has not published a job"));
}

QString noDataText() {
    return tarvex::Pick(QStringLiteral("В опубликованном задании нет данных для этого отчета\r\n"
                                       "The published job holds no data for this report"));
}

bool prepareWithJob(int kind, const QByteArray& fr3, tarvex::engine::PreparedReport& out, QStringList* notes,
                    QString* message) {
    std::array<std::uint8_t, 96> header{};
    if (!readHeader(header)) {
        *message = noJobText();
        return false;
    }
    // The template kind and the header together choose the report; 0 means the job has no block
    // that report needs.
    const int mask = JobPreviewMask(kind, header);
    if (mask == 0) {
        *message = noDataText();
        return false;
    }

    bool prepared = false;
    QStringList said, logged;
    {
        // `modules` is declared after `look`, so it is destroyed first, and whatever the run says
        // while tearing down is still recorded.
        LookAtJob look;
        // The modules a print run starts with; no settings read, so no assigned file replaces the
        // edited template.
        const auto modules = std::make_unique<PrintRun>(false);
        ReportSession& data = modules->data;
        Dispatcher& dispatch = modules->dispatch;

        // The mask is also a ReportKind, so it picks the component whose template is replaced.
        // That replacement comes after PrintRun installed every built-in, so the edited bytes win.
        ReportComponent* component = data.componentFor(static_cast<ReportKind>(mask));
        tarvex::engine::LoadError error;
        // With no component the error is left default, and its string becomes the message.
        if (!component || !component->report->loadFromData(fr3, &error)) {
            *message = error.toString();
            return false;
        }
        // Called only if the dispatch gets as far as preparing pages; any refusal before that
        // leaves `prepared` false.
        data.preparedSink = [&](ReportComponent& c, tarvex::engine::PreparedReport& pages) {
            out = std::move(pages);
            for (const QString& w : c.report->warnings())
                logged << w;
            prepared = true;
        };
        // A throw counts as no pages even if the sink already ran before it.
        try {
            dispatch.Dispatch(QString::number(mask));
        } catch (...) {
            prepared = false;
        }
        // Collected inside the block, because said() reads the active prompt, and that stops being
        // the recorder once `look` is destroyed.
        said = look.said(true);
        logged += look.said(false);
    }
    if (!prepared) {
        *message = said.isEmpty() ? noDataText() : said.join(QStringLiteral("; "));
        return false;
    }
    // Notes are optional; the user-facing lines come first, then the engine warnings and log
    // lines.
    if (notes)
        *notes << said << logged;
    return true;
}

} // namespace

int JobPreviewMask(int templateKind, const std::array<std::uint8_t, 96>& header) {
    // A block is present only when its stated size is positive; zero or negative counts as absent.
    auto has = [&header](BlockKind kind) { return statedSize(header, static_cast<int>(kind)) > 0; };
    auto mask = [](ReportKind report) { return static_cast<int>(report); };
    switch (static_cast<TemplateKind>(templateKind)) {
    case TemplateKind::CommonReport:
        // A header stating both chromatogram and method sizes gives the Chromatogram mask; with
        // only a method size it gives the Method mask.
        return has(BlockKind::Chromatogram) ? mask(ReportKind::Chromatogram)
               : has(BlockKind::Method)     ? mask(ReportKind::Method)
                                            : 0;
    case TemplateKind::Noise: return has(BlockKind::Noise) ? mask(ReportKind::Noise) : 0;
    case TemplateKind::Statistics: return has(BlockKind::Statistics) ? mask(ReportKind::Statistics) : 0;
    case TemplateKind::Rtl: return has(BlockKind::Rtl) ? mask(ReportKind::Rtl) : 0;
    case TemplateKind::Graduation: return has(BlockKind::Graduation) ? mask(ReportKind::Graduation) : 0;
    case TemplateKind::Packet: return has(BlockKind::Packet) ? mask(ReportKind::Packet) : 0;
    }
    // Any template kind outside the switch gives 0.
    return 0;
}

tarvex::designer::JobPreview MakeJobPreview(int templateKind) {
    tarvex::designer::JobPreview job;
    // Checks only the header, the same two steps prepare starts with, without building a run.
    job.available = [templateKind](QString* why) {
        std::array<std::uint8_t, 96> header{};
        if (!readHeader(header)) {
            *why = noJobText();
            return false;
        }
        if (JobPreviewMask(templateKind, header) == 0) {
            *why = noDataText();
            return false;
        }
        return true;
    };
    // Each call builds a fresh run and reads the header again, so a job the host publishes later
    // is picked up.
    job.prepare = [templateKind](const QByteArray& fr3, tarvex::engine::PreparedReport& out,
                                 QStringList* notes, QString* message) {
        return prepareWithJob(templateKind, fr3, out, notes, message);
    };
    return job;
}

} // namespace tarvex::app
