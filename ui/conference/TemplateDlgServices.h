// What the template picker asks of the rest of the console, and the console's answer: the
// server client's template lists and the deletion of a personal template, the message log, and
// the create-conference page (its chosen template, the template it takes, its settings view).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/PageServices.h"
#include "serverclient/urltemprecords.h"

class ITemplateDlgServices : public IPageServices {
public:
    // ---- server client; each does nothing (or answers empty) without its template interface ----
    virtual bool HasTempServer() = 0;
    virtual std::vector<TUrlPubTemp> GetPubTempList() = 0;
    virtual std::vector<TUrlPersonTemp> GetPersonTempList() = 0;
    virtual void DeletePersonTemp(const TUrlPersonTemp& tTemp) = 0;
    virtual void RequestPersonTemps() = 0;
    // Logs a message without showing the log.
    virtual void AddMsg(const std::wstring& text) = 0;

    // ---- the create-conference page ----
    // The names (GBK) of its chosen public and personal template; empty without the page.
    virtual std::string ChosenPubName() = 0;
    virtual std::string ChosenPersonName() = 0;
    virtual void SetPublicTemp(const TUrlPubTemp& tTemp) = 0;
    virtual void SetPersonTemp(const TUrlPersonTemp& tTemp) = 0;
    virtual void UpdateTempInfo() = 0;
    virtual void ShowTempSettings() = 0;
    // Unchecks its "BtnTempSel", which slides the picker out.
    virtual void ResetTempSel() = 0;
};

class CTemplateDlgServices : public CPageServices<ITemplateDlgServices> {
public:
    bool HasTempServer() override;
    std::vector<TUrlPubTemp> GetPubTempList() override;
    std::vector<TUrlPersonTemp> GetPersonTempList() override;
    void DeletePersonTemp(const TUrlPersonTemp& tTemp) override;
    void RequestPersonTemps() override;
    void AddMsg(const std::wstring& text) override;
    std::string ChosenPubName() override;
    std::string ChosenPersonName() override;
    void SetPublicTemp(const TUrlPubTemp& tTemp) override;
    void SetPersonTemp(const TUrlPersonTemp& tTemp) override;
    void UpdateTempInfo() override;
    void ShowTempSettings() override;
    void ResetTempSel() override;
};
