// The template picker against the fake conference server through the real server client: a save
// or a deletion of a personal template that the server closes unanswered or answers with no
// JSON object ends in the picker's words in the message log, once.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "serverclient/urlconftemp.h"
#include "tests/ui/pagebench/ServerBenchTest.h"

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
        {"save closed", "/api/v1/mc/personal_templates", R"("mode":"close")",
         [](CUrlConfTempIF& t) { return t.CreatePersonTemp(*Board()); }, L"修改个人模板失败"},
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

}  // namespace
