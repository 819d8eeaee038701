#pragma once

#include <memory>
#include <string>

//! Encodes the secrets that preferences and account records keep on disk: AES-256 in 128-bit
//! cipher-feedback mode over the marker "KVV1_" and the secret, then Base64.
//!
//! The key and IV are a setting of the deployment, shared by every run and installation that
//! share stored secrets: keys "key" (32 bytes) and "iv" (16 bytes) as hexadecimal text in group
//! "KeyChain" of the site-wide settings file named by "KORVALA_GLOBAL_CONFIG". Without them the
//! program's default strings are used, assembled at run time from scrambled tables.
class KorvalaKeyChain {
public:
    KorvalaKeyChain();

    //! The stored form of `text`; empty for an empty text or on failure.
    std::string EncodeString(std::string& text);
    //! The secret of a stored form; empty for an empty text, a text that is not a stored form,
    //! or on failure.
    std::string DecodeString(std::string& text);
    //! The decoder behind `DecodeString` (cipher 1: AES-256-CFB with the marker test).
    std::string DecodeString_imp(std::string& text, int cipher);

    static std::string Base64Encode(const unsigned char* data, unsigned int length);
    //! Decodes up to the first "=" or character outside the alphabet.
    static std::string Base64Decode(const std::string& text);

    //! The 43-byte strings whose first 32 (key) and 16 (IV) bytes the cipher uses.
    const std::string& keyString() const { return _key; }
    const std::string& ivString() const { return _iv; }

    //! The standard Base64 alphabet.
    static const std::string Base64Chars;
    //! The single key chain (see GetKorvalaKeyChain).
    static std::shared_ptr<KorvalaKeyChain> instance;

private:
    std::string _iv;
    std::string _key;
};

//! The single key chain, created on first use.
KorvalaKeyChain& GetKorvalaKeyChain();

//! Test only: drops the key chain, so the next use reads its settings again.
void ResetKorvalaKeyChainForTests();
