#include "win32/Accessibility.h"

#include <initguid.h>
// After initguid.h, so that its identifiers are defined here.
#include <oleacc.h>

namespace {

// UI Automation's LiveSetting property, and its value Polite.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr int kPolite = 1;

// Calls `set` with the system's service for properties of controls, if any.
template <typename Set>
void WithPropertyServices(Set set) {
    // The window's thread is a single-threaded apartment (as the shell's
    // folder picker needs); joining it again only counts once more.
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccPropServices* properties = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, reinterpret_cast<void**>(&properties)))) {
        set(*properties);
        properties->Release();
    }
    if (SUCCEEDED(joined)) CoUninitialize();
}

}  // namespace

void MakeLiveRegion(HWND control) {
    WithPropertyServices([control](IAccPropServices& properties) {
        VARIANT polite;
        VariantInit(&polite);
        polite.vt = VT_I4;
        polite.lVal = kPolite;
        properties.SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                               kLiveSettingProperty, polite);
    });
}

void AnnounceAsLink(HWND control) {
    WithPropertyServices([control](IAccPropServices& properties) {
        VARIANT link;
        VariantInit(&link);
        link.vt = VT_I4;
        link.lVal = ROLE_SYSTEM_LINK;
        properties.SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                               PROPID_ACC_ROLE, link);
    });
}

void NameForAssistiveTechnology(HWND control, const std::wstring& name,
                                const std::wstring& description) {
    WithPropertyServices([&](IAccPropServices& properties) {
        if (!name.empty())
            properties.SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      PROPID_ACC_NAME, name.c_str());
        if (!description.empty())
            properties.SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      PROPID_ACC_DESCRIPTION, description.c_str());
    });
}
