/*
 * Seals and opens data blobs under the user's key, which is read from its file when needed and
 * wiped when the call ends. CryptProtectData loads the key, creating it on first use, lays out the
 * blob and encrypts through Gcm; CryptUnprotectData checks the blob's head, loads the key without
 * creating one and runs Gcm the other way. Both build the authenticated data with Aad, so the
 * entropy given when sealing must be given again when opening. Results are returned in memory from
 * LocalAlloc.
 */
#include "win32/protect.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "win32/errno_private.h"
#include "win32/paths.h"

namespace win32 {
namespace {

constexpr BYTE kMagic[4] = {'Z', 'D', 'P', 'B'};
constexpr BYTE kVersion = 1;
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kHeaderSize = sizeof kMagic + 1;
// 5 + 12 + 16 = 33 bytes besides the cipher text. Ten bytes of data make a blob of 43, with the
// nonce at 5, the cipher text at 17 and the tag at 27.
constexpr size_t kOverhead = kHeaderSize + kNonceSize + kTagSize;

// The key is wiped from memory when it goes out of scope.
struct Key {
    std::array<BYTE, kKeySize> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

std::string KeyFolder() {
    std::wstring app = GetAppDataFolder();
    return app.empty() ? std::string() : NativePath(PathJoin(app, L"zel-protect"));
}

// Reads the key file, refusing one that another user could have read or planted.
DWORD ReadKey(const std::string& path, Key& key) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return detail::ErrorFromErrno(errno);
    struct stat st;
    DWORD err = ERROR_SUCCESS;
    // The checks use the open descriptor rather than the path, so they describe the very file that
    // is read. A single group or other permission bit is enough to refuse it: 0640 & 077 leaves
    // 040.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0 || st.st_size != static_cast<off_t>(kKeySize)) {
        err = ERROR_ACCESS_DENIED;
    } else if (read(fd, key.bytes.data(), kKeySize) != static_cast<ssize_t>(kKeySize)) {
        err = ERROR_INVALID_DATA;
    }
    close(fd);
    return err;
}

// Makes the key once: written whole to a private temporary file (O_EXCL) and published with
// link(), which fails if another process published first; then that key is used.
DWORD CreateKey(const std::string& folder, const std::string& path, Key& key) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return detail::ErrorFromErrno(errno);
    if (RAND_bytes(key.bytes.data(), static_cast<int>(kKeySize)) != 1) return ERROR_GEN_FAILURE;
    std::string tmp = path + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return detail::ErrorFromErrno(errno);
    // The bytes are synced before link(), so that the final name does not appear ahead of its
    // content.
    bool ok = fchmod(fd, 0600) == 0 &&
              write(fd, key.bytes.data(), kKeySize) == static_cast<ssize_t>(kKeySize) &&
              fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    int linked = ok ? link(tmp.c_str(), path.c_str()) : -1;
    // Saved at once, since unlink may change errno.
    int linkErr = errno;
    unlink(tmp.c_str());
    if (!ok) return ERROR_GEN_FAILURE;
    if (linked != 0) {
        if (linkErr != EEXIST) return detail::ErrorFromErrno(linkErr);
        return ReadKey(path, key);
    }
    return ERROR_SUCCESS;
}

DWORD LoadKey(Key& key, bool create) {
    std::string folder = KeyFolder();
    if (folder.empty()) return ERROR_PATH_NOT_FOUND;
    std::string path = folder + "/user.key";
    DWORD err = ReadKey(path, key);
    // Only a missing file leads to a new key. A key file that was refused stays and its error is
    // returned, since a new key could not open blobs sealed under the old one.
    if (err == ERROR_FILE_NOT_FOUND && create) err = CreateKey(folder, path, key);
    return err;
}

// Magic and version are authenticated along with the entropy, though the entropy itself is not
// stored in the blob. Null entropy and entropy of zero length give the same result.
std::vector<BYTE> Aad(const DATA_BLOB* entropy) {
    std::vector<BYTE> aad(kMagic, kMagic + sizeof kMagic);
    aad.push_back(kVersion);
    if (entropy != nullptr && entropy->pbData != nullptr) {
        aad.insert(aad.end(), entropy->pbData, entropy->pbData + entropy->cbData);
    }
    return aad;
}

