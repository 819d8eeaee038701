// The secure key store on a Linux desktop: the freedesktop.org Secret Service (GNOME Keyring,
// KeePassXC and others serve it on the session bus), reached through libsecret. Entries are
// stored in the user's default collection under the program's own schema, one per name.
//
// libsecret's GLib headers come before any Qt header: Qt's "signals" keyword would otherwise
// break their declarations.
#include <libsecret/secret.h>

#include "app/mirelo/securekeystore.h"
#include "app/core/applicationhooks.h"
#include "app/media/vlrcontroller.h"

#include <engine/core/Context.h>
#include <engine/core/Log.h>

#include <atomic>
#include <string>

namespace {

const SecretSchema* keyStoreSchema() {
    static const SecretSchema schema = {
        "io.mirelo.Player.SecureKeyStore",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

std::atomic<bool> unavailableReported{false};

//! A failed call: its reason goes to the log the first time only (with no Secret Service on
//! the session bus every call of a run fails alike), and the error is freed.
void reportFailure(const char* operation, GError* error) {
    const std::string reason = error && error->message ? error->message : "no reason given";
    if (error) {
        g_error_free(error);
    }
    auto context = GetVlrController()->GetContext();
    if (context && !unavailableReported.exchange(true)) {
        const std::string text = std::string("The secure key store cannot ") + operation +
                                 " its entries (" + reason + "): sign-ins are not remembered";
        context->log("Mirelo Player", text, vl::log::Type::Warning);
    }
}

} // namespace

std::string secureKeyStoreRead(std::string& name) {
    GError* error = nullptr;
    gchar* text = secret_password_lookup_sync(keyStoreSchema(), nullptr, &error, "name",
                                              name.c_str(), nullptr);
    if (error) {
        reportFailure("read", error);
        return {};
    }
    if (!text) {
        return {};
    }
    std::string stored(text);
    secret_password_free(text);
    return stored;
}

int secureKeyStoreWrite(std::string& name, std::string& value) {
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(keyStoreSchema(), SECRET_COLLECTION_DEFAULT, name.c_str(),
                                   value.c_str(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error || !stored) {
        reportFailure("store", error);
        return 0;
    }
    return 1;
}

bool secureKeyStoreRemove(std::string& name) {
    GError* error = nullptr;
    secret_password_clear_sync(keyStoreSchema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) {
        reportFailure("remove", error);
        return false;
    }
    return true;
}

void InstallSecureKeyStoreHooks() {
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.secureStoreRead = [](const std::string& name) {
        std::string key = name;
        return secureKeyStoreRead(key);
    };
    hooks.secureStoreWrite = [](const std::string& name, const std::string& value) {
        std::string key = name;
        std::string text = value;
        return 1 == secureKeyStoreWrite(key, text);
    };
    hooks.secureStoreRemove = [](const std::string& name) {
        std::string key = name;
        secureKeyStoreRemove(key);
    };
}
