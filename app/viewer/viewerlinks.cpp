#include "app/viewer/viewerlinks.h"

#include "app/media/vlrcontroller.h"

#include <engine/core/Context.h>
#include <engine/core/Log.h>

#include <memory>

namespace {

std::unique_ptr<ViewerLinks>& linksInstance() {
    static std::unique_ptr<ViewerLinks> instance;
    return instance;
}

} // namespace

ViewerLinks& GetViewerLinks() {
    auto& instance = linksInstance();
    if (!instance) {
        instance = std::make_unique<ViewerLinks>();
    }
    return *instance;
}

void ResetViewerLinksForTests() {
    linksInstance().reset();
}

namespace viewerlinks {

void ViewUpdated(bool force) {
    if (auto& call = GetViewerLinks().viewUpdated) {
        call(force);
    }
}

void BuildColourMenu(int which) {
    if (auto& call = GetViewerLinks().buildColourMenu) {
        call(which);
    }
}

void BuildColourMenus() {
    if (auto& call = GetViewerLinks().buildColourMenus) {
        call();
    }
}

void BuildColourProfileMenu() {
    if (auto& call = GetViewerLinks().buildColourProfileMenu) {
        call();
    }
}

void UpdateTimelineWidgetSettings() {
    if (auto& call = GetViewerLinks().updateTimelineWidgetSettings) {
        call();
    }
}

void LogMessage(const std::string& text) {
    if (auto& call = GetViewerLinks().logMessage) {
        call(text);
        return;
    }
    if (!VlrController::instance) {
        return;
    }
    if (const auto context = VlrController::instance->GetContext()) {
        if (const auto log = context->getSystem<vl::log::System>()) {
            log->print("Mirelo Player", text);
        }
    }
}

} // namespace viewerlinks