// AES-256-GCM one way: sealing writes the tag, opening checks it.
bool Gcm(bool seal, const Key& key, const BYTE* nonce, const std::vector<BYTE>& aad, const BYTE* in,
         size_t len, BYTE* out, BYTE* tag) {
    CipherCtx c;
    const int enc = seal ? 1 : 0;
    int n = 0;
    // The order matters: cipher, nonce length, key and nonce, then the additional data, which
    // OpenSSL recognises by the null output.
    bool ok = c.ctx != nullptr &&
              EVP_CipherInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, enc) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_CipherInit_ex(c.ctx, nullptr, nullptr, key.bytes.data(), nonce, enc) == 1 &&
              EVP_CipherUpdate(c.ctx, nullptr, &n, aad.data(), static_cast<int>(aad.size())) == 1;
    if (ok && len > 0) ok = EVP_CipherUpdate(c.ctx, out, &n, in, static_cast<int>(len)) == 1;
    // Opening must set the expected tag before the final call, which compares it; sealing can
    // fetch the tag only after that call. GCM adds no padding, so the final call writes nothing at
    // out + len.
    if (ok && !seal) ok = EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1;
    ok = ok && EVP_CipherFinal_ex(c.ctx, out + len, &n) == 1;
    if (ok && seal) ok = EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    return ok;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
    // A request for 0 bytes takes one, so null means failure and empty plain text still gets a
    // pointer.
    void* p = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1)
                                      : std::malloc(bytes ? bytes : 1);
    if (p == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

HLOCAL LocalFree(HLOCAL mem) {
    std::free(mem);
    return nullptr;
}

// Must name the same file as KeyFolder and LoadKey do together.
std::wstring ProtectKeyPath() {
    std::wstring app = GetAppDataFolder();
    return app.empty() ? std::wstring() : PathJoin(app, L"zel-protect/user.key");
}

BOOL CryptProtectData(const DATA_BLOB* dataIn, LPCWSTR, const DATA_BLOB* entropy, void*, void*,
                      DWORD flags, DATA_BLOB* dataOut) {
    if (dataIn == nullptr || dataOut == nullptr ||
        (dataIn->cbData > 0 && dataIn->pbData == nullptr)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (flags & CRYPTPROTECT_LOCAL_MACHINE) return Fail(ERROR_NOT_SUPPORTED);
    Key key;
    if (DWORD err = LoadKey(key, true)) return Fail(err);

    const size_t total = kOverhead + dataIn->cbData;
    std::vector<BYTE> blob(total);
    std::memcpy(blob.data(), kMagic, sizeof kMagic);
    blob[sizeof kMagic] = kVersion;
    BYTE* nonce = blob.data() + kHeaderSize;
    BYTE* cipher = nonce + kNonceSize;
    BYTE* tag = cipher + dataIn->cbData;
    // Each blob needs a fresh nonce: repeating one under the same key breaks both the secrecy and
    // the tag protection of GCM.
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) return Fail(ERROR_GEN_FAILURE);
    std::vector<BYTE> aad = Aad(entropy);

    if (!Gcm(true, key, nonce, aad, dataIn->pbData, dataIn->cbData, cipher, tag)) {
        return Fail(ERROR_GEN_FAILURE);
    }

    auto* out = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, total));
    if (out == nullptr) return FALSE;
    std::memcpy(out, blob.data(), total);
    // Set last, so a failed call leaves the caller's dataOut as it was.
    dataOut->pbData = out;
    dataOut->cbData = static_cast<DWORD>(total);
    return TRUE;
}

BOOL CryptUnprotectData(const DATA_BLOB* dataIn, LPWSTR* description, const DATA_BLOB* entropy,
                        void*, void*, DWORD, DATA_BLOB* dataOut) {
    if (description != nullptr) *description = nullptr;
    if (dataIn == nullptr || dataOut == nullptr ||
        (dataIn->cbData > 0 && dataIn->pbData == nullptr)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const BYTE* blob = dataIn->pbData;
    // The length test comes first: it keeps the reads after it inside the blob, covers a null
    // pbData of size 0 and keeps plainSize from wrapping. A blob of exactly 33 bytes holds empty
    // data.
    if (dataIn->cbData < kOverhead || std::memcmp(blob, kMagic, sizeof kMagic) != 0 ||
        blob[sizeof kMagic] != kVersion) {
        return Fail(ERROR_INVALID_DATA);
    }
    Key key;
    if (DWORD err = LoadKey(key, false)) {
        // Without a key file the blob cannot be opened, so it is reported like one sealed under
        // another key.
        return Fail(err == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_DATA : err);
    }
    const size_t plainSize = dataIn->cbData - kOverhead;
    const BYTE* nonce = blob + kHeaderSize;
    const BYTE* cipher = nonce + kNonceSize;
    const BYTE* tag = cipher + plainSize;
    std::vector<BYTE> aad = Aad(entropy);
    auto* out = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, plainSize));
    if (out == nullptr) return FALSE;

    bool ok = Gcm(false, key, nonce, aad, cipher, plainSize, out, const_cast<BYTE*>(tag));
    if (!ok) {
        // Decryption writes plain text before the tag has been checked, so the unverified bytes
        // are wiped before the memory is freed.
        OPENSSL_cleanse(out, plainSize);
        LocalFree(out);
        return Fail(ERROR_INVALID_DATA);
    }
    dataOut->pbData = out;
    dataOut->cbData = static_cast<DWORD>(plainSize);
    return TRUE;
}

}  // namespace win32
