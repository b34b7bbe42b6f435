/*
 * Holds one process-wide Prompt through which messages and questions reach the user, starting as a
 * StderrPrompt. DialogPrompt shows Qt message boxes. StderrPrompt prints every message to standard
 * error and answers questions from the TARVEX_CONFIRM environment variable. RecordingPrompt stores
 * each question and replays queued answers. setPrompt swaps the instance and hands back the old
 * one, and makeDefaultPrompt picks dialogs only when a QApplication runs on a platform that can
 * show windows.
 */
#include "Prompt.h"

#include "Bilingual.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

namespace tarvex {

namespace {

std::unique_ptr<Prompt>& current() {
    // A function-local static, so the default exists from the first prompt() call, whatever the
    // order of static initialisation.
    static std::unique_ptr<Prompt> instance = std::make_unique<StderrPrompt>();
    return instance;
}

void writeLines(const char* label, const QString& text) {
    // Each line of a multi-line text gets its own labelled stderr line.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines)
        std::fprintf(stderr, "tarvexprint: %s: %s\n", label, line.toUtf8().constData());
    std::fflush(stderr);
}

QString title() {
    return QStringLiteral("TarvexPrint");
}

class DialogPrompt final : public Prompt {
public:
    void error(const QString& text) override { QMessageBox::critical(nullptr, title(), text); }
    void warning(const QString& text) override { QMessageBox::warning(nullptr, title(), text); }
    void information(const QString& text) override { QMessageBox::information(nullptr, title(), text); }
    bool confirm(const QString& question) override {
        return QMessageBox::question(nullptr, title(), question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    SaveChoice askSave(const QString& question) override {
        QMessageBox box(QMessageBox::Warning, title(), question, QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setObjectName(QStringLiteral("saveQuestion"));
        QPushButton* save = box.addButton(Pick(QStringLiteral("Сохранить\r\nSave")), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(Pick(QStringLiteral("Не сохранять\r\nDon't save")), QMessageBox::DestructiveRole);
        QPushButton* cancel =
            box.addButton(Pick(QStringLiteral("Отмена\r\nCancel")), QMessageBox::RejectRole);
        save->setObjectName(QStringLiteral("save"));
        discard->setObjectName(QStringLiteral("discard"));
        cancel->setObjectName(QStringLiteral("cancel"));
        box.setDefaultButton(save);
        box.setEscapeButton(cancel); // Escape and the window's close button
        box.exec();
        // Any other outcome, including Escape or the window's close button through the escape
        // button, yields Cancel.
        if (box.clickedButton() == save)
            return SaveChoice::Save;
        if (box.clickedButton() == discard)
            return SaveChoice::Discard;
        return SaveChoice::Cancel;
    }
};

} // namespace

// The base version falls back to confirm: yes saves and no cancels, so a Prompt without its own
// askSave never offers Discard.
Prompt::SaveChoice Prompt::askSave(const QString& question) {
    return confirm(question) ? SaveChoice::Save : SaveChoice::Cancel;
}

void Prompt::log(const QString& text) {
    writeLines("log", text);
}

Prompt& prompt() {
    return *current();
}

std::unique_ptr<Prompt> setPrompt(std::unique_ptr<Prompt> p) {
    auto previous = std::move(current());
    // A null argument installs a fresh StderrPrompt, so prompt() never dereferences null.
    current() = p ? std::move(p) : std::make_unique<StderrPrompt>();
    return previous;
}

bool isHeadless() {
    // Once the application runs, the platform it really got decides: a display that was named
    // but could not be reached leaves it on the offscreen platform, where no window can be seen.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // platformName needs a QGuiApplication; a plain QCoreApplication fails the cast and falls
        // through to the environment checks.
        const QString name = QGuiApplication::platformName();
        return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "offscreen" || platform == "minimal")
        return true;
    // With no forced platform, having neither DISPLAY nor WAYLAND_DISPLAY set counts as headless.
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::unique_ptr<Prompt> makeDialogPrompt() {
    return std::make_unique<DialogPrompt>();
}

std::unique_ptr<Prompt> makeDefaultPrompt() {
    // Message boxes are widgets and need a QApplication, so a GUI-less or widget-less application
    // gets stderr.
    if (isHeadless() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::make_unique<StderrPrompt>();
    return std::make_unique<DialogPrompt>();
}

void StderrPrompt::error(const QString& text) {
    writeLines("error", text);
}
void StderrPrompt::warning(const QString& text) {
    writeLines("warning", text);
}
void StderrPrompt::information(const QString& text) {
    writeLines("note", text);
}

bool StderrPrompt::confirm(const QString& question) {
    // Only "yes", after trimming and lowercasing, confirms; unset or anything else answers no.
    const bool yes = qgetenv("TARVEX_CONFIRM").trimmed().toLower() == "yes";
    writeLines("question", question);
    std::fprintf(stderr, "tarvexprint: answer (TARVEX_CONFIRM): %s\n", yes ? "yes" : "no");
    std::fflush(stderr);
    return yes;
}

Prompt::SaveChoice StderrPrompt::askSave(const QString& question) {
    const QByteArray answer = qgetenv("TARVEX_CONFIRM").trimmed().toLower();
    // Example: " YES " becomes "yes" and saves, "discard" discards, and unset or "no" cancels.
    const SaveChoice choice = answer == "save" || answer == "yes" ? SaveChoice::Save
                              : answer == "discard"               ? SaveChoice::Discard
                                                                  : SaveChoice::Cancel;
    writeLines("question", question);
    std::fprintf(stderr, "tarvexprint: answer (TARVEX_CONFIRM): %s\n",
                 choice == SaveChoice::Save      ? "save"
                 : choice == SaveChoice::Discard ? "discard"
                                                 : "cancel");
    std::fflush(stderr);
    return choice;
}

Prompt::SaveChoice RecordingPrompt::askSave(const QString& question) {
    // Save questions are recorded with the Confirm kind, the same as confirm, so entries do not
    // tell the two apart.
    entries.push_back({Kind::Confirm, question});
    // Queued choices are used first in, first out; once the queue is empty, every further call
    // returns defaultSaveChoice.
    if (saveChoices.empty())
        return defaultSaveChoice;
    const SaveChoice choice = saveChoices.front();
    saveChoices.erase(saveChoices.begin());
    return choice;
}

bool RecordingPrompt::confirm(const QString& question) {
    entries.push_back({Kind::Confirm, question});
    if (answers.empty())
        return defaultAnswer;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

QStringList RecordingPrompt::texts() const {
    QStringList out;
    for (const Entry& e : entries)
        out << e.text;
    return out;
}

} // namespace tarvex
