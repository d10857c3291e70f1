// The template picker against the fake conference server through the real server client: a save
// or a deletion of a personal template that the server closes unanswered or answers with no
// JSON object ends in the picker's words in the message log, once; a public list whose read or
// last detail fails leaves the list usable, its failure told, and the next read fills it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconftemp.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "tests/ui/pagebench/ServerBenchTest.h"
#include "ui/conference/TemplateDlgLogic.h"

namespace {

std::unique_ptr<TUrlPersonTemp> Board() {
    auto t = std::make_unique<TUrlPersonTemp>();
    t->Clear();
    std::strcpy(t->tHead.achTemplateId, "per-9");
    std::strcpy(t->tHead.achName, "Board");
    return t;
}

class TemplateServerTest : public pagebench::ServerBenchTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LogInToServer(&ToAllWindows));
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_log.push_back(text); };
        m_bench.Open(L"TemplateDlg", false);
    }
    void EndPages() override { FinishRequests(); }

    static CTemplateDlgLogic* Picker() { return CTemplateDlgLogic::GetInstance(); }

    std::vector<std::wstring> m_log;
};

TEST_F(TemplateServerTest, AFailedSaveOrDeletionIsLoggedOnce) {
    const struct {
        const char* name;
        const char* path;
        const char* reply;
        std::function<uint16_t(CUrlConfTempIF&)> press;
        const wchar_t* word;
    } cases[] = {
        {"new one closed", "/api/v1/mc/personal_templates", R"("mode":"close")",
         [](CUrlConfTempIF& t) { return t.CreatePersonTemp(*Board()); }, L"新建个人模板失败"},
        {"new one refused", "/api/v1/mc/personal_templates",
         R"("json":{"success":0,"error_code":20402})",
         [](CUrlConfTempIF& t) { return t.CreatePersonTemp(*Board()); }, L"新建个人模板失败"},
        {"save over, not JSON", "/api/v1/mc/personal_templates/per-9", R"("body":"<html>")",
         [](CUrlConfTempIF& t) { return t.ModifyPersonTemp(*Board()); }, L"修改个人模板失败"},
        {"delete closed", "/api/v1/mc/personal_templates/per-9", R"("mode":"close")",
         [](CUrlConfTempIF& t) { return t.DeletePersonTemp(*Board()); }, L"删除个人模板失败"},
        {"delete, not JSON", "/api/v1/mc/personal_templates/per-9", R"("body":"busy")",
         [](CUrlConfTempIF& t) { return t.DeletePersonTemp(*Board()); }, L"删除个人模板失败"},
    };
    CUrlConfTempIF* temp = CCurlInterface::GetInstance()->GetConfTempIF();
    ASSERT_NE(temp, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        m_server.Script(std::string(R"({"method":"POST","path":")") + c.path + R"(",)" + c.reply +
                        "}");
        ASSERT_EQ(c.press(*temp), 0);
        ASSERT_TRUE(PumpUntil([&] { return !m_log.empty(); }));
        ASSERT_NO_FATAL_FAILURE(Drain());
        (void)m_bench.Pump();
        EXPECT_EQ(m_log, std::vector<std::wstring>{c.word});
    }
}

// The picker opened (its public list locked, the list asked for, as the create-conference page
// does): a list read or its last detail read that fails unlocks the list with the default
// template to choose and is told with the list's words; the next opening reads again.
TEST_F(TemplateServerTest, AFailedListReadLeavesTheListUsableAndIsTold) {
    m_server.Data(R"({"public_templates":[{"template_id":"p1","name":"Weekly"}]})");
    const struct {
        const char* name;
        const char* script;
        uint16_t wTold;
    } cases[] = {
        {"list refused",
         R"("path":"/api/v1/mc/public_templates","json":{"success":0,"error_code":1})",
         ev_Url_GetConfTemp},
        {"list closed", R"("path":"/api/v1/mc/public_templates","mode":"close")",
         ev_Url_GetConfTemp},
        {"list not JSON", R"("path":"/api/v1/mc/public_templates","body":"<html>")",
         ev_Url_GetConfTemp},
        {"detail closed", R"("path":"/api/v1/mc/public_templates/p1","mode":"close")",
         ev_Url_GetPubTempDetail},
    };
    CUrlConfTempIF* temp = CCurlInterface::GetInstance()->GetConfTempIF();
    ASSERT_NE(temp, nullptr);
    auto open = [&] {
        m_bench.Post(UI_REFRESH_PUBLIC_TEMP);
        ASSERT_TRUE(Picker()->IsPubLocked());
        ASSERT_EQ(temp->GetConfTemp(), 0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_bench.ClearPosts();
        m_server.Script(std::string(R"({"method":"GET",)") + c.script + "}");
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(PumpUntil([&] { return !Picker()->IsPubLocked(); })) << "the list stays locked";
        EXPECT_FALSE(Picker()->GetPubTemps().empty()) << "the default template to choose";
        bool told = false;
        for (const pagebench::TPost& p : m_bench.Posts())
            told = told || (p.msg == UI_SHOW_ERROR_MESSAGE && p.wParam == c.wTold);
        EXPECT_TRUE(told);
        EXPECT_STREQ(UrlPressFailureText(c.wTold),
                     c.wTold == ev_Url_GetConfTemp ? L"获取模板列表失败" : L"获取模板详情失败");
        // Opened again, the server answering: the list read again, with its template.
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(PumpUntil([&] { return !Picker()->IsPubLocked(); }));
        ASSERT_EQ(Picker()->GetPubTemps().size(), 2u);
        EXPECT_STREQ(Picker()->GetPubTemps()[1].tHead.achName, "Weekly");
        ASSERT_NO_FATAL_FAILURE(Drain());
    }
}

}  // namespace
