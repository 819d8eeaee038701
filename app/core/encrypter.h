#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

// Media stored encrypted: AES-256 in counter mode (OpenSSL EVP, no padding), so the stored file
// has the plain file's length and any byte decrypts on its own. The counter block of the 16-byte
// block n holds an 8-byte nonce, then n as a big-endian 64-bit number; the key is the 32 bytes of
// the key text. The nonce is the IV text's 8 bytes when the text is 16 hexadecimal digits (as
// every new file's IV is), else the text's first (at most) 8 characters, as files stored before
// were written. Both texts are the application state's per-run values unless given explicitly.
class Encrypter {
public:
    //! Takes the key and IV texts from the application state when a context is made.
    Encrypter();
    //! Uses the given key and IV texts.
    Encrypter(const std::string& key, const std::string& iv);
    ~Encrypter();
    //! A copy starts a fresh stream with no contexts.
    Encrypter(const Encrypter& other);
    Encrypter& operator=(const Encrypter& other);

    //! Frees both contexts: the next piece in either direction starts at block 0.
    void Reset();

    //! Encrypts the next piece of the stream; returns the bytes written (length), or 0 when the
    //! piece is over 1 GiB or encryption failed. After a failure every later piece fails too,
    //! until Reset, so a stream never goes on with a keystream that starts over.
    long EncryptBufferSequential(char* in, unsigned long length, char* out);
    //! The same in the other direction.
    long DecryptBufferSequential(char* in, unsigned long length, char* out);

    static void BuildCounterIV(unsigned char* counterBlock, unsigned long blockIndex,
                               const std::string& iv);
    void BuildCounterIV(unsigned char* counterBlock, unsigned long blockIndex) const;
    //! A new decryption context at the given counter block, or null; the caller frees it.
    static EVP_CIPHER_CTX* CreateDecryptCtx(const std::string& key,
                                            const unsigned char* counterBlock);

    //! Decrypts length bytes at offset "offset" of a stored stream held whole in memory, with a
    //! fresh context that starts at the offset's block (random access).
    bool DecryptAtOffset(const unsigned char* stored, unsigned long long offset,
                         unsigned long length, unsigned char* out) const;

    //! A whole stored file decrypted into a buffer from malloc (freed with free); null on
    //! failure, when length is 0.
    unsigned char* DecryptFileToMemory(const std::string& path, long long& length);
    bool DecryptFileToMemory(const std::string& path,
                             std::shared_ptr<std::vector<unsigned char>> data);

    static long GetFileSize(const std::string& path);
    static bool WriteDataToFile(const std::string& path, unsigned char* data, long size);
    static bool ReadFileToMemory(const std::string& path,
                                 std::shared_ptr<std::vector<unsigned char>> data);

    struct TestResult {
        int passed = 0;
        int failed = 0;
    };
    //! The self-test: encrypts random buffers in random pieces and decrypts them whole, in
    //! pieces and at random offsets, reporting each result on the debug output.
    TestResult RunTest(int cycles = 500);

    const std::string& key() const;
    const std::string& iv() const;

    //! A new IV text: 8 bytes from the system's random source as 16 lower-case hexadecimal
    //! digits, the whole nonce of the counter block. Every encrypted download gets its own, so
    //! no key and nonce pair encrypts two contents.
    static std::string NewIV();
    //! Remembers the IV a stored file was encrypted with (for this run), so every reader of
    //! that path decrypts with it.
    static void RememberFileIV(const std::string& path, const std::string& iv);
    //! The IV remembered for the path; empty when the run's own IV applies.
    static std::string IVForFile(const std::string& path);
    //! The encrypter that reads the stored file at the path.
    static Encrypter ForFile(const std::string& path);

private:
    void _material() const;
    long _update(EVP_CIPHER_CTX*& ctx, bool& failed, bool encrypt, char* in, unsigned long length,
                 char* out);

    mutable bool _explicit = false;
    mutable std::string _key;
    mutable std::string _iv;
    EVP_CIPHER_CTX* _encryptCtx = nullptr;
    EVP_CIPHER_CTX* _decryptCtx = nullptr;
    bool _encryptFailed = false;
    bool _decryptFailed = false;
};

// The lock table older OpenSSL versions wanted from threaded programs. OpenSSL 3 locks by
// itself and takes no callbacks, so the table is built but never handed to the library.
extern std::vector<std::unique_ptr<std::mutex>>* lockArray;
void initSSL_locks();
void killSSL_locks();
void lock_callback(int mode, int n, const char* file, int line);
unsigned long thread_id();
