/*
 * Handles guest permissions, the media encryption keys of the run, password encoding and small
 * read-outs of session and audio state. The permission setters share one function that decides
 * whether the bits may change and tells the session. SetupEncryptionKeys makes the media key and
 * IV together from a replaceable random source, and HasMediaEncryptionKeys tells whether both are
 * there. Password encoding is handed to the key chain.
 */
#include "app/core/applicationstate.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstateprivate.h"
#include "app/core/korvalakeychain.h"

#include <QCryptographicHash>
#include <QDebug>

#include <openssl/rand.h>

namespace {

std::function<bool(unsigned char*, int)>& randomBytesSource() {
    static std::function<bool(unsigned char*, int)> source;
    return source;
}

// A source that is set replaces the OpenSSL generator entirely, its failures included. RAND_bytes
// reports success only with 1.
bool randomBytes(unsigned char* data, int size) {
    if (auto& source = randomBytesSource()) {
        return source(data, size);
    }
    return RAND_bytes(data, size) == 1;
}

bool inSession() {
    auto& hook = GetApplicationHooks().inSession;
    return hook && hook();
}

bool isSessionHost() {
    auto& hook = GetApplicationHooks().isSessionHost;
    return hook && hook();
}

} // namespace

// Passing an empty function brings RAND_bytes back.
void ApplicationState::SetRandomBytesForTests(std::function<bool(unsigned char*, int)> source) {
    randomBytesSource() = std::move(source);
}

// A guest in a session changes nothing; a host, or anyone outside a session, sets or clears the
// bit. From 5, setting bit 2 gives 7, and clearing bit 1 then gives 6. Only a host in a session
// sends the result.
void ApplicationState::setPermissionBit(int bit, bool value) {
    const bool session = inSession();
    if (session && !isSessionHost()) {
        return;
    }
    if (value) {
        guestPermissions |= bit;
    } else {
        guestPermissions &= ~bit;
    }
    effectiveGuestPermissions = guestPermissions;
    if (session) {
        if (auto& send = GetApplicationHooks().sendGuestPermissions) {
            send(guestPermissions);
        }
    }
}

void ApplicationState::SetGuestCanControl(bool value) {
    setPermissionBit(1, value);
}

void ApplicationState::SetGuestCanControlVolume(bool value) {
    setPermissionBit(2, value);
}

// The highest of three bits: together they make 7, the mask applied when `guestPermissions` is
// read from a store, so a further bit needs a wider mask there.
void ApplicationState::SetGuestCanExportEncrpytedMedia(bool value) {
    setPermissionBit(4, value);
}

int ApplicationState::GetFrameCountFirstFrame() const {
    return inSession() && !isSessionHost() ? sessionFrameCountFirstFrame : frameCountFirstFrame;
}

void ApplicationState::SetupEncryptionKeys() {
    // Both values come from the cryptographic generator or not at all: a key or IV made of an
    // unfilled buffer would be predictable, so without random bytes there is no media key and
    // nothing is encrypted.
    unsigned char key[32];
    unsigned char iv[32];
    const bool keyOk = randomBytes(key, sizeof(key));
    if (!keyOk) {
        qDebug() << "Key gen Error";
    }
    // Runs even when the key failed, so that each failure is logged.
    const bool ivOk = randomBytes(iv, sizeof(iv));
    if (!ivOk) {
        qDebug() << "IV gen Error";
    }
    if (keyOk && ivOk) {
        const auto md5 = [](const unsigned char* data, int size) {
            return QCryptographicHash::hash(
                       QByteArrayView(reinterpret_cast<const char*>(data), size),
                       QCryptographicHash::Md5)
                .toHex()
                .toStdString();
        };
        // An MD5 digest has 16 bytes, so its hex text has 32 characters, the length
        // HasMediaEncryptionKeys tests for.
        mediaEncryptionIV = md5(iv, sizeof(iv));
        mediaEncryptionKey = md5(key, sizeof(key));
    } else {
        // Clearing both also drops the values of an earlier call.
        mediaEncryptionIV.clear();
        mediaEncryptionKey.clear();
        mirelo::core::showMessage(
            tr("Encryption Error"),
            tr("No secure random numbers could be had for this run's media encryption key. "
               "Encrypted media cannot be saved or played until the program is restarted."));
    }
    GetKorvalaKeyChain();
}

bool ApplicationState::HasMediaEncryptionKeys() const {
    return mediaEncryptionKey.size() == 32 && mediaEncryptionIV.size() == 32;
}

std::string ApplicationState::EncodePassword(std::string text) {
    return GetKorvalaKeyChain().EncodeString(text);
}

std::string ApplicationState::DecodePassword(std::string text) {
    return GetKorvalaKeyChain().DecodeString(text);
}

// Element i belongs to `audioChannels[i]`, here and in GetAudioChannelPans, so the two vectors can
// be read side by side.
std::vector<float> ApplicationState::GetAudioChannelVolumes() const {
    std::vector<float> out;
    out.reserve(audioChannels.size());
    for (const auto& channel : audioChannels) {
        out.push_back(channel.volume);
    }
    return out;
}

std::vector<float> ApplicationState::GetAudioChannelPans() const {
    std::vector<float> out;
    out.reserve(audioChannels.size());
    for (const auto& channel : audioChannels) {
        out.push_back(channel.pan);
    }
    return out;
}
