/*
 * Checks how the key chain turns a secret into stored text and back: a five-byte marker and the
 * secret are encrypted, then written as Base64. Decoding gives an empty string when the marker
 * does not come out. The tests compare the result with OpenSSL and Qt as independent readers, then
 * switch the key and IV through a settings file. The chain is one shared object, so a changed
 * setting is seen only after ResetKorvalaKeyChainForTests and a new GetKorvalaKeyChain.
 */
#include "app/core/korvalakeychain.h"
#include "tests/app/core/applicationstatefixture.h"

#include <QFile>

#include <openssl/evp.h>

using KorvalaKeyChainTest = ApplicationStateTest;

TEST_F(KorvalaKeyChainTest, StoredFormLengthsAndPadding) {
    auto& chain = GetKorvalaKeyChain();
    // The cipher keeps the length, so the marker's 5 bytes plus the secret decide the form: "a"
    // makes 6 bytes and 8 characters, "ab" makes 7 bytes and 12 characters with two padding marks,
    // "abcd" makes 9 bytes and 12 characters with none.
    const struct {
        std::string secret;
        size_t length;
        std::string ending;
    } cases[] = {{"a", 8, ""}, {"ab", 12, "=="}, {"abc", 12, "="}, {"abcd", 12, ""}};
    for (const auto& c : cases) {
        std::string secret = c.secret;
        const std::string stored = chain.EncodeString(secret);
        EXPECT_EQ(stored.size(), c.length) << c.secret;
        // With 12 characters ending in "==", the last other character is at index 9, and 12 - 9 -
        // 1 gives 2.
        const size_t padding = stored.size() - stored.find_last_not_of('=') - 1;
        EXPECT_EQ(padding, c.ending.size()) << stored;
        std::string copy = stored;
        EXPECT_EQ(chain.DecodeString(copy), c.secret);
        std::string again = c.secret;
        EXPECT_EQ(chain.EncodeString(again), stored) << "fixed key and IV";
    }
    std::string empty;
    EXPECT_EQ(chain.EncodeString(empty), "");
    EXPECT_EQ(chain.DecodeString(empty), "");
}

TEST_F(KorvalaKeyChainTest, DecodesOnlyItsOwnStoredForm) {
    auto& chain = GetKorvalaKeyChain();
    std::string clear = "hunter2";
    EXPECT_EQ(chain.DecodeString(clear), "") << "a password stored in clear is no stored form";

    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after "pa".
    std::string withZero("pa\0ss", 5);
    std::string stored = chain.EncodeString(withZero);
    EXPECT_EQ(chain.DecodeString(stored), withZero);
    std::string trailing = stored + " \r\n";
    EXPECT_EQ(chain.DecodeString(trailing), withZero) << "decoding stops outside the alphabet";
}

// The stored form is AES-256-CFB over the marker and the secret, then Base64, so another
// implementation with the same key and IV reads it.
TEST_F(KorvalaKeyChainTest, StoredFormIsAesCfbOverTheMarker) {
    auto& chain = GetKorvalaKeyChain();
    std::string secret = "s3cret";
    std::string stored = chain.EncodeString(secret);
    const std::string cipher = KorvalaKeyChain::Base64Decode(stored);
    ASSERT_EQ(cipher.size(), 5 + secret.size());

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // CFB gives as many bytes as it takes, so the output needs no room for a padding block and one
    // update call yields the whole text.
    std::string plain(cipher.size(), '\0');
    int length = 0;
    // AES-256 reads 32 bytes of key and 16 of IV, so only the start of each longer string takes
    // part.
    ASSERT_EQ(EVP_DecryptInit_ex(ctx, EVP_aes_256_cfb128(), nullptr,
                                 reinterpret_cast<const unsigned char*>(chain.keyString().data()),
                                 reinterpret_cast<const unsigned char*>(chain.ivString().data())),
              1);
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &length,
                      reinterpret_cast<const unsigned char*>(cipher.data()),
                      static_cast<int>(cipher.size()));
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_EQ(plain, "KVV1_s3cret");
    EXPECT_EQ(chain.keyString().size(), 43u);
    EXPECT_EQ(chain.ivString().size(), 43u);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(stored)).toStdString(), cipher);
}

TEST_F(KorvalaKeyChainTest, Base64MatchesTheStandardAlphabet) {
    // Lengths 0 to 6 meet each remainder of a division by three at least twice, and so each form
    // of padding.
    for (const std::string text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        const std::string encoded =
            KorvalaKeyChain::Base64Encode(reinterpret_cast<const unsigned char*>(text.data()),
                                          static_cast<unsigned>(text.size()));
        EXPECT_EQ(encoded, QByteArray::fromStdString(text).toBase64().toStdString());
        EXPECT_EQ(KorvalaKeyChain::Base64Decode(encoded), text);
    }
    EXPECT_EQ(KorvalaKeyChain::Base64Decode("Zm9vYg"), "foob") << "three characters, two bytes";
    EXPECT_EQ(KorvalaKeyChain::Base64Decode("Zm9vY"), "foo") << "a lone character gives nothing";
}

// The key and IV are a deployment setting: the site-wide file can give them, and a secret
// stored with other key bytes reads as empty.
TEST_F(KorvalaKeyChainTest, KeyAndIvComeFromTheSiteWideFileWhenSet) {
    std::string secret = "token";
    // Encoded before the settings change, as the sample of the default key that both later chains
    // are tried on.
    const std::string withDefault = GetKorvalaKeyChain().EncodeString(secret);

    const QString path = mirelo::apptest::testHome() + "/site.ini";
    {
        // The inner scope matters: QSettings writes its changes out when destroyed, so the file is
        // complete before the chain is built again.
        QSettings site(path, QSettings::IniFormat);
        site.setValue("KeyChain/key", QByteArray(32, '\x11').toHex());
        site.setValue("KeyChain/iv", QByteArray(16, '\x22').toHex());
    }
    qputenv("KORVALA_GLOBAL_CONFIG", path.toUtf8());
    ResetKorvalaKeyChainForTests();
    auto& configured = GetKorvalaKeyChain();
    // Only the bytes the cipher uses are compared; 64 hex digits give the 32 key bytes.
    EXPECT_EQ(configured.keyString().substr(0, 32), std::string(32, '\x11'));
    EXPECT_EQ(configured.ivString().substr(0, 16), std::string(16, '\x22'));
    std::string copy = withDefault;
    EXPECT_EQ(configured.DecodeString(copy), "");
    std::string again = secret;
    std::string stored = configured.EncodeString(again);
    EXPECT_NE(stored, withDefault);
    EXPECT_EQ(configured.DecodeString(stored), secret);

    // A malformed setting falls back to the default strings.
    {
        QSettings site(path, QSettings::IniFormat);
        site.setValue("KeyChain/key", "not hex");
        site.remove("KeyChain/iv");
    }
    ResetKorvalaKeyChainForTests();
    copy = withDefault;
    // Reading the first sample again shows that the default key and IV are both back.
    EXPECT_EQ(GetKorvalaKeyChain().DecodeString(copy), secret);
}
