// No secret of the server login reaches a trace, a dump, the log file or the fake server's
// output, even with every trace at its highest level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "serverclient/urlevents.h"
#include "serverclient/urlsysctrl.h"
#include "tests/serverclient/serverclient_test_util.h"

namespace {

// Plants distinctive strings as user, password, consumer key and secret, and adds the token and
// cookie the login yields and two template secrets. It then drives login, heartbeat, address,
// account and template requests through a real session against the fake server, and searches the
// captured output, the log file and the server's printed lines for every one of them. The order
// matters: the current folder changes before tracing opens the log, and the platform quits before
// the log is read.
class SecretsTest : public urltest::SessionTest {};

TEST_F(SecretsTest, NoSecretInAnyOutput) {
    const std::string user = "zelop7731";
    const std::string password = "Pw9931xq";
    const std::string key = "Kq7Zt3Vw9Lm2";
    const std::string secret = "Sx4Hb8Nd1Rf6";
    urltest::FakeServer server({"--user", user, "--password", password, "--consumer-key", key,
                                "--consumer-secret", secret, "--demo"});
    // These literals must equal key and secret above; otherwise the search below would look for
    // values the client never used.
    SetUrlConsumerSource([](TUrlConsumer& out) {
        out.strKey = "Kq7Zt3Vw9Lm2";
        out.strSecret = "Sx4Hb8Nd1Rf6";
        return true;
    });
    // mkdtemp replaces the six X's in place, so logDir then holds the real folder name.
    std::string logDir = (std::filesystem::temp_directory_path() / "zelsecretsXXXXXX").string();
    ASSERT_NE(mkdtemp(logDir.data()), nullptr);
    // The platform writes its log below "log/" of the current folder.
    char oldDir[4096];
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    ASSERT_EQ(chdir(logDir.c_str()), 0);

    Open();
    ASSERT_TRUE(urltest::TraceEverything());

    ASSERT_EQ(m_sys->UserLogin(server.Addr(), user, password), 0);
    ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND));
    ASSERT_EQ(m_sys->IsLogin(), 1);
    const Json::Value login = server.Requests("/api/v1/system/login")[0];
    const std::string token = login["params"]["account_token"].asString();
    std::string cookie = CUserData50::GetInstance()->GetCookie();
    // Keeps only the value: "a=b;" becomes "b;" here and "b" after pop_back.
    cookie = cookie.substr(cookie.find('=') + 1);
    cookie.pop_back();  // the ";"
    ASSERT_EQ(token.size(), 32u);
    ASSERT_EQ(cookie.size(), 32u);

    ASSERT_EQ(m_sys->Heartbeat(), 0);
    ASSERT_EQ(m_addr->GetDoMains(), 0);
    ASSERT_TRUE(WaitUi(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY));
    ASSERT_EQ(m_addr->GetAccountInfo(user.c_str()), 0);
    ASSERT_TRUE(WaitUi(UI_SET_ACCOUNT_INFO));
    // Templates carry a conference password and an encryption key to the server and back.
    const std::string tempPassword = "Tq6Pw8812z";
    const std::string tempKey = "Ek4Rm9Lx2c";
    CUrlConfTempIF* temp = nullptr;
    ASSERT_EQ(m_session->GetConfTempIF(temp), 0);
    // Open binds only the system, conference and address controllers, so without this line the
    // template ids waited for below would not reach the window.
    temp->m_hNotifyWnd = m_hWnd;
    TUrlPersonTemp person;
    person.Clear();
    std::strcpy(person.tHead.achName, "Secret room");
    std::strcpy(person.tHead.achPassword, tempPassword.c_str());
    std::strcpy(person.tHead.achEncryptedKey, tempKey.c_str());
    TUrlPubTemp pub;
    pub.Clear();
    std::strcpy(pub.tHead.achEncryptedKey, tempKey.c_str());
    ASSERT_EQ(temp->CreatePersonTemp(person), 0);
    ASSERT_EQ(temp->CreatePubTemp(pub), 0);
    ASSERT_EQ(temp->CreatConf(person, 30), 0);
    ASSERT_EQ(temp->GetPersonTemp(), 0);
    ASSERT_EQ(temp->GetConfTemp(), 0);
    // WaitUi counts every id recorded since the test began, so 2 and 3 are totals.
    ASSERT_TRUE(WaitUi(UI_FRESH_PERSONAL_TEMP_LIST_NTY, 2));
    ASSERT_TRUE(WaitUi(UI_FRESH_PUBLIC_TEMP_LIST_NTY, 3));
    ASSERT_EQ(temp->GetPersonTempList().size(), 3u);
    // A heartbeat reply that is no JSON and repeats every secret: it is traced, masked.
    server.Script(R"({"path":"/api/v1/system/heartbeat","body":"bad )" + user + " " + password +
                  " " + token + " " + cookie + " " + key + " " + secret + R"("})");
    ASSERT_EQ(m_sys->Heartbeat(), 0);
    // The login's own indication was the first, so the second is the one that follows the bad
    // reply.
    ASSERT_TRUE(WaitUi(UI_CLOUD_LOGIN_IND, 2));
    BexQuit();  // the log task writes out everything queued

    const std::string file = urltest::ReadFilesBelow(logDir);
    // Leaves the log folder before it is removed, so that the process does not stay in a deleted
    // directory.
    ASSERT_EQ(chdir(oldDir), 0);
    const std::string output = urltest::Output();
    // Lines consumes what it reads, so it is called once and its text kept for the loop.
    const std::string serverLines = server.Lines();
    // These checks keep the search below from passing merely because nothing was traced; the two
    // masks stand where user and password were.
    EXPECT_NE(output.find("Abnormal heartbeat! data:bad *** ***"), std::string::npos) << output;
    EXPECT_NE(output.find("[url post]"), std::string::npos) << "the traces were on";
    EXPECT_NE((output + file).find("App=100"), std::string::npos) << "the dumps were on";
    EXPECT_FALSE(file.empty());
    for (const std::string& s :
         {user, password, token, cookie, key, secret, tempPassword, tempKey}) {
        EXPECT_EQ(output.find(s), std::string::npos) << s;
        EXPECT_EQ(file.find(s), std::string::npos) << s;
        EXPECT_EQ(serverLines.find(s), std::string::npos) << s;
    }
    SetUrlConsumerSource(nullptr);
    std::filesystem::remove_all(logDir);
}

}  // namespace
