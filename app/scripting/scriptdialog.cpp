#include "app/scripting/scriptdialog.h"

#include "app/core/servicehooks.h"

#include <QFile>

#include <memory>

ScriptDialog::ScriptDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ScriptDialog");
    setWindowTitle("Scripting");
    GetServiceHooks().runScriptFile = [this](const QString& path) { RunScriptFile(path); };
}

ScriptDialog::~ScriptDialog() {
    GetServiceHooks().runScriptFile = nullptr;
}

bool ScriptDialog::RunScriptFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    RunScript(QString::fromUtf8(file.readAll()));
    return true;
}

void ScriptDialog::RunScript(const QString& text, const QJsonObject& arguments) {
    queued.push_back({text, arguments});
}

void ScriptDialog::RunStartupScript() {
    const QString path = qEnvironmentVariable("KORVALA_START_SCRIPT");
    if (path.isEmpty()) {
        return;
    }
    RunScriptFile(path);
}

void ScriptDialog::resetPython() {
    queued.clear();
    ++resets;
}

namespace {

std::unique_ptr<ScriptDialog>& instanceScriptDialog() {
    static std::unique_ptr<ScriptDialog> instance;
    return instance;
}

} // namespace

ScriptDialog* GetScriptDialog() {
    auto& instance = instanceScriptDialog();
    if (!instance) {
        instance = std::make_unique<ScriptDialog>();
    }
    return instance.get();
}

void ResetScriptDialogForTests() {
    instanceScriptDialog().reset();
}

void ReleaseScriptDialog() {
    instanceScriptDialog().reset();
}
