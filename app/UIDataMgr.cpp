#include "app/UIDataMgr.h"

CUIDataMgr* CUIDataMgr::GetInstance() {
    // Never destroyed: pages may read it until the process ends.
    static CUIDataMgr* s_pInstance = new CUIDataMgr;
    return s_pInstance;
}
