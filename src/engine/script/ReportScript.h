#pragma once
// A template's script bound to the report being prepared: runs its main block, calls the event
// handlers the template names (OnBeforePrint, OnAfterPrint, OnAfterData, OnStartReport,
// OnStopReport), and lends its variables and functions to memo expressions. Errors become warnings
// naming routine and line; the report goes on.

#include "Expression.h"
#include "Object.h"
#include "ScriptChartCross.h"
#include "ScriptHost.h"
#include "ScriptObjects.h"

#include <QHash>
#include <QSet>

#include <map>
#include <memory>

namespace tarvex::engine {

class Band;
class Report;
class TableDataSet;

namespace script {
class Interpreter;
struct Program;
} // namespace script

/// What scripts may ask of the page being built (the Engine object). Implemented by the preparer.
class ScriptEngineHost {
public:
    virtual ~ScriptEngineHost() = default;
    virtual double curY() = 0;
    virtual void setCurY(double y) = 0;
    virtual double pageHeight() = 0;
    virtual double pageWidth() = 0;
    virtual double spaceLeft() = 0;
    virtual bool finalPass() = 0;
    /// Prints `band` at the current place now; false with `why` when it cannot be done here.
    virtual bool showBand(Band& band, QString& why) = 0;
    virtual bool newPage(QString& why) = 0;
    /// The running value of an aggregate call written in a handler of `sender` (SUM(<ds."f">, Band)), as
    /// the report keeps it for the band of `sender`; nullopt with `why` when it keeps none there.
    virtual std::optional<Value> scriptAggregate(const QString& callText, const Object* sender,
                                                 QString& why) = 0;
    /// Engine.AddAnchor: the current page is remembered under `name`.
    virtual void addAnchor(const QString& name) = 0;
    /// Engine.GetAnchorPage: the page remembered under `name`, in this pass or the one before; 0 when none.
    virtual int anchorPage(const QString& name) = 0;
};

class ReportScript : public ExpressionContext, private script::ScriptHost {
public:
    /// `outer` answers report variables, system variables and data fields; `engine` may be null.
    ReportScript(Report& report, ExpressionContext& outer, ScriptEngineHost* engine);
    ~ReportScript() override;

    /// Reads the script and the handlers the template binds, then runs the main block and OnStartReport.
    void start();
    /// OnStopReport.
    void stop();
    /// A pass over the pages begins: the series and cross-tab values scripts gave are put back as they were
    /// when the first pass began, so that a second pass does not add them twice.
    void beginPass();
    /// OnBeforePrint, then OnAfterData, of a band, page or object about to print.
    void beforePrint(Object& o);
    /// OnAfterPrint of a band that has printed and of the visible objects on it.
    void afterPrint(Object& band);
    /// Runs the OnManualBuild handler of `page`, which builds the page with Engine.ShowBand and NewPage;
    /// false when the page has none (it then prints its data as usual).
    bool manualBuild(Object& page);
    /// The aggregate calls of the script's handlers, each with an object whose handler holds it: the
    /// report keeps their running values for the bands of those objects. Known after start().
    std::vector<std::pair<QString, Object*>> aggregateSites() const;
    /// The running event's sender is a horizontal band (not an object inside one, nor a column of a
    /// cross table, which are laid out inside their row): only then may it show bands.
    bool senderIsBand() const;

    // Names of the script for memo expressions: its variables and constants, its functions, object
    // properties (obj.Prop) and the built-in functions of the script language.
    std::optional<Value> variable(const QString& name) override;
    std::optional<Value> field(const QString& dataSet, const QString& fieldName) override;
    std::optional<Value> call(const QString& upperName, const std::vector<Value>& args,
                              QString& error) override;
    std::optional<Value> element(const QString& name, const std::vector<Value>& indices,
                                 QString& error) override;

private:
    // ScriptHost
    std::optional<script::ScriptValue> name(const QString& name) override;
    Value reference(const QString& name, const QString& field) override;
    std::optional<script::ScriptValue> member(const script::ScriptValue& base, const QString& name) override;
    bool setMember(const script::ScriptValue& base, const QString& name,
                   const script::ScriptValue& value) override;
    std::optional<script::ScriptValue> callMethod(const script::ScriptValue& base, const QString& name,
                                                  const std::vector<script::ScriptValue>& args) override;
    std::optional<script::ScriptValue> index(const script::ScriptValue& base,
                                             const std::vector<script::ScriptValue>& indices) override;
    bool setIndex(const script::ScriptValue& base, const std::vector<script::ScriptValue>& indices,
                  const script::ScriptValue& value) override;
    std::optional<script::ScriptValue> callFunction(const QString& lowerName,
                                                    const std::vector<script::ScriptValue>& args) override;
    std::optional<script::ScriptValue> construct(const QString& className,
                                                 const std::vector<script::ScriptValue>& args) override;
    std::optional<Value> aggregateCall(const QString& callText) override;
    script::ScriptValue createReportObject(const QString& className,
                                           const std::vector<script::ScriptValue>& args);
    void notice(const QString& message) override;

    struct Handlers {
        QString beforePrint, afterPrint, afterData;
    };
    void bindEvents();
    void findDialogOnlyVariables();
    void runHandler(const QString& handler, Object* sender, const char* event);
    std::optional<script::ScriptValue> objectName(const QString& name);
    static bool isDataComponent(const Object* o);
    std::optional<script::ScriptValue> engineMember(const QString& key,
                                                    const std::vector<script::ScriptValue>* args);
    /// A dotted name of a memo expression (Engine.TotalPages, dtReport.Date) through the bridge.
    std::optional<script::ScriptValue> dotted(const QString& name, const std::vector<Value>* args,
                                              QString& error);
    void setReportVariable(const QString& name, const Value& v);

    Report& report_;
    ExpressionContext& outer_;
    ScriptEngineHost* engine_;
    script::ObjectBridge bridge_;
    std::shared_ptr<script::Program> program_;
    std::unique_ptr<script::Interpreter> interpreter_;
    QHash<QString, Object*> objects_; // by lower-case name
    QHash<const Object*, Handlers> handlers_;
    QHash<QString, Value> globalVariables_; // frxGlobalVariables
    QSet<QString> disabled_;                // handlers stopped by a budget: not called again
    QSet<QString> notices_;                 // told once per report
    std::map<QString, std::unique_ptr<TableDataSet>> unboundSets_; // data components without data
    QSet<QString> dialogOnly_; // report variables only dialog handlers set (lower case)
    std::vector<Object*> senders_;
    QString handlerName_;
    int askingOuter_ = 0;
    const Object* building_ = nullptr;  // the page whose OnManualBuild handler runs
    std::vector<Object*> created_;      // objects the script made, taken away again at the end
    script::ChartCrossState before_;    // charts and cross-tabs as the template had them
    script::ChartCrossState passStart_; // and as they were when the first pass began
    bool passBegun_ = false;
    bool started_ = false;
};

} // namespace tarvex::engine
