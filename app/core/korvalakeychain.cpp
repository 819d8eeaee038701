/*
 * Turns secrets into Base64 text and back with AES-256-CFB, through OpenSSL's EVP interface. The
 * constructor settles the key and IV strings: the defaults from the tables, each replaced on its
 * own by a usable setting. EncodeString puts the marker in front, encrypts and calls Base64Encode;
 * DecodeString goes the other way through DecodeString_imp and accepts only a result that begins
 * with the marker. GetKorvalaKeyChain makes the shared instance on first use. Stored text needs
 * the same key and IV to be read back, so a change to the tables, seeds or settings makes earlier
 * stored values unreadable.
 */
#include "app/core/korvalakeychain.h"

#include <QByteArray>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>

#include <openssl/evp.h>

#include <array>
#include <cstdint>

const std::string KorvalaKeyChain::Base64Chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::shared_ptr<KorvalaKeyChain> KorvalaKeyChain::instance;

namespace {

const char* const marker = "KVV1_";
// Must equal the length of `marker`: DecodeString_imp compares and then cuts off exactly this many
// characters.
constexpr size_t markerSize = 5;
constexpr size_t stringSize = 43;

// The default strings, scrambled so that they do not lie in the binary as they are used.
constexpr std::array<std::uint8_t, stringSize> ivTable = {
    0xce, 0x0c, 0x24, 0x1f, 0x10, 0xe3, 0xa7, 0x5b, 0x0c, 0xdb, 0xa5, 0x62, 0xc8, 0x7f, 0x6b,
    0x00, 0xda, 0x43, 0x32, 0x03, 0xc8, 0xc7, 0x9e, 0x2d, 0xde, 0x75, 0xd0, 0xc5, 0x25, 0x2f,
    0x78, 0x1d, 0x49, 0x1b, 0xc4, 0x63, 0x5d, 0x78, 0x15, 0x47, 0xa6, 0x5c, 0x9a};
constexpr std::array<std::uint8_t, stringSize> keyTable = {
    0x08, 0x10, 0xc5, 0x26, 0x22, 0xd9, 0x10, 0x7a, 0xfc, 0xb0, 0x33, 0xd3, 0xc5, 0xae, 0x7a,
    0x41, 0x3e, 0x7d, 0x15, 0xac, 0xc6, 0x2c, 0x5c, 0x21, 0x24, 0xe9, 0x6f, 0x28, 0x39, 0x03,
    0x24, 0x8b, 0xb5, 0xce, 0xb6, 0x5e, 0x40, 0xe3, 0x48, 0x6c, 0x5c, 0x44, 0x62};

// A small xorshift sequence from a fixed start; the same in every run.
std::string unscramble(const std::array<std::uint8_t, stringSize>& table, std::uint32_t seed) {
    std::string out(stringSize, '\0');
    std::uint32_t state = seed;
    // The state advances before each use, and its top byte is XORed with the table's byte. The
    // seed, the shift amounts and their order therefore belong to the table: changing any of them
    // gives a different string. The seed must not be zero, since the state would then stay zero
    // and the table would come out unchanged.
    for (size_t i = 0; i < stringSize; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        out[i] = static_cast<char>(table[i] ^ static_cast<std::uint8_t>(state >> 24));
    }
    return out;
}

// A configured value of at least `needed` bytes given as hexadecimal text, padded to the
// string size; empty when not configured or unusable.
std::string configured(QSettings& settings, const char* key, size_t needed) {
    const QString text = settings.value(key).toString().trimmed();
    if (text.isEmpty()) {
        return {};
    }
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    // fromHex skips characters that are not hexadecimal, so the bytes are turned back into text
    // and compared. "ab cd" reads as two bytes, but gives "abcd" and is refused; upper-case digits
    // pass because the text is lowered first.
    if (static_cast<size_t>(bytes.size()) < needed || bytes.toHex() != text.toLower().toLatin1()) {
        qWarning() << "The key chain setting" << key << "is not" << needed
                   << "bytes of hexadecimal text; using the default";
        return {};
    }
    // A short value is filled up with zero bytes and a longer one is kept whole: 32 bytes become
    // 43 with 11 zeros at the end. The cipher reads only the leading bytes, so the filling never
    // reaches it.
    std::string out(std::max(static_cast<size_t>(bytes.size()), stringSize), '\0');
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Freeing a null context does nothing, so this also covers a failed allocation, which the
    // callers test for, and each early return.
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

KorvalaKeyChain::KorvalaKeyChain()
    : _iv(unscramble(ivTable, 0x6d2b79f5u))
    , _key(unscramble(keyTable, 0x9e3779b9u)) {
    const QString path = qEnvironmentVariable("KORVALA_GLOBAL_CONFIG");
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup("KeyChain");
        // Key and IV are judged separately: a file with a usable key but no usable IV changes the
        // key and keeps the default IV.
        if (std::string key = configured(settings, "key", 32); !key.empty()) {
            _key = key;
        }
        if (std::string iv = configured(settings, "iv", 16); !iv.empty()) {
            _iv = iv;
        }
        settings.endGroup();
    }
}

std::string KorvalaKeyChain::EncodeString(std::string& text) {
    // An empty result stands for an empty text as well as for a failure; the caller can tell them
    // apart only by looking at what it passed in.
    if (text.empty()) {
        return {};
    }
    const std::string plain = marker + text;
    // EVP may in general write up to a block more than it is given. This mode gives as many bytes
    // as it takes, and only the lengths reported by the calls are used below.
    std::string cipher(plain.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    CipherContext context;
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    int length = 0;
    int finalLength = 0;
    if (!context.ctx ||
        EVP_EncryptInit_ex(context.ctx, EVP_aes_256_cfb128(), nullptr,
                           reinterpret_cast<const unsigned char*>(_key.data()),
                           reinterpret_cast<const unsigned char*>(_iv.data())) != 1) {
        qDebug() << "Encrypt error in keychain, error in EVP_EncryptInit";
        return {};
    }
    if (EVP_EncryptUpdate(context.ctx, out, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1) {
        qDebug() << "Encrypt error in keychain, error in EVP_EncryptUpdate";
        return {};
    }
    if (EVP_EncryptFinal_ex(context.ctx, out + length, &finalLength) != 1) {
        qDebug() << "Encrypt error in keychain, error in EVP_EncryptFinal";
        return {};
    }
    // For "abc", marker and text are 8 bytes, the cipher gives 8 bytes, and the Base64 text has 12
    // characters, the last being "=".
    return Base64Encode(out, static_cast<unsigned int>(length + finalLength));
}

std::string KorvalaKeyChain::DecodeString(std::string& text) {
    return DecodeString_imp(text, 1);
}

std::string KorvalaKeyChain::DecodeString_imp(std::string& text, int cipherNumber) {
    if (text.empty() || cipherNumber != 1) {
        return {};
    }
    const std::string bytes = Base64Decode(text);
    if (bytes.empty()) {
        return {};
    }
    std::string plain(bytes.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    CipherContext context;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int length = 0;
    int finalLength = 0;
    if (!context.ctx ||
        EVP_DecryptInit_ex(context.ctx, EVP_aes_256_cfb128(), nullptr,
                           reinterpret_cast<const unsigned char*>(_key.data()),
                           reinterpret_cast<const unsigned char*>(_iv.data())) != 1) {
        qDebug() << "Encrypt error in keychain, error in EVP_DecryptInit";
        qDebug() << "Cipher used " << cipherNumber;
        return {};
    }
    if (EVP_DecryptUpdate(context.ctx, out, &length,
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size())) != 1) {
        qDebug() << "Encrypt error in keychain, error in EVP_DecryptUpdate";
        qDebug() << "Cipher used " << cipherNumber;
        return {};
    }
    if (EVP_DecryptFinal_ex(context.ctx, out + length, &finalLength) != 1) {
        qDebug() << "Encrypt error in keychain, error in EVP_DecryptFinal";
        qDebug() << "Cipher used " << cipherNumber;
        return {};
    }
    plain.resize(static_cast<size_t>(length + finalLength));
    // Decryption in this mode succeeds on any bytes, so a wrong key or text that was never encoded
    // shows up here, by the missing marker. The resize has to come first, to drop the spare block.
    if (plain.size() < markerSize || plain.compare(0, markerSize, marker) != 0) {
        return {};
    }
    return plain.substr(markerSize);
}

std::string KorvalaKeyChain::Base64Encode(const unsigned char* data, unsigned int length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 2 < length; i += 3) {
        // Three bytes make 24 bits, read as four 6-bit indexes: 4D 61 6E gives 19, 22, 5, 46,
        // which is "TWFu".
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += Base64Chars[(v >> 18) & 63];
        out += Base64Chars[(v >> 12) & 63];
        out += Base64Chars[(v >> 6) & 63];
        out += Base64Chars[v & 63];
    }
    // One byte left gives two characters and "==" (4D becomes "TQ=="); two bytes left give three
    // characters and "=".
    if (const unsigned int rest = length - i; rest > 0) {
        std::uint32_t v = data[i] << 16;
        if (rest == 2) {
            v |= data[i + 1] << 8;
        }
        out += Base64Chars[(v >> 18) & 63];
        out += Base64Chars[(v >> 12) & 63];
        out += rest == 2 ? Base64Chars[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string KorvalaKeyChain::Base64Decode(const std::string& text) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const size_t value = Base64Chars.find(c);
        if (c == '=' || c == '\0' || value == std::string::npos) {
            break;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out += static_cast<char>((bits >> 16) & 0xff);
            out += static_cast<char>((bits >> 8) & 0xff);
            out += static_cast<char>(bits & 0xff);
            bits = 0;
            count = 0;
        }
    }
    // Three characters left over hold 18 bits, of which the upper 16 are two bytes; two hold 12
    // bits, of which the upper 8 are one byte. A single one has too few bits for a byte and is
    // dropped.
    if (count == 3) {
        out += static_cast<char>((bits >> 10) & 0xff);
        out += static_cast<char>((bits >> 2) & 0xff);
    } else if (count == 2) {
        out += static_cast<char>((bits >> 4) & 0xff);
    }
    return out;
}

KorvalaKeyChain& GetKorvalaKeyChain() {
    if (!KorvalaKeyChain::instance) {
        // The settings are read here and not again while this instance lives.
        KorvalaKeyChain::instance = std::make_shared<KorvalaKeyChain>();
    }
    return *KorvalaKeyChain::instance;
}

void ResetKorvalaKeyChainForTests() {
    // References taken from GetKorvalaKeyChain before this must not be used afterwards, unless a
    // copy of the shared pointer keeps the object alive.
    KorvalaKeyChain::instance.reset();
}
