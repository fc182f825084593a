#include "win32/Accessibility.h"

#include <initguid.h>
// After initguid.h, so that its identifiers are defined here.
#include <oleacc.h>

void NameForAssistiveTechnology(HWND control, const std::wstring& name,
                                const std::wstring& description) {
    // The window's thread is a single-threaded apartment (as the shell's
    // folder picker needs); joining it again only counts once more.
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccPropServices* properties = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, reinterpret_cast<void**>(&properties)))) {
        if (!name.empty())
            properties->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                       PROPID_ACC_NAME, name.c_str());
        if (!description.empty())
            properties->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                       PROPID_ACC_DESCRIPTION, description.c_str());
        properties->Release();
    }
    if (SUCCEEDED(joined)) CoUninitialize();
}
