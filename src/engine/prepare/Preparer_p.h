#pragma once
// Pagination: walks pages, bands and data sets and places band images on prepared pages
// (private to the engine).

#include "BandLayout_p.h"
#include "PageStructure_p.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ReportContext_p.h"
#include "ReportScript.h"

#include <map>
#include <set>

namespace tarvex::engine {

class Preparer : private ScriptEngineHost {
public:
    explicit Preparer(Report& report);
    ~Preparer() override;
    bool run(PreparedReport& out, QString* error);
    /// Hands each finished page to `sink` instead of keeping it in the prepared report.
    void setPageSink(PageSink sink) { sink_ = std::move(sink); }

private:
    // What the template's script may ask of the page being built (PreparerScript.cpp).
    double curY() override;
    void setCurY(double y) override;
    double pageHeight() override;
    double pageWidth() override;
    double spaceLeft() override;
    bool finalPass() override;
    bool showBand(Band& band, QString& why) override;
    bool newPage(QString& why) override;
    std::optional<Value> scriptAggregate(const QString& callText, const Object* sender,
                                         QString& why) override;
    void addAnchor(const QString& name) override;
    int anchorPage(const QString& name) override;

    struct Abort {
        QString message;
    };

    void pass(PreparedReport& out);
    void registerAggregates();
    /// Registers the aggregate calls of expression `e` held by `band` of the page `ps` describes.
    /// `cell`: the object holding the expression when it is a cell of a cross table's data column.
    void registerAggregatesOf(const QString& e, Band* band, PageStructure& ps, const Object* cell = nullptr);
    /// The band `o` is or lies on, and its page; nulls when it is on neither.
    std::pair<Band*, Page*> bandOf(const Object* o);
    PageStructure& structureOf(Page& page);
    Band* findBand(const QString& name);

    void printReportPage(Page& page);
    void printReportPageOnce(Page& page);
    void printBody(PageStructure& ps);
    void printData(const DataNode& node, PageStructure& ps);
    bool printBand(Band& band, PageStructure& ps, bool isDataRow = false);
    void place(BandImage image, PageStructure& ps, bool heading = false);
    /// Moves the elements of `image` onto the current page at (x, y); its height and sub-reports stay.
    void emitImage(BandImage& image, double x, double y);
    void printSubreports(const BandImage& image, size_t anchor, PageStructure& ps);
    bool hasDetailRecords(const DataNode& node);

    // Keeping bands together. A keep marks a place on the current page; when a page break comes while
    // it is open, everything printed since the earliest open mark moves to the new page (once: on the
    // new page it starts at the top of the body and is cut as usual if it is still too long).
    struct Mark {
        int page = 0;       ///< 1-based prepared page
        size_t element = 0; ///< index of the first element printed after the mark
        double y = 0;
    };
    Mark mark() const;
    int beginKeep(const Mark& at);
    void endKeep(int id);
    void closePendingKeeps();
    /// Where a unit kept together starts: at the first heading still waiting for it, else here.
    Mark unitStart() const;
    /// Puts the elements taken from the previous page from `from` on at the current place of the new one.
    void carryKept(const Mark& from, const std::vector<PreparedElement>& elements);

    // Columns (Columns.cpp): a page's body flows down its columns before a new page starts, and the
    // records of a data band with columns are gathered into rows laid side by side.
    bool nextColumn();
    double columnLeft() const;
    double pageColumnLeft() const;
    // The column header and footer print for each page column at its place.
    void printColumnHeader(PageStructure& ps);
    void printColumnFooter(PageStructure& ps);
    void addToColumnRow(BandImage image, Band& band, PageStructure& ps);
    void flushColumnRow(PageStructure& ps);

    void startPage(PageStructure& ps, bool withPageHeader);
    void finishPage(PageStructure& ps, bool lastPage);
    void breakPage(PageStructure& ps);
    // Endless pages (PageFlags.cpp): an endless page is as tall as what it holds; a page holding a
    // cross table wider than the paper either grows across (endless width) or is cut into pages of
    // column slices, the columns left of the first data column repeated on each.
    static constexpr double kEndlessPageLimit = 200 * 96; // 200 inches, the tallest PDF page
    void growPageDown(const Page& page, double contentBottom);
    void finishCrossColumns(const Page& page);
    /// A report page printed on the previous one: it starts in the room that page left.
    void reopenPreviousPage(PageStructure& ps);
    double lastBodyEnd_ = -1;  ///< where the body of the last report page ended; -1 before any
    double lastBodyLimit_ = 0; ///< the lowest a body could reach on that page
    int footerPrintedOn_ = 0;  ///< the page whose page footer was printed last
    double freeSpace() const { return bottomLimit_ - y_; }
    void afterPrint(Band& band);
    void countPrint();
    void hook(Object& o);
    /// Pages made in this pass, those already handed on or dropped included.
    int pageCount() const { return released_ + out_->pageCount(); }
    /// Passes the finished pages (every page in out_ when called) to the sink, or drops them in a
    /// counting pass.
    void handOnFinishedPages();

    Report& report_;
    ReportContext ctx_;
    BandLayout layout_;
    PreparedReport* out_ = nullptr;
    std::map<Page*, std::unique_ptr<PageStructure>> structures_;

    // Current page.
    PageStructure* pageStructure_ = nullptr; // the report page being printed (not a sub-report page)
    double y_ = 0;
    double bottomLimit_ = 0;
    double left_ = 0;
    double xOffset_ = 0;
    bool bodyStarted_ = false;
    double bodyTop_ = 0; ///< where the body starts on the current page (below page and reprinted headers)
    bool pageOpen_ = false;
    std::vector<Band*> reprint_;
    std::set<Page*> activeSubreports_;
    bool anyRecord_ = false;
    struct Keep {
        int id;
        Mark at;
    };
    std::vector<Keep> keeps_;
    int nextKeepId_ = 0;
    /// Keeps of headings and of bands with sub-reports, closed when the next band that is not one of
    /// them has been placed: a heading is never the last thing on a page.
    std::vector<int> pendingKeeps_;
    /// Tops of the bands whose sub-reports are printing (they follow a kept band to a new page).
    std::vector<Mark> anchors_;
    /// Where each header and group header was last printed.
    std::map<const Band*, Mark> headerMarks_;
    qint64 prints_ = 0;
    std::vector<double> columnX_; ///< left edges of the page's columns; empty for one column
    int column_ = 0;
    double columnTop_ = 0;       ///< where the body starts in every column of the current page
    double columnHeaderTop_ = 0; ///< where the column header prints in every column of the current page
    BandImage columnRow_;        ///< records of a band with columns waiting for their row to fill
    Band* columnBand_ = nullptr;
    int columnIndex_ = 0;
    PageSink sink_;
    int released_ = 0;       ///< pages of this pass no longer in out_
    bool dropPages_ = false; ///< counting pass: finished pages are not needed
    std::unique_ptr<ReportScript> script_;
    bool finalPass_ = true;
    int scriptShownBands_ = 0;
    bool manualBuild_ = false; ///< a page's OnManualBuild handler is building it
    /// Engine.AddAnchor: pages by anchor name, of this pass and of the pass before.
    QHash<QString, int> scriptAnchors_;
    QHash<QString, int> previousAnchors_;
};

} // namespace tarvex::engine
