/*
 * Checks sealing and opening of data with CryptProtectData and CryptUnprotectData, and the
 * per-user key file behind them. The fixture points XDG_CONFIG_HOME at a temporary folder, so the
 * key is made there and not in the real user's configuration. Protect returns a sealed copy and
 * expects success; Unprotect returns the text, or nullopt with the code in error_. Tests that
 * expect sealing to fail therefore call CryptProtectData directly.
 */
#include "win32/protect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "test_util.h"
#include "win32/paths.h"

using namespace win32;

namespace {

class ProtectTest : public ::testing::Test {
protected:
    std::vector<BYTE> Protect(const std::string& plain, const DATA_BLOB* entropy = nullptr) {
        DATA_BLOB in{static_cast<DWORD>(plain.size()),
                     reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
        DATA_BLOB out{};
        EXPECT_TRUE(CryptProtectData(&in, L"password", entropy, nullptr, nullptr,
                                     CRYPTPROTECT_UI_FORBIDDEN, &out));
        // The output buffer belongs to the caller, so it is copied before LocalFree releases it.
        std::vector<BYTE> blob(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
        return blob;
    }
    // The plain text, or nullopt with the error.
    std::optional<std::string> Unprotect(std::vector<BYTE> blob,
                                         const DATA_BLOB* entropy = nullptr) {
        DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()};
        DATA_BLOB out{};
        // Starts as a non-null dummy so that the check below proves the call itself set it to
        // null, although Protect passed a description.
        LPWSTR desc = reinterpret_cast<LPWSTR>(1);
        if (!CryptUnprotectData(&in, &desc, entropy, nullptr, nullptr, 0, &out)) {
            // Read at once, before another call can replace the thread's last error.
            error_ = GetLastError();
            return std::nullopt;
        }
        EXPECT_EQ(desc, nullptr);
        std::string plain(reinterpret_cast<char*>(out.pbData), out.cbData);
        LocalFree(out.pbData);
        return plain;
    }

    win32_test::TempDir tmp_;
    // Must stay after tmp_: it is built from that path, and destruction in reverse order restores
    // the variable before the folder is removed.
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", tmp_.path()};
    DWORD error_ = 0;
};

TEST_F(ProtectTest, RoundTrip) {
    // Covers empty text, a NUL inside the text (six letters, NUL, x: 8 bytes) and a long text.
    for (const std::string& plain :
         {std::string(), std::string("p"), std::string("S3cret\0x", 8), std::string(5000, 'z')}) {
        std::vector<BYTE> blob = Protect(plain);
        // The overhead is 4 + 1 + 12 + 16 = 33 bytes, so empty text still gives 33 and a single
        // letter gives 34.
        ASSERT_EQ(blob.size(), plain.size() + 33);  // magic, version, nonce, tag
        EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "ZDPB");
        EXPECT_EQ(blob[4], 1);
        auto back = Unprotect(blob);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, plain);
    }
    // A fresh nonce each time: the same text never seals the same way.
    EXPECT_NE(Protect("same"), Protect("same"));
}

TEST_F(ProtectTest, KeyFileIsPrivate) {
    // The first use creates the folder and the key file that the checks below inspect.
    Protect("x");
    std::string key = NativePath(ProtectKeyPath());
    EXPECT_EQ(key, tmp_.path() + "/zel-protect/user.key");
    struct stat st;
    ASSERT_EQ(stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(stat((tmp_.path() + "/zel-protect").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Exactly one file: no temporary left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp_.path() + "/zel-protect")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);

    chmod(key.c_str(), 0644);  // readable by others: no longer trusted
    DATA_BLOB in{1, reinterpret_cast<BYTE*>(const_cast<char*>("x"))};
    DATA_BLOB out{};
    // The existing key is refused and not replaced by a new one, which would have let this call
    // succeed.
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(ProtectTest, TamperedBlobIsRejected) {
    std::vector<BYTE> blob = Protect("secret");
    struct Case {
        const char* what;
        size_t offset;
    };
    // For the six-byte text the layout is magic 0 to 3, version 4, nonce 5 to 16, cipher 17 to 22
    // and tag 23 to 38. A change to the blob format must move these offsets too.
    const Case cases[] = {
        {"magic", 0}, {"version", 4}, {"nonce", 5}, {"cipher", 17}, {"tag", blob.size() - 1}};
    for (const Case& c : cases) {
        std::vector<BYTE> bad = blob;
        // Flips one bit in a new copy, so each case differs from the good blob in one place only.
        bad[c.offset] ^= 0x01;
        EXPECT_FALSE(Unprotect(bad).has_value()) << c.what;
        EXPECT_EQ(error_, ERROR_INVALID_DATA) << c.what;
    }
    // 20 bytes is below the 33 that even empty text needs, so there is no room for a whole tag.
    std::vector<BYTE> shortBlob(blob.begin(), blob.begin() + 20);
    EXPECT_FALSE(Unprotect(shortBlob).has_value());
    EXPECT_FALSE(Unprotect(std::vector<BYTE>{'Q', 'W', '1', '2'}).has_value());
}

TEST_F(ProtectTest, EntropyMustMatch) {
    BYTE salt[] = {1, 2, 3};
    DATA_BLOB entropy{3, salt};
    std::vector<BYTE> blob = Protect("pw", &entropy);
    EXPECT_EQ(Unprotect(blob, &entropy), std::optional<std::string>("pw"));
    // Entropy is not recorded as optional: a blob sealed with it does not open when it is left
    // out.
    EXPECT_FALSE(Unprotect(blob).has_value());
}

TEST_F(ProtectTest, AnotherUsersBlobDoesNotOpen) {
    std::vector<BYTE> blob = Protect("pw");
    // Another user: another application-data folder, another key.
    win32_test::TempDir other;
    // Overrides the fixture's setting until this test ends. The blob was sealed before the switch,
    // so opening it now looks in a folder without that key.
    win32_test::ScopedEnv xdg("XDG_CONFIG_HOME", other.path());
    EXPECT_FALSE(Unprotect(blob).has_value());
    EXPECT_EQ(error_, ERROR_INVALID_DATA);
}

TEST_F(ProtectTest, MachineScopeIsRefused) {
    DATA_BLOB in{1, reinterpret_cast<BYTE*>(const_cast<char*>("x"))};
    DATA_BLOB out{};
    // Keys here belong to one user, so a request for machine scope fails outright and does not
    // fall back to the user's key.
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr,
                                  CRYPTPROTECT_LOCAL_MACHINE, &out));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

}  // namespace
